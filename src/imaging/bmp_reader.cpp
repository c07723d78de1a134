#include "imaging/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/byte_reader.h"
#include "base/errors.h"
#include "base/messages.h"
#include "imaging/rle_decoder.h"

namespace tovaki {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2: 16-bit fields, 3-byte colours
constexpr std::uint32_t kInfoHeaderSize = 40;
// Headers of 52 bytes and more (108 and 124 in practice) carry the masks.
constexpr std::uint32_t kMasksInHeaderEnd = 52;
// The longest header whose fields we know; the rest of a longer one is read
// and dropped.
constexpr std::size_t kKnownHeaderSize = 124;

enum Compression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct InfoHeader {
    std::uint32_t length = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kNone;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    bool hasMasks = false;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    std::size_t colourEntrySize = 4;
};

[[noreturn]] void ThrowInvalid() { throw EInvalidGraphic(messages::kInvalidBitmap); }

// Returns the offset of the pixel array that the header gives; size and
// reserved words go unused.
std::uint32_t ReadFileHeader(ByteSource& source) {
    std::uint8_t header[kFileHeaderSize];
    source.ReadExact(header, sizeof header);
    if (header[0] != 'B' || header[1] != 'M') ThrowInvalid();
    return LittleEndianReader(header).U32(10);
}

// Writers may leave a gap between the colour table and the pixels; the
// offset says where they start. One that points back into the headers or
// past the end of the file is ignored, and the pixels follow the table.
void SkipToPixels(ByteSource& source, std::uint32_t pixelOffset) {
    const std::uint64_t position = source.Size() - source.Remaining();
    if (pixelOffset > position && pixelOffset < source.Size()) source.Skip(pixelOffset - position);
}

InfoHeader ReadInfoHeader(ByteSource& source) {
    InfoHeader info;
    std::uint8_t lengthBytes[4];
    source.ReadExact(lengthBytes, sizeof lengthBytes);
    info.length = LittleEndianReader(lengthBytes).U32(0);

    if (info.length == kCoreHeaderSize) {
        std::uint8_t core[kCoreHeaderSize - 4];
        source.ReadExact(core, sizeof core);
        LittleEndianReader fields(core);
        info.width = fields.U16(0);
        info.height = fields.U16(2);  // always stored bottom row first
        info.planes = fields.U16(4);
        info.bitCount = fields.U16(6);
        info.colourEntrySize = 3;
        return info;
    }

    // Any other length is a Windows info header. Fields a short header does
    // not reach stay 0 (compression none, computed image size, default
    // table); below 16 bytes that leaves planes or bit count 0, which fails
    // as an invalid bitmap. The bytes of a longer header are read and dropped.
    std::array<std::uint8_t, kKnownHeaderSize> header{};
    std::size_t known = static_cast<std::size_t>(std::min<std::uint32_t>(info.length, kKnownHeaderSize));
    if (known > 4) source.ReadExact(header.data() + 4, known - 4);
    if (info.length > kKnownHeaderSize) source.Skip(info.length - kKnownHeaderSize);

    LittleEndianReader fields(header);
    info.width = fields.I32(4);
    info.height = fields.I32(8);
    info.planes = fields.U16(12);
    info.bitCount = fields.U16(14);
    info.compression = fields.U32(16);
    info.imageSize = fields.U32(20);
    info.coloursUsed = fields.U32(32);
    if (info.length >= kMasksInHeaderEnd) {
        info.hasMasks = true;
        info.redMask = fields.U32(40);
        info.greenMask = fields.U32(44);
        info.blueMask = fields.U32(48);
    }
    return info;
}

void ReadTrailingMasks(ByteSource& source, InfoHeader& info) {
    std::uint8_t masks[12];
    source.ReadExact(masks, sizeof masks);
    LittleEndianReader fields(masks);
    info.hasMasks = true;
    info.redMask = fields.U32(0);
    info.greenMask = fields.U32(4);
    info.blueMask = fields.U32(8);
}

// Reads the whole table the header declares, front to back. Only indexed
// formats keep it, and only its first 256 entries: no index reaches further.
// A table on a 16-, 24- or 32-bit bitmap is read and skipped.
std::array<Bgr, 256> ReadColourTable(ByteSource& source, const InfoHeader& info) {
    std::uint64_t count = info.coloursUsed;
    if (count == 0 && (info.bitCount == 1 || info.bitCount == 4 || info.bitCount == 8))
        count = std::uint64_t{1} << info.bitCount;

    std::array<Bgr, 256> palette{};
    const std::uint64_t kept = info.bitCount <= 8 ? std::min<std::uint64_t>(count, 256) : 0;
    const std::size_t entry = info.colourEntrySize;
    if (count * entry > source.Remaining()) throw EReadError(messages::kReadError);

    std::uint8_t table[256 * 4];
    source.ReadExact(table, static_cast<std::size_t>(kept) * entry);
    for (std::size_t i = 0; i < kept; ++i)
        palette[i] = Bgr{table[i * entry], table[i * entry + 1], table[i * entry + 2]};
    source.Skip((count - kept) * entry);
    return palette;
}

// The storage format the header describes, or EInvalidGraphic when it
// describes none that we can make.
BitmapFormat ChooseFormat(const InfoHeader& info) {
    switch (info.compression) {
    case kNone:
        switch (info.bitCount) {
        case 1: return BitmapFormat::Indexed1;
        case 4: return BitmapFormat::Indexed4;
        case 8: return BitmapFormat::Indexed8;
        case 16: return BitmapFormat::Rgb555;
        case 24: return BitmapFormat::Bgr24;
        case 32: return BitmapFormat::Bgrx32;
        }
        break;
    case kRle8:
        if (info.bitCount == 8) return BitmapFormat::Rle8;
        break;
    case kRle4:
        if (info.bitCount == 4) return BitmapFormat::Rle4;
        break;
    case kBitFields:
        if (!info.hasMasks) break;
        if (info.bitCount == 16) return BitmapFormat::BitFields16;
        if (info.bitCount == 32) return BitmapFormat::BitFields32;
        break;
    }
    ThrowInvalid();
}

bool IsRunLength(BitmapFormat format) { return format == BitmapFormat::Rle4 || format == BitmapFormat::Rle8; }

PixelLayout MakeLayout(const InfoHeader& info, const std::array<Bgr, 256>& palette) {
    PixelLayout layout;
    layout.format = ChooseFormat(info);
    // A picture without pixels, or with a height whose size has no positive
    // twin, is no bitmap the system makes.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) ThrowInvalid();
    layout.width = info.width;
    layout.height = info.height < 0 ? -info.height : info.height;
    layout.topDown = info.height < 0;
    // Run-length data only exists stored bottom row first.
    if (layout.topDown && IsRunLength(layout.format)) ThrowInvalid();
    layout.palette = palette;
    if (layout.format == BitmapFormat::Rgb555) {
        layout.red = ChannelMask(0x7C00);
        layout.green = ChannelMask(0x03E0);
        layout.blue = ChannelMask(0x001F);
    } else if (info.hasMasks) {
        layout.red = ChannelMask(info.redMask);
        layout.green = ChannelMask(info.greenMask);
        layout.blue = ChannelMask(info.blueMask);
    }
    // Decoded runs take one byte per pixel with no padding; other rows lie
    // as in the file, padded to 4 bytes.
    const std::uint64_t bits = static_cast<std::uint64_t>(layout.width) * StoredBitsPerPixel(layout.format);
    layout.stride =
        static_cast<std::size_t>(IsRunLength(layout.format) ? layout.width : (bits + 31) / 32 * 4);
    return layout;
}

// The row length of the file's own pixel array.
std::uint64_t FileRowLength(const InfoHeader& info, const PixelLayout& layout) {
    return (static_cast<std::uint64_t>(layout.width) * info.bitCount + 31) / 32 * 4;
}

}  // namespace

