// What a conversion writes, end to end: the JPEG decoded back with libjpeg,
// its quantisation tables those of the configured quality and its pixels
// those of the bitmap, whatever odd but valid header the bitmap has.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver.h"
#include "jpg_association.h"
#include "recorder_log.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/jpeg_decode.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "test_programs.h"

namespace tovaki::test {
namespace {

using Table = std::array<std::uint16_t, 64>;

// The sample tables of the JPEG standard (its annex K), row by row.
constexpr Table kLuminance = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99,
};
constexpr Table kChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// libjpeg's rule for a quality of 1 to 100: a percentage of the sample
// table, 5000 / quality below 50 and 200 - 2 * quality from there, each
// entry rounded and kept within 1 to 255 for a baseline file.
Table Scaled(const Table& base, int quality) {
    const long scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    Table table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint16_t>(std::clamp((base[i] * scale + 50) / 100, 1L, 255L));
    return table;
}

// A smooth picture, which a JPEG keeps closely; every channel changes
// across it, so rows or bytes out of place show.
std::uint32_t Smooth(int x, int y) {
    const int r = 60 + 8 * x, g = 80 + 10 * y, b = 180 - 5 * x;
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

constexpr int kWidth = 21;  // rows of 63 bytes, padded to 64
constexpr int kHeight = 10;

// How far the decoded picture is from the colours: the largest difference of
// a channel, and the first pixel where it is.
struct Distance {
    int largest = 0;
    int x = 0, y = 0;
};

Distance DistanceFrom(const DecodedJpeg& jpeg, const PixelColour& colour) {
    Distance distance;
    for (int y = 0; y < jpeg.height; ++y) {
        for (int x = 0; x < jpeg.width; ++x) {
            const std::uint32_t expected = colour(x, y);
            const std::uint8_t* got = &jpeg.rgb[(static_cast<std::size_t>(y) * jpeg.width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const int difference = std::abs(got[c] - static_cast<int>(expected >> (16 - 8 * c) & 0xFF));
                if (difference > distance.largest) distance = {difference, x, y};
            }
        }
    }
    return distance;
}

class JpegContentTest : public testing::Test {
protected:
    // Converts the bitmap file and decodes the JPEG the report names.
    DecodedJpeg ConvertAndDecode(const std::vector<std::uint8_t>& bitmapBytes) {
        const std::string bitmap = folder_.Path("picture.bmp");
        WriteFileBytes(bitmap, bitmapBytes);
        Program tovaki(TovakiExe(), "\"" + bitmap + "\"");
        std::optional<Box> report = tovaki.NextBox();
        if (!report) throw std::runtime_error("no box");
        EXPECT_EQ(report->text, "picture.jpgを" + folder_.Path() + "に保存しました。");
        Press(*report, "OK");
        EXPECT_EQ(tovaki.WaitForExit(), 0u);
        return DecodeJpeg(ReadFileBytes(folder_.Path("picture.jpg")));
    }

    TempFolder folder_{"jpeg content"};
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
    JpgAssociation association_{RecorderExe()};
};

// --- the quality --------------------------------------------------------------

struct QualityCase {
    const char* name;
    std::string stored;  // as Tovaki.ini holds it
    int quality;         // what the tables must be scaled for
    int closeTo;         // the largest difference of a channel allowed
};

void PrintTo(const QualityCase& c, std::ostream* out) { *out << c.name; }

const QualityCase kQualityCases[] = {
    {"Lowest", "1", 1, 160},
    {"Middle", "50", 50, 16},
    {"Highest", "100", 100, 8},
    // Edited by hand beyond the range: the highest quality, not tables of
    // entries below 1.
    {"AboveTheRangeClamped", "150", 100, 8},
};

class QualityTest : public JpegContentTest, public testing::WithParamInterface<QualityCase> {};

TEST_P(QualityTest, TablesAreThoseOfTheQualityAndPixelsThoseOfTheBitmap) {
    settings_.Write(kPercent, GetParam().stored);
    const DecodedJpeg jpeg = ConvertAndDecode(Bmp24(kWidth, kHeight, Smooth));

    ASSERT_EQ(jpeg.quantTables.size(), 2u);
    EXPECT_EQ(jpeg.quantTables[0], Scaled(kLuminance, GetParam().quality));
    EXPECT_EQ(jpeg.quantTables[1], Scaled(kChrominance, GetParam().quality));
    ASSERT_EQ(jpeg.width, kWidth);
    ASSERT_EQ(jpeg.height, kHeight);
    const Distance distance = DistanceFrom(jpeg, Smooth);
    EXPECT_LE(distance.largest, GetParam().closeTo) << "at " << distance.x << ", " << distance.y;
}

INSTANTIATE_TEST_SUITE_P(Stored, QualityTest, testing::ValuesIn(kQualityCases), CaseName());

// --- odd but valid headers ------------------------------------------------------

// The rows of the smooth picture, bottom row first, as a 24-bit file keeps
// them.
std::vector<std::uint8_t> SmoothRows(const BmpShape& shape) {
    std::vector<std::uint8_t> rows;
    for (int y = shape.height - 1; y >= 0; --y) {
        std::vector<std::uint32_t> values;
        for (int x = 0; x < shape.width; ++x) values.push_back(Smooth(x, y));
        std::vector<std::uint8_t> row = BuildBmpRow(shape, values);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// A writer's gap between the headers and the pixels, which the offset field
// steps over.
std::vector<std::uint8_t> WithGap(std::uint32_t gap) {
    BmpShape shape{.width = kWidth, .height = kHeight, .pixelOffset = 54 + gap};
    std::vector<std::uint8_t> file = BuildBmpHeaders(shape);
    file.insert(file.end(), gap, 0xA5);
    std::vector<std::uint8_t> rows = SmoothRows(shape);
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

std::vector<std::uint8_t> WithImageSize(std::uint32_t imageSize) {
    BmpShape shape{.width = kWidth, .height = kHeight, .imageSize = imageSize};
    std::vector<std::uint8_t> file = BuildBmpHeaders(shape);
    std::vector<std::uint8_t> rows = SmoothRows(shape);
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

struct HeaderCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bitmap;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

const HeaderCase kHeaderCases[] = {
    // Some writers put the size without the row padding: the top rows once
    // came out black.
    {"UnpaddedImageSize", [] { return WithImageSize(kWidth * 3 * kHeight); }},
    {"ImageSizeOne", [] { return WithImageSize(1); }},
    {"ImageSizeZero", [] { return WithImageSize(0); }},
    // Every row was once read from the gap on, garbled.
    {"GapBeforeThePixels", [] { return WithGap(10); }},
    {"GapOfWholePixels", [] { return WithGap(12); }},
};

class OddHeaderTest : public JpegContentTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(OddHeaderTest, JpegShowsTheBitmapsPixels) {
    settings_.Write(kPercent, "100");
    const DecodedJpeg jpeg = ConvertAndDecode(GetParam().bitmap());
    ASSERT_EQ(jpeg.width, kWidth);
    ASSERT_EQ(jpeg.height, kHeight);
    const Distance distance = DistanceFrom(jpeg, Smooth);
    EXPECT_LE(distance.largest, 8) << "at " << distance.x << ", " << distance.y;
}

INSTANTIATE_TEST_SUITE_P(Headers, OddHeaderTest, testing::ValuesIn(kHeaderCases), CaseName());

}  // namespace
}  // namespace tovaki::test
