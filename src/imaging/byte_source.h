// Where the bitmap reader takes its bytes from: an open file or a block of
// memory, through the same calls, so that both follow one code path. The
// length is taken once; the headers are handed out front to back, each byte
// once, and pixel rows may be read at their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovaki {

class File;

class ByteSource {
public:
    virtual ~ByteSource() = default;

    std::uint64_t Size() const noexcept { return size_; }
    std::uint64_t Remaining() const noexcept { return remaining_; }

    // Exactly count bytes, or EReadError when fewer remain.
    void ReadExact(void* buffer, std::size_t count);
    // Reads and drops count bytes.
    void Skip(std::uint64_t count);
    // Exactly count bytes from offset on, or EReadError; the bytes handed
    // out front to back are not affected. For pixel rows read in bands.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

protected:
    explicit ByteSource(std::uint64_t size) noexcept : size_(size), remaining_(size) {}
    // Up to count bytes; fewer only at the end of the data.
    virtual std::size_t ReadSome(void* buffer, std::size_t count) = 0;
    // The same from offset on; the next ReadSome goes on where the last
    // ReadSome ended.
    virtual std::size_t ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;

private:
    std::uint64_t size_;
    std::uint64_t remaining_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(File& file);

private:
    std::size_t ReadSome(void* buffer, std::size_t count) override;
    std::size_t ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t count) override;
    File& file_;
    std::uint64_t position_ = 0;  // where the next ReadSome goes on
    bool moved_ = false;          // whether a ReadSomeAt moved the file since
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) noexcept
        : ByteSource(bytes.size()), all_(bytes), bytes_(bytes) {}

private:
    std::size_t ReadSome(void* buffer, std::size_t count) override;
    std::size_t ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t count) override;
    std::span<const std::uint8_t> all_;
    std::span<const std::uint8_t> bytes_;
};

}  // namespace tovaki
