// A shared read-write mapping of a file or shared-memory object (mmap MAP_SHARED). RAII: the mapping ends
// with the object. Movable, not copyable. The building block of shared blocks and of file-backed memory.
#pragma once

#include <cstddef>
#include <optional>

namespace qv::rt {

class MappedRegion {
public:
    MappedRegion() = default;
    ~MappedRegion() { unmap(); }
    MappedRegion(MappedRegion&& other) noexcept;
    MappedRegion& operator=(MappedRegion&& other) noexcept;
    MappedRegion(const MappedRegion&) = delete;
    MappedRegion& operator=(const MappedRegion&) = delete;

    // Maps the first size bytes of the open descriptor (the descriptor may be closed afterwards).
    // std::nullopt when size is 0 or the host refuses.
    static std::optional<MappedRegion> map(int fd, std::size_t size);

    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Pushes the content to its file: waiting for the write when wait is set.
    bool sync(bool wait) const;
    // Ends the mapping; data() is nullptr and size() 0 afterwards.
    void unmap();

private:
    MappedRegion(void* data, std::size_t size) : data_(data), size_(size) {}

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace qv::rt
