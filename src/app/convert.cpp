#include "app/convert.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "app/long_path.h"
#include "app/replacing_file.h"
#include "base/code_page.h"
#include "base/path.h"
#include "imaging/bmp_encoder.h"
#include "imaging/jpeg_compressor.h"
#include "platform/application.h"
#include "platform/message_dialog.h"
#include "platform/recycle_bin.h"

namespace tovaki {
namespace {

// The JPEG's file, made when the encoder hands over its first bytes: a
// bitmap that cannot be read fails before anything is created, as it always
// has.
class JpegFile final : public JpegSink {
public:
    explicit JpegFile(const std::wstring& path) : path_(path) {}

    void Write(const std::uint8_t* bytes, std::size_t count) override {
        Open().Contents().Write(bytes, count);
    }
    void Commit() { Open().Commit(); }

private:
    ReplacingFile& Open() {
        if (!file_) file_.emplace(path_);
        return *file_;
    }

    const std::wstring& path_;
    std::optional<ReplacingFile> file_;
};

// Reads the bitmap and writes its JPEG in one pass. A picture too large for
// a JPEG fails before its pixels are read.
void EncodeAndSave(const std::wstring& bitmapPath, int percent, const std::wstring& outputPath) {
    File bitmap = File::OpenForReading(bitmapPath);
    FileSource source(bitmap);
    JpegFile jpeg(outputPath);
    EncodeBmp(source, std::clamp(percent, 1, 100), jpeg, CheckJpegSize);
    jpeg.Commit();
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

void ConvertBitmap(const std::wstring& source, const TConversionSettings& settings) {
    const std::wstring longPath = ExpandLongPath(source);
    if (AsciiLower(ExtractFileExt(longPath)) != L".bmp") {
        MessageDlg("拡張子 .bmp 以外のファイルは開けません。", MsgDlgType::Error, MsgDlgButtons::Ok);
        return;
    }
    const std::wstring outputPath = OutputPathFor(longPath, settings);
    EncodeAndSave(longPath, settings.Percent, outputPath);

    if (settings.DeleteOriginal) OfferToDelete(source);
    MessageDlg(ExtractFileName(outputPath) + FromCodePage932("を") + ExtractFileDir(outputPath) +
                   FromCodePage932("に保存しました。"),
               MsgDlgType::Information, MsgDlgButtons::Ok);
    Open(outputPath, settings.OpenWith);
}

}  // namespace tovaki
