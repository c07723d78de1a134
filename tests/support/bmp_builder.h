// Builds Windows bitmap files for the tests, field by field, so that a test
// can state exactly what the file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/pixel_format.h"

namespace tovaki::test {

struct BmpShape {
    int width = 1;
    int height = 1;        // the picture's height, always positive here
    bool topDown = false;  // written with a negative height
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;                  // 12 (OS/2), 40, 108 or 124
    std::vector<Bgr> palette = {};                  // written as the colour table
    std::optional<std::uint32_t> coloursUsed = {};  // default: the palette's size
    // Red, green, blue masks: after a 40-byte header when compression is 3,
    // inside a 108- or 124-byte header.
    std::optional<std::uint32_t> masks[3] = {};
    std::optional<std::uint32_t> pixelOffset = {};  // default: the true offset
    std::optional<std::uint32_t> imageSize = {};    // default: the pixel bytes written
    std::int32_t pixelsPerMeter = 0;
    std::uint16_t planes = 1;
};

// The file for shape with pixels given top row first, width x height raw
// values: colour indices, 16-bit words, 0xRRGGBB for 24 bits, or 32-bit words.
// Rows are packed and padded as the bit count says and written in the
// shape's order.
std::vector<std::uint8_t> BuildBmp(const BmpShape& shape, const std::vector<std::uint32_t>& pixels);

// The file for shape with the pixel array given as it lies in the file (for
// run-length data or cut arrays).
std::vector<std::uint8_t> BuildBmpRaw(const BmpShape& shape, const std::vector<std::uint8_t>& pixelArray);

// The same file in pieces, for pictures too large to hold whole: the headers
// and colour table, then every row by itself (width raw values, as above),
// in the order the file keeps them: bottom row first unless topDown.
std::vector<std::uint8_t> BuildBmpHeaders(const BmpShape& shape);
std::vector<std::uint8_t> BuildBmpRow(const BmpShape& shape, std::span<const std::uint32_t> values);

}  // namespace tovaki::test
