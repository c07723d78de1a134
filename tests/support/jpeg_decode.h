// A JPEG decoded back with libjpeg, for tests that check what a conversion
// wrote: its pixels and the quantisation tables it was made with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tovaki::test {

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, top row first
    // The tables the file defines, by table number, in natural (row by row)
    // order; an undefined number holds zeros.
    std::vector<std::array<std::uint16_t, 64>> quantTables;
};

// Raises std::runtime_error when libjpeg refuses the data.
DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& jpeg);

}  // namespace tovaki::test
