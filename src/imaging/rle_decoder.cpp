/*
 * Decodes RLE8 and RLE4 command pairs into one index byte per pixel. DecodeRle reads each two-byte
 * command and passes indices and cursor moves to Painter, which holds the cursor and clips every
 * write to the width x height index memory.
 */
#include "imaging/rle_decoder.h"

#include <algorithm>
#include <cstddef>

namespace tovaki {

namespace {

class Painter {
public:
    Painter(int width, int height, std::uint8_t* indices)
        : width_(width), height_(height), indices_(indices) {}

    bool Inside() const { return y_ < height_; }

    void Put(std::uint8_t index) {
        if (x_ < width_) indices_[static_cast<std::size_t>(y_) * width_ + x_] = index;
        // Stays at most one past the edge, so long runs cannot overflow it.
        x_ = std::min(x_ + 1, width_);
    }
    void EndOfLine() {
        x_ = 0;
        ++y_;
    }
    // dx is clipped to the right edge like a run; dy can carry y past the last row, which ends the
    // loop through Inside.
    void Delta(int dx, int dy) {
        x_ = std::min(x_ + dx, width_);
        y_ += dy;
    }

private:
    int width_, height_;
    std::uint8_t* indices_;
    int x_ = 0, y_ = 0;
};

}  // namespace

void DecodeRle(RleKind kind, std::span<const std::uint8_t> data, int width, int height,
               std::uint8_t* indices) {
    Painter painter(width, height, indices);
    const std::size_t size = data.size();
    std::size_t pos = 0;
    // A lone trailing byte cannot form a command and is ignored.
    while (pos + 2 <= size && painter.Inside()) {
        const unsigned count = data[pos];
        const std::uint8_t value = data[pos + 1];
        pos += 2;
        // For RLE4 the high nibble comes first: count 3 with value 0x12 paints 1, 2, 1.
        if (count > 0) {
            // An encoded run: one index, or for RLE4 two alternating ones.
            for (unsigned i = 0; i < count; ++i)
                painter.Put(kind == RleKind::Rle8 ? value : (i & 1) ? value & 0x0F : value >> 4);
            continue;
        }
        switch (value) {
        case 0: painter.EndOfLine(); break;
        case 1: return;
        case 2:
            if (pos + 2 > size) return;
            painter.Delta(data[pos], data[pos + 1]);
            pos += 2;
            break;
        default: {
            // An absolute run of value indices, padded to a whole number of
            // 16-bit words.
            const unsigned pixels = value;
            const std::size_t bytes = kind == RleKind::Rle8 ? pixels : (pixels + 1) / 2;
            for (unsigned i = 0; i < pixels; ++i) {
                std::size_t at = pos + (kind == RleKind::Rle8 ? i : i / 2);
                if (at >= size) return;
                std::uint8_t byte = data[at];
                painter.Put(kind == RleKind::Rle8 ? byte : (i & 1) ? byte & 0x0F : byte >> 4);
            }
            // Skips the run's bytes and one more when their number is odd: 3 RLE8 pixels take 4
            // bytes, 5 RLE4 pixels take 3 bytes and are padded to 4.
            pos += bytes + (bytes & 1);
            break;
        }
        }
    }
}

}  // namespace tovaki