TBitmap ReadBmpPixels(ByteSource& source, const BmpHeaders& headers) {
    const PixelLayout& layout = headers.layout;
    const std::size_t memoryBytes = static_cast<std::size_t>(layout.stride * layout.height);

    if (headers.runLength) {
        // Run data passes through a buffer of its own, which must fit in memory.
        if (headers.pixelBytes > SIZE_MAX) throw EWin32Error(kErrorNotEnoughMemory);
        std::vector<std::uint8_t> runs;
        try {
            runs.resize(static_cast<std::size_t>(headers.pixelBytes));
        } catch (const std::bad_alloc&) {
            throw EWin32Error(kErrorNotEnoughMemory);
        }
        source.ReadExact(runs.data(), runs.size());
        PixelMemory indices = PixelMemory::Zeroed(memoryBytes);
        DecodeRle(layout.format == BitmapFormat::Rle8 ? RleKind::Rle8 : RleKind::Rle4, runs, layout.width,
                  layout.height, indices.Data());
        return TBitmap(layout, std::move(indices));
    }

    // Straight from the file into the pixel memory, from its first byte on;
    // what a short file does not supply stays zero: black, or colour 0 of
    // the table. Bytes beyond the pixel memory are ignored.
    PixelMemory pixels = PixelMemory::Uninitialised(memoryBytes);
    const std::size_t supplied = static_cast<std::size_t>(headers.pixelBytes);
    source.ReadExact(pixels.Data(), supplied);
    std::memset(pixels.Data() + supplied, 0, memoryBytes - supplied);
    return TBitmap(layout, std::move(pixels));
}

