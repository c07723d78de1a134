// Files that must fail, each with its error class and exact message, and
// none of them with a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "imaging/bmp_reader.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovaki::test {
namespace {

// The exact texts the cases expect from EReadError and from EInvalidGraphic.
const std::string kReadError = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
const std::string kInvalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

BmpShape Plain(std::uint16_t bits = 24) {
    BmpShape shape;
    shape.bitCount = bits;
    return shape;
}

// BuildBmp throws unless width times height equals the one value given, so the default shape is 1
// x 1. Every Patched and Cut case starts from these bytes.
std::vector<std::uint8_t> Valid24() { return BuildBmp(Plain(), {0x112233}); }

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t offset, std::uint32_t value,
                                  std::size_t size = 4) {
    // Writes size bytes little-endian: 0x80000000 at kHeight gives 00 00 00 80.
    for (std::size_t i = 0; i < size; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> file, std::size_t size) {
    file.resize(size);
    return file;
}

// Offsets in a file with a 40-byte header.
constexpr std::size_t kHeaderLength = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28,
                      kCompression = 30, kColoursUsed = 46;

// errorClass is matched against ClassName() and message must match exactly.
struct MalformedCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
    std::string errorClass;
    std::string message;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// A size the reader cannot allocate: Win32 error 8, not enough memory, then
// the system's own text for it, which a native build does not have.
std::string Win32NotEnoughMemory() {
    // Stays empty off Windows, so the expected text then ends right after the line break.
    std::string systemText;
#ifdef _WIN32
    char buffer[512];
    // Message id 8 in the default language; a zero length on failure leaves systemText empty.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 8, 0,
                                  buffer, sizeof buffer, nullptr);
    systemText.assign(buffer, length);
    // The report leaves out the line break and full stop the text ends in.
    while (!systemText.empty() && std::strchr(" \r\n.", systemText.back())) systemText.pop_back();
#endif
    return "Win32 ｴﾗｰ。ｺｰﾄﾞ: 8.\n" + systemText;
}

