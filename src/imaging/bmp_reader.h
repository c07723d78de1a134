// Reads a Windows bitmap file (BMP) into a TBitmap.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/bitmap.h"
#include "imaging/byte_source.h"

namespace tovaki {

// The most pixel memory a bitmap may ask for: 2 GiB, more than a 32-bit
// process can ever hold. A header asking for more fails as a bitmap the
// system cannot create (EWin32Error, not enough memory) before anything is
// allocated.
inline constexpr std::uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// Reads the bitmap that the source holds from its start. An empty source
// gives an empty bitmap. Errors: EReadError when the data ends inside the
// headers, masks or colour table; EInvalidGraphic for a bad signature, planes
// other than 1, or a header that describes no bitmap we can make;
// EWin32Error (code 8) when the pixel memory would exceed maxPixelBytes or
// cannot be had.
TBitmap ReadBmp(ByteSource& source, std::uint64_t maxPixelBytes = kMaxPixelBytes);

// The same from bytes in memory.
TBitmap ReadBmp(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes = kMaxPixelBytes);

}  // namespace tovaki
