#include "imaging/pixel_memory.h"

#include <cstring>
#include <new>

#include "base/errors.h"

// Under AddressSanitizer every pixel memory comes from new[], where the
// sanitizer watches its bounds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVAKI_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVAKI_ADDRESS_SANITIZER 1
#endif
#if defined(__linux__) && !defined(TOVAKI_ADDRESS_SANITIZER)
#define TOVAKI_HUGE_PAGES 1
#include <sys/mman.h>
#endif

namespace tovaki {

namespace {

#if defined(TOVAKI_HUGE_PAGES)
// Large pixel memories come straight from the system in 2 MiB pages where
// it has them: the first touch of fresh memory, page by page, costs about
// as much as encoding, and huge pages take 512 times fewer faults.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool UsesHugePages(std::size_t size) { return size >= kHugePage; }

std::size_t MappedSize(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

std::uint8_t* MapHuge(std::size_t size) {
    const std::size_t mapped = MappedSize(size);
    // Map one huge page more and trim, so that the block starts on a huge
    // page boundary.
    void* raw = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(raw, aligned - start);
    std::uintptr_t end = start + mapped + kHugePage;
    if (end > aligned + mapped) munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
    madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
    return reinterpret_cast<std::uint8_t*>(aligned);
}
#endif

}  // namespace

PixelMemory PixelMemory::Uninitialised(std::size_t size) {
    if (size == 0) return PixelMemory();
#if defined(TOVAKI_HUGE_PAGES)
    if (UsesHugePages(size)) {
        std::uint8_t* bytes = MapHuge(size);
        if (bytes == nullptr) throw EWin32Error(kErrorNotEnoughMemory);
        return PixelMemory(bytes, size);
    }
#endif
    auto* bytes = new (std::nothrow) std::uint8_t[size];
    if (bytes == nullptr) throw EWin32Error(kErrorNotEnoughMemory);
    return PixelMemory(bytes, size);
}

PixelMemory PixelMemory::Zeroed(std::size_t size) {
    PixelMemory memory = Uninitialised(size);
    if (size != 0) std::memset(memory.Data(), 0, size);
    return memory;
}

void PixelMemory::Release::operator()(std::uint8_t* bytes) const noexcept {
#if defined(TOVAKI_HUGE_PAGES)
    if (UsesHugePages(size)) {
        munmap(bytes, MappedSize(size));
        return;
    }
#endif
    delete[] bytes;
}

}  // namespace tovaki
