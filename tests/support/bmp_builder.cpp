#include "bmp_builder.h"

#include <fstream>
#include <iterator>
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

std::vector<std::uint8_t> PackRow(const BmpShape& shape, const std::uint32_t* values) {
    std::vector<std::uint8_t> row;
    const int bits = shape.bitCount;
    if (bits < 8) {
        row.assign((shape.width * bits + 7) / 8, 0);
        for (int x = 0; x < shape.width; ++x) {
            int bit = x * bits;
            row[bit / 8] |= static_cast<std::uint8_t>(values[x] << (8 - bits - bit % 8));
        }
    } else {
        for (int x = 0; x < shape.width; ++x)
            for (int byte = 0; byte < bits / 8; ++byte)
                row.push_back(static_cast<std::uint8_t>(values[x] >> (8 * byte)));
    }
    row.resize((shape.width * bits + 31) / 32 * 4, 0);
    return row;
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpShape& shape, const std::vector<std::uint32_t>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(shape.width) * shape.height)
        throw std::logic_error("pixel count does not match the size");
    std::vector<std::uint8_t> array;
    for (int i = 0; i < shape.height; ++i) {
        int y = shape.topDown ? i : shape.height - 1 - i;
        std::vector<std::uint8_t> row = PackRow(shape, &pixels[static_cast<std::size_t>(y) * shape.width]);
        array.insert(array.end(), row.begin(), row.end());
    }
    return BuildBmpRaw(shape, array);
}

std::vector<std::uint8_t> BuildBmpRaw(const BmpShape& shape, const std::vector<std::uint8_t>& pixelArray) {
    std::vector<std::uint8_t> info;
    const bool core = shape.headerSize == 12;
    Put32(info, shape.headerSize);
    if (core) {
        Put16(info, shape.width);
        Put16(info, shape.height);
        Put16(info, shape.planes);
        Put16(info, shape.bitCount);
    } else {
        Put32(info, shape.width);
        Put32(info, static_cast<std::uint32_t>(shape.topDown ? -shape.height : shape.height));
        Put16(info, shape.planes);
        Put16(info, shape.bitCount);
        Put32(info, shape.compression);
        Put32(info, shape.imageSize.value_or(static_cast<std::uint32_t>(pixelArray.size())));
        Put32(info, shape.pixelsPerMeter);
        Put32(info, shape.pixelsPerMeter);
        Put32(info, shape.coloursUsed.value_or(static_cast<std::uint32_t>(shape.palette.size())));
        Put32(info, 0);
        if (shape.headerSize >= 52)
            for (const auto& mask : shape.masks) Put32(info, mask.value_or(0));
        info.resize(shape.headerSize, 0);
    }
    if (shape.headerSize == 40 && shape.compression == 3)
        for (const auto& mask : shape.masks) Put32(info, mask.value_or(0));
    for (const Bgr& colour : shape.palette) {
        info.push_back(colour.b);
        info.push_back(colour.g);
        info.push_back(colour.r);
        if (!core) info.push_back(0);
    }

    std::vector<std::uint8_t> file{'B', 'M'};
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
    Put32(file, static_cast<std::uint32_t>(offset + pixelArray.size()));
    Put32(file, 0);
    Put32(file, shape.pixelOffset.value_or(offset));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixelArray.begin(), pixelArray.end());
    return file;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tovaki::test
