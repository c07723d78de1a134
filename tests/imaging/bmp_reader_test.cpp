// Every storage format, both row orders and widths around the 4-byte row
// padding, read back pixel by pixel against what the builder wrote.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "imaging/bmp_reader.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"

namespace tovaki::test {
namespace {

std::vector<Bgr> Ramp(int count) {
    std::vector<Bgr> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(Bgr{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                              static_cast<std::uint8_t>(i * 7)});
    return palette;
}

struct FormatCase {
    std::string name;
    BmpShape shape;  // width, height and row order are set by the test
    BitmapFormat format;
    std::vector<std::uint32_t> values;  // raw pixel values, used in turn
    std::vector<Bgr> colours;           // the colour each value must read as
    bool bottomUpOnly = false;          // the OS/2 header has no top-down form
};

BmpShape Shape(std::uint16_t bits, std::uint32_t compression = 0, std::uint32_t header = 40) {
    BmpShape shape;
    shape.bitCount = bits;
    shape.compression = compression;
    shape.headerSize = header;
    return shape;
}

BmpShape WithPalette(BmpShape shape, std::vector<Bgr> palette) {
    shape.palette = std::move(palette);
    return shape;
}

BmpShape WithMasks(BmpShape shape, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    shape.masks[0] = red;
    shape.masks[1] = green;
    shape.masks[2] = blue;
    return shape;
}

const Bgr kBlack{0, 0, 0};

std::vector<FormatCase> FormatCases() {
    const std::vector<Bgr> two{{10, 20, 30}, {200, 150, 100}};
    const std::vector<Bgr> sixteen = Ramp(16);
    const std::vector<Bgr> full = Ramp(256);
    BmpShape tableOn24 = WithPalette(Shape(24), Ramp(256));
    BmpShape offsetElsewhere = Shape(24);
    offsetElsewhere.pixelOffset = 9999;
    return {
        {"Indexed1", WithPalette(Shape(1), two), BitmapFormat::Indexed1, {0, 1, 1}, {two[0], two[1], two[1]}},
        {"Indexed4",
         WithPalette(Shape(4), sixteen),
         BitmapFormat::Indexed4,
         {0, 5, 15, 9},
         {sixteen[0], sixteen[5], sixteen[15], sixteen[9]}},
        {"Indexed8",
         WithPalette(Shape(8), full),
         BitmapFormat::Indexed8,
         {0, 77, 255, 128, 3},
         {full[0], full[77], full[255], full[128], full[3]}},
        // Indices past a short table read as black.
        {"Indexed4ShortTable",
         WithPalette(Shape(4), Ramp(3)),
         BitmapFormat::Indexed4,
         {2, 3, 15},
         {Ramp(3)[2], kBlack, kBlack}},
        {"Indexed8ShortTable",
         WithPalette(Shape(8), Ramp(2)),
         BitmapFormat::Indexed8,
         {1, 2, 200},
         {Ramp(2)[1], kBlack, kBlack}},
        // 5-bit channels widen by repeating their top bits: 31 -> 255, 16 -> 132.
        {"Rgb555",
         Shape(16),
         BitmapFormat::Rgb555,
         {0x7C00, 0x03E0, 0x001F, 0x4210, 0x8000},
         {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {132, 132, 132}, kBlack}},
        {"BitFields565",
         WithMasks(Shape(16, 3), 0xF800, 0x07E0, 0x001F),
         BitmapFormat::BitFields16,
         {0xF800, 0x07E0, 0x001F, 0x8410},
         {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {132, 130, 132}}},
        {"BitFields444InV4Header",
         WithMasks(Shape(16, 3, 108), 0x0F00, 0x00F0, 0x000F),
         BitmapFormat::BitFields16,
         {0x0F00, 0x0A50, 0xF000},
         {{0, 0, 255}, {0, 0x55, 0xAA}, kBlack}},
        {"Bgr24",
         Shape(24),
         BitmapFormat::Bgr24,
         {0x123456, 0xFF0000, 0x0000FF, 0xABCDEF},
         {{0x56, 0x34, 0x12}, {0, 0, 255}, {255, 0, 0}, {0xEF, 0xCD, 0xAB}}},
        // A table on a 24-bit bitmap is skipped; the pixels follow it.
        {"Bgr24WithColourTable",
         tableOn24,
         BitmapFormat::Bgr24,
         {0x010203, 0xFFFFFF},
         {{3, 2, 1}, {255, 255, 255}}},
        // The pixel offset is not used: the pixels follow the table.
        {"Bgr24OffsetIgnored", offsetElsewhere, BitmapFormat::Bgr24, {0x102030}, {{0x30, 0x20, 0x10}}},
        {"Bgr24InV5Header", Shape(24, 0, 124), BitmapFormat::Bgr24, {0x0A0B0C}, {{0x0C, 0x0B, 0x0A}}},
        {"Bgrx32",
         Shape(32),
         BitmapFormat::Bgrx32,
         {0xAB123456, 0x00FFFFFF},
         {{0x56, 0x34, 0x12}, {255, 255, 255}}},
        {"BitFields32",
         WithMasks(Shape(32, 3), 0x00FF0000, 0x0000FF00, 0x000000FF),
         BitmapFormat::BitFields32,
         {0xFF112233, 0x00808080},
         {{0x33, 0x22, 0x11}, {0x80, 0x80, 0x80}}},
        // Channels wider than 8 bits keep their top eight.
        {"BitFields32TenBitInV5Header",
         WithMasks(Shape(32, 3, 124), 0x3FF00000, 0x000FFC00, 0x000003FF),
         BitmapFormat::BitFields32,
         {0x3FF00000, 0x00080200},
         {{0, 0, 255}, {0x80, 0x80, 0}}},
        {"Core8",
         WithPalette(Shape(8, 0, 12), full),
         BitmapFormat::Indexed8,
         {7, 250},
         {full[7], full[250]},
         true},
        {"Core24", Shape(24, 0, 12), BitmapFormat::Bgr24, {0x112233}, {{0x33, 0x22, 0x11}}, true},
    };
}

// Every format at widths around the row padding, in both row orders.
struct ReadCase {
    std::string name;
    FormatCase format;
    int width;
    bool topDown;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    for (const FormatCase& format : FormatCases())
        for (int width : {1, 2, 3, 5})
            for (bool topDown : {false, true})
                cases.push_back(
                    {format.name + "_w" + std::to_string(width) + (topDown ? "_TopDown" : "_BottomUp"),
                     format, width, topDown});
    return cases;
}

class ReadFormat : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFormat, EveryPixelReadsAsWritten) {
    const FormatCase& format = GetParam().format;
    const int width = GetParam().width;
    const bool topDown = GetParam().topDown;
    if (topDown && format.bottomUpOnly) GTEST_SKIP() << "no top-down form";
    constexpr int kHeight = 3;
    BmpShape shape = format.shape;
    shape.width = width;
    shape.height = kHeight;
    shape.topDown = topDown;
    // Row y starts two values further on, so that rows differ.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(format.values[(x + 2 * y) % format.values.size()]);