std::vector<MalformedCase> MalformedCases() {
    // Built here and captured by copy ([=]) into the lambdas below.
    BmpShape masked = Plain(16);
    masked.compression = 3;
    masked.masks[0] = 0xF800;
    masked.masks[1] = 0x07E0;
    masked.masks[2] = 0x001F;
    BmpShape indexed = Plain(8);
    indexed.palette.assign(256, Bgr{});
    BmpShape rleTopDown = Plain(8);
    rleTopDown.compression = 1;
    rleTopDown.topDown = true;
    rleTopDown.palette.assign(2, Bgr{});
    return {
        {"ThirteenBytes", [] { return Cut(Valid24(), 13); }, "EReadError", kReadError},
        {"OneByte", [] { return std::vector<std::uint8_t>{'B'}; }, "EReadError", kReadError},
        {"SignatureBA", [] { return Patched(Valid24(), 1, 'A', 1); }, "EInvalidGraphic", kInvalid},
        {"EndsInsideHeaderLength", [] { return Cut(Valid24(), 16); }, "EReadError", kReadError},
        {"EndsInsideInfoHeader", [] { return Cut(Valid24(), 40); }, "EReadError", kReadError},
        {"EndsInsideCoreHeader",
         [] {
             // The core header occupies bytes 14 to 25, so a cut at 20 ends inside it.
             BmpShape core = Plain();
             core.headerSize = 12;
             return Cut(BuildBmp(core, {1}), 20);
         },
         "EReadError", kReadError},
        {"HeaderLongerThanFile", [] { return Patched(Valid24(), kHeaderLength, 0xFFFFFFFF); }, "EReadError",
         kReadError},
        // A header too short to reach the planes leaves them 0.
        {"HeaderOfEightBytes", [] { return Patched(Valid24(), kHeaderLength, 8); }, "EInvalidGraphic",
         kInvalid},
        {"PlanesTwo", [] { return Patched(Valid24(), kPlanes, 2, 2); }, "EInvalidGraphic", kInvalid},
        {"MasksCutShort", [=] { return Cut(BuildBmp(masked, {0}), 14 + 40 + 6); }, "EReadError", kReadError},
        {"ColourTableCutShort", [=] { return Cut(BuildBmp(indexed, {0}), 14 + 40 + 1000); }, "EReadError",
         kReadError},
        // Four billion entries: refused before anything is read or allocated.
        {"ColourTableOfFourBillionEntries", [] { return Patched(Valid24(), kColoursUsed, 0xFFFFFFFF); },
         "EReadError", kReadError},
        {"BitCountSeven", [] { return Patched(Valid24(), kBitCount, 7, 2); }, "EInvalidGraphic", kInvalid},
        {"BitCountZero", [] { return Patched(Valid24(), kBitCount, 0, 2); }, "EInvalidGraphic", kInvalid},
        {"CompressionJpeg", [] { return Patched(Valid24(), kCompression, 4); }, "EInvalidGraphic", kInvalid},
        {"Rle8On24Bits", [] { return Patched(Valid24(), kCompression, 1); }, "EInvalidGraphic", kInvalid},
        {"BitFieldsOn24Bits", [] { return Patched(Valid24(), kCompression, 3); }, "EInvalidGraphic",
         kInvalid},
        {"RleStoredTopDown",
         [=] {
             // Compressed data with a negative height, which the reader must refuse.
             return BuildBmpRaw(rleTopDown, {1, 1, 0, 1});
         },
         "EInvalidGraphic", kInvalid},
        {"WidthZero", [] { return Patched(Valid24(), kWidth, 0); }, "EInvalidGraphic", kInvalid},
        {"WidthNegative", [] { return Patched(Valid24(), kWidth, 0xFFFFFFFF); }, "EInvalidGraphic", kInvalid},
        {"HeightZero", [] { return Patched(Valid24(), kHeight, 0); }, "EInvalidGraphic", kInvalid},
        {"HeightMostNegative", [] { return Patched(Valid24(), kHeight, 0x80000000); }, "EInvalidGraphic",
         kInvalid},
        // Sizes nobody can allocate fail before any allocation.
        {"SizeBeyondAnyMemory",
         [] {
             // Each row would be 0x7FFFFFFF pixels of 4 bytes, about 8 GiB, times 0x7FFFFFFF rows.
             return Patched(Patched(Patched(Valid24(), kWidth, 0x7FFFFFFF), kHeight, 0x7FFFFFFF), kBitCount,
                            32, 2);
         },
         "EWin32Error", Win32NotEnoughMemory()},
        {"OneRowBeyondTheLimit", [] { return Patched(Patched(Valid24(), kWidth, 0x2AAAAAAB), kHeight, 1); },
         "EWin32Error", Win32NotEnoughMemory()},
        {"RleSizeBeyondAnyMemory",
         [] {
             // The data is only the end-of-bitmap command 0 1, so the refusal can come only from
             // the declared 65536 x 65536 size.
             BmpShape rle = Plain(8);
             rle.compression = 1;
             rle.width = 0x10000;
             rle.height = 0x10000;
             // One palette entry, enough for index 0.
             rle.palette.assign(1, Bgr{});
             return BuildBmpRaw(rle, {0, 1});
         },
         "EWin32Error", Win32NotEnoughMemory()},
    };
}

class ReadMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Only Exception is caught; any other exception type escapes and fails the case.
TEST_P(ReadMalformed, FailsWithItsErrorAndMessage) {
    const MalformedCase& c = GetParam();
    try {
        ReadBmp(c.file());
        FAIL() << "no error";
    } catch (const Exception& error) {
        // ClassName() gives a C string, hence the C-string comparison.
        EXPECT_STREQ(error.ClassName(), c.errorClass.c_str());
        EXPECT_EQ(error.Message(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadMalformed, ::testing::ValuesIn(MalformedCases()), CaseName());

TEST(ReadMalformed, ReadErrorTextIsShiftJis) {
    // A half-width kana literal is one byte only in a single-byte-kana execution encoding; under
    // any other, the byte check below cannot hold.
    if (std::strlen("ｴ") != 1) GTEST_SKIP() << "built without the code page 932 literal encoding";
    try {
        // The same input as the ThirteenBytes case.
        ReadBmp(Cut(Valid24(), 13));
        FAIL() << "no error";
    } catch (const EReadError& error) {
        // ｽﾄﾘｰﾑからの読み込みｴﾗｰ: half-width kana one byte each.
        EXPECT_EQ(error.Message(),
                  "\xBD\xC4\xD8\xB0\xD1\x82\xA9\x82\xE7\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"
                  "\xB4\xD7\xB0");
    }
}

}  // namespace
}  // namespace tovaki::test
