// The JPEG graphic: holds a bitmap, encodes it, saves the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_path.h"
#include "imaging/bitmap.h"

namespace tovaki {

class File;

class TJPEGImage {
public:
    static constexpr int kDefaultQuality = 90;

    // Drops any compressed data and holds a copy of the bitmap; the copy
    // shares the pixel memory, which neither side changes.
    void Assign(const TBitmap& bitmap);

    // Values below 1 count as 1 and above 100 as 100. The whole int is
    // looked at: narrowing to 8 bits first would turn 256 into quality 1.
    void SetCompressionQuality(int percent) noexcept;
    int CompressionQuality() const noexcept { return quality_; }

    // Replaces the compressed data with the encoding of the held bitmap;
    // an empty bitmap, or none, gives empty data. Errors of CompressBitmap;
    // after one, no compressed data counts as present.
    void Compress();

    // Writes the compressed data to a new file at path (an old file of that
    // name is replaced), in one write; compresses first when there is no
    // compressed data. EFCreateError when the file cannot be created,
    // EWriteError when the write falls short.
    void SaveToFile(const FilePath& path);

    // Writes the compressed data to an open file, compressing first when
    // there is none. EWriteError when the write falls short.
    void SaveToStream(File& file);

    const std::vector<std::uint8_t>& Data() const noexcept { return data_; }
    bool HasData() const noexcept { return compressed_; }
    const TBitmap& Bitmap() const noexcept { return bitmap_; }

private:
    TBitmap bitmap_;
    int quality_ = kDefaultQuality;
    std::vector<std::uint8_t> data_;
    bool compressed_ = false;
};

}  // namespace tovaki
