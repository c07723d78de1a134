/*
 * Sequential reads are checked against a count of bytes left before the subclass is asked, so
 * headers are taken front to back and the count drops only after a full read. ReadAt checks
 * against the whole size and never changes that count. FileSource keeps its sequential position
 * and seeks back to it after any offset read; MemorySource keeps the whole span for offset reads
 * and a shrinking span for sequential ones.
 */
#include "imaging/byte_source.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/file.h"
#include "base/messages.h"

namespace tovaki {

void ByteSource::ReadExact(void* buffer, std::size_t count) {
    if (count > remaining_) throw EReadError(messages::kReadError);
    // The file may have shrunk since its length was taken: a short read then
    // is still an error.
    if (count != 0 && ReadSome(buffer, count) != count) throw EReadError(messages::kReadError);
    remaining_ -= count;
}

void ByteSource::Skip(std::uint64_t count) {
    if (count > remaining_) throw EReadError(messages::kReadError);
    // Skipping reads through a 4 KiB buffer instead of seeking, so FileSource's position stays
    // correct; skipping 10000 bytes reads 4096, 4096, then 1808.
    std::uint8_t scratch[4096];
    while (count > 0) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof scratch));
        ReadExact(scratch, chunk);
        count -= chunk;
    }
}

void ByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    // Comparing count with size_ minus offset keeps offset plus count from overflowing.
    if (offset > size_ || count > size_ - offset) throw EReadError(messages::kReadError);
    if (count != 0 && ReadSomeAt(offset, buffer, count) != count) throw EReadError(messages::kReadError);
}

FileSource::FileSource(File& file) : ByteSource(file.Size()), file_(file) {}

std::size_t FileSource::ReadSome(void* buffer, std::size_t count) {
    // Reads at a position move the file: go back to where the headers were.
    if (moved_) {
        file_.Seek(position_);
        moved_ = false;
    }
    const std::size_t got = file_.Read(buffer, count);
    position_ += got;
    return got;
}

std::size_t FileSource::ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t count) {
    moved_ = true;
    file_.Seek(offset);
    return file_.Read(buffer, count);
}

std::size_t MemorySource::ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t count) {
    // Zero bytes here become EReadError in ReadAt.
    if (offset >= all_.size()) return 0;
    const std::size_t taken = std::min<std::size_t>(count, all_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, all_.data() + offset, taken);
    return taken;
}

std::size_t MemorySource::ReadSome(void* buffer, std::size_t count) {
    std::size_t taken = std::min(count, bytes_.size());
    std::memcpy(buffer, bytes_.data(), taken);
    bytes_ = bytes_.subspan(taken);
    return taken;
}

}  // namespace tovaki
