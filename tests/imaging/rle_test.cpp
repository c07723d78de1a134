// Run-length encoded bitmaps: each command, and data that misbehaves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imaging/bmp_reader.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"

namespace tovaki::test {
namespace {

struct RleCase {
    std::string name;
    std::uint16_t bitCount;  // 8 for RLE8, 4 for RLE4
    int width, height;
    std::vector<std::uint8_t> data;
    std::vector<std::string> rows;  // expected indices, top row first, one hex digit each
};

void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

class ReadRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(ReadRle, DecodesToTheExpectedIndices) {
    const RleCase& c = GetParam();
    BmpShape shape;
    shape.width = c.width;
    shape.height = c.height;
    shape.bitCount = c.bitCount;
    shape.compression = c.bitCount == 8 ? 1 : 2;
    // Colour i has blue i, so the blue channel shows the index.
    for (int i = 0; i < (c.bitCount == 8 ? 256 : 16); ++i)
        shape.palette.push_back(Bgr{static_cast<std::uint8_t>(i), 0x40, 0x80});

    TBitmap bitmap = ReadBmp(BuildBmpRaw(shape, c.data));

    ASSERT_EQ(bitmap.Format(), c.bitCount == 8 ? BitmapFormat::Rle8 : BitmapFormat::Rle4);
    for (int y = 0; y < c.height; ++y) {
        std::string row;
        for (int x = 0; x < c.width; ++x) row += "0123456789abcdef"[bitmap.PixelColor(x, y).b & 0x0F];
        EXPECT_EQ(row, c.rows[y]) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReadRle,
    ::testing::ValuesIn(std::vector<RleCase>{
        // Bottom row first in the data, so the first line is the last row.
        {"Rle8RunsAndEndOfLine", 8, 4, 2, {3, 7, 1, 2, 0, 0, 4, 9, 0, 1}, {"9999", "7772"}},
        // An absolute run of 3 is padded to 4 bytes.
        {"Rle8OddAbsoluteRun", 8, 5, 1, {0, 3, 1, 2, 3, 0xEE, 2, 5, 0, 1}, {"12355"}},
        // Skipped pixels keep index 0.
        {"Rle8DeltaSkips", 8, 4, 3, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, {"0000", "0006", "5000"}},
        // A run past the right edge is cut there, not wrapped to the next row.
        {"Rle8RunClippedAtRightEdge", 8, 3, 2, {6, 4, 0, 0, 1, 8, 0, 1}, {"800", "444"}},
        // A delta that leaves the picture ends the decoding.
        {"Rle8DeltaPastTopStops", 8, 2, 2, {1, 3, 0, 2, 0, 9, 2, 7}, {"00", "30"}},
        // Data ending inside an absolute run decodes what is there.
        {"Rle8DataEndsInsideAbsoluteRun", 8, 4, 1, {0, 4, 1, 2}, {"1200"}},
        {"Rle8NoEndOfBitmap", 8, 2, 1, {2, 6}, {"66"}},
        // RLE4 runs alternate the two nibbles.
        {"Rle4AlternatingRun", 4, 5, 1, {5, 0x12, 0, 1}, {"12121"}},
        {"Rle4OddAbsoluteRun", 4, 5, 2, {0, 3, 0xAB, 0xC0, 0, 0, 2, 0xDD, 0, 1}, {"dd000", "abc00"}},
    }),
    CaseName());

}  // namespace
}  // namespace tovaki::test
