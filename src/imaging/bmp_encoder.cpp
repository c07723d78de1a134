#include "imaging/bmp_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tovaki {
namespace {

// About this much of the file is read at a time: large enough that reads
// cost little each, small enough to stay in the caches' reach and to cost
// few page faults, whatever the picture's size. Under Wine each 4 KiB page
// touched for the first time costs some ten microseconds, so a band of
// 1 MiB cost a small picture 3 ms before its first row; with this one the
// larger pictures take as long as with that.
constexpr std::uint64_t kBandBytes = 256 * 1024;

// The rows of an uncompressed bitmap, read a band at a time. The band holds
// the rows as they lie in the file; what the file does not supply is zero,
// as in the whole picture ReadBmp makes: the pixel data fills the rows from
// the first stored one on.
class BandRows final : public JpegRowSource {
public:
    BandRows(ByteSource& source, const BmpHeaders& headers)
        : source_(source),
          headers_(headers),
          layout_(headers.layout),
          decode_(DecoderFor(layout_.format)),
          bandRows_(static_cast<int>(std::clamp<std::uint64_t>(kBandBytes / headers.rowLength, 1,
                                                               static_cast<std::uint64_t>(layout_.height)))),
          band_(static_cast<std::size_t>(headers.rowLength) * bandRows_) {
        PadPalette(layout_);
        if (layout_.format != BitmapFormat::Bgr24) converted_ = RowBuffer(layout_.width);
    }

    int Rows(int first, int maxCount, const std::uint8_t** rows) override {
        if (first < bandFirst_ || first >= bandFirst_ + bandCount_) LoadBand(first);
        const int count = std::min(maxCount, bandFirst_ + bandCount_ - first);
        if (converted_.empty()) {
            for (int i = 0; i < count; ++i) rows[i] = StoredRow(first + i);
            return count;
        }
        // Other formats: one row at a time through the conversion buffer.
        decode_(layout_, StoredRow(first), 0, layout_.width, converted_.data());
        rows[0] = converted_.data();
        return 1;
    }

private:
    // The picture's row y counted in the file's order.
    int FileRow(int y) const { return layout_.topDown ? y : layout_.height - 1 - y; }

    const std::uint8_t* StoredRow(int y) const {
        return band_.data() + static_cast<std::size_t>(FileRow(y) - bandFileRow_) * headers_.rowLength;
    }

    // Reads the band of rows from first down, as far as a band reaches.
    void LoadBand(int first) {
        bandFirst_ = first;
        bandCount_ = std::min(bandRows_, layout_.height - first);
        // In the file these rows lie side by side, in one order or the other.
        bandFileRow_ = std::min(FileRow(first), FileRow(first + bandCount_ - 1));
        const std::uint64_t start = static_cast<std::uint64_t>(bandFileRow_) * headers_.rowLength;
        const std::uint64_t end = start + static_cast<std::uint64_t>(bandCount_) * headers_.rowLength;
        const std::uint64_t supplied = std::clamp(headers_.pixelBytes, start, end) - start;
        const std::size_t size = static_cast<std::size_t>(end - start);
        if (supplied > 0)
            source_.ReadAt(headers_.pixelStart + start, band_.data(), static_cast<std::size_t>(supplied));
        std::memset(band_.data() + supplied, 0, size - static_cast<std::size_t>(supplied));
    }

    ByteSource& source_;
    const BmpHeaders& headers_;
    PixelLayout layout_;
    RowDecoder decode_;
    int bandRows_;
    std::vector<std::uint8_t> band_;
    std::vector<std::uint8_t> converted_;
    int bandFirst_ = 0;
    int bandCount_ = 0;
    int bandFileRow_ = 0;
};

}  // namespace

void EncodeBmp(ByteSource& source, int quality, JpegSink& sink, const SizeCheck& check) {
    const BmpHeaders headers = ReadBmpHeaders(source, check);
    if (headers.runLength) {
        CompressBitmap(ReadBmpPixels(source, headers), quality, sink);
        return;
    }
    BandRows rows(source, headers);
    CompressRows(headers.layout.width, headers.layout.height, quality, rows, sink);
}

}  // namespace tovaki
