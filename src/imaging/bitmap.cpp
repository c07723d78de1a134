/*
 * Keeps a bitmap's layout, pixels and the row decoder chosen for its format together in one
 * shared, unchanging Data. StoredRow turns a row counted from the top into its place in memory;
 * ConvertRow and PixelColor hand that row to the decoder.
 */
#include "imaging/bitmap.h"

#include <stdexcept>
#include <utility>

namespace tovaki {

namespace {

PixelLayout WithPaddedPalette(PixelLayout layout) {
    PadPalette(layout);
    return layout;
}

}  // namespace

TBitmap::TBitmap(const PixelLayout& layout, PixelMemory pixels)
    : data_(std::make_shared<const Data>(
          Data{WithPaddedPalette(layout), std::move(pixels), DecoderFor(layout.format)})) {}

BitmapFormat TBitmap::Format() const noexcept { return data_ ? data_->layout.format : BitmapFormat::Bgr24; }

// Needs a non-empty bitmap and 0 <= y < Height(); nothing here checks either.
const std::uint8_t* TBitmap::StoredRow(int y) const noexcept {
    const PixelLayout& layout = data_->layout;
    // Stored bottom row first with height 10, y=0 gives stored row 9.
    int stored = layout.topDown ? y : layout.height - 1 - y;
    return data_->pixels.Data() + static_cast<std::size_t>(stored) * layout.stride;
}

void TBitmap::ConvertRow(int y, std::uint8_t* out) const {
    data_->decode(data_->layout, StoredRow(y), 0, Width(), out);
}

Bgr TBitmap::PixelColor(int x, int y) const {
    // The bounds are checked here because StoredRow and the decoder check none.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) throw std::out_of_range("pixel outside the bitmap");
    std::uint8_t bgr[3];
    data_->decode(data_->layout, StoredRow(y), x, 1, bgr);
    return Bgr{bgr[0], bgr[1], bgr[2]};
}

}  // namespace tovaki
