// Reads a Windows bitmap file (BMP) into a TBitmap.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "imaging/bitmap.h"
#include "imaging/byte_source.h"

namespace tovaki {

// The most pixel memory a bitmap may ask for: 2 GiB, more than a 32-bit
// process can ever hold. A header asking for more fails as a bitmap the
// system cannot create (EWin32Error, not enough memory) before anything is
// allocated.
inline constexpr std::uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// Called with the picture's width and height once the headers are read and
// before any pixel memory is had: a caller that cannot use a picture of that
// size raises its error there.
using SizeCheck = std::function<void(int width, int height)>;

// What a bitmap file's headers say, and where its pixels lie.
struct BmpHeaders {
    PixelLayout layout;
    bool runLength = false;        // pixels stored as runs of colour indices
    std::uint64_t pixelStart = 0;  // where the pixel data starts in the source
    // The pixel bytes there are to read: whole rows for uncompressed data,
    // the image size for runs, never more than the source holds after
    // pixelStart.
    std::uint64_t pixelBytes = 0;
    std::uint64_t rowLength = 0;  // bytes of one uncompressed row in the file
};

// Reads the headers, masks and colour table from the source's start and
// leaves it at the pixel data; the errors and limits are those of ReadBmp
// below, apart from memory that only the pixels need.
BmpHeaders ReadBmpHeaders(ByteSource& source, const SizeCheck& check = {},
                          std::uint64_t maxPixelBytes = kMaxPixelBytes);

// Reads the pixels that headers describe, the source standing at them, into
// a bitmap.
TBitmap ReadBmpPixels(ByteSource& source, const BmpHeaders& headers);

// Reads the bitmap that the source holds from its start. The pixels start
// where the file header's offset says when that lies in the file at or after
// the end of the colour table, and right behind the table otherwise.
// Uncompressed rows are read as the header's size gives them; the image size
// field counts for run-length data only. Errors: EInvalidGraphic for an
// empty source, a bad signature, planes other than 1, or a header that
// describes no bitmap we can make; EReadError when the data ends inside the
// headers, masks or colour table; EWin32Error (code 8) when the pixel memory
// would exceed maxPixelBytes or cannot be had; whatever check raises.
TBitmap ReadBmp(ByteSource& source, const SizeCheck& check = {},
                std::uint64_t maxPixelBytes = kMaxPixelBytes);

// The same from bytes in memory.
TBitmap ReadBmp(std::span<const std::uint8_t> bytes, const SizeCheck& check = {},
                std::uint64_t maxPixelBytes = kMaxPixelBytes);

}  // namespace tovaki
