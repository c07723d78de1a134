#include "imaging/picture.h"

#include <algorithm>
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

// "拡張子 .%s の画像形式は処理できません" with the extension as the path has it.
[[noreturn]] void ThrowUnknownExtension(const PathString& extension) {
#ifdef _WIN32
    throw EInvalidGraphic(FromCodePage932(messages::kUnknownExtensionBefore) + extension +
                          FromCodePage932(messages::kUnknownExtensionAfter));
#else
    throw EInvalidGraphic(messages::kUnknownExtensionBefore + extension + messages::kUnknownExtensionAfter);
#endif
}

bool Equals(const PathString& lower, std::string_view registered) {
    return std::equal(lower.begin(), lower.end(), registered.begin(), registered.end(),
                      [](PathChar a, char b) { return a == static_cast<PathChar>(b); });
}

GraphicClass ClassFor(const PathString& extension) {
    const PathString lower = AsciiLower(extension);
    // Searched from the last entry, so that a later registration wins.
    for (auto it = kFormats.rbegin(); it != kFormats.rend(); ++it)
        if (Equals(lower, it->extension)) return it->graphic;
    ThrowUnknownExtension(extension);
}

}  // namespace

void TPicture::LoadFromFile(const FilePath& path, const SizeCheck& check) {
    // The extension without its dot, in the letter case of the path.
    PathString extension = ExtractFileExt(path.Native());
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
