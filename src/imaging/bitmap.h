// A bitmap as read from a file: its size, its storage format and its pixels.
// Copies share the pixel memory, which nobody changes once the bitmap is
// made, so a copy costs nothing and neither copy sees changes to the other.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/pixel_format.h"
#include "imaging/pixel_memory.h"

namespace tovaki {

class TBitmap {
public:
    // An empty bitmap, 0 x 0 pixels.
    TBitmap() = default;
    // Takes over the pixel memory; its rows lie as the layout says.
    TBitmap(const PixelLayout& layout, PixelMemory pixels);

    int Width() const noexcept { return data_ ? data_->layout.width : 0; }
    int Height() const noexcept { return data_ ? data_->layout.height : 0; }
    bool Empty() const noexcept { return Width() == 0 || Height() == 0; }
    // Bgr24 for an empty bitmap.
    BitmapFormat Format() const noexcept;

    // The colour at column x of row y, row 0 being the top row. Coordinates
    // outside the picture raise std::out_of_range.
    Bgr PixelColor(int x, int y) const;

    // Row y (0 = top) as it lies in the pixel memory.
    const std::uint8_t* StoredRow(int y) const noexcept;
    // Row y (0 = top) as Width() blue-green-red triples.
    void ConvertRow(int y, std::uint8_t* out) const;

    bool SharesPixelsWith(const TBitmap& other) const noexcept { return data_ == other.data_; }

private:
    struct Data {
        PixelLayout layout;
        PixelMemory pixels;
        RowDecoder decode;
    };

    std::shared_ptr<const Data> data_;
};

}  // namespace tovaki
