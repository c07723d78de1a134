/*
 * Builds the shared test bitmaps: a colour function is sampled at every pixel, top row first, into
 * the raw values BuildBmp expects, and MakeBitmap24 passes the resulting file through ReadBmp.
 * PhotoLike and the gradient give varied but reproducible colours.
 */
#include "test_bitmaps.h"

#include <algorithm>

#include "bmp_builder.h"
#include "imaging/bmp_reader.h"

namespace tovaki::test {
namespace {

std::vector<std::uint8_t> Bmp24(BmpShape shape, const PixelColour& colour) {
    std::vector<std::uint32_t> pixels;
    // Filled row by row from y = 0, the top row, which is the order BuildBmp takes its pixels in.
    pixels.reserve(static_cast<std::size_t>(shape.width) * shape.height);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) pixels.push_back(colour(x, y));
    return BuildBmp(shape, pixels);
}

}  // namespace

std::vector<std::uint8_t> Bmp24(int width, int height, const PixelColour& colour, bool topDown) {
    return Bmp24(BmpShape{.width = width, .height = height, .topDown = topDown}, colour);
}

TBitmap MakeBitmap24(int width, int height, const PixelColour& colour, bool topDown) {
    return ReadBmp(Bmp24(width, height, colour, topDown));
}

std::uint32_t PhotoLike(int x, int y) {
    std::uint32_t red = static_cast<std::uint32_t>((x * 5 + y * 2) % 256);
    std::uint32_t green = static_cast<std::uint32_t>((y * 4 + ((x * 7 + y * 3) % 11)) % 256);
    // Adding 512 keeps the sum non-negative before the modulo at x = 0 for y up to 213; x = 0, y =
    // 100 gives 340 % 256 = 84.
    std::uint32_t blue = static_cast<std::uint32_t>((128 + x * 2 - y * 3 + 512) % 256);
    return red << 16 | green << 8 | blue;
}

std::vector<std::uint8_t> GradientBmp(int width, int height) {
    // 2835 pixels per metre is 72 per inch.
    return Bmp24(BmpShape{.width = width, .height = height, .pixelsPerMeter = 2835}, [=](int x, int y) {
        std::uint32_t red = static_cast<std::uint32_t>((x + y) * 40) & 0xFF;
        // max keeps a one-pixel height from dividing by zero; with height 5, row 2 gets 2 * 255 /
        // 4 = 127.
        std::uint32_t green = static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1));
        std::uint32_t blue = static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1));
        return red << 16 | green << 8 | blue;
    });
}

}  // namespace tovaki::test
