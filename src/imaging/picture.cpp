#include "imaging/picture.h"

#include <array>
#include <string_view>

#include "base/errors.h"
#include "base/file.h"
#include "base/messages.h"
#include "base/path.h"
#include "imaging/bmp_reader.h"

namespace tovaki {

namespace {

enum class GraphicClass { Metafile, Icon, Bitmap, JPEGImage };

struct Registration {
    std::string_view extension;  // small letters, no dot
    GraphicClass graphic;
};

// The holder's own formats first, then the two the JPEG class adds at start.
constexpr std::array<Registration, 6> kFormats{{
    {"wmf", GraphicClass::Metafile},
    {"emf", GraphicClass::Metafile},
    {"ico", GraphicClass::Icon},
    {"bmp", GraphicClass::Bitmap},
    {"jpeg", GraphicClass::JPEGImage},
    {"jpg", GraphicClass::JPEGImage},
}};

[[noreturn]] void ThrowUnknownExtension(const std::string& extension) {
    throw EInvalidGraphic(messages::kUnknownExtensionBefore + extension + messages::kUnknownExtensionAfter);
}

GraphicClass ClassFor(const std::string& extension) {
    const std::string lower = AsciiLower(extension);
    // Searched from the last entry, so that a later registration wins.
    for (auto it = kFormats.rbegin(); it != kFormats.rend(); ++it)
        if (it->extension == lower) return it->graphic;
    ThrowUnknownExtension(extension);
}

}  // namespace

void TPicture::LoadFromFile(const std::string& path, const SizeCheck& check) {
    // The extension without its dot, in the letter case of the path.
    std::string extension = ExtractFileExt(path);
    if (!extension.empty()) extension.erase(0, 1);
    // The conversion only ever loads bitmaps; the other registered classes
    // have no reader here and report their format as not handled.
    if (ClassFor(extension) != GraphicClass::Bitmap) ThrowUnknownExtension(extension);

    TBitmap loaded;
    {
        File file = File::OpenForReading(path);
        FileSource source(file);
        loaded = ReadBmp(source, check);
    }  // closed here, before the holder changes, and on every error
    bitmap_ = std::move(loaded);
    loaded_ = true;
}

}  // namespace tovaki
