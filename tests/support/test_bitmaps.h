// Ready-made bitmaps of the tests, built with the bitmap builder.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/bitmap.h"

namespace tovaki::test {

// The colour of pixel (x, y), y = 0 at the top, as 0xRRGGBB.
using PixelColour = std::function<std::uint32_t(int x, int y)>;

// A 24-bit bitmap file whose pixel (x, y) is colour(x, y).
std::vector<std::uint8_t> Bmp24(int width, int height, const PixelColour& colour, bool topDown = false);

// The same bitmap made through the reader, as a file would be.
TBitmap MakeBitmap24(int width, int height, const PixelColour& colour, bool topDown = false);

// Smooth gradients with a little texture, like a photograph.
std::uint32_t PhotoLike(int x, int y);

// A bottom-up 24-bit bitmap file at 72 dots per inch, in a gradient that
// sets every pixel apart from its neighbours.
std::vector<std::uint8_t> GradientBmp(int width, int height);

}  // namespace tovaki::test
