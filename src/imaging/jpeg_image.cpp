#include "imaging/jpeg_image.h"

#include <algorithm>
#include <cstdio>

#include "base/file.h"
#include "imaging/jpeg_compressor.h"

namespace tovaki {

void TJPEGImage::Assign(const TBitmap& bitmap) {
    data_.clear();
    data_.shrink_to_fit();
    compressed_ = false;
    bitmap_ = bitmap;
}

void TJPEGImage::SetCompressionQuality(int percent) noexcept { quality_ = std::clamp(percent, 1, 100); }

void TJPEGImage::Compress() {
    compressed_ = false;
    CompressBitmap(bitmap_, quality_, data_);
    compressed_ = true;
}

namespace {

// A file being written: unless it is kept, it is closed and removed, so that
// a write that falls short leaves no truncated JPEG behind.
class NewFile {
public:
    explicit NewFile(const FilePath& path) : path_(path), file_(File::CreateAnew(path)) {}
    ~NewFile() {
        if (kept_) return;
        file_.Discard();
        RemoveFile(path_);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    File& Get() { return file_; }
    void Keep() { kept_ = true; }

private:
    const FilePath& path_;
    File file_;
    bool kept_ = false;
};

}  // namespace

void TJPEGImage::SaveToStream(File& file) {
    if (!compressed_) Compress();
    file.Write(data_.data(), data_.size());
}

void TJPEGImage::SaveToFile(const FilePath& path) {
    if (!compressed_) Compress();
    NewFile file(path);
    SaveToStream(file.Get());
    file.Get().Close();
    file.Keep();
}

}  // namespace tovaki
