#include "imaging/jpeg_image.h"

#include <algorithm>

#include "imaging/file.h"
#include "imaging/jpeg_compressor.h"

namespace tovaki {

void TJPEGImage::Assign(const TBitmap& bitmap) {
    data_.clear();
    data_.shrink_to_fit();
    compressed_ = false;
    bitmap_ = bitmap;
}

void TJPEGImage::SetCompressionQuality(int percent) noexcept {
    quality_ = std::clamp(percent, 1, 100);
}

void TJPEGImage::Compress() {
    compressed_ = false;
    CompressBitmap(bitmap_, quality_, data_);
    compressed_ = true;
}

void TJPEGImage::SaveToFile(const std::string& path) {
    if (!compressed_) Compress();
    File file = File::CreateAnew(path);
    file.Write(data_.data(), data_.size());
    file.Close();
}

}  // namespace tovaki
