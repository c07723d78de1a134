// Encodes a bitmap as a baseline JFIF JPEG with libjpeg.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace tovaki {

// Replaces out with the JPEG of the bitmap at the given quality (1 to 100):
// 2x2-sampled YCbCr, the standard's sample tables scaled by the quality,
// the standard's Huffman tables. An empty bitmap leaves out empty. Errors:
// EJPEG for a fatal error of the library (code 40 for a side above 65500),
// EStreamError when out cannot grow, EOutOfResources when the row buffer
// of a format other than 24-bit cannot be had. After an error out holds
// what was written so far.
void CompressBitmap(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out);

// Raises the library's error for a picture too large (EJPEG, code 40) when
// either side is above what a JPEG can hold, 65500 pixels; compressing
// would raise the same, but only after the picture had been read.
void CheckJpegSize(int width, int height);

}  // namespace tovaki
