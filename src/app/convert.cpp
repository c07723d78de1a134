#include "app/convert.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "app/long_path.h"
#include "app/replacing_file.h"
#include "base/code_page.h"
#include "base/path.h"
#include "imaging/bmp_encoder.h"
#include "imaging/jpeg_compressor.h"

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
void EncodeAndSave(const std::wstring& bitmapPath, int percent, const std::wstring& outputPath,
                   const std::function<void()>& opened) {
    File bitmap = File::OpenForReading(bitmapPath);
    if (opened) opened();
    FileSource source(bitmap);
    JpegFile jpeg(outputPath);
    EncodeBmp(source, std::clamp(percent, 1, 100), jpeg, CheckJpegSize);
    jpeg.Commit();
}

}  // namespace

std::wstring OutputPathFor(const std::wstring& longPath, const TConversionSettings& settings) {
    const std::wstring base = RemoveFileExt(longPath);
    // The destination is a prefix exactly as stored, its "\" included; the
    // settings file keeps it in code page 932.
    return settings.SaveTo.empty() ? base + L".jpg"
                                   : FromCodePage932(settings.SaveTo) + ExtractFileName(base) + L".jpg";
}

void Convert(Conversion& conversion, const TConversionSettings& settings,
             const std::function<void()>& opened) noexcept {
    try {
        const std::wstring longPath = ExpandLongPath(conversion.source);
        if (AsciiLower(ExtractFileExt(longPath)) != L".bmp") {
            conversion.wrongExtension = true;
            return;
        }
        conversion.output = OutputPathFor(longPath, settings);
        EncodeAndSave(longPath, settings.Percent, conversion.output, opened);
        conversion.converted = true;
    } catch (...) {
        conversion.error = std::current_exception();
    }
}

}  // namespace tovaki
