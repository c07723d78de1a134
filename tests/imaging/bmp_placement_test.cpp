// Where the reader takes the pixels from: the file header's pixel offset
// when it points behind the colour table and into the file, whole rows of
// uncompressed data whatever the image size field says, the image size as
// the end of run-length data; and the size check, which must come before any
// pixel memory exists.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "imaging/bmp_reader.h"
#include "imaging/jpeg_compressor.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVAKI_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVAKI_TEST_ASAN 1
#endif
#ifdef TOVAKI_TEST_ASAN
// The sanitizer's allocator calls these on every allocation (its own header
// is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace tovaki::test {
namespace {

constexpr std::size_t kOffsetField = 10;

std::uint32_t U32At(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t{file[at + 3]} << 24;
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

// The file with gap bytes of 0xEE between the colour table and the pixels,
// and the offset pointing behind them.
std::vector<std::uint8_t> WithGap(std::vector<std::uint8_t> file, std::size_t gap) {
    const std::uint32_t pixels = U32At(file, kOffsetField);
    file.insert(file.begin() + pixels, gap, 0xEE);
    return Patched(std::move(file), kOffsetField, static_cast<std::uint32_t>(pixels + gap));
}

BmpShape Shape(int width, int height, std::uint16_t bits, std::uint32_t header = 40) {
    BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.bitCount = bits;
    shape.headerSize = header;
    return shape;
}

BmpShape Masked(BmpShape shape) {
    shape.compression = 3;
    shape.masks[0] = 0xF800;
    shape.masks[1] = 0x07E0;
    shape.masks[2] = 0x001F;
    return shape;
}

BmpShape Indexed(BmpShape shape) {
    shape.palette = {{0, 0, 0}, {0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0xFF, 0xFF, 0xFF}};
    return shape;
}

// An OS/2 header gives no table size: the table has all 2^bits entries.
BmpShape IndexedOs2(int width, int height) {
    BmpShape shape = Indexed(Shape(width, height, 8, 12));
    shape.palette.resize(256, Bgr{0x11, 0x22, 0x33});
    return shape;
}

// 3 x 2 pictures, top row first, each pixel its own colour.
const std::vector<std::uint32_t> k24{0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x0F1E2D};
const std::vector<std::uint32_t> k565{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0x0000};
const std::vector<std::uint32_t> kIndices{1, 2, 3, 3, 2, 1};

// What the pixels must read as, 0xRRGGBB, top row first.
const std::vector<std::uint32_t> kRgb565{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x848284, 0x000000};
const std::vector<std::uint32_t> kRgbIndexed{0x302010, 0x605040, 0xFFFFFF, 0xFFFFFF, 0x605040, 0x302010};

struct PlacementCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
    std::vector<std::uint32_t> expected;  // 3 x 2, 0xRRGGBB, top row first
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlacementCase> PlacementCases() {
    const BmpShape rgb = Shape(3, 2, 24);
    const BmpShape top = [] {
        BmpShape s = Shape(3, 2, 24);
        s.topDown = true;
        return s;
    }();
    const BmpShape fields = Masked(Shape(3, 2, 16));
    const BmpShape fields124 = Masked(Shape(3, 2, 16, 124));
    const BmpShape indexed = Indexed(Shape(3, 2, 8));
    const BmpShape os2 = IndexedOs2(3, 2);
    auto at = [](const BmpShape& s, std::uint32_t offset) {
        BmpShape shaped = s;
        shaped.pixelOffset = offset;
        return shaped;
    };
    auto sized = [](const BmpShape& s, std::uint32_t size) {
        BmpShape shaped = s;
        shaped.imageSize = size;
        return shaped;
    };
    return {
        // A gap before the pixels, which are where the offset says.
        {"Gap24", [=] { return WithGap(BuildBmp(rgb, k24), 10); }, k24},
        {"GapTopDown24", [=] { return WithGap(BuildBmp(top, k24), 1); }, k24},
        {"GapBehindColourTable", [=] { return WithGap(BuildBmp(indexed, kIndices), 4); }, kRgbIndexed},
        {"GapBehindMasks", [=] { return WithGap(BuildBmp(fields, k565), 2); }, kRgb565},
        {"GapBehind124ByteHeader", [=] { return WithGap(BuildBmp(fields124, k565), 7); }, kRgb565},
        {"GapOs2", [=] { return WithGap(BuildBmp(os2, kIndices), 3); }, kRgbIndexed},
        // Offsets that point into the headers, the colour table or the masks,
        // or past the end, are ignored: the pixels follow the table.
        {"OffsetZero", [=] { return BuildBmp(at(rgb, 0), k24); }, k24},
        {"OffsetIntoFileHeader", [=] { return BuildBmp(at(rgb, 6), k24); }, k24},
        {"OffsetIntoInfoHeader", [=] { return BuildBmp(at(rgb, 30), k24); }, k24},
        {"OffsetIntoColourTable", [=] { return BuildBmp(at(indexed, 14 + 40 + 4), kIndices); }, kRgbIndexed},
        {"OffsetIntoMasks", [=] { return BuildBmp(at(fields, 14 + 40 + 4), k565); }, kRgb565},
        {"OffsetAtEndOfFile", [=] { return BuildBmp(at(rgb, 14 + 40 + 24), k24); }, k24},
        {"OffsetPastEndOfFile", [=] { return BuildBmp(at(rgb, 0x7FFFFFFF), k24); }, k24},
        {"OffsetAllOnes", [=] { return BuildBmp(at(rgb, 0xFFFFFFFF), k24); }, k24},
        // The image size field cuts no uncompressed rows (the rows are 9 bytes
        // and 12 padded, or 6 and 8 padded).
        {"ImageSizeUnpadded24", [=] { return BuildBmp(sized(rgb, 18), k24); }, k24},
        {"ImageSizeZero24", [=] { return BuildBmp(sized(rgb, 0), k24); }, k24},
        {"ImageSizeOne24", [=] { return BuildBmp(sized(rgb, 1), k24); }, k24},
        {"ImageSizeOneTopDown24", [=] { return BuildBmp(sized(top, 1), k24); }, k24},
        {"ImageSizeHuge24", [=] { return BuildBmp(sized(rgb, 0xFFFFFFFF), k24); }, k24},
        {"ImageSizeUnpaddedBitFields", [=] { return BuildBmp(sized(fields, 12), k565); }, kRgb565},
        {"ImageSizeOneBitFields124", [=] { return BuildBmp(sized(fields124, 1), k565); }, kRgb565},
        {"ImageSizeZeroBitFields", [=] { return BuildBmp(sized(fields, 0), k565); }, kRgb565},
        {"ImageSizeHugeIndexed", [=] { return BuildBmp(sized(indexed, 0xFFFFFFFF), kIndices); }, kRgbIndexed},
        {"ImageSizeOneWithGap", [=] { return WithGap(BuildBmp(sized(rgb, 1), k24), 5); }, k24},
    };
}

class PixelPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PixelPlacement, ReadsThePixelsTheFileHolds) {
    const PlacementCase& c = GetParam();
    const TBitmap bitmap = ReadBmp(c.file());
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Bgr pixel = bitmap.PixelColor(x, y);
            const std::uint32_t rgb = pixel.r << 16 | pixel.g << 8 | pixel.b;
            EXPECT_EQ(rgb, c.expected[y * 3 + x]) << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PixelPlacement, ::testing::ValuesIn(PlacementCases()), CaseName());

// Run-length data ends where the image size says, even when more follows.
struct RunLengthCase {
    std::string name;
    std::uint32_t imageSize;
    std::vector<std::uint8_t> expected;  // 3 x 2 colour indices, top row first
};

void PrintTo(const RunLengthCase& c, std::ostream* os) { *os << c.name; }

const RunLengthCase kRunLengthCases[] = {
    {"WholeData", 0, {2, 2, 2, 1, 1, 1}},
    {"SizeOfData", 10, {2, 2, 2, 1, 1, 1}},
    {"SizeOfBottomRow", 4, {0, 0, 0, 1, 1, 1}},
    {"SizeInsideBottomRowEnd", 3, {0, 0, 0, 1, 1, 1}},
    {"SizeInsideTopRunCommand", 5, {0, 0, 0, 1, 1, 1}},
    {"SizeOne", 1, {0, 0, 0, 0, 0, 0}},
    {"SizeBeyondFile", 0x7FFFFFFF, {2, 2, 2, 1, 1, 1}},
};

class RunLengthImageSize : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(RunLengthImageSize, StopsTheDataThere) {
    const RunLengthCase& c = GetParam();
    BmpShape shape = Indexed(Shape(3, 2, 8));
    shape.compression = 1;
    shape.imageSize = c.imageSize;
    // Bottom row: three of index 1, end of line; top row: three of index 2,
    // end of bitmap.
    const TBitmap bitmap = ReadBmp(BuildBmpRaw(shape, {3, 1, 0, 0, 3, 2, 0, 0, 0, 1}));
    const std::uint32_t palette[] = {0x000000, 0x302010, 0x605040, 0xFFFFFF};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Bgr pixel = bitmap.PixelColor(x, y);
            EXPECT_EQ(std::uint32_t(pixel.r << 16 | pixel.g << 8 | pixel.b), palette[c.expected[y * 3 + x]])
                << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RunLengthImageSize, ::testing::ValuesIn(kRunLengthCases), CaseName());

// The largest single allocation while it is watched; the native tests run
// under AddressSanitizer, whose allocator reports every one.
class LargestAllocation {
public:
    LargestAllocation() {
#ifdef TOVAKI_TEST_ASAN
        largest_ = 0;
        watching_ = true;
#endif
    }
    ~LargestAllocation() { watching_ = false; }
    static bool Available() {
#ifdef TOVAKI_TEST_ASAN
        return Installed();
#else
        return false;
#endif
    }
    std::size_t Bytes() const { return largest_; }

private:
#ifdef TOVAKI_TEST_ASAN
    static bool Installed() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                          [](const volatile void*, std::size_t size) {
                                              if (watching_ && size > largest_) largest_ = size;
                                          },
                                          [](const volatile void*) {}) != 0;
        return installed;
    }
