/*
 * Serialises a BmpShape into BMP bytes for the tests. Headers writes the info header, optional
 * masks and palette, then prepends the 14-byte file header whose offsets derive from them.
 * BuildBmp adds rows packed by BuildBmpRow; BuildBmpRaw appends the caller's pixel bytes as they
 * are. Shape fields are written without checks, so deliberately invalid values reach the file.
 */
#include "bmp_builder.h"

#include <stdexcept>

namespace tovaki::test {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::size_t RowSize(const BmpShape& shape) {
    // Rows pad to whole 32-bit words: width 7 at 24 bits gives (168 + 31) / 32 * 4 = 24 bytes for
    // 21 bytes of pixels.
    return (static_cast<std::size_t>(shape.width) * shape.bitCount + 31) / 32 * 4;
}

std::vector<std::uint8_t> Headers(const BmpShape& shape, std::size_t pixelArraySize) {
    std::vector<std::uint8_t> info;
    const bool core = shape.headerSize == 12;
    Put32(info, shape.headerSize);
    if (core) {
        // The 12-byte core header has 16-bit sizes and no sign, so topDown and compression are not
        // written.
        Put16(info, shape.width);
        Put16(info, shape.height);
        Put16(info, shape.planes);
        Put16(info, shape.bitCount);
    } else {
        Put32(info, shape.width);
        // A negative height marks rows stored top row first.
        Put32(info, static_cast<std::uint32_t>(shape.topDown ? -shape.height : shape.height));
        Put16(info, shape.planes);
        Put16(info, shape.bitCount);
        Put32(info, shape.compression);
        // Without an explicit imageSize, the real array size goes here; tests set 0 or unpadded
        // sizes to vary it.
        Put32(info, shape.imageSize.value_or(static_cast<std::uint32_t>(pixelArraySize)));
        Put32(info, shape.pixelsPerMeter);
        Put32(info, shape.pixelsPerMeter);
        Put32(info, shape.coloursUsed.value_or(static_cast<std::uint32_t>(shape.palette.size())));
        Put32(info, 0);
        // Headers of 52 bytes or more carry the masks inline.
        if (shape.headerSize >= 52)
            for (const auto& mask : shape.masks) Put32(info, mask.value_or(0));
        // Pads with zeros, or cuts, to exactly headerSize bytes.
        info.resize(shape.headerSize, 0);
    }
    // A 40-byte header with compression 3 is followed by the three masks as 12 separate bytes.
    if (shape.headerSize == 40 && shape.compression == 3)
        for (const auto& mask : shape.masks) Put32(info, mask.value_or(0));
    for (const Bgr& colour : shape.palette) {
        info.push_back(colour.b);
        info.push_back(colour.g);
        info.push_back(colour.r);
        // Core palette entries are 3 bytes; the others add a reserved zero byte.
        if (!core) info.push_back(0);
    }

    std::vector<std::uint8_t> file{'B', 'M'};
    // For a 40-byte header with no masks or palette this is 54.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
    Put32(file, static_cast<std::uint32_t>(offset + pixelArraySize));
    Put32(file, 0);
    // pixelOffset changes only this field; the pixels are still appended right after the headers.
    Put32(file, shape.pixelOffset.value_or(offset));
    file.insert(file.end(), info.begin(), info.end());
    return file;
}

}  // namespace

std::vector<std::uint8_t> BuildBmpRow(const BmpShape& shape, std::span<const std::uint32_t> values) {
    if (values.size() != static_cast<std::size_t>(shape.width))
        throw std::logic_error("value count does not match the width");
    std::vector<std::uint8_t> row(RowSize(shape), 0);
    const int bits = shape.bitCount;
    if (bits < 8) {
        for (int x = 0; x < shape.width; ++x) {
            int bit = x * bits;
            // Packs most significant bits first: at 4 bits, x = 0 shifts by 4 into the high nibble
            // and x = 1 by 0 into the low.
            row[bit / 8] |= static_cast<std::uint8_t>(values[x] << (8 - bits - bit % 8));
        }
    } else {
        std::size_t at = 0;
        for (std::uint32_t value : values)
            for (int byte = 0; byte < bits / 8; ++byte)
                row[at++] = static_cast<std::uint8_t>(value >> (8 * byte));
    }
    return row;
}

std::vector<std::uint8_t> BuildBmpHeaders(const BmpShape& shape) {
    // The file size field assumes height full padded rows.
    return Headers(shape, RowSize(shape) * shape.height);
}

std::vector<std::uint8_t> BuildBmp(const BmpShape& shape, const std::vector<std::uint32_t>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(shape.width) * shape.height)
        throw std::logic_error("pixel count does not match the size");
    std::vector<std::uint8_t> file = BuildBmpHeaders(shape);
    for (int i = 0; i < shape.height; ++i) {
        // pixels run top row first; unless topDown, the rows are emitted bottom row first.
        int y = shape.topDown ? i : shape.height - 1 - i;
        std::vector<std::uint8_t> row = BuildBmpRow(
            shape, std::span(pixels).subspan(static_cast<std::size_t>(y) * shape.width, shape.width));
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

std::vector<std::uint8_t> BuildBmpRaw(const BmpShape& shape, const std::vector<std::uint8_t>& pixelArray) {
    std::vector<std::uint8_t> file = Headers(shape, pixelArray.size());
    file.insert(file.end(), pixelArray.begin(), pixelArray.end());
    return file;
}

}  // namespace tovaki::test
