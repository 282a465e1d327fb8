// The alarm log: a ring of 130 records holding at most 129 entries, kept in memory and mirrored record by
// record into <root>System/Almlog.dat.
//
// Keeping the data safe: a change writes the head and the one record it touched, in place, and flushes them
// to the disk. That is only sound on a complete file; a missing or short file is written whole, through a
// temporary file beside it that is synced and renamed over it, so a crash leaves the old file or the new
// one, never a mixture. A file whose head does not describe a ring (slots out of range, a count that
// disagrees with oldest and next) would index the ring out of its bounds: it is kept aside as
// Almlog.dat.bad and the log starts empty. A write that fails is reported once on the console, until a
// write succeeds again.
#include "OD_Internal.h"

#include "FL_FindNoCase.h"
#include "MapText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace OD {

namespace {

constexpr const char* kFolder = "System";
constexpr const char* kFile = "Almlog.dat";
constexpr std::size_t kHeadBytes = sizeof(OD_TAlmLogPtr);
constexpr std::size_t kRingBytes = sizeof(OD_TAlmLog) * OD_kAlmLogSlots;
constexpr std::size_t kFileBytes = kHeadBytes + kRingBytes;
static_assert(kFileBytes == 22372);
constexpr int kStateCleared = 0, kStateActive = 1, kStateReloaded = 2;
constexpr int kSourceNC = 'F', kSourcePLC = 'G', kSourceOther = ' ';

struct TAlmLog {
    bool bLoaded = false;
    OD_TAlmLogPtr tHead{};
    OD_TAlmLog atRing[OD_kAlmLogSlots]{};
    int nChanged = 0;
    std::string sPath;
    bool bReported = false;
};

TAlmLog& lg() {
    static TAlmLog t;
    return t;
}

void vReport(bool ok) {
    TAlmLog& t = lg();
    if (ok) {
        t.bReported = false;
        return;
    }
    if (t.bReported) return;
    t.bReported = true;
    std::fprintf(stderr, "[HMI] the alarm log %s cannot be written\n", t.sPath.c_str());
}

bool bWriteAll(int fd, const void* data, std::size_t n, off_t at) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w <= 0) return false;
        p += w, n -= static_cast<std::size_t>(w), at += w;
    }
    return true;
}

// The whole file through a temporary file and a rename.
bool bWriteWhole() {
    TAlmLog& t = lg();
    const std::string tmp = t.sPath + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = bWriteAll(fd, &t.tHead, kHeadBytes, 0) && bWriteAll(fd, t.atRing, kRingBytes, kHeadBytes) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), t.sPath.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    const std::string folder = fs::path(t.sPath).parent_path().string();
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool bHeadValid(const OD_TAlmLogPtr& h) {
    const auto inRing = [](int v) { return v >= 0 && v < OD_kAlmLogSlots; };
    if (!inRing(h.nOldest) || !inRing(h.nNext) || h.nCount < 0 || h.nCount > OD_kAlmLogMax) return false;
    return (h.nOldest + h.nCount) % OD_kAlmLogSlots == h.nNext;
}

void OD_vWriteAlmLog(int slot) {
    TAlmLog& t = lg();
    if (t.sPath.empty()) return;
    struct stat sb {};
    if (::stat(t.sPath.c_str(), &sb) != 0 || static_cast<std::size_t>(sb.st_size) < kFileBytes) {
        vReport(bWriteWhole());
        return;
    }
    const int fd = ::open(t.sPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        vReport(false);
        return;
    }
    // Without sharing: while another process holds the file, this write misses it (memory keeps it).
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ok = ok && bWriteAll(fd, &t.tHead, kHeadBytes, 0) &&
         bWriteAll(fd, &t.atRing[slot], sizeof(OD_TAlmLog),
                   static_cast<off_t>(kHeadBytes + sizeof(OD_TAlmLog) * slot)) &&
         ::fdatasync(fd) == 0;
    ::close(fd);
    vReport(ok);
}

std::string sLogFolder() {
    const std::string& root = st().sRoot;
    std::error_code ec;
    if (auto found = FL_bFindFileNoCase(root, kFolder)) {
        if (fs::is_directory(*found, ec)) return *found;
    }
    const std::string folder = root + kFolder;
    fs::create_directories(folder, ec);
    return folder;
}

} // namespace

