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
