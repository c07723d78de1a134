// Writes a photo-like bitmap for the benchmark: smooth value noise over a few
// octaves with fine grain, so that it compresses like a photograph rather
// than like flat colour or pure noise.
//
//   tovaki_make_test_bitmap WIDTH HEIGHT BITS OUTPUT.bmp     (BITS 24 or 8)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/bmp_builder.h"

namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smoothly interpolated lattice noise in 0..1.
double Noise(double x, double y, std::uint32_t seed) {
    auto xi = static_cast<std::uint32_t>(x), yi = static_cast<std::uint32_t>(y);
    double fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](std::uint32_t dx, std::uint32_t dy) {
        return (Hash(xi + dx, yi + dy, seed) & 0xFFFF) / 65535.0;
    };
    double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

double Field(int x, int y, std::uint32_t seed) {
    double value = 0, weight = 0.5, scale = 1.0 / 160;
    for (int octave = 0; octave < 5; ++octave, weight /= 2, scale *= 2)
        value += weight * Noise(x * scale, y * scale, seed + octave);
    return value;
}

bool Put(std::FILE* out, const std::vector<std::uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT BITS OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), bits = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || (bits != 24 && bits != 8)) return 2;
    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out) return 1;

    tovaki::test::BmpShape shape{
        .width = width, .height = height, .bitCount = static_cast<std::uint16_t>(bits)};
    if (bits == 8)  // 6 x 7 x 6 colour cube, the rest grey
        for (int i = 0; i < 256; ++i) {
            auto r = static_cast<std::uint8_t>(i / 42 % 6 * 51),
                 g = static_cast<std::uint8_t>(i / 6 % 7 * 42), b = static_cast<std::uint8_t>(i % 6 * 51);
            shape.palette.push_back(i < 252 ? tovaki::Bgr{b, g, r} : tovaki::Bgr{0x80, 0x80, 0x80});
        }
    bool written = Put(out, tovaki::test::BuildBmpHeaders(shape));

    // Row by row, bottom row first as the file keeps them: the largest
    // pictures would take hundreds of megabytes whole.
    std::vector<std::uint32_t> row(width);
    for (int y = height - 1; y >= 0 && written; --y) {
        for (int x = 0; x < width; ++x) {
            double light = Field(x, y, 1);
            double grain = (Hash(x, y, 99) & 0xFF) / 255.0 * 0.06 - 0.03;
            double channel[3];
            for (int c = 0; c < 3; ++c) {
                double v = 0.7 * light + 0.3 * Field(x + 1000 * c, y, 7 + c) + grain;
                channel[c] = v < 0 ? 0 : v > 1 ? 1 : v;
            }
            if (bits == 24) {
                auto level = [&](int c) { return static_cast<std::uint32_t>(channel[c] * 255 + 0.5); };
                row[x] = level(0) << 16 | level(1) << 8 | level(2);
            } else {
                int r = static_cast<int>(channel[0] * 5 + 0.5), g = static_cast<int>(channel[1] * 6 + 0.5),
                    b = static_cast<int>(channel[2] * 5 + 0.5);
                row[x] = static_cast<std::uint32_t>(r * 42 + g * 6 + b);
            }
        }
        written = Put(out, tovaki::test::BuildBmpRow(shape, row));
    }
    return std::fclose(out) == 0 && written ? 0 : 1;
}
