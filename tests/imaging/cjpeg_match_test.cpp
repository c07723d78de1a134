// For the same pixels and quality our JPEG is byte for byte what libjpeg-
// turbo's cjpeg writes from the same bitmap file, apart from the JFIF density
// that cjpeg takes from a bitmap's resolution. Needs cjpeg; not on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bmp_reader.h"
#include "imaging/jpeg_image.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace tovaki::test {
namespace {

struct MatchCase {
    std::string name;
    BmpShape shape;               // the file cjpeg reads
    bool ourTwinTopDown = false;  // we encode the top-down twin of the file
};

BmpShape Shape(int width, int height, std::uint16_t bits, std::uint32_t header = 40) {
    BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.bitCount = bits;
    shape.headerSize = header;
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            shape.palette.push_back(Bgr{static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                                        static_cast<std::uint8_t>(i * 11)});
    return shape;
}

std::vector<MatchCase> MatchCases() {
    BmpShape withResolution = Shape(40, 30, 24);
    withResolution.pixelsPerMeter = 3780;
    return {
        {"Bgr24_17x13", Shape(17, 13, 24)},
        {"Bgr24_1x1", Shape(1, 1, 24)},
        {"Bgr24_33x1", Shape(33, 1, 24)},
        {"Bgr24_64x48", Shape(64, 48, 24)},
        {"Bgr24TopDownTwin_33x17", Shape(33, 17, 24), true},
        {"Bgrx32_19x11", Shape(19, 11, 32)},
        {"Indexed8ColourTable_21x9", Shape(21, 9, 8)},
        {"Core24_15x7", Shape(15, 7, 24, 12)},
        {"Core8_15x7", Shape(15, 7, 8, 12)},
        {"Bgr24WithResolution_40x30", withResolution},
    };
}

std::vector<std::uint32_t> Pixels(const BmpShape& shape) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            std::uint32_t colour = PhotoLike(x, y);
            if (shape.bitCount == 8) colour = (colour ^ colour >> 8 ^ colour >> 16) & 0xFF;
            if (shape.bitCount == 32) colour |= 0x5A000000;  // the unused byte must not matter
            pixels.push_back(colour);
        }
    return pixels;
}

// Every bitmap at qualities across the range.
struct QualityCase {
    std::string name;
    MatchCase match;
    int quality;
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.name; }

std::vector<QualityCase> QualityCases() {
    std::vector<QualityCase> cases;
    for (const MatchCase& match : MatchCases())
        for (int quality : {1, 25, 50, 75, 100})
            cases.push_back({match.name + "_q" + std::to_string(quality), match, quality});
    return cases;
}

class MatchesCjpeg : public ::testing::TestWithParam<QualityCase> {};

TEST_P(MatchesCjpeg, ByteForByte) {
#ifdef _WIN32
    GTEST_SKIP() << "cjpeg is a native tool";
#else
    if (std::system("command -v cjpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg is not installed";
    const MatchCase& match = GetParam().match;
    const int quality = GetParam().quality;
    TempFolder folder;
    const std::vector<std::uint32_t> pixels = Pixels(match.shape);
    const std::string bmp = folder.Path("in.bmp"), jpg = folder.Path("out.jpg");
    WriteFileBytes(bmp, BuildBmp(match.shape, pixels));
    // Below quality 25 cjpeg would write 16-bit tables unless told to keep
    // the frame baseline, which our encoder always does.
    std::string command = "cjpeg -quality " + std::to_string(quality) + (quality < 25 ? " -baseline" : "") +
                          " -outfile '" + jpg + "' '" + bmp + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::uint8_t> theirs = ReadFileBytes(jpg);

    BmpShape ours = match.shape;
    ours.topDown = match.ourTwinTopDown;
    TJPEGImage jpeg;
    jpeg.Assign(ReadBmp(BuildBmp(ours, pixels)));
    jpeg.SetCompressionQuality(quality);
    jpeg.Compress();
    std::vector<std::uint8_t> mine = jpeg.Data();

    if (match.shape.pixelsPerMeter != 0) {
        // APP0 bytes 13 to 17 of the file: unit, X and Y density.
        ASSERT_GT(theirs.size(), 18u);
        ASSERT_GT(mine.size(), 18u);
        std::copy(theirs.begin() + 13, theirs.begin() + 18, mine.begin() + 13);
    }
    EXPECT_EQ(mine, theirs);
#endif
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MatchesCjpeg, ::testing::ValuesIn(QualityCases()), CaseName());

}  // namespace
}  // namespace tovaki::test
