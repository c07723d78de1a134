// Feeds arbitrary bytes to the bitmap reader and encodes whatever it accepts,
// the way a conversion does. Errors of our own classes are expected answers;
// anything else (a crash, a sanitizer report, another exception) is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/errors.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_image.h"

namespace {

// Small limits keep each run fast and inside the fuzzer's memory limit; the
// code paths are the same as with the program's own limits.
constexpr std::uint64_t kMaxPixelBytes = 16 << 20;
constexpr std::uint64_t kMaxEncodedPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tovaki::TBitmap bitmap = tovaki::ReadBmp(std::span(data, size), {}, kMaxPixelBytes);
        if (static_cast<std::uint64_t>(bitmap.Width()) * bitmap.Height() > kMaxEncodedPixels) return 0;
        tovaki::TJPEGImage jpeg;
        jpeg.Assign(bitmap);
        // The low byte of the unused file-size field picks the quality, so every
        // quality gets its turn without changing what the reader sees.
        jpeg.SetCompressionQuality(size > 2 ? data[2] : 50);
        jpeg.Compress();
    } catch (const tovaki::Exception&) {}
    return 0;
}
