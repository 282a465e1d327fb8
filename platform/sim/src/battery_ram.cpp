#include "qv/sim/battery_ram.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::sim {

namespace {

// Readable by others as before, written by the control's user alone.
constexpr mode_t kNewFileMode = 0644;

void setError(std::string* error, const std::string& path, const char* what, int err) {
    if (error != nullptr) *error = "battery RAM " + path + ": " + what + ": " + std::strerror(err);
}

} // namespace

std::optional<BatteryRam> BatteryRam::map(const std::string& path, std::size_t size, std::string* error) {
    if (size == 0) {
        if (error != nullptr) *error = "battery RAM " + path + ": size 0";
        return std::nullopt;
    }
    // Never through a link: the control may run as root, and a link planted in place of the file would
    // have it size and overwrite a file it never owned. A new file is made by this call alone (O_EXCL); an
    // existing one must be a plain file of one name (a hard link to another file is refused as well).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) {
            if (error != nullptr) *error = "battery RAM " + path + ": is a symbolic link: refused";
        } else {
            setError(error, path, "cannot open", err);
        }
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        setError(error, path, "cannot read its size", errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
        if (error != nullptr)
            *error = "battery RAM " + path +
                     (S_ISREG(st.st_mode) ? ": has another name (a hard link): refused"
                                          : ": is no plain file: refused");
        ::close(fd);
        return std::nullopt;
    }
    // Grown with zeros on first use (or when the configured size grew); never cut, so no content is lost
    // when a description names a smaller size by mistake.
    if (static_cast<std::size_t>(st.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        setError(error, path, "cannot size", errno);
        ::close(fd);
        return std::nullopt;
    }
    auto region = qv::rt::MappedRegion::map(fd, size);
    const int mapError = errno;
    ::close(fd);
    if (!region) {
        setError(error, path, "cannot map", mapError);
        return std::nullopt;
    }
    BatteryRam ram;
    ram.region_ = std::move(*region);
    return ram;
}

void BatteryRam::unmap() {
    // Start the write-back before the mapping goes; the kernel finishes it.
    region_.sync(false);
    region_.unmap();
}

} // namespace qv::sim
