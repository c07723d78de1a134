// How the pixels of each storage format turn into blue, green and red: one
// row routine per format, chosen once when the bitmap is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tovaki {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

// The storage format in which a bitmap was read. Run-length data is decoded
// into one colour index per byte when the bitmap is read.
enum class BitmapFormat : std::uint8_t {
    Indexed1,
    Indexed4,
    Indexed8,
    Rle4,
    Rle8,
    Rgb555,       // 16 bits, 5 each, bit 15 unused
    BitFields16,  // 16 bits, channels by masks
    Bgr24,
    Bgrx32,       // 32 bits, fourth byte unused
    BitFields32,  // 32 bits, channels by masks
};

// One colour channel picked out of a 16- or 32-bit pixel by its mask. A
// channel narrower than 8 bits widens by repeating its bits from the top, so
// that all ones stays full intensity (31 of 5 bits gives 255) and zero stays
// zero; a wider one keeps its top 8 bits. A mask with gaps counts as if its
// bits were side by side.
class ChannelMask {
public:
    ChannelMask() = default;
    explicit ChannelMask(std::uint32_t mask);

    std::uint8_t operator()(std::uint32_t pixel) const noexcept {
        // Below 256 by construction: at most eight bits survive the shifts.
        return widened_[(pixel & mask_) >> shift_ >> drop_];
    }

private:
    std::uint32_t mask_ = 0;
    unsigned shift_ = 0;
    unsigned drop_ = 0;
    std::array<std::uint8_t, 256> widened_{};
};

// Everything needed to read a pixel back, apart from the pixels themselves.
struct PixelLayout {
    BitmapFormat format = BitmapFormat::Bgr24;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes from one stored row to the next
    bool topDown = false;    // rows stored top row first
    // Always 256 entries: indices beyond the file's table give black.
    std::array<Bgr, 256> palette{};
    // The palette again, each colour padded to 4 bytes so that a row
    // routine can store a pixel with one 4-byte copy. Made from palette
    // when the bitmap is made.
    std::array<std::array<std::uint8_t, 4>, 256> paddedPalette{};
    ChannelMask red, green, blue;
};

// Fills the layout's padded palette from its palette.
void PadPalette(PixelLayout& layout);

// Writes count pixels of a stored row, from pixel x on, as blue-green-red
// byte triples.
using RowDecoder = void (*)(const PixelLayout& layout, const std::uint8_t* row, int x, int count,
                            std::uint8_t* out);

RowDecoder DecoderFor(BitmapFormat format);

// Bits each stored pixel takes in the pixel memory.
int StoredBitsPerPixel(BitmapFormat format);

}  // namespace tovaki
