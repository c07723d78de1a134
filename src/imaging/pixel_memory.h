// The memory that holds a bitmap's pixel rows. Allocation failure becomes the
// error of a bitmap the system cannot create (EWin32Error, code 8: not enough
// memory), never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tovaki {

// The system's "not enough memory" code, given when a bitmap cannot be made.
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;

class PixelMemory {
public:
    PixelMemory() = default;

    // Contents undefined: the caller fills every byte.
    static PixelMemory Uninitialised(std::size_t size);
    static PixelMemory Zeroed(std::size_t size);

    std::uint8_t* Data() noexcept { return bytes_.get(); }
    const std::uint8_t* Data() const noexcept { return bytes_.get(); }
    std::size_t Size() const noexcept { return size_; }

private:
    struct Release {
        std::size_t size;
        void operator()(std::uint8_t* bytes) const noexcept;
    };

    PixelMemory(std::uint8_t* bytes, std::size_t size) : bytes_(bytes, Release{size}), size_(size) {}

    std::unique_ptr<std::uint8_t[], Release> bytes_{nullptr, Release{0}};
    std::size_t size_ = 0;
};

}  // namespace tovaki
