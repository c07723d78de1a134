#include "app/convert.h"

#include <windows.h>
#include <shellapi.h>

#include "app/long_path.h"
#include "app/replacing_file.h"
#include "base/code_page.h"
#include "base/path.h"
#include "imaging/jpeg_compressor.h"
#include "imaging/jpeg_image.h"
#include "imaging/picture.h"
#include "platform/application.h"
#include "platform/message_dialog.h"
#include "platform/recycle_bin.h"

namespace tovaki {
namespace {

void EncodeAndSave(const TBitmap& bitmap, int percent, const std::wstring& outputPath) {
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(percent);
    jpeg.Compress();
    ReplacingFile file(outputPath);
    jpeg.SaveToStream(file.Contents());
    file.Commit();
}

void OfferToDelete(const std::wstring& source) {
    if (MessageDlg(source + FromCodePage932("を削除します。よろしいですか？"), MsgDlgType::Confirmation,
                   MsgDlgButtons::YesNo) != IDYES) {
        return;
    }
    // Into the Recycle Bin, from which the user can take the bitmap back. A
    // user who declines the system's warning that it would be gone for good
    // has kept it on purpose: that needs no error box.
    if (MoveToRecycleBin(source, WhenPermanent::Warn) == Recycled::Failed) {
        MessageDlg(source + FromCodePage932("は削除できません。ファイルが存在しないか、"
                                            "Windowsが使用している可能性があります。"),
                   MsgDlgType::Error, MsgDlgButtons::Ok);
    }
}

// Hands the JPEG to the chosen program, as one argument whatever spaces it
// holds, or to the system's association. What comes of it is not reported.
void Open(const std::wstring& outputPath, const std::string& openWith) {
    if (openWith.empty()) {
        ShellExecuteW(Application().Handle(), L"Open", outputPath.c_str(), nullptr, nullptr, SW_SHOW);
    } else {
        const std::wstring parameters = L"\"" + outputPath + L"\"";
        ShellExecuteW(Application().Handle(), L"Open", FromCodePage932(openWith).c_str(), parameters.c_str(),
                      nullptr, SW_SHOW);
    }
}

}  // namespace

std::wstring OutputPathFor(const std::wstring& longPath, const TConversionSettings& settings) {
    const std::wstring base = RemoveFileExt(longPath);
    // The destination is a prefix exactly as stored, its "\" included; the
    // settings file keeps it in code page 932.
    return settings.SaveTo.empty() ? base + L".jpg"
                                   : FromCodePage932(settings.SaveTo) + ExtractFileName(base) + L".jpg";
}

void ConvertBitmap(const std::wstring& source, const TConversionSettings& settings, TPicture& holder) {
    const std::wstring longPath = ExpandLongPath(source);
    if (AsciiLower(ExtractFileExt(longPath)) != L".bmp") {
        MessageDlg("拡張子 .bmp 以外のファイルは開けません。", MsgDlgType::Error, MsgDlgButtons::Ok);
        return;
    }
    // A picture too large for a JPEG fails before its pixels are read.
    holder.LoadFromFile(longPath, CheckJpegSize);
    const std::wstring outputPath = OutputPathFor(longPath, settings);
    EncodeAndSave(holder.Bitmap(), settings.Percent, outputPath);

    if (settings.DeleteOriginal) OfferToDelete(source);
    MessageDlg(ExtractFileName(outputPath) + FromCodePage932("を") + ExtractFileDir(outputPath) +
                   FromCodePage932("に保存しました。"),
               MsgDlgType::Information, MsgDlgButtons::Ok);
    Open(outputPath, settings.OpenWith);
}

}  // namespace tovaki
