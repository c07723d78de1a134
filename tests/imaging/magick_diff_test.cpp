// Our reader against an independent one: ImageMagick's convert decodes the
// same generated bitmaps, of every format and of the odd but legal header
// values, and the pixels must agree. Native only; skipped without convert.
#include <gtest/gtest.h>

#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bmp_reader.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tovaki::test {
namespace {

bool HaveConvert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

// The file's pixels as convert gives them: red, green, blue, top row first.
std::vector<std::uint8_t> MagickPixels(const std::string& path) {
    const std::string command = "convert 'BMP:" + path + "' -depth 8 rgb:- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::vector<std::uint8_t> pixels;
    std::uint8_t buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        pixels.insert(pixels.end(), buffer, buffer + n);
    pclose(pipe);
    return pixels;
}

std::vector<Bgr> Ramp(int count) {
    std::vector<Bgr> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(Bgr{static_cast<std::uint8_t>(i * 29 + 3), static_cast<std::uint8_t>(250 - i * 5),
                              static_cast<std::uint8_t>(i * 13 + 7)});
    return palette;
}

std::uint32_t Mix(int x, int y) {
    return static_cast<std::uint32_t>((x + 1) * 2654435761u ^ (y + 3) * 2246822519u);
}

BmpShape Shape(std::uint16_t bits, std::uint32_t compression = 0, std::uint32_t header = 40) {
    BmpShape shape;
    shape.width = 7;
    shape.height = 5;
    shape.bitCount = bits;
    shape.compression = compression;
    shape.headerSize = header;
    if (bits <= 8) shape.palette = Ramp(1 << bits);
    return shape;
}

BmpShape Masks(BmpShape shape, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    shape.masks[0] = red;
    shape.masks[1] = green;
    shape.masks[2] = blue;
    return shape;
}

BmpShape TopDown(BmpShape shape) {
    shape.topDown = true;
    return shape;
}

BmpShape ImageSize(BmpShape shape, std::uint32_t size) {
    shape.imageSize = size;
    return shape;
}

std::vector<std::uint8_t> Build(const BmpShape& shape) {
    const std::uint32_t values = shape.bitCount <= 8 ? (1u << shape.bitCount) : 0;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const std::uint32_t v = Mix(x, y);
            pixels.push_back(values                 ? v % values
                             : shape.bitCount == 32 ? v
                                                    : v & ((1u << shape.bitCount) - 1));
        }
    return BuildBmp(shape, pixels);
}

// The file with a gap of 0xEE bytes before the pixels, the offset behind it.
std::vector<std::uint8_t> WithGap(std::vector<std::uint8_t> file, std::uint32_t gap) {
    const std::uint32_t offset = file[10] | file[11] << 8;
    file.insert(file.begin() + offset, gap, 0xEE);
    const std::uint32_t moved = offset + gap;
    for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<std::uint8_t>(moved >> (8 * i));
    return file;
}

// 7 x 5 run-length data of every command: encoded runs, absolute runs (odd
// and even lengths, so both paddings), a delta across rows, end of line and
// end of bitmap. Pixels the data skips keep index 0.
std::vector<std::uint8_t> Runs8() {
    return {
        3, 1,  0, 4, 2, 3, 4, 5,  // bottom row: three of 1, then 2 3 4 5 absolute
        0, 0,                     // end of line
        0, 3,  6, 7, 8, 0, 4, 9,  // 6 7 8 absolute (padded), four of 9
        0, 0,                     //
        2, 10, 0, 2, 2, 1,        // two of 10, delta 2 right and 1 up
        3, 11, 0, 0,              // three of 11 on the next row, end of line
        7, 12,                    // top row: seven of 12
        0, 1,                     // end of bitmap
    };
}

std::vector<std::uint8_t> Runs4() {
    return {
        7, 0x12,                       // bottom row: 1 2 1 2 1 2 1
        0, 0,                          //
        0, 5,    0x34, 0x56, 0x70, 0,  // 3 4 5 6 7 absolute (three bytes, padded)
        2, 0x88,                       // two of 8
        0, 0,                          //
        0, 4,    0x9A, 0xBC,           // 9 10 11 12 absolute
        0, 2,    1,    1,              // delta 1 right, 1 up
        2, 0xDE,                       // 13 14 on the next row
        0, 0,                          //
        0, 0,                          // an empty row
        0, 1,                          //
    };
}

std::vector<std::uint8_t> Rle(std::uint32_t compression, const std::vector<std::uint8_t>& data,
                              std::optional<std::uint32_t> imageSize = {}) {
    BmpShape shape = Shape(compression == 1 ? 8 : 4, compression);
    shape.imageSize = imageSize;
    return BuildBmpRaw(shape, data);
}