BmpHeaders ReadBmpHeaders(ByteSource& source, const SizeCheck& check, std::uint64_t maxPixelBytes) {
    // An empty file is no bitmap: converting it would replace a good JPEG
    // with an empty one.
    if (source.Size() == 0) ThrowInvalid();
    const std::uint32_t pixelOffset = ReadFileHeader(source);
    InfoHeader info = ReadInfoHeader(source);
    if (info.planes != 1) ThrowInvalid();
    if (info.length == kInfoHeaderSize && (info.bitCount == 16 || info.bitCount == 32) &&
        info.compression == kBitFields)
        ReadTrailingMasks(source, info);
    std::array<Bgr, 256> palette = ReadColourTable(source, info);

    BmpHeaders headers;
    headers.layout = MakeLayout(info, palette);
    headers.runLength = IsRunLength(headers.layout.format);
    SkipToPixels(source, pixelOffset);
    headers.pixelStart = source.Size() - source.Remaining();

    // The limits, before any pixel memory exists. Width and stride are
    // below 2^34 and height at most 2^31: check before multiplying so that
    // no product wraps.
    const std::uint64_t height = static_cast<std::uint64_t>(headers.layout.height);
    if (headers.layout.stride > maxPixelBytes / height) throw EWin32Error(kErrorNotEnoughMemory);
    if (check) check(headers.layout.width, headers.layout.height);

    // Only run-length data needs the image size field: uncompressed rows
    // have the length their header gives them, and writers that put the
    // unpadded size (or any other) in the field still mean whole rows.
    headers.rowLength = FileRowLength(info, headers.layout);
    const std::uint64_t rowBytes = height * headers.rowLength;
    const std::uint64_t pixelBytes = headers.runLength && info.imageSize != 0 ? info.imageSize : rowBytes;
    headers.pixelBytes = std::min(pixelBytes, source.Remaining());
    return headers;
}

TBitmap ReadBmp(ByteSource& source, const SizeCheck& check, std::uint64_t maxPixelBytes) {
    return ReadBmpPixels(source, ReadBmpHeaders(source, check, maxPixelBytes));
}

TBitmap ReadBmp(std::span<const std::uint8_t> bytes, const SizeCheck& check, std::uint64_t maxPixelBytes) {
    MemorySource source(bytes);
    return ReadBmp(source, check, maxPixelBytes);
}

}  // namespace tovaki
