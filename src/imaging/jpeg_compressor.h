// Encodes a bitmap as a baseline JFIF JPEG with libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace tovaki {

// Where the encoder's bytes go, a buffer at a time, in order. Write may
// raise; the encoder then stops and passes the error on.
class JpegSink {
public:
    virtual ~JpegSink() = default;
    virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

// Where the encoder takes its rows from, top row first: Rows fills rows with
// up to maxCount pointers to rows first, first + 1, ... as width blue-green-
// red triples each, valid until the next call, and returns how many it gave
// (at least one). Rows may raise; the encoder then stops and passes it on.
class JpegRowSource {
public:
    virtual ~JpegRowSource() = default;
    virtual int Rows(int first, int maxCount, const std::uint8_t** rows) = 0;
};

// Encodes width x height pixels as a baseline JFIF JPEG with libjpeg:
// 2x2-sampled YCbCr, the standard's sample tables scaled by the quality (1
// to 100), the standard's Huffman tables. Nothing for an empty picture.
// Errors: EJPEG for a fatal error of the library (code 40 for a side above
// 65500), and whatever rows or sink raise.
void CompressRows(int width, int height, int quality, JpegRowSource& rows, JpegSink& sink);

// A buffer for one row of width blue-green-red pixels; EOutOfResources when
// it cannot be had.
std::vector<std::uint8_t> RowBuffer(int width);

// Replaces out with the JPEG of the bitmap at the given quality (1 to 100):
// 2x2-sampled YCbCr, the standard's sample tables scaled by the quality,
// the standard's Huffman tables. An empty bitmap leaves out empty. Errors:
// EJPEG for a fatal error of the library (code 40 for a side above 65500),
// EStreamError when out cannot grow, EOutOfResources when the row buffer
// of a format other than 24-bit cannot be had. After an error out holds
// what was written so far.
void CompressBitmap(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out);

// The same into a sink; nothing for an empty bitmap.
void CompressBitmap(const TBitmap& bitmap, int quality, JpegSink& sink);

// Raises the library's error for a picture too large (EJPEG, code 40) when
// either side is above what a JPEG can hold, 65500 pixels; compressing
// would raise the same, but only after the picture had been read.
void CheckJpegSize(int width, int height);

}  // namespace tovaki
