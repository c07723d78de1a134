// The JPEG encoder: the bytes it writes, the colours they decode to, its
// limits and its files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "base/errors.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_error_codes.h"
#include "imaging/jpeg_image.h"
#include "jpeg_probe.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovaki::test {
namespace {

// Runs the whole encoding path: assign the pixels, set the quality, compress, then hand back the
// bytes. The marker, colour, twin and size-limit tests all go through it.
std::vector<std::uint8_t> Encode(const TBitmap& bitmap, int quality) {
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(quality);
    jpeg.Compress();
    return jpeg.Data();
}

// The zigzag order in which DQT lists a table's entries.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The sample tables of the JPEG standard (Annex K, K.1 and K.2), row by row.
constexpr int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                  24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Builds the 64 DQT entries expected for table 0 (luminance) or any other table (chrominance),
// listed in zigzag order. Quality 1 makes every entry 255 and quality 100 makes every entry 1. Any
// other quality keeps the sample value unscaled, so this is only right for the 50 used below.
// Example: k = 2 gives kZigzag[2] = 8, and kLuminance[8] = 12, the first entry of the table's
// second row.
std::vector<std::uint8_t> ExpectedTable(int table, int quality) {
    std::vector<std::uint8_t> entries;
    for (int k = 0; k < 64; ++k) {
        int sample = (table == 0 ? kLuminance : kChrominance)[kZigzag[k]];
        int value = quality == 1 ? 255 : quality == 100 ? 1 : sample;
        entries.push_back(static_cast<std::uint8_t>(value));
    }
    return entries;
}

// Lets expected segment bodies be written as int lists that include computed values such as height
// >> 8, narrowing each to a byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Both ends of the quality range and its middle, at sizes below, at and
// across the 8 and 16 pixel blocks.
struct MarkerCase {
    std::string name;
    int quality;
    int width, height;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

// Three qualities times three sizes gives nine cases, named like "Q50_17x9".
std::vector<MarkerCase> MarkerCases() {
    std::vector<MarkerCase> cases;
    for (int quality : {1, 50, 100})
        for (auto [width, height] : {std::pair{1, 1}, std::pair{9, 1}, std::pair{17, 9}})
            cases.push_back(
                {"Q" + std::to_string(quality) + "_" + std::to_string(width) + "x" + std::to_string(height),
                 quality, width, height});
    return cases;
}

class JpegMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(JpegMarkers, SequenceTablesAndFrameAreExact) {
    // The marker order checked is SOI, APP0, two DQT, SOF0, four DHT, SOS: one baseline frame with
    // all tables ahead of a single scan.
    const auto& [name, quality, width, height] = GetParam();
    std::vector<std::uint8_t> jpeg = Encode(MakeBitmap24(width, height, PhotoLike), quality);

