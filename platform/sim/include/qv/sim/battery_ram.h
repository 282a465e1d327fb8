// Battery-backed RAM of the simulated machine: a file mapped MAP_SHARED, so that its content survives a
// restart of the processes (as the battery keeps it over a power cycle) and every process that maps the
// same file sees the same bytes.
#pragma once

#include "qv/rt/mapped_region.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qv::sim {

class BatteryRam {
public:
    BatteryRam() = default;
    ~BatteryRam() { unmap(); }
    BatteryRam(BatteryRam&&) noexcept = default;
    BatteryRam& operator=(BatteryRam&& other) noexcept {
        unmap();
        region_ = std::move(other.region_);
        return *this;
    }

    // Maps the first size bytes of the file at path. On first use the file is created and sized (filled with
    // zeros); a file shorter than size is grown with zeros, a longer one keeps its length. A link in the
    // file's place is never followed, and an existing file must be a plain file of one name. std::nullopt
    // (and error set, when given) when the file is refused or cannot be created, sized or mapped, or size is
    // 0.
    static std::optional<BatteryRam> map(const std::string& path, std::size_t size,
                                         std::string* error = nullptr);

    std::uint8_t* data() const { return static_cast<std::uint8_t*>(region_.data()); }
    std::size_t size() const { return region_.size(); }
    // Pushes the content to the file now (the kernel does it on its own as well).
    bool flush() { return region_.sync(true); }
    // Ends the mapping (also done by the destructor); the content stays in the file.
    void unmap();

private:
    qv::rt::MappedRegion region_;
};

} // namespace qv::sim
