// The picture holder: loads a graphic from a file, choosing its class by the
// file's extension, and keeps it.
#pragma once

#include <optional>
#include <string>

#include "base/file_path.h"
#include "imaging/bitmap.h"
#include "imaging/bmp_reader.h"

namespace tovaki {

class TPicture {
public:
    // Loads the file at path. On success the holder keeps the new bitmap and
    // drops what it held; on failure it keeps what it held and raises:
    // EInvalidGraphic for an extension it has no class for, or for a graphic
    // class it cannot read (only bitmaps are read); EFOpenError when the file
    // cannot be opened; the errors of ReadBmp for the file's contents, check
    // included.
    void LoadFromFile(const FilePath& path, const SizeCheck& check = {});

    // The held bitmap itself, neither copied nor converted; an empty one when
    // the holder holds none.
    TBitmap& Bitmap() noexcept { return bitmap_; }
    bool HasGraphic() const noexcept { return loaded_; }

private:
    TBitmap bitmap_;
    bool loaded_ = false;
};

}  // namespace tovaki