    std::vector<Segment> segments = HeaderSegments(jpeg);
    std::vector<int> markers;
    for (const Segment& s : segments) markers.push_back(s.marker);
    ASSERT_EQ(markers, (std::vector<int>{0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));

    // The APP0 body is "JFIF" and its terminator, version 1.1, density unit 0 with a 1:1 density,
    // and no thumbnail.
    EXPECT_EQ(segments[1].body, Bytes({'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    for (int table = 0; table < 2; ++table) {
        const std::vector<std::uint8_t>& dqt = segments[2 + table].body;
        // One leading byte holds precision 0 (8-bit entries) in the high nibble and the table
        // number in the low one, then the 64 entries, 65 bytes in all.
        ASSERT_EQ(dqt.size(), 65u);
        EXPECT_EQ(dqt[0], table);
        EXPECT_EQ(std::vector<std::uint8_t>(dqt.begin() + 1, dqt.end()), ExpectedTable(table, quality))
            << "table " << table;
    }
    // SOF0 holds precision 8, height and width big-endian, then three components. Component 1
    // samples at 0x22 (2×2) with table 0, and components 2 and 3 sample at 0x11 with table 1.
    // Chroma is therefore halved both ways and the block unit is 16×16, which is why widths 9 and
    // 17 cross it. For 17×9 the size bytes are 0, 9, 0, 17.
    EXPECT_EQ(segments[4].body, Bytes({8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 3, 1, 0x22, 0,
                                       2, 0x11, 1, 3, 0x11, 1}));
    // Each DHT's first byte is class in the high nibble and table in the low: DC 0, AC 0, DC 1, AC
    // 1.
    const int classes[] = {0x00, 0x10, 0x01, 0x11};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(segments[5 + i].body.at(0), classes[i]) << "DHT " << i;
    // The standard's luminance DC table: code counts by length, then the values.
    EXPECT_EQ(segments[5].body, Bytes({0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0,  0, 0,
                                       0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The scan covers all three components, with component 1 on DC/AC tables 0 and the others on
    // 1. It spans coefficients 0 to 63 with no successive approximation.
    EXPECT_EQ(segments[9].body, Bytes({3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg.back(), 0xD9);

    // An independent decode must agree on the size written in the frame.
    Decoded decoded = DecodeJpeg(jpeg);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
}

INSTANTIATE_TEST_SUITE_P(QualitiesAndSizes, JpegMarkers, ::testing::ValuesIn(MarkerCases()), CaseName());

struct ClampCase {
    const char* name;
    int setting;
    int quality;  // what it must encode as
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class QualityClamp : public ::testing::TestWithParam<ClampCase> {};

// An out-of-range setting is stored clamped, so CompressionQuality reads back the nearest end, and
// the luminance table written matches that end.
TEST_P(QualityClamp, OutOfRangeEncodesAsTheNearestEnd) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(GetParam().setting);
    EXPECT_EQ(jpeg.CompressionQuality(), GetParam().quality);
    jpeg.Assign(MakeBitmap24(8, 8, PhotoLike));
    jpeg.Compress();
    std::vector<Segment> segments = HeaderSegments(jpeg.Data());
    // The first body byte is the precision and table number, so only the 64 entries are compared.
    EXPECT_EQ(std::vector<std::uint8_t>(segments[2].body.begin() + 1, segments[2].body.end()),
              ExpectedTable(0, GetParam().quality));
}

INSTANTIATE_TEST_SUITE_P(Settings, QualityClamp,
                         ::testing::Values(ClampCase{"Setting0", 0, 1}, ClampCase{"SettingMinus7", -7, 1},
                                           ClampCase{"Setting101", 101, 100},
                                           ClampCase{"Setting256", 256, 100},
                                           ClampCase{"Setting1000", 1000, 100}),
                         CaseName());

struct ColourCase {
    std::string name;
    std::function<TBitmap()> bitmap;
    int red, green, blue;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class JpegColours : public ::testing::TestWithParam<ColourCase> {};

// Decoded samples are interleaved R, G, B, hence the step of 3. Each channel may be off by 3 at
// quality 90, and the first pixel outside that stops the test.
TEST_P(JpegColours, UniformBitmapDecodesToItsColour) {
    Decoded decoded = DecodeJpeg(Encode(GetParam().bitmap(), 90));
    ASSERT_EQ(decoded.components, 3);
    for (std::size_t i = 0; i < decoded.rgb.size(); i += 3) {
        ASSERT_NEAR(decoded.rgb[i], GetParam().red, 3) << "pixel " << i / 3;
        ASSERT_NEAR(decoded.rgb[i + 1], GetParam().green, 3) << "pixel " << i / 3;
        ASSERT_NEAR(decoded.rgb[i + 2], GetParam().blue, 3) << "pixel " << i / 3;
    }
}

// All 55 pixels (11×5) hold index 1, so each must read as the second palette entry. Were index 0
// read, the colour {1,2,3} would show instead.
TBitmap Indexed(std::uint16_t bits, Bgr colour) {
    BmpShape shape;
    shape.width = 11;
    shape.height = 5;
    shape.bitCount = bits;
    shape.palette = {Bgr{1, 2, 3}, colour};
    return ReadBmp(BuildBmp(shape, std::vector<std::uint32_t>(55, 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, JpegColours,
    ::testing::Values(ColourCase{"Red24",
                                 [] { return MakeBitmap24(16, 16, [](int, int) { return 0xFF0000u; }); }, 255,
                                 0, 0},
                      ColourCase{"Blue24",
                                 [] { return MakeBitmap24(16, 16, [](int, int) { return 0x0000FFu; }); }, 0,
                                 0, 255},
                      ColourCase{"Red8BitTable",
                                 [] {
                                     // Bgr lists blue first, so {0, 0, 255} is pure red, matching
                                     // the expected 255, 0, 0.
                                     return Indexed(8, Bgr{0, 0, 255});
                                 },
                                 255, 0, 0},
                      ColourCase{"Green1BitTable",
                                 [] {
                                     return Indexed(1, Bgr{0, 255, 0});
                                 },
                                 0, 255, 0}),
    CaseName());

// The mean absolute error over all 64×48×3 samples must stay below 4 at quality 90. PhotoLike's
// value is 0xRRGGBB, compared against decoded R, G, B in that order.
TEST(JpegImage, PhotoLikeBitmapDecodesCloseToItsSource) {
    constexpr int kWidth = 64, kHeight = 48;
    Decoded decoded = DecodeJpeg(Encode(MakeBitmap24(kWidth, kHeight, PhotoLike), 90));
    double total = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t want = PhotoLike(x, y);
            // Row-major from the top row, three bytes per pixel; the size_t cast keeps the offset
            // arithmetic out of int.
            const std::uint8_t* got = &decoded.rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            total += std::abs(got[0] - int(want >> 16 & 0xFF)) + std::abs(got[1] - int(want >> 8 & 0xFF)) +
                     std::abs(got[2] - int(want & 0xFF));
        }
    EXPECT_LT(total / (kWidth * kHeight * 3), 4.0);
}

TEST(JpegImage, TopDownAndBottomUpTwinsGiveTheSameJpeg) {
    // The same pixels stored top-down (the trailing true) and bottom-up must compress to identical
    // bytes.
    EXPECT_EQ(Encode(MakeBitmap24(37, 23, PhotoLike, true), 75), Encode(MakeBitmap24(37, 23, PhotoLike), 75));
}

// Assign shares the source's pixel memory, and a later Assign discards earlier compressed data:
// HasData turns false and Data is empty.
TEST(JpegImage, AssignSharesPixelsAndDropsData) {
    TBitmap bitmap = MakeBitmap24(4, 4, PhotoLike);
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    EXPECT_TRUE(jpeg.Bitmap().SharesPixelsWith(bitmap));
    jpeg.Compress();
    EXPECT_FALSE(jpeg.Data().empty());
    jpeg.Assign(MakeBitmap24(2, 2, PhotoLike));
    EXPECT_FALSE(jpeg.HasData());
    EXPECT_TRUE(jpeg.Data().empty());
}

// One pixel high keeps the memory small at the library's size limit.
TEST(JpegImage, SideOf65500EncodesAnd65501FailsWithCode40) {
    // 65500 is libjpeg's largest side. Its SOF0 width bytes are 0xFF and 0xDC, that is 255 and
    // 220.
    std::vector<Segment> segments = HeaderSegments(Encode(MakeBitmap24(65500, 1, PhotoLike), 50));
    EXPECT_EQ(segments[4].body[3], 65500 >> 8);
    EXPECT_EQ(segments[4].body[4], 65500 & 0xFF);

    // Both a too-wide and a too-tall bitmap must throw EJPEG with code 40. ADD_FAILURE lets the
    // loop go on to the other shape.
    for (auto [width, height] : {std::pair{65501, 1}, std::pair{1, 65501}}) {
        try {
            Encode(MakeBitmap24(width, height, PhotoLike), 50);
            ADD_FAILURE() << width << "x" << height << " encoded";
        } catch (const EJPEG& error) {
            EXPECT_EQ(error.Code(), 40);
            EXPECT_EQ(error.Message(), "JPEG ｴﾗｰ #40");
        }
    }
}

TEST(JpegImage, ErrorMessageIsShiftJis) {
    // The expected message is given as raw bytes, so the test runs only where this literal
    // compiles to a single byte.
    if (std::strlen("ｴ") != 1) GTEST_SKIP() << "built without the code page 932 literal encoding";
    try {
        Encode(MakeBitmap24(65501, 1, PhotoLike), 50);
        FAIL() << "encoded";
    } catch (const EJPEG& error) {
        EXPECT_EQ(error.Message(), "JPEG \xB4\xD7\xB0 #40");
    }
}

TEST(JpegErrorCodes, LibraryCodesMapToReleaseSixANumbers) {
    // ReleaseSixACode turns the linked library's error enumerators into fixed numbers; three are
    // pinned here.
    EXPECT_EQ(ReleaseSixACode(JERR_IMAGE_TOO_BIG), 40);
    EXPECT_EQ(ReleaseSixACode(JERR_FILE_WRITE), 36);
    EXPECT_EQ(ReleaseSixACode(JERR_BAD_LIB_VERSION), 10);
    // Unknown to release 6a: the library's own number stays.
    EXPECT_EQ(ReleaseSixACode(JERR_BAD_DCT_COEF), JERR_BAD_DCT_COEF);
}

// Each test gets its own TempFolder for the files it writes.
class JpegFile : public ::testing::Test {
protected:
    TempFolder folder;
};

// An empty bitmap compresses to empty data while HasData stays true. Saving then truncates the
// 100-byte file to nothing.
TEST_F(JpegFile, EmptyBitmapWritesAnEmptyFile) {
    std::string path = folder.Path("empty.jpg");
    WriteFileBytes(path, std::vector<std::uint8_t>(100, 0xAB));
    TJPEGImage jpeg;
    jpeg.Assign(TBitmap());
    jpeg.Compress();
    EXPECT_TRUE(jpeg.HasData());
    EXPECT_TRUE(jpeg.Data().empty());
    jpeg.SaveToFile(path);
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

// The old file is far longer than the JPEG, so whole-file equality shows it was replaced rather
// than overwritten from the start.
TEST_F(JpegFile, LongerOldFileIsReplacedEntirely) {
    std::string path = folder.Path("out.jpg");
    WriteFileBytes(path, std::vector<std::uint8_t>(200000, 0xAB));
    TJPEGImage jpeg;
    jpeg.Assign(MakeBitmap24(16, 16, PhotoLike));
    jpeg.SaveToFile(path);  // compresses first: there is no data yet
    ASSERT_TRUE(jpeg.HasData());
    EXPECT_EQ(ReadFileBytes(path), jpeg.Data());
}

// The multiplications vary each pixel widely, and at quality 100 the output exceeds 2 MiB (2u <<
// 20 bytes). The file must still equal the data byte for byte.
TEST_F(JpegFile, LargeJpegIsWrittenWhole) {
    std::string path = folder.Path("large.jpg");
    TJPEGImage jpeg;
    jpeg.Assign(MakeBitmap24(1500, 1000, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFF;
    }));
    jpeg.SetCompressionQuality(100);
    jpeg.SaveToFile(path);
    EXPECT_GT(jpeg.Data().size(), 2u << 20);
    EXPECT_EQ(ReadFileBytes(path), jpeg.Data());
}

// A path inside a folder that does not exist must fail with EFCreateError, whose message embeds
// the full path.
TEST_F(JpegFile, MissingFolderFailsWithThePath) {
    std::string path = folder.Path("no such folder/out.jpg");
    TJPEGImage jpeg;
    jpeg.Assign(MakeBitmap24(2, 2, PhotoLike));
    try {
        jpeg.SaveToFile(path);
        FAIL() << "saved";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "ﾌｧｲﾙ " + path + " を作成できません");
    }
}

#ifndef _WIN32
// A file-size limit stands for a full disk: the write falls short, and no
// truncated JPEG is left behind.
TEST_F(JpegFile, ShortWriteFailsAndLeavesNoFile) {
    std::string path = folder.Path("full.jpg");
    WriteFileBytes(path, std::vector<std::uint8_t>(10, 0xAB));
    TJPEGImage jpeg;
    jpeg.Assign(MakeBitmap24(64, 64, PhotoLike));
    jpeg.Compress();
    // The JPEG must exceed the 1000-byte limit set below, or the save would not fall short.
    ASSERT_GT(jpeg.Data().size(), 1000u);

    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    // SIGXFSZ is ignored before the limit is lowered. Otherwise a write past the limit would end
    // the process instead of returning an error.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        jpeg.SaveToFile(path);
    } catch (const EWriteError& error) {
        raised = true;
        EXPECT_EQ(error.Message(), "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
    }
    // The limit and handler are restored before the checks below. The check in the catch block is
    // an EXPECT and does not return, so restoring always happens.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    // The 10-byte file written first must be gone too, not only the partial JPEG.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}
#endif

#ifdef _WIN32
// Another handle without sharing stands for another program using the file.
TEST_F(JpegFile, FileInUseCannotBeCreated) {
    std::string path = folder.Path("busy.jpg");
    WriteFileBytes(path, {1, 2, 3});
    // Share mode 0 keeps any other open from succeeding while this handle is held. After it
    // closes, the file must still hold its original three bytes.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TJPEGImage jpeg;
    jpeg.Assign(MakeBitmap24(2, 2, PhotoLike));
    EXPECT_THROW(jpeg.SaveToFile(path), EFCreateError);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
}
#endif

}  // namespace
}  // namespace tovaki::test