#endif
    static inline std::size_t largest_ = 0;
    static inline bool watching_ = false;
};

// Headers and a two-colour table: 62 bytes, no pixels.
std::vector<std::uint8_t> OneBitHeaders(int width, int height) {
    BmpShape shape = Shape(width, height, 1);
    shape.palette = {{0, 0, 0}, {255, 255, 255}};
    return BuildBmpHeaders(shape);
}

struct SizeCase {
    std::string name;
    int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Sides a JPEG cannot hold, in files of 62 bytes; the second would take
// 2 GiB of pixel memory (just under the allocation cap) if it were had.
const SizeCase kTooLargeCases[] = {
    {"WidthAboveJpegLimit", 65501, 1},
    {"HeightAboveJpegLimit", 1, 536870911},
    {"BothAboveJpegLimit", 65501, 65501},
};

class SizeCheckBeforeMemory : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeCheckBeforeMemory, FailsWithJpegErrorFortyAndNoPixelMemory) {
    const SizeCase& c = GetParam();
    const std::vector<std::uint8_t> file = OneBitHeaders(c.width, c.height);
    ASSERT_EQ(file.size(), 62u);
    int calls = 0;
    std::size_t largestAtCheck = 0;
    const bool watched = LargestAllocation::Available();
#ifdef TOVAKI_TEST_ASAN
    ASSERT_TRUE(watched) << "the sanitizer's allocation hooks are not installed";
#endif
    LargestAllocation watch;
    try {
        ReadBmp(file, [&](int width, int height) {
            ++calls;
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            largestAtCheck = watch.Bytes();
            CheckJpegSize(width, height);
        });
        FAIL() << "no error";
    } catch (const EJPEG& error) {
        EXPECT_EQ(error.Code(), 40);
    }
    EXPECT_EQ(calls, 1);
    // Nothing near a row of pixels was had, neither before the check nor
    // after it raised.
    if (watched) {
        EXPECT_LT(largestAtCheck, 4096u);
        EXPECT_LT(watch.Bytes(), 4096u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SizeCheckBeforeMemory, ::testing::ValuesIn(kTooLargeCases), CaseName());

struct CheckedCase {
    std::string name;
    BmpShape shape;
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }

std::vector<CheckedCase> CheckedCases() {
    BmpShape top = Shape(5, 3, 24);
    top.topDown = true;
    BmpShape rle = Indexed(Shape(5, 3, 8));
    rle.compression = 1;
    return {{"BottomUp", Shape(5, 3, 24)}, {"TopDown", top}, {"Os2", IndexedOs2(5, 3)}, {"Rle8", rle}};
}

class SizeCheckArguments : public ::testing::TestWithParam<CheckedCase> {};

// The check sees the picture's width and positive height, once, and what it
// raises comes out of the reader as it is.
TEST_P(SizeCheckArguments, SeesThePictureSizeAndItsErrorComesOut) {
    const CheckedCase& c = GetParam();
    const std::vector<std::uint8_t> file = c.shape.compression == 1
                                               ? BuildBmpRaw(c.shape, {0, 1})
                                               : BuildBmp(c.shape, std::vector<std::uint32_t>(15, 1));
    std::vector<std::pair<int, int>> calls;
    EXPECT_EQ(ReadBmp(file, [&](int w, int h) { calls.emplace_back(w, h); }).Height(), 3);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{5, 3}}));
    try {
        ReadBmp(file, [](int, int) { throw EOutOfResources("refused"); });
        FAIL() << "no error";
    } catch (const EOutOfResources& error) {
        EXPECT_EQ(error.Message(), "refused");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SizeCheckArguments, ::testing::ValuesIn(CheckedCases()), CaseName());

// The allocation cap comes before the caller's check, and both before memory.
TEST(AllocationCap, RefusesBeforeTheCheckAndBeforeMemory) {
    bool checked = false;
    try {
        ReadBmp(
            OneBitHeaders(1, 1000), [&](int, int) { checked = true; }, 3999);
        FAIL() << "no error";
    } catch (const EWin32Error& error) {
        EXPECT_EQ(error.Code(), 8u);
    }
    EXPECT_FALSE(checked);
    EXPECT_EQ(ReadBmp(OneBitHeaders(1, 1000), {}, 4000).Height(), 1000);
}

// An empty file is no bitmap.
TEST(EmptyFile, IsAnInvalidBitmap) {
    try {
        ReadBmp(std::vector<std::uint8_t>{});
        FAIL() << "no error";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");
    }
}

}  // namespace
}  // namespace tovaki::test
