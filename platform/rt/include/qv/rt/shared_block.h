// Named shared memory block (shm_open + mmap).
#pragma once

#include "qv/rt/mapped_region.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace qv::rt {

// A mapping of a named shared block. RAII: the mapping ends with the object; the name stays until remove().
// Movable, not copyable.
class SharedBlock {
public:
    SharedBlock() = default;

    // Creates the block, or takes the existing one of that name, sizes it and sets it to zero. The mapping
    // is size bytes; an existing block is grown to size but never cut down (another process may still map
    // it whole), so open() may then see more than size bytes, all of them zero.
    // std::nullopt for an invalid name, a size of 0 or when the host refuses.
    static std::optional<SharedBlock> create(std::string_view name, std::size_t size);
    // Opens an existing block with its current size; std::nullopt when it does not exist (or cannot be
    // mapped, e.g. a block whose creator has not yet sized it).
    static std::optional<SharedBlock> open(std::string_view name);
    static bool exists(std::string_view name);
    // Unlinks the name; mappings stay valid until they are unmapped. False when there was no such block.
    static bool remove(std::string_view name);

    void* data() const { return region_.data(); }
    std::size_t size() const { return region_.size(); }
    bool mapped() const { return data() != nullptr; }
    template <class T> T* as() const { return static_cast<T*>(data()); }

    // Ends the mapping (also done by the destructor); data() is nullptr and size() 0 afterwards.
    void unmap() { region_.unmap(); }

private:
    explicit SharedBlock(MappedRegion region) : region_(std::move(region)) {}

    MappedRegion region_;
};

} // namespace qv::rt
