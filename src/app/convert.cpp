#include "app/convert.h"

#include <windows.h>
#include <shellapi.h>

#include "app/long_path.h"
#include "app/replacing_file.h"
#include "base/path.h"
#include "imaging/jpeg_compressor.h"
#include "imaging/jpeg_image.h"
#include "imaging/picture.h"
#include "platform/application.h"
#include "platform/message_dialog.h"
#include "platform/recycle_bin.h"

namespace tovaki {
namespace {

void EncodeAndSave(const TBitmap& bitmap, int percent, const std::string& outputPath) {
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(percent);
    jpeg.Compress();
    ReplacingFile file(outputPath);
    jpeg.SaveToStream(file.Contents());
    file.Commit();
}

void OfferToDelete(const std::string& source) {
    if (MessageDlg(source + "を削除します。よろしいですか？", MsgDlgType::Confirmation,
                   MsgDlgButtons::YesNo) != IDYES) {
        return;
    }
    // Into the Recycle Bin, from which the user can take the bitmap back. A
    // user who declines the system's warning that it would be gone for good
    // has kept it on purpose: that needs no error box.
    if (MoveToRecycleBin(source, WhenPermanent::Warn) == Recycled::Failed) {
        MessageDlg(
            source + "は削除できません。ファイルが存在しないか、Windowsが使用している可能性があります。",
            MsgDlgType::Error, MsgDlgButtons::Ok);
    }
}

// Hands the JPEG to the chosen program, as one argument whatever spaces it
// holds, or to the system's association. What comes of it is not reported.
void Open(const std::string& outputPath, const std::string& openWith) {
    if (openWith.empty()) {
        ShellExecuteA(Application().Handle(), "Open", outputPath.c_str(), nullptr, nullptr, SW_SHOW);
    } else {
        const std::string parameters = "\"" + outputPath + "\"";
        ShellExecuteA(Application().Handle(), "Open", openWith.c_str(), parameters.c_str(), nullptr, SW_SHOW);
    }
}

}  // namespace

std::string OutputPathFor(const std::string& longPath, const TConversionSettings& settings) {
    const std::string base = RemoveFileExt(longPath);
    // The destination is a prefix exactly as stored, its "\" included.
    return settings.SaveTo.empty() ? base + ".jpg" : settings.SaveTo + ExtractFileName(base) + ".jpg";
}

void ConvertBitmap(const std::string& source, const TConversionSettings& settings, TPicture& holder) {
    const std::string longPath = ExpandLongPath(source);
    if (AsciiLower(ExtractFileExt(longPath)) != ".bmp") {
        MessageDlg("拡張子 .bmp 以外のファイルは開けません。", MsgDlgType::Error, MsgDlgButtons::Ok);
        return;
    }
    // A picture too large for a JPEG fails before its pixels are read.
    holder.LoadFromFile(longPath, CheckJpegSize);
    const std::string outputPath = OutputPathFor(longPath, settings);
    EncodeAndSave(holder.Bitmap(), settings.Percent, outputPath);

    if (settings.DeleteOriginal) OfferToDelete(source);
    MessageDlg(ExtractFileName(outputPath) + "を" + ExtractFileDir(outputPath) + "に保存しました。",
               MsgDlgType::Information, MsgDlgButtons::Ok);
    Open(outputPath, settings.OpenWith);
}

}  // namespace tovaki
