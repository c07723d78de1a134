#include "imaging/pixel_memory.h"

#include <cstring>
#include <new>

#include "platform/errors.h"

namespace tovaki {

PixelMemory PixelMemory::Uninitialised(std::size_t size) {
    if (size == 0) return PixelMemory();
    auto* bytes = new (std::nothrow) std::uint8_t[size];
    if (bytes == nullptr) throw EWin32Error(kErrorNotEnoughMemory);
    return PixelMemory(bytes, size);
}

PixelMemory PixelMemory::Zeroed(std::size_t size) {
    PixelMemory memory = Uninitialised(size);
    if (size != 0) std::memset(memory.Data(), 0, size);
    return memory;
}

void PixelMemory::Release::operator()(std::uint8_t* bytes) const noexcept { delete[] bytes; }

}  // namespace tovaki
