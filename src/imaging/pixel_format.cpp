/*
 * Builds the row routines that turn each storage format's pixels into blue-green-red triples, and
 * the lookup table ChannelMask uses for masked formats. DecoderFor picks one routine per format;
 * each reads what it needs from the PixelLayout (palette, padded palette or masks) and writes
 * three bytes per pixel to out. PadPalette must have filled the layout before the 8-bit routine
 * runs, because that routine copies from the padded palette.
 */
#include "imaging/pixel_format.h"

#include <bit>
#include <cstring>

namespace tovaki {

ChannelMask::ChannelMask(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;  // no bits: the channel is always 0
    // shift_ moves the lowest mask bit to bit 0: for 0x7C00 it is 10, leaving 0x1F, so width is 5.
    shift_ = static_cast<unsigned>(std::countr_zero(mask));
    unsigned width = static_cast<unsigned>(std::bit_width(mask >> shift_));
    // For a 12-bit channel drop_ is 4, so only the top 8 bits index the table.
    if (width > 8) {
        drop_ = width - 8;
        width = 8;
    }
    for (unsigned value = 0; value < (1u << width); ++value) {
        unsigned widened = value << (8 - width);
        // Each pass doubles the bits copied down: for width 5, value 31 gives 248, then 248 | 7 =
        // 255; for width 1, value 1 goes 128, 192, 240, 255.
        for (unsigned filled = width; filled < 8; filled *= 2) widened |= widened >> filled;
        widened_[value] = static_cast<std::uint8_t>(widened);
    }
}

namespace {

void Put(std::uint8_t*& out, Bgr colour) {
    out[0] = colour.b;
    out[1] = colour.g;
    out[2] = colour.r;
    out += 3;
}

void DecodeIndexed1(const PixelLayout& layout, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    // Bit 7 of each byte holds the leftmost pixel: pixel 10 is bit 5 of byte 1.
    for (int end = x + count; x < end; ++x) Put(out, layout.palette[(row[x >> 3] >> (7 - (x & 7))) & 1]);
}

void DecodeIndexed4(const PixelLayout& layout, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    // Even pixels sit in the high nibble, odd ones in the low.
    for (int end = x + count; x < end; ++x)
        Put(out, layout.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]);
}

// The hot one (8-bit and decoded run-length bitmaps): each pixel but the
// last is stored with one 4-byte copy whose fourth byte the next pixel
// overwrites.
void DecodeIndexed8(const PixelLayout& layout, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    if (count <= 0) return;
    const std::uint8_t* in = row + x;
    for (int i = 0; i + 1 < count; ++i, out += 3) std::memcpy(out, layout.paddedPalette[in[i]].data(), 4);
    Put(out, layout.palette[in[count - 1]]);
}

void DecodeMasked16(const PixelLayout& layout, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    for (int end = x + count; x < end; ++x) {
        const std::uint8_t* p = row + 2 * static_cast<std::size_t>(x);
        // Stored low byte first, so bytes 0x1F, 0x7C make pixel 0x7C1F.
        std::uint32_t pixel = p[0] | std::uint32_t{p[1]} << 8;
        Put(out, Bgr{layout.blue(pixel), layout.green(pixel), layout.red(pixel)});
    }
}

void DecodeBgr24(const PixelLayout&, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    std::memcpy(out, row + 3 * static_cast<std::size_t>(x), 3 * static_cast<std::size_t>(count));
}

void DecodeBgrx32(const PixelLayout&, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
    for (int i = 0; i < count; ++i, p += 4) Put(out, Bgr{p[0], p[1], p[2]});
}

void DecodeMasked32(const PixelLayout& layout, const std::uint8_t* row, int x, int count, std::uint8_t* out) {
    for (int end = x + count; x < end; ++x) {
        const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
        std::uint32_t pixel =
            p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
        Put(out, Bgr{layout.blue(pixel), layout.green(pixel), layout.red(pixel)});
    }
}

}  // namespace

void PadPalette(PixelLayout& layout) {
    // The fourth byte is 0; the next 4-byte copy overwrites it, so only three bytes remain.
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        layout.paddedPalette[i] = {layout.palette[i].b, layout.palette[i].g, layout.palette[i].r, 0};
}

RowDecoder DecoderFor(BitmapFormat format) {
    switch (format) {
    case BitmapFormat::Indexed1: return DecodeIndexed1;
    case BitmapFormat::Indexed4: return DecodeIndexed4;
    case BitmapFormat::Indexed8:
    case BitmapFormat::Rle4:
    case BitmapFormat::Rle8: return DecodeIndexed8;
    case BitmapFormat::Rgb555:
    case BitmapFormat::BitFields16: return DecodeMasked16;
    case BitmapFormat::Bgr24: return DecodeBgr24;
    case BitmapFormat::Bgrx32: return DecodeBgrx32;
    case BitmapFormat::BitFields32: return DecodeMasked32;
    }
    // Reached only for a value outside the listed formats, which then reads as 24-bit.
    return DecodeBgr24;
}

int StoredBitsPerPixel(BitmapFormat format) {
    switch (format) {
    case BitmapFormat::Indexed1: return 1;
    case BitmapFormat::Indexed4: return 4;
    case BitmapFormat::Indexed8:
    case BitmapFormat::Rle4:
    case BitmapFormat::Rle8: return 8;
    case BitmapFormat::Rgb555:
    case BitmapFormat::BitFields16: return 16;
    case BitmapFormat::Bgr24: return 24;
    case BitmapFormat::Bgrx32:
    case BitmapFormat::BitFields32: return 32;
    }
    // As in DecoderFor, an unlisted value counts as 24 bits.
    return 24;
}

}  // namespace tovaki
