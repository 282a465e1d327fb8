#include "qv/rt/shared_block.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/rt/instance.h"

#include "creation_permit.h"

namespace qv::rt {

std::optional<SharedBlock> SharedBlock::create(std::string_view name, std::size_t size) {
    if (!validObjectName(name) || size == 0) return std::nullopt;
    const CreationPermit permit;
    if (!permit) return std::nullopt;
    const std::string object = objectName(name);
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT, 0660);
    if (fd < 0) return std::nullopt;
    // An existing object is grown but never cut down: a peer that still maps it at its old size would take
    // a bus error at its next access past the new end.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return std::nullopt;
    }
    const std::size_t existing = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (existing < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return std::nullopt;
    }
    // A block taken over from an earlier run keeps its old bytes in the object: clear all of them, also
    // those past the size asked for, which an open() still sees.
    if (existing > size) {
        auto whole = MappedRegion::map(fd, existing);
        if (!whole) {
            close(fd);
            return std::nullopt;
        }
        std::memset(whole->data(), 0, existing);
    }
    auto region = MappedRegion::map(fd, size);
    close(fd);
    if (!region) return std::nullopt;
    std::memset(region->data(), 0, size);
    return SharedBlock(std::move(*region));
}

std::optional<SharedBlock> SharedBlock::open(std::string_view name) {
    if (!validObjectName(name)) return std::nullopt;
    const std::string object = objectName(name);
    const int fd = shm_open(object.c_str(), O_RDWR, 0);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    auto region = MappedRegion::map(fd, size);
    close(fd);
    if (!region) return std::nullopt;
    return SharedBlock(std::move(*region));
}

bool SharedBlock::exists(std::string_view name) {
    if (!validObjectName(name)) return false;
    const std::string object = objectName(name);
    const int fd = shm_open(object.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool SharedBlock::remove(std::string_view name) {
    if (!validObjectName(name)) return false;
    return shm_unlink(objectName(name).c_str()) == 0;
}

} // namespace qv::rt