struct MagickCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
    // The largest difference per channel allowed: 0 but where the two
    // widen channels of fewer or more than 8 bits differently. We repeat a
    // short channel's bits (5 bits abcde become abcdeabc), convert scales
    // (v * 255 / 31, rounded); the two never differ by more than one.
    // A channel of more than 8 bits we cut to its top 8, convert scales
    // and rounds: again one at most.
    int tolerance = 0;
};

void PrintTo(const MagickCase& c, std::ostream* os) { *os << c.name; }

std::vector<MagickCase> MagickCases() {
    return {
        {"Indexed1", [] { return Build(Shape(1)); }},
        {"Indexed4", [] { return Build(Shape(4)); }},
        {"Indexed8", [] { return Build(Shape(8)); }},
        {"Indexed8TopDown", [] { return Build(TopDown(Shape(8))); }},
        {"Rgb555", [] { return Build(Shape(16)); }, 1},
        {"Rgb555TopDown", [] { return Build(TopDown(Shape(16))); }, 1},
        {"Bgr24", [] { return Build(Shape(24)); }},
        {"Bgr24TopDown", [] { return Build(TopDown(Shape(24))); }},
        {"Bgrx32", [] { return Build(Shape(32)); }},
        {"BitFields565In40", [] { return Build(Masks(Shape(16, 3), 0xF800, 0x07E0, 0x001F)); }, 1},
        {"BitFields565In108", [] { return Build(Masks(Shape(16, 3, 108), 0xF800, 0x07E0, 0x001F)); }, 1},
        {"BitFields555In124TopDown",
         [] { return Build(TopDown(Masks(Shape(16, 3, 124), 0x7C00, 0x03E0, 0x001F))); }, 1},
        {"BitFields32In40", [] { return Build(Masks(Shape(32, 3), 0x00FF0000, 0x0000FF00, 0x000000FF)); }},
        {"BitFields32In108",
         [] { return Build(Masks(Shape(32, 3, 108), 0xFF000000, 0x00FF0000, 0x0000FF00)); }},
        {"BitFields32TenBitsIn124",
         [] { return Build(Masks(Shape(32, 3, 124), 0x3FF00000, 0x000FFC00, 0x000003FF)); }, 1},
        {"Os2Indexed8", [] { return Build(Shape(8, 0, 12)); }},
        {"Os2Indexed1", [] { return Build(Shape(1, 0, 12)); }},
        {"Os2Bgr24", [] { return Build(Shape(24, 0, 12)); }},
        {"GapBeforePixels24", [] { return WithGap(Build(Shape(24)), 13); }},
        {"GapBeforePixels8", [] { return WithGap(Build(Shape(8)), 4); }},
        {"GapBeforePixelsBitFields",
         [] { return WithGap(Build(Masks(Shape(16, 3), 0xF800, 0x07E0, 0x001F)), 6); }, 1},
        {"ImageSizeUnpadded24", [] { return Build(ImageSize(Shape(24), 7 * 3 * 5)); }},
        {"ImageSizeZero24", [] { return Build(ImageSize(Shape(24), 0)); }},
        {"ImageSizeZero8TopDown", [] { return Build(TopDown(ImageSize(Shape(8), 0))); }},
        {"ImageSizeUnpadded4", [] { return Build(ImageSize(Shape(4), 4 * 5)); }},
        {"Rle8", [] { return Rle(1, Runs8()); }},
        {"Rle8ImageSizeZero", [] { return Rle(1, Runs8(), 0); }},
        {"Rle4", [] { return Rle(2, Runs4()); }},
    };
}

class AgainstImageMagick : public ::testing::TestWithParam<MagickCase> {};

TEST_P(AgainstImageMagick, SamePixels) {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const MagickCase& c = GetParam();
    TempFolder folder("tovaki magick");
    const std::string path = folder.Path("picture.bmp");
    const std::vector<std::uint8_t> file = c.file();
    WriteFileBytes(path, file);

    const TBitmap bitmap = ReadBmp(file);
    const std::vector<std::uint8_t> theirs = MagickPixels(path);
    ASSERT_EQ(theirs.size(), static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 3)
        << "convert refused the file or read another size";
    int mismatches = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Bgr ours = bitmap.PixelColor(x, y);
            const std::uint8_t* rgb = &theirs[(static_cast<std::size_t>(y) * bitmap.Width() + x) * 3];
            const int difference[3] = {std::abs(ours.r - rgb[0]), std::abs(ours.g - rgb[1]),
                                       std::abs(ours.b - rgb[2])};
            for (int d : difference) {
                if (d > c.tolerance && ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": ours " << int(ours.r) << " "
                                  << int(ours.g) << " " << int(ours.b) << ", convert " << int(rgb[0]) << " "
                                  << int(rgb[1]) << " " << int(rgb[2]);
                    break;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AgainstImageMagick, ::testing::ValuesIn(MagickCases()), CaseName());

}  // namespace
}  // namespace tovaki::test
