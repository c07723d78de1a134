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
    auto at = [&](std::uint32_t dx, std::uint32_t dy) { return (Hash(xi + dx, yi + dy, seed) & 0xFFFF) / 65535.0; };
    double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

double Field(int x, int y, std::uint32_t seed) {
    double value = 0, weight = 0.5, scale = 1.0 / 160;
    for (int octave = 0; octave < 5; ++octave, weight /= 2, scale *= 2) value += weight * Noise(x * scale, y * scale, seed + octave);
    return value;
}

void Put16(std::FILE* f, unsigned v) { std::fputc(v & 0xFF, f), std::fputc(v >> 8 & 0xFF, f); }
void Put32(std::FILE* f, std::uint32_t v) { Put16(f, v & 0xFFFF), Put16(f, v >> 16); }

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

    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t paletteBytes = bits == 8 ? 1024 : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    std::fputc('B', out), std::fputc('M', out);
    Put32(out, offset + rowBytes * height), Put32(out, 0), Put32(out, offset);
    Put32(out, 40), Put32(out, width), Put32(out, height), Put16(out, 1), Put16(out, bits);
    Put32(out, 0), Put32(out, rowBytes * height), Put32(out, 0), Put32(out, 0), Put32(out, bits == 8 ? 256 : 0), Put32(out, 0);
    if (bits == 8)  // 6 x 7 x 6 colour cube, the rest grey
        for (int i = 0; i < 256; ++i) {
            int r = i / 42 % 6, g = i / 6 % 7, b = i % 6;
            if (i < 252) std::fputc(b * 51, out), std::fputc(g * 42, out), std::fputc(r * 51, out), std::fputc(0, out);
            else Put32(out, 0x808080);
        }

    std::vector<std::uint8_t> row(rowBytes);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            double light = Field(x, y, 1);
            double grain = (Hash(x, y, 99) & 0xFF) / 255.0 * 0.06 - 0.03;
            double channel[3];
            for (int c = 0; c < 3; ++c) {
                double v = 0.7 * light + 0.3 * Field(x + 1000 * c, y, 7 + c) + grain;
                channel[c] = v < 0 ? 0 : v > 1 ? 1 : v;
            }
            if (bits == 24) {
                for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<std::uint8_t>(channel[2 - c] * 255 + 0.5);
            } else {
                int r = static_cast<int>(channel[0] * 5 + 0.5), g = static_cast<int>(channel[1] * 6 + 0.5),
                    b = static_cast<int>(channel[2] * 5 + 0.5);
                row[x] = static_cast<std::uint8_t>(r * 42 + g * 6 + b);
            }
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
