// The streaming conversion (EncodeBmp: rows in bands straight from the file)
// must give the JPEG of the whole picture the reader makes, byte for byte,
// and the same error: for every format, both row orders, small widths around
// the row padding, pictures of several bands, and files cut anywhere.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "imaging/bmp_encoder.h"
#include "imaging/bmp_reader.h"
#include "imaging/byte_source.h"
#include "imaging/jpeg_compressor.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/test_bitmaps.h"

namespace tovaki::test {
namespace {

// Both ways use the same quality, so their JPEGs can be compared byte for byte.
constexpr int kQuality = 83;

// Keeps every byte the encoder writes, in order.
class VectorSink final : public JpegSink {
public:
    void Write(const std::uint8_t* bytes, std::size_t count) override {
        out.insert(out.end(), bytes, bytes + count);
    }
    std::vector<std::uint8_t> out;
};

// A conversion's result: its JPEG, or its error's class and message.
struct Outcome {
    std::vector<std::uint8_t> jpeg;
    std::string error;
    // Two outcomes are equal only with the same JPEG bytes and the same error text.
    bool operator==(const Outcome&) const = default;
};

// Used by gtest in failure messages; a JPEG is shown by its size alone.
void PrintTo(const Outcome& o, std::ostream* os) {
    if (o.error.empty())
        *os << "JPEG of " << o.jpeg.size() << " bytes";
    else
        *os << o.error;
}

std::string Describe(const Exception& error) {
    return std::string(error.ClassName()) + ": " + error.Message();
}

Outcome Whole(const std::vector<std::uint8_t>& file, int quality = kQuality) {
    Outcome outcome;
    try {
        CompressBitmap(ReadBmp(file), quality, outcome.jpeg);
    } catch (const Exception& error) {
        // Bytes already compressed are dropped, so a failed conversion compares by its error
        // alone.
        outcome = {{}, Describe(error)};
    }
    return outcome;
}

Outcome Streamed(const std::vector<std::uint8_t>& file, int quality = kQuality) {
    VectorSink sink;
    try {
        MemorySource source(file);
        EncodeBmp(source, quality, sink);
    } catch (const Exception& error) {
        // Whatever the sink received before the error is left out of the outcome.
        return {{}, Describe(error)};
    }
    return {sink.out, {}};
}

// Gives a fixed table of any length; the uint8 casts wrap, so i*37 for i = 7 is 259, stored as 3.
std::vector<Bgr> Ramp(int count) {
    std::vector<Bgr> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(Bgr{static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 3),
                              static_cast<std::uint8_t>(i * 11 + 5)});
    return palette;
}

// By default the shape is uncompressed with a 40-byte header.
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

// Masks go in red, green, blue order in masks[0..2].
BmpShape WithMasks(BmpShape shape, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    shape.masks[0] = red;
    shape.masks[1] = green;
    shape.masks[2] = blue;
    return shape;
}

// Run-length data for width x height indices (top row first): absolute runs
// where three or more pixels remain, encoded runs of one for the rest, one
// delta over a pixel, end of line and of bitmap. Rows are stored bottom first.
std::vector<std::uint8_t> RunLengthData(bool four, int width, int height,
                                        const std::function<std::uint32_t(int, int)>& index) {
    // Builds each row bottom first, because run-length data starts with the bottom row.
    std::vector<std::uint8_t> data;
    for (int row = height - 1; row >= 0; --row) {
        int x = 0;
        if (width >= 2 && row == 0) {  // the top row starts one pixel in, by a delta
            // Escape 0,2 is a delta, moving 1 pixel right and 0 rows up, so pixel (0, 0) is never
            // written.
            data.insert(data.end(), {0, 2, 1, 0});
            x = 1;
        }
        const int left = width - x;
        // Absolute mode needs at least 3 pixels, since counts 0 to 2 after a 0 byte are escapes.
        if (left >= 3) {
            data.push_back(0);
            data.push_back(static_cast<std::uint8_t>(left));
            std::size_t start = data.size();
            for (int i = 0; i < left; ++i) {
                const std::uint8_t value = static_cast<std::uint8_t>(index(x + i, row));
                // At 4 bits, two indices share a byte, the even one in the high nibble.
                if (four) {
                    if (i % 2 == 0)
                        data.push_back(static_cast<std::uint8_t>(value << 4));
                    else
                        data.back() |= value;
                } else {
                    data.push_back(value);
                }
            }
            // Width 4 at 4 bits with the delta leaves 3 pixels, 2 bytes, so no pad is needed; at 8
            // bits those 3 bytes get one.
            if ((data.size() - start) % 2) data.push_back(0);  // absolute runs end on a word
        } else {
            for (int i = x; i < width; ++i) {
                const std::uint8_t value = static_cast<std::uint8_t>(index(i, row));
                data.push_back(1);
                // Both nibbles hold the index, so the single pixel gets it whichever nibble is
                // read.
                data.push_back(four ? static_cast<std::uint8_t>(value << 4 | value) : value);
            }
        }
        // 0,0 ends the line; 0,1 below ends the bitmap. Width 1, height 1 gives 1,v,0,0,0,1.
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return data;
}

struct FormatCase {
    std::string name;
    BmpShape shape;
    // The raw value of pixel (x, y) as the builder takes it.
    std::function<std::uint32_t(int x, int y)> value;
    // These cases skip the top-down pass; the malformed cases show the reader refusing top-down
    // run-length data.
    bool bottomUpOnly = false;  // OS/2 headers and run-length data
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Fixed, well-mixed values; the unsigned arithmetic wraps.
std::uint32_t Mix(int x, int y) { return static_cast<std::uint32_t>(x * 2654435761u ^ (y + 1) * 40503u); }

std::vector<FormatCase> FormatCases() {
    // Indices cover every value the bit count allows, so the short-table cases use indices past
    // the table, up to 15 with a 5-entry table.
    auto index = [](int bits) { return [bits](int x, int y) { return Mix(x, y) % (1u << bits); }; };
    auto word = [](int bytes) {
        return [bytes](int x, int y) {
            const std::uint32_t v = Mix(x, y) * 2246822519u;
            // At 4 bytes no mask is applied, because shifting 1u by 32 is undefined.
            return bytes == 4 ? v : v & ((1u << (8 * bytes)) - 1);
        };
    };
    return {
        {"Indexed1", WithPalette(Shape(1), {{10, 20, 30}, {240, 200, 160}}), index(1)},
        {"Indexed4", WithPalette(Shape(4), Ramp(16)), index(4)},
        {"Indexed4ShortTable", WithPalette(Shape(4), Ramp(5)), index(4)},
        {"Indexed8", WithPalette(Shape(8), Ramp(256)), index(8)},
        {"Indexed8ShortTable", WithPalette(Shape(8), Ramp(7)), index(8)},
        {"Rgb555", Shape(16), word(2)},
        {"BitFields16In40", WithMasks(Shape(16, 3), 0xF800, 0x07E0, 0x001F), word(2)},
        {"BitFields16In108", WithMasks(Shape(16, 3, 108), 0x7C00, 0x03E0, 0x001F), word(2)},
        {"BitFields32In40", WithMasks(Shape(32, 3), 0x00FF0000, 0x0000FF00, 0x000000FF), word(4)},
        {"BitFields32In124TenBits", WithMasks(Shape(32, 3, 124), 0x3FF00000, 0x000FFC00, 0x000003FF),
         word(4)},
        {"Bgr24", Shape(24), word(3)},
        {"Bgr24In124", Shape(24, 0, 124), word(3)},
        {"Bgrx32", Shape(32), word(4)},
        {"Os2Indexed8", WithPalette(Shape(8, 0, 12), Ramp(256)), index(8), true},
        {"Os2Bgr24", Shape(24, 0, 12), word(3), true},
        {"Rle8", WithPalette(Shape(8, 1), Ramp(256)), index(8), true},
        {"Rle4", WithPalette(Shape(4, 2), Ramp(16)), index(4), true},
    };
}

// Run-length data goes straight to BuildBmpRaw, because BuildBmp packs only uncompressed rows;
// compression 2 is the 4-bit form.
std::vector<std::uint8_t> FileOf(const FormatCase& c, int width, int height, bool topDown) {
    BmpShape shape = c.shape;
    shape.width = width;
    shape.height = height;
    shape.topDown = topDown;
    if (shape.compression == 1 || shape.compression == 2)
        return BuildBmpRaw(shape, RunLengthData(shape.compression == 2, width, height, c.value));
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(c.value(x, y));
    return BuildBmp(shape, pixels);
}

class StreamedConversion : public ::testing::TestWithParam<FormatCase> {};

TEST_P(StreamedConversion, SameJpegAsTheWholePicture) {
    const FormatCase& c = GetParam();
    for (bool topDown : {false, true}) {
        if (topDown && c.bottomUpOnly) continue;
        // Widths 1 to 5 meet each remainder of the 4-byte row padding at the small bit counts.
        for (int width = 1; width <= 5; ++width) {
            for (int height : {1, 2, 3, 17}) {
                const std::vector<std::uint8_t> file = FileOf(c, width, height, topDown);
                const Outcome whole = Whole(file);
                // The reader must take the file first, so the comparison is of two JPEGs, not of
                // two errors.
                ASSERT_TRUE(whole.error.empty()) << whole.error;
                EXPECT_EQ(Streamed(file), whole)
                    << width << " x " << height << (topDown ? " top-down" : " bottom-up");
            }
        }
    }
}

// Cut anywhere: inside the headers and table (the same error), inside the
// pixels (the same picture, its missing part black or colour 0).
TEST_P(StreamedConversion, SameResultForEveryCutOfTheFile) {
    const FormatCase& c = GetParam();
    for (bool topDown : {false, true}) {
        if (topDown && c.bottomUpOnly) continue;
        // Every prefix of a 5 x 4 file, from empty to one byte short.
        const std::vector<std::uint8_t> file = FileOf(c, 5, 4, topDown);
        for (std::size_t size = 0; size < file.size(); ++size) {
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
            EXPECT_EQ(Streamed(cut), Whole(cut))
                << "cut to " << size << " of " << file.size() << (topDown ? " top-down" : " bottom-up");
        }
    }
}

// CaseName gives each instantiated test its case's name.
INSTANTIATE_TEST_SUITE_P(Formats, StreamedConversion, ::testing::ValuesIn(FormatCases()), CaseName());

// Pictures of several 1 MiB bands, whole and cut inside a band and at a
// band's edge; the rows must come in order across the bands' seams.
struct BandCase {
    std::string name;
    std::uint16_t bits;
    int width, height;
    bool topDown;
    // The file is shortened by cutRows padded rows plus cutBytes bytes.
    std::size_t cutRows;  // rows' worth of pixel bytes left off the end, 0: whole
    std::size_t cutBytes;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

// A 24-bit row of width 3000 is 9000 bytes, and 116 rows (1,044,000 bytes) is the most that fits
// in 1 MiB. Keeping 116 rows cuts at a band edge, and keeping 349 = 3*116+1 rows leaves one row in
// the fourth band.
const BandCase kBandCases[] = {
    {"Bgr24BottomUp", 24, 3000, 400, false, 0, 0},
    {"Bgr24TopDown", 24, 3000, 400, true, 0, 0},
    {"Bgr24BottomUpCutInSecondBand", 24, 3000, 400, false, 200, 17},
    {"Bgr24TopDownCutInSecondBand", 24, 3000, 400, true, 200, 17},
    {"Bgr24BottomUpCutAtBandEdge", 24, 3000, 400, false, 400 - 116, 0},
    {"Bgr24TopDownCutOneRowIntoLastBand", 24, 3000, 400, true, 400 - 349, 0},
    {"Indexed8BottomUp", 8, 4099, 700, false, 0, 0},
    {"Indexed8TopDownCut", 8, 4099, 700, true, 333, 1},
    {"Indexed1BottomUp", 1, 16384, 520, false, 0, 0},
    {"Indexed1TopDownCutInFirstBand", 1, 16384, 520, true, 100, 3},
    {"Bgrx32TopDown", 32, 1500, 400, true, 0, 0},
};

class StreamedBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(StreamedBands, SameJpegAsTheWholePicture) {
    const BandCase& c = GetParam();
    BmpShape shape;
    shape.width = c.width;
    shape.height = c.height;
    shape.topDown = c.topDown;
    shape.bitCount = c.bits;
    // Indexed formats get a full table of 2^bits entries.
    if (c.bits <= 8) shape.palette = Ramp(1 << c.bits);
    // Rows are appended one at a time from the headers, so no full pixel vector of these large
    // pictures is built.
    std::vector<std::uint8_t> file = BuildBmpHeaders(shape);
    std::vector<std::uint32_t> values(c.width);
    for (int i = 0; i < c.height; ++i) {
        const int y = c.topDown ? i : c.height - 1 - i;
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t rgb = PhotoLike(x, y);
            // At 1 bit the index is bit 7 of the blue byte; at 8 bits it is the blue byte;
            // otherwise the whole 0xRRGGBB value.
            values[x] = c.bits == 1 ? (rgb >> 7) & 1 : c.bits == 8 ? rgb & 0xFF : rgb;
        }
        const std::vector<std::uint8_t> row = BuildBmpRow(shape, values);
        file.insert(file.end(), row.begin(), row.end());
    }
    // At 8 bits, width 4099 gives (32792+31)/32*4 = 4100 bytes per row.
    const std::size_t rowBytes = (static_cast<std::size_t>(c.width) * c.bits + 31) / 32 * 4;
    file.resize(file.size() - c.cutRows * rowBytes - c.cutBytes);
    const Outcome whole = Whole(file);
    ASSERT_TRUE(whole.error.empty()) << whole.error;
    const Outcome streamed = Streamed(file);
    // The message shows each outcome through PrintTo, as a size or an error.
    EXPECT_TRUE(streamed == whole) << "streamed: " << ::testing::PrintToString(streamed)
                                   << ", whole: " << ::testing::PrintToString(whole);
}

INSTANTIATE_TEST_SUITE_P(Pictures, StreamedBands, ::testing::ValuesIn(kBandCases), CaseName());

// Malformed files: the same error, class and message, and no JPEG byte.
struct MalformedCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value,
                                  int size = 4) {
    // Writes size bytes of value, little-endian, starting at offset at.
    for (int i = 0; i < size; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

std::vector<std::uint8_t> Small24() {
    BmpShape shape;
    shape.width = 2;
    return BuildBmp(shape, {0x123456, 0x654321});
}

std::vector<MalformedCase> MalformedCases() {
    // Field offsets in a file with a 40-byte header: the 14-byte file header, then width at 18,
    // height at 22, and so on up to colours used at 46.
    constexpr std::size_t kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28, kCompression = 30,
                          kColoursUsed = 46;
    return {
        {"Empty", [] { return std::vector<std::uint8_t>{}; }},
        {"SignatureBA", [] { return Patched(Small24(), 1, 'A', 1); }},
        {"PlanesTwo", [] { return Patched(Small24(), kPlanes, 2, 2); }},
        {"BitCountSeven", [] { return Patched(Small24(), kBitCount, 7, 2); }},
        {"CompressionFour", [] { return Patched(Small24(), kCompression, 4); }},
        {"BitFieldsOn24Bits", [] { return Patched(Small24(), kCompression, 3); }},
        {"WidthZero", [] { return Patched(Small24(), kWidth, 0); }},
        {"HeightZero", [] { return Patched(Small24(), kHeight, 0); }},
        {"HeightMostNegative", [] { return Patched(Small24(), kHeight, 0x80000000); }},
        {"TableOfFourBillion", [] { return Patched(Small24(), kColoursUsed, 0xFFFFFFFF); }},
        {"BeyondAnyMemory",
         [] { return Patched(Patched(Small24(), kWidth, 0x7FFFFFFF), kHeight, 0x7FFFFFFF); }},
        // A side a JPEG cannot hold, in memory both ways can have.
        {"WidthAboveJpegLimit", [] { return Patched(Small24(), kWidth, 65501); }},
        {"TopDownHeightAboveJpegLimit",
         [] { return Patched(Patched(Small24(), kWidth, 1), kHeight, static_cast<std::uint32_t>(-65501)); }},
        {"OneBitTallerThanAJpeg",
         [] {
             // Height 70000 exceeds what a JPEG can hold. The file is headers and table only, so
             // the size must be refused before any pixel is read.
             BmpShape tall = WithPalette(Shape(1), Ramp(2));
             tall.height = 70000;
             return BuildBmpHeaders(tall);
         }},
        {"RleTopDown",
         [] {
             BmpShape rle = WithPalette(Shape(8, 1), Ramp(2));
             rle.topDown = true;
             // Pixel data is just 0,1, the end-of-bitmap escape.
             return BuildBmpRaw(rle, {0, 1});
         }},
    };
}

class StreamedMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(StreamedMalformed, SameErrorAndNoJpegByte) {
    const std::vector<std::uint8_t> file = GetParam().file();
    const Outcome whole = Whole(file);
    // Each case must really be refused by the reader, so both ways are compared on an error.
    ASSERT_FALSE(whole.error.empty()) << "the reader took it";
    EXPECT_EQ(Streamed(file), whole);
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedMalformed, ::testing::ValuesIn(MalformedCases()), CaseName());

// The caller's size check raises before the sink sees a byte.
TEST(StreamedCheck, ItsErrorComesOutBeforeAnyByte) {
    const std::vector<std::uint8_t> file = Small24();
    MemorySource source(file);
    VectorSink sink;
    // The callback refuses every size, so the sink must end up empty.
    EXPECT_THROW(EncodeBmp(source, kQuality, sink, [](int, int) { throw EOutOfResources("refused"); }),
                 EOutOfResources);
    EXPECT_TRUE(sink.out.empty());
}

// A sink that refuses, as a full disk does, on its first write or a later
// one (the JPEGs of the larger pictures take several 256 KiB buffers): its
// error comes out of the conversion unchanged.
class FailingSink final : public JpegSink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    void Write(const std::uint8_t*, std::size_t) override {
        // Throws on write number failAt and on every write after it; writes_ counts every call.
        if (++writes_ >= failAt_) throw EWriteError("disk full");
    }
    int Writes() const { return writes_; }

private:
    int failAt_;
    int writes_ = 0;
};

struct SinkCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
    int failAt;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> Noisy24(int width, int height) {
    // Mix reduced to 24 bits, one 0xRRGGBB colour per pixel.
    return Bmp24(width, height, [](int x, int y) { return Mix(x, y) & 0xFFFFFF; });
}

std::vector<std::uint8_t> NoisyRle8(int width, int height) {
    BmpShape rle = WithPalette(Shape(8, 1), Ramp(256));
    rle.width = width;
    rle.height = height;
    return BuildBmpRaw(rle,
                       RunLengthData(false, width, height, [](int x, int y) { return Mix(x, y) & 0xFF; }));
}

// Failing on the third write uses the larger pictures, so that a third write is reached.
const SinkCase kSinkCases[] = {
    {"Bgr24FirstWrite", [] { return Noisy24(300, 200); }, 1},
    {"Bgr24ThirdWrite", [] { return Noisy24(1000, 800); }, 3},
    {"Rle8FirstWrite", [] { return NoisyRle8(300, 200); }, 1},
    {"Rle8ThirdWrite", [] { return NoisyRle8(1000, 800); }, 3},
};

class StreamedFailingSink : public ::testing::TestWithParam<SinkCase> {};

TEST_P(StreamedFailingSink, ItsErrorComesOutUnchanged) {
    const SinkCase& c = GetParam();
    const std::vector<std::uint8_t> file = c.file();
    MemorySource source(file);
    FailingSink sink(c.failAt);
    try {
        EncodeBmp(source, 100, sink);
        FAIL() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "disk full");
    }
    // A count equal to failAt shows no Write was called after the one that threw.
    EXPECT_EQ(sink.Writes(), c.failAt) << "the conversion went on writing after the error";
}

INSTANTIATE_TEST_SUITE_P(Sinks, StreamedFailingSink, ::testing::ValuesIn(kSinkCases), CaseName());

}  // namespace
}  // namespace tovaki::test
