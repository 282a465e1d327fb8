/*
 * Holds one shared read-write mapping of a descriptor; moving hands it over and leaves the source
 * empty, so a single object unmaps it.
 */
#include "qv/rt/mapped_region.h"

#include <sys/mman.h>
#include <utility>

namespace qv::rt {

MappedRegion::MappedRegion(MappedRegion&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedRegion& MappedRegion::operator=(MappedRegion&& other) noexcept {
    if (this != &other) {
        // Released first, because the next two lines overwrite the only record of the old mapping.
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

std::optional<MappedRegion> MappedRegion::map(int fd, std::size_t size) {
    if (size == 0) return std::nullopt;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return std::nullopt;
    return MappedRegion(p, size);
}

bool MappedRegion::sync(bool wait) const {
    // An empty region has nothing to write back and counts as success.
    return data_ == nullptr || msync(data_, size_, wait ? MS_SYNC : MS_ASYNC) == 0;
}

void MappedRegion::unmap() {
    if (data_ != nullptr) munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace qv::rt
