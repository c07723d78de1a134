// Decodes the run-length encoded colour indices of an RLE8 or RLE4 bitmap.
#pragma once

#include <cstdint>
#include <span>

namespace tovaki {

enum class RleKind { Rle8, Rle4 };

// Paints the runs into one index byte per pixel, width bytes per row, rows
// in the file's order (bottom row first). The memory must start zeroed:
// pixels the data never reaches (skipped by a delta or an early end of line
// or bitmap, or missing from short data) keep index 0.
//
// Bad data is no error, it only stops or clips: pixels of a run that pass
// the right edge are dropped (a run never wraps to the next row), a delta or
// end of line that leaves the picture at the top ends the decoding, and data
// that ends inside a command decodes as far as it goes.
void DecodeRle(RleKind kind, std::span<const std::uint8_t> data, int width, int height,
               std::uint8_t* indices);

}  // namespace tovaki
