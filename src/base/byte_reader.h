// Little-endian fields out of a block of bytes already read, each access
// checked against the block's end: a field outside it is a read error, never
// a silent zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/errors.h"
#include "base/messages.h"

namespace tovaki {

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8(std::size_t offset) const { return Field(offset, 1)[0]; }
    std::uint16_t U16(std::size_t offset) const {
        const std::uint8_t* p = Field(offset, 2);
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint32_t U32(std::size_t offset) const {
        const std::uint8_t* p = Field(offset, 4);
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

private:
    const std::uint8_t* Field(std::size_t offset, std::size_t size) const {
        if (offset > bytes_.size() || size > bytes_.size() - offset) throw EReadError(messages::kReadError);
        return bytes_.data() + offset;
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace tovaki