void OD_vLoadAlmLog() {
    TAlmLog& t = lg();
    t = TAlmLog{};
    t.sPath = sLogFolder() + "/" + kFile;
    if (auto found = FL_bFindFileNoCase(fs::path(t.sPath).parent_path().string(), kFile)) t.sPath = *found;
    t.bLoaded = true;
    FILE* f = std::fopen(t.sPath.c_str(), "rb");
    std::size_t got = 0;
    if (f != nullptr) {
        got = std::fread(&t.tHead, 1, kHeadBytes, f);
        if (got == kHeadBytes) got += std::fread(t.atRing, 1, kRingBytes, f);
        std::fclose(f);
    }
    bool valid = bHeadValid(t.tHead);
    for (const OD_TAlmLog& r : t.atRing)
        if (r.nState < kStateCleared || r.nState > kStateReloaded) valid = false;
    if (!valid) {
        std::error_code ec;
        fs::rename(t.sPath, t.sPath + ".bad", ec);
        std::fprintf(stderr,
                     "[HMI] the alarm log %s is damaged; kept aside as %s.bad, the log starts empty\n",
                     t.sPath.c_str(), t.sPath.c_str());
        t.tHead = OD_TAlmLogPtr{};
        std::memset(t.atRing, 0, sizeof t.atRing);
        got = 0;
    }
    for (OD_TAlmLog& r : t.atRing) {
        r.szText[sizeof r.szText - 1] = '\0';
        if (r.nState == kStateActive) r.nState = kStateReloaded;
    }
    if (got < kFileBytes) vReport(bWriteWhole());
}

void vReleaseAlmLog() {
    lg().bLoaded = false;
}

void OD_vAddAlmLog(int source, int group, int number, int logFlag, const char* text) {
    TAlmLog& t = lg();
    if (!t.bLoaded || logFlag == 0) return;
    const int slot = t.tHead.nNext;
    OD_TAlmLog& r = t.atRing[slot];
    r = OD_TAlmLog{};
    r.nState = kStateActive;
    r.nSource = source == 0 ? kSourceNC : source == 1 ? kSourcePLC : kSourceOther;
    r.nCode = group * 100 + number;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    r.nYear = tm.tm_year + 1900;
    r.ucMonth = static_cast<std::uint8_t>(tm.tm_mon + 1);
    r.ucDay = static_cast<std::uint8_t>(tm.tm_mday);
    r.ucHour = static_cast<std::uint8_t>(tm.tm_hour);
    r.ucMinute = static_cast<std::uint8_t>(tm.tm_min);
    r.ucSecond = static_cast<std::uint8_t>(tm.tm_sec);
    MAP_Text::vStore(r.szText, sizeof r.szText, text);
    t.tHead.nNext = (t.tHead.nNext + 1) % OD_kAlmLogSlots;
    if (++t.tHead.nCount >= OD_kAlmLogSlots) {
        t.tHead.nCount = OD_kAlmLogMax;
        t.tHead.nOldest = (t.tHead.nOldest + 1) % OD_kAlmLogSlots;
    }
    OD_vWriteAlmLog(slot);
}

void OD_vClearAlmLogEntry(int group, int number, int logFlag) {
    TAlmLog& t = lg();
    if (!t.bLoaded || logFlag == 0) return;
    for (int k = 0; k < OD_kAlmLogSlots; ++k) {
        OD_TAlmLog& r = t.atRing[k];
        if (r.nState == kStateActive && r.nCode == group * 100 + number) {
            r.nState = kStateCleared;
            OD_vWriteAlmLog(k);
        }
    }
}

void vSetAlmChanged() {
    lg().nChanged = 1;
}

} // namespace OD

using namespace OD;

extern "C" {

OD_TAlmLog* OD_tpGetAlmLog() {
    return lg().bLoaded ? lg().atRing : nullptr;
}

OD_TAlmLogPtr* OD_tpGetAlmLogPtr() {
    return lg().bLoaded ? &lg().tHead : nullptr;
}

int OD_nIsAlmChange() {
    return lg().nChanged;
}

void OD_vClearAlmChange() {
    lg().nChanged = 0;
}

void OD_vClearAlmLog() {
    TAlmLog& t = lg();
    if (!t.bLoaded) return;
    t.tHead = OD_TAlmLogPtr{};
    std::memset(t.atRing, 0, sizeof t.atRing);
    // The whole file: written in place, only slot 0 would be blank and the cleared records would come
    // back into the ring at the next start.
    if (!t.sPath.empty()) vReport(bWriteWhole());
}

} // extern "C"
