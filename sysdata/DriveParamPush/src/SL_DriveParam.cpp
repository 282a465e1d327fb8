#include "SL_DriveParam.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FL_FindNoCase.h"
#include "MAP_CMapMnger.h"
#include "qv/rt/clock.h"

namespace {

constexpr int kAxisKind = 5;     // map kind of the axis parameter blocks
constexpr int kElemSercosOn = 1; // non-zero on a SERCOS axis
constexpr int kElemAnalog = 3;   // zero on a SERCOS axis (non-zero selects another drive interface)
constexpr const char* kFolder = "System/Sercos";
constexpr std::size_t kSysPathBytes = 400;

std::int64_t bootMs() {
    return qv::rt::clockTime100ns() / 10000;
}

// The parameter folder under the root, in the spelling found there; created when missing.
std::string parameterFolder(MAP_CMapMnger* map) {
    char root[kSysPathBytes] = {};
    map->MAP_vGetSysPath(root, sizeof root);
    if (auto found = FL_bFindFileNoCase(std::string(root), std::string(kFolder))) return *found + "/";
    const std::string folder = std::string(root) + kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // an existing folder is fine
    return folder + "/";
}

// Reads up to n bytes; a shorter file gives what it holds.
std::size_t readUpTo(int fd, std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

SL_CSercosLoader& theLoader() {
    static SL_CSercosLoader loader;
    return loader;
}

} // namespace

SL_CSercosLoader::SL_CSercosLoader(Clock clock) : m_clock(clock ? std::move(clock) : Clock(bootMs)) {}

int SL_CSercosLoader::nCreate(MAP_CMapMnger* map) {
    vDestroy();
    m_map = map;
    m_axes.clear();
    if (map == nullptr) return kSL_CreateOk;
    for (int axis = 0; axis < kSL_MaxAxes; ++axis) {
        double on = 0.0, analog = 0.0;
        if (map->MAP_bGetMapData(kAxisKind, axis, kElemSercosOn, on) == 0) continue;
        if (map->MAP_bGetMapData(kAxisKind, axis, kElemAnalog, analog) == 0) continue;
        if (on != 0.0 && analog == 0.0) m_axes.push_back(axis);
    }
    if (m_axes.empty()) return kSL_CreateOk;
    m_block = qv::rt::SharedBlock::open(kSL_BlockName);
    // The block must hold the highest axis's records: a smaller one would be written past its end.
    const std::size_t needed = (static_cast<std::size_t>(m_axes.back()) + 1) * kSL_AxisBytes;
    if (!m_block || m_block->size() < needed) {
        m_block.reset();
        return kSL_CreateNoBlock;
    }
    return kSL_CreateOk;
}

bool SL_CSercosLoader::bLoad() {
    if (m_axes.empty()) return true;
    if (!m_block || m_map == nullptr) return false;
    const std::string folder = parameterFolder(m_map);
    const std::int64_t start = m_clock();
    for (int axis : m_axes) {
        if (m_clock() - start > kSL_LoadBudgetMs) return false;
        if (!bLoadAxis(folder, axis)) return false;
    }
    return true;
}

bool SL_CSercosLoader::bLoadAxis(const std::string& folder, int axis) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d%s", "PDAx_", axis + 1, ".qvs");
    std::string path = folder + name;
    if (auto found = FL_bFindFileNoCase(folder, std::string(name))) path = *found;
    bool existed = false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) return false;
    // Exclusive access: a file another program holds (the drive-parameter editor) is not read half-written.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    auto* bytes =
        static_cast<std::uint8_t*>(m_block->data()) + static_cast<std::size_t>(axis) * kSL_AxisBytes;
    if (existed) {
        readUpTo(fd, bytes, kSL_AxisBytes);
        auto* records = reinterpret_cast<SL_TSercosPD*>(bytes);
        for (int i = 0; i < kSL_Records; ++i) {
            SL_TSercosPD& r = records[i];
            if ((r.usIdn & kSL_IdnMask) == 0) continue;
            if (r.ucTransfer == kSL_TransferWrite) r.ucFlags |= kSL_FlagWritePending;
            if (r.ucTransfer == kSL_TransferRead) r.ucFlags |= kSL_FlagReadPending;
        }
    } else {
        std::memset(bytes, 0, kSL_AxisBytes);
    }
    close(fd);
    return true;
}

void SL_CSercosLoader::vDestroy() {
    m_block.reset();
}

int SL_nCreateSCMem(MAP_CMapMnger* map) {
    return theLoader().nCreate(map);
}

int SL_bLoadPD() {
    return theLoader().bLoad() ? 1 : 0;
}

void SL_vDestroySCMem() {
    theLoader().vDestroy();
}
