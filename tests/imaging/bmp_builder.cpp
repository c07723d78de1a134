/*
 * Builds BMP files in memory for the tests. BuildBmp checks the pixel count, packs each picture
 * row into a padded file row, lays them out in the file's row order, and passes the array to
 * BuildBmpRaw. BuildBmpRaw writes the info header (the 12-byte OS/2 core form or a longer one),
 * any masks and the colour table, then the 14-byte file header. Header fields the spec leaves
 * unset are taken from the data. WriteFile and ReadWholeFile move bytes to and from disk.
 */
#include "bmp_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tovaki::test {

namespace {

// Little-endian, low byte first; the casts drop any bits above the sixteenth.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Below 8 bits, pixels are packed high bits first within each byte. At 4 bits, pixel 1 has bit 4
// and shift 8-4-4=0, so it lands in the low nibble of byte 0. From 8 bits up, each pixel takes
// bits/8 little-endian bytes.
std::vector<std::uint8_t> PackRow(const BmpSpec& spec, const std::uint32_t* values) {
    std::vector<std::uint8_t> row;
    const int bits = spec.bitCount;
    if (bits < 8) {
        row.assign((spec.width * bits + 7) / 8, 0);
        for (int x = 0; x < spec.width; ++x) {
            int bit = x * bits;
            row[bit / 8] |= static_cast<std::uint8_t>(values[x] << (8 - bits - bit % 8));
        }
    } else {
        for (int x = 0; x < spec.width; ++x)
            for (int byte = 0; byte < bits / 8; ++byte)
                row.push_back(static_cast<std::uint8_t>(values[x] >> (8 * byte)));
    }
    // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
    row.resize((spec.width * bits + 31) / 32 * 4, 0);
    return row;
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec, const std::vector<std::uint32_t>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(spec.width) * spec.height)
        throw std::logic_error("pixel count does not match the size");
    std::vector<std::uint8_t> array;
    for (int i = 0; i < spec.height; ++i) {
        // A bottom-up file stores the picture's last row first.
        int y = spec.topDown ? i : spec.height - 1 - i;
        std::vector<std::uint8_t> row = PackRow(spec, &pixels[static_cast<std::size_t>(y) * spec.width]);
        array.insert(array.end(), row.begin(), row.end());
    }
    return BuildBmpRaw(spec, array);
}

std::vector<std::uint8_t> BuildBmpRaw(const BmpSpec& spec, const std::vector<std::uint8_t>& pixelArray) {
    std::vector<std::uint8_t> info;
    // A 12-byte header is the OS/2 core form, with 16-bit fields and 3-byte colour entries.
    const bool core = spec.headerSize == 12;
    Put32(info, spec.headerSize);
    if (core) {
        Put16(info, spec.width);
        Put16(info, spec.height);
        Put16(info, spec.planes);
        Put16(info, spec.bitCount);
    } else {
        Put32(info, spec.width);
        // A negative height marks a top-down file.
        Put32(info, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
        Put16(info, spec.planes);
        Put16(info, spec.bitCount);
        Put32(info, spec.compression);
        Put32(info, spec.imageSize.value_or(static_cast<std::uint32_t>(pixelArray.size())));
        Put32(info, spec.pixelsPerMeter);
        Put32(info, spec.pixelsPerMeter);
        Put32(info, spec.coloursUsed.value_or(static_cast<std::uint32_t>(spec.palette.size())));
        Put32(info, 0);
        // Headers of 52 bytes and more carry the masks. The resize then zero-fills up to the
        // header size, which for 124 is everything after the masks.
        if (spec.headerSize >= 52)
            for (const auto& mask : spec.masks) Put32(info, mask.value_or(0));
        info.resize(spec.headerSize, 0);
    }
    // A 40-byte header with compression 3 has its three masks after the header instead.
    if (spec.headerSize == 40 && spec.compression == 3)
        for (const auto& mask : spec.masks) Put32(info, mask.value_or(0));
    for (const Bgr& colour : spec.palette) {
        info.push_back(colour.b);
        info.push_back(colour.g);
        info.push_back(colour.r);
        if (!core) info.push_back(0);
    }

    std::vector<std::uint8_t> file{'B', 'M'};
    // The pixels follow the headers and table: a 40-byte header with no table gives 54.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
    Put32(file, static_cast<std::uint32_t>(offset + pixelArray.size()));
    Put32(file, 0);
    // An override changes only the field; the pixels still sit at the computed offset.
    Put32(file, spec.pixelOffset.value_or(offset));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixelArray.begin(), pixelArray.end());
    return file;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write shows whether any part of it failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tovaki::test
