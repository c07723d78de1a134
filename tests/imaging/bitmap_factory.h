// Bitmaps for the encoder tests, made through the reader as a file would be.
#pragma once

#include <cstdint>
#include <functional>

#include "bmp_builder.h"
#include "imaging/bmp_reader.h"

namespace tovaki::test {

// A 24-bit bitmap whose pixel (x, y), y = 0 at the top, is colour(x, y) as
// 0xRRGGBB.
inline TBitmap MakeBitmap24(int width, int height, const std::function<std::uint32_t(int, int)>& colour,
                            bool topDown = false) {
    BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.topDown = topDown;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
    return ReadBmp(BuildBmp(shape, pixels));
}

// Smooth gradients with a little texture, like a photograph.
inline std::uint32_t PhotoLike(int x, int y) {
    std::uint32_t red = static_cast<std::uint32_t>((x * 5 + y * 2) % 256);
    std::uint32_t green = static_cast<std::uint32_t>((y * 4 + ((x * 7 + y * 3) % 11)) % 256);
    std::uint32_t blue = static_cast<std::uint32_t>((128 + x * 2 - y * 3 + 512) % 256);
    return red << 16 | green << 8 | blue;
}

}  // namespace tovaki::test