    TBitmap bitmap = ReadBmp(BuildBmp(shape, pixels));

    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), kHeight);
    EXPECT_EQ(bitmap.Format(), format.format);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) {
            Bgr want = format.colours[(x + 2 * y) % format.values.size()];
            Bgr got = bitmap.PixelColor(x, y);
            EXPECT_EQ(got, want) << "pixel " << x << "," << y << ": got " << int(got.b) << " " << int(got.g)
                                 << " " << int(got.r);
        }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, ReadFormat, ::testing::ValuesIn(ReadCases()), CaseName());

// A pixel array cut short fills the pixel memory from its start: the rows the
// file holds are the bottom rows; what is missing is black.
TEST(ReadBmp, ShortPixelArrayFillsFromTheBottomRow) {
    BmpShape shape = Shape(24);
    shape.width = 2;
    shape.height = 3;
    std::vector<std::uint8_t> file =
        BuildBmp(shape, {0x111111, 0x111111, 0x222222, 0x222222, 0x333333, 0x333333});
    file.resize(file.size() - 8 - 5);  // the top row, and the middle row's padding and last pixel
    TBitmap bitmap = ReadBmp(file);
    EXPECT_EQ(bitmap.PixelColor(0, 2), (Bgr{0x33, 0x33, 0x33}));
    EXPECT_EQ(bitmap.PixelColor(1, 2), (Bgr{0x33, 0x33, 0x33}));
    EXPECT_EQ(bitmap.PixelColor(0, 1), (Bgr{0x22, 0x22, 0x22}));
    EXPECT_EQ(bitmap.PixelColor(1, 1), kBlack);
    EXPECT_EQ(bitmap.PixelColor(0, 0), kBlack);
}

// Uncompressed rows are as long as the header says, whatever the image
// size field holds: writers put the unpadded size there, or any number.
TEST(ReadBmp, ImageSizeFieldDoesNotCutUncompressedRows) {
    for (std::uint32_t imageSize : {0u, 1u, 4u, 6u /* unpadded */, 1000u}) {
        BmpShape shape = Shape(24);
        shape.width = 1;
        shape.height = 2;
        shape.imageSize = imageSize;
        TBitmap bitmap = ReadBmp(BuildBmp(shape, {0xAAAAAA, 0xBBBBBB}));
        EXPECT_EQ(bitmap.PixelColor(0, 0), (Bgr{0xAA, 0xAA, 0xAA})) << imageSize;
        EXPECT_EQ(bitmap.PixelColor(0, 1), (Bgr{0xBB, 0xBB, 0xBB})) << imageSize;
    }
}

// A declared table longer than 256 entries is read whole; the pixels follow it.
TEST(ReadBmp, OverlongColourTableIsReadAndLimited) {
    BmpShape shape = WithPalette(Shape(8), Ramp(256));
    shape.palette.resize(300, Bgr{1, 1, 1});
    shape.width = 2;
    TBitmap bitmap = ReadBmp(BuildBmp(shape, {255, 4}));
    EXPECT_EQ(bitmap.PixelColor(0, 0), Ramp(256)[255]);
    EXPECT_EQ(bitmap.PixelColor(1, 0), Ramp(256)[4]);
}

// Converting an empty file would replace a good JPEG with an empty one.
TEST(ReadBmp, EmptyDataIsNoBitmap) {
    try {
        ReadBmp(std::span<const std::uint8_t>());
        FAIL() << "read";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");
    }
}

TEST(ReadBmp, CopiesSharePixelMemory) {
    TBitmap bitmap = ReadBmp(BuildBmp(Shape(24), {0x010203}));
    TBitmap copy = bitmap;
    EXPECT_TRUE(copy.SharesPixelsWith(bitmap));
    EXPECT_EQ(copy.StoredRow(0), bitmap.StoredRow(0));
}

}  // namespace
}  // namespace tovaki::test
