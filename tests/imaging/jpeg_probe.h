// Looks into JPEG data for the tests: its marker segments, and its pixels
// decoded back with libjpeg.
#pragma once

#include <cstdint>
#include <vector>

namespace tovaki::test {

struct Segment {
    std::uint8_t marker;             // the byte after 0xFF
    std::vector<std::uint8_t> body;  // after the length field; empty for SOI
};

// SOI and the segments that follow it, up to and including SOS. Raises
// std::runtime_error when the data is not laid out as markers.
std::vector<Segment> HeaderSegments(const std::vector<std::uint8_t>& jpeg);

struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, top row first
};

// Raises std::runtime_error when libjpeg refuses the data.
Decoded DecodeJpeg(const std::vector<std::uint8_t>& jpeg);

}  // namespace tovaki::test
