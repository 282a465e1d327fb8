// The map files: the parameter map file (<model>.q2p), the backup map file (<model>.q2b), the legacy files
// of the older release (.qvp, .qvb), the legacy layout of the card's battery-backed RAM and the M-code lists
// m.dat and mcvt.dat.
//
// How this code keeps data safe:
//   - Every file is read whole into a staging buffer first; only regions that the file holds completely are
//     applied to the map. A short file therefore never tears a double or a string, never reads past its end,
//     and leaves the rest of the map as it was; it is reported (message and map-file failure bit).
//   - Every whole file is written through a temporary file, synced and renamed (MAP_MapFileIo.h), so a crash
//     leaves the old file. A missing parameter file is written complete at once with its defaults.
//   - A record is rewritten in place only into an existing file of full length; a missing or short file is
//     written whole instead, so the record is never lost and no hole is punched into the file.
//   - Record requests are checked against their map kind; a bad one is refused with 0 and writes nothing.
//   - Every write holds the folder's lock from reading the map to the last byte (MAP_FileIo::CFolderLock),
//     so a record rewritten by one process is never undone by a whole file another packed before it;
//     reads hold it shared. A whole write killed half-way leaves a temporary file; the next load of the
//     parameter file removes such files (under the lock, so none of a write in progress).
//   - Only regular files are map files: a folder or FIFO of a map file's name is passed over when
//     listing, and never opened blocking.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DiskAid.h"
#include "MAP_CMapMnger.h"
#include "MAP_MapFileIo.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "qv/rt/hardware.h"

using namespace MAP_Layout;
using MAP_FileIo::CFolderLock;
using MAP_FileIo::EPatch;
using MAP_FileIo::ERead;
using ELock = MAP_FileIo::CFolderLock::EMode;

namespace {

// ---------------------------------------------------------------------------------------------------------
// File layouts

// One region of a map file: its offset in the file, its byte in the map, its size, and for string regions
// the capacity of one string (0 for binary regions).
struct TFileRegion {
    std::size_t nFile;
    std::size_t nMap;
    std::size_t nSize;
    std::size_t nField;
};

constexpr std::size_t kParamHeaderBytes = 10;
constexpr char kParamHeader[] = "QV2.0";

constexpr TFileRegion kParamRegions[] = {
    {10, kbKind0, 48000, 0},
    {48010, kbKind1, 12000, 0},
    {60010, kbKind2, 240000, 0},
    {300010, kbKind3, 48000, 0},
    {348010, kbKind4, 48000, 0},
    {396010, kbKind5, 128000, 0},
    {524010, kbAxisName, 960, kAxisNameCap},
    {524970, kbMachName, 30, kMachNameCap},
    {525000, kbSeqProg, 6000, kProgNameCap},
    {531000, kbAlmBlk, 600, kAlmBlkCap},
    {531600, kbNCPath, 1200, kNCPathCap},
    {532800, kbMainProg, 600, kProgNameCap},
    {533400, kbSubProg, 600, kProgNameCap},
    {534000, kbMDIProg, 600, kProgNameCap},
};
constexpr int kParamRegionCount = 14;
constexpr std::size_t kParamFileBytes = 534600;

constexpr TFileRegion kBackupRegions[] = {
    {0, kbBakKind6, 24000, 0},
    {24000, kbBakKind7, 12000, 0},
    {36000, offsetof(MAP_TBData, ulT), 2048, 0},
    {38048, offsetof(MAP_TBData, ulC), 2048, 0},
    {40096, offsetof(MAP_TBData, ulRKeep), 4096, 0},
    {44192, offsetof(MAP_TBData, ulD), 16384, 0},
    {60576, kbBakEvent, 1200, 0},
    {61776, bBakText600(0), 600, 0},
    {62376, bBakText600(1), 600, 0},
    {62976, bBakText600(2), 600, 0},
    {63576, bBakText600(3), 600, 0},
    {64176, kbBakText, 6000, 0},
};
constexpr int kBackupRegionCount = 12;
constexpr int kBackupPeriodicCount = 6; // kind 6, kind 7, T, C, keep relays, D
constexpr std::size_t kBackupPeriodicBytes = 60576;
// The plain build keeps the older, shorter file: the periodic part only.
constexpr int kBackupFileRegions = MAP_bPlainBuild ? kBackupPeriodicCount : kBackupRegionCount;
constexpr std::size_t kBackupFileBytes = MAP_bPlainBuild ? kBackupPeriodicBytes : 70176;

constexpr bool bContiguous(const TFileRegion* r, int n, std::size_t first, std::size_t end) {
    std::size_t at = first;
    for (int i = 0; i < n; ++i) {
        if (r[i].nFile != at) return false;
        at += r[i].nSize;
    }
    return at == end;
}
static_assert(sizeof(kParamRegions) / sizeof(kParamRegions[0]) == kParamRegionCount);
static_assert(sizeof(kBackupRegions) / sizeof(kBackupRegions[0]) == kBackupRegionCount);
static_assert(bContiguous(kParamRegions, kParamRegionCount, kParamHeaderBytes, kParamFileBytes));
static_assert(bContiguous(kBackupRegions, kBackupRegionCount, 0, 70176));
static_assert(bContiguous(kBackupRegions, kBackupPeriodicCount, 0, kBackupPeriodicBytes));

// File offset of a double record: kinds 0-5 in the parameter file, kinds 6-7 in the backup file. The
// regions of the double kinds lie in the map where the kind table of MapLayout.h puts them.
constexpr std::size_t nRecordFileOffset(int kind, int first, int element) {
    const TFileRegion& r = kind <= 5 ? kParamRegions[kind] : kBackupRegions[kind - 6];
    return r.nFile + 8 * static_cast<std::size_t>(kKind[kind].nStride * first + element);
}
constexpr bool bKindsMatchRegions() {
    for (int k = 0; k < kKindDoubleCount; ++k) {
        const TFileRegion& r = k <= 5 ? kParamRegions[k] : kBackupRegions[k - 6];
        if (r.nMap != 8 * static_cast<std::size_t>(kKind[k].nBase)) return false;
        if (r.nSize != 8 * static_cast<std::size_t>(kKind[k].nStride * kKind[k].nFirstCount)) return false;
    }
    return true;
}
static_assert(bKindsMatchRegions());
static_assert(nRecordFileOffset(0, 1, 5) == 16050);
static_assert(nRecordFileOffset(5, 31, 499) == 524002);
constexpr std::size_t kAxisNameFileOffset = 524010;
constexpr std::size_t kMachNameFileOffset = 524970;

// Legacy parameter file (.qvp): kinds 0-3 for four paths, then kind 5, no header.
constexpr std::size_t kLegacyParamBytes = 592000;
constexpr std::size_t kLegacyKind0 = 0;      // 4 x 2000 doubles
constexpr std::size_t kLegacyKind1 = 64000;  // 4 x 500
constexpr std::size_t kLegacyKind2 = 80000;  // 4 x 10000
constexpr std::size_t kLegacyKind3 = 400000; // 4 x 2000
constexpr std::size_t kLegacyKind5 = 464000; // 32 x 500
static_assert(kLegacyKind5 + 128000 == kLegacyParamBytes);

// Legacy backup file (.qvb).
constexpr std::size_t kLegacyBackupBytes = 80576;
constexpr std::size_t kLegacyBakKind6 = 0;     // 4 x 8000 bytes
constexpr std::size_t kLegacyBakKind7 = 32000; // 4 x 4000 bytes
constexpr std::size_t kLegacyBakT = 56000;     // after 8000 bytes not carried over
constexpr std::size_t kLegacyBakC = 58048;
constexpr std::size_t kLegacyBakR = 60096;
constexpr std::size_t kLegacyBakD = 64192;
static_assert(kLegacyBakD + 16384 == kLegacyBackupBytes);

// The volatile parts of the system map, cleared at every load of the parameter map file.
constexpr std::size_t kVolatileSignalsEnd = kbKind0;     // X, Y, G, F, R0-R1023
constexpr std::size_t kVolatileRuntimeFirst = kbPathRun; // path runtime .. shell exchange area
constexpr std::size_t kVolatileRuntimeEnd = kbStop;

constexpr const char* kSystemFolder = "System";        // written with this spelling, found in any case
constexpr const char* kMapFileExts[] = {"q2p", "q2b"}; // whole writes of these leave temporaries behind
constexpr const char* kDefaultParamName = "ZDefault.q2p";

// A map-file write request element is stored as element + 1 (see MAP_bServeWriteRequest); both doubles are
// written as an integer + 0.000001, so a small addition before truncating reads them back exactly.
constexpr double kRequestRound = 0.00001;

// ---------------------------------------------------------------------------------------------------------
// Helpers

unsigned char* pbBytes(MAP_TData* p) {
    return reinterpret_cast<unsigned char*>(p);
}
unsigned char* pbBytes(MAP_TBData* p) {
    return reinterpret_cast<unsigned char*>(p);
}

void vPack(const TFileRegion* r, int n, const unsigned char* pMap, unsigned char* pFile) {
    for (int i = 0; i < n; ++i)
        std::memcpy(pFile + r[i].nFile, pMap + r[i].nMap, r[i].nSize);
}

// Applies the regions that the first nGot bytes of the file hold completely; a region torn by the end of
// the file and every region after it keep their map contents. String fields are terminated, so a damaged
// file never leaves a string without its NUL. Returns the number of regions applied.
int nUnpack(const TFileRegion* r, int n, const unsigned char* pFile, std::size_t nGot, unsigned char* pMap) {
    int applied = 0;
    for (int i = 0; i < n; ++i) {
        if (r[i].nFile + r[i].nSize > nGot) break;
        unsigned char* dst = pMap + r[i].nMap;
        std::memcpy(dst, pFile + r[i].nFile, r[i].nSize);
        if (r[i].nField != 0) {
            for (std::size_t at = 0; at < r[i].nSize; at += r[i].nField) {
                char* field = reinterpret_cast<char*>(dst + at);
                if (std::memchr(field, 0, r[i].nField) == nullptr)
                    field[MAP_Text::nFitUtf8(field, r[i].nField - 1)] = '\0';
            }
        }
        ++applied;
    }
    return applied;
}

void vClear(const TFileRegion* r, int n, unsigned char* pMap) {
    for (int i = 0; i < n; ++i)
        std::memset(pMap + r[i].nMap, 0, r[i].nSize);
}

// The string in a fixed region (which may lack its NUL).
std::string sField(const char* p, std::size_t nCap) {
    return std::string(p, strnlen(p, nCap));
}

double dAt(const unsigned char* p, std::size_t byte) {
    double d;
    std::memcpy(&d, p + byte, sizeof d);
    return d;
}

// The existing entry of that name in the folder, found in any case (its exact spelling first); "" if none.
std::string sFindNoCase(const std::string& sFolder, const std::string& sName) {
    const std::optional<std::string> found = FL_bFindFileNoCase(sFolder, sName);
    return found ? *found : std::string();
}

// The System folder under the root, found in any case; created as "System" when there is none.
std::string sSystemFolder(const std::string& sRoot, bool bCreate) {
    std::string found = sFindNoCase(sRoot, kSystemFolder);
    if (!found.empty() && MAP_FileIo::bIsFolder(found)) return found.back() == '/' ? found : found + '/';
    const std::string path = sRoot + kSystemFolder;
    if (bCreate)
        ::mkdir(path.c_str(), 0755); // an existing folder is fine; a failure shows at the first write
    return path + '/';
}

// The first name, in the library's case-insensitive order, of the regular files (or links to them) with
// that extension in the folder: a folder or FIFO of such a name is no map file.
std::string sFirstFile(const std::string& sFolder, const char* pszExt) {
    const std::string pattern = sFolder + "*." + pszExt;
    char** list = nullptr;
    const int n = FL_nGetFileList(pattern.c_str(), &list, 1);
    std::string first;
    if (n > 0 && list != nullptr) {
        FL_vSortFileName();
        for (int i = 0; i < n && first.empty(); ++i)
            if (MAP_FileIo::bIsFile(sFolder + list[i])) first = list[i];
    }
    FL_vReleaseFileList();
    return first;
}

// Reads a map file with the folder's lock held shared.
ERead eReadMapFile(const std::string& sPath, std::vector<unsigned char>& file, std::size_t& nGot) {
    const CFolderLock lock(MAP_FileIo::sLockFolderOf(sPath), ELock::kShared);
    return MAP_FileIo::eReadFile(sPath, file.data(), file.size(), nGot);
}

// The name with the characters after its last '.' replaced by the extension (appended when it has none).
std::string sWithExtension(const std::string& sPath, const char* pszExt) {
    const std::string folder = MAP_FileIo::sFolderOf(sPath);
    std::string name = MAP_FileIo::sNameOf(sPath);
    const std::size_t dot = name.rfind('.');
    name = (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + pszExt;
    return folder + name;
}

// An existing file of that path, found in any case; "" when there is none.
std::string sExisting(const std::string& sPath) {
    if (MAP_FileIo::bIsFile(sPath)) return sPath;
    const std::string folder = MAP_FileIo::sFolderOf(sPath);
    const std::string found = sFindNoCase(folder, MAP_FileIo::sNameOf(sPath));
    return !found.empty() && MAP_FileIo::bIsFile(found) ? found : std::string();
}

// Integers of an M-code list as the C library reads "%d": optional white space, an optional sign and
// digits; the first thing that is not such a number (or does not fit an int) ends the list.
class CIntReader {
public:
    explicit CIntReader(std::string text) : m_text(std::move(text)) {}
    bool bNext(int& out) {
        while (m_at < m_text.size() && std::strchr(" \t\r\n\v\f", m_text[m_at]) != nullptr)
            ++m_at;
        std::size_t at = m_at;
        bool neg = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-')) neg = m_text[at++] == '-';
        const std::size_t digits = at;
        long long v = 0;
        while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9') {
            v = v * 10 + (m_text[at++] - '0');
            if (v > 2147483648LL) return false;
        }
        if (at == digits) return false;
        if (neg) v = -v;
        if (v > 2147483647LL) return false;
        out = static_cast<int>(v);
        m_at = at;
        return true;
    }

private:
    std::string m_text;
    std::size_t m_at = 0;
};

// Reads a small text file whole ("" when it cannot be read); false when there is no such file.
bool bReadText(const std::string& sPath, std::string& out) {
    constexpr std::size_t kMax = 1 << 20;
    std::vector<char> buf(kMax);
    std::size_t got = 0;
    if (MAP_FileIo::eReadFile(sPath, buf.data(), kMax, got) != ERead::kOk) return false;
    out.assign(buf.data(), got);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Paths

bool MAP_CMapMnger::MAP_bCardRam() const {
    return bCardRamInUse(*m_tpMap);
}

std::string MAP_CMapMnger::MAP_sParamPath() const {
    return sField(m_tpMap->szMapFile, kMapFileCap);
}

bool MAP_CMapMnger::MAP_bParamFileExists() const {
    const std::string path = MAP_sParamPath();
    return !path.empty() && !sExisting(path).empty();
}

std::string MAP_CMapMnger::MAP_sBackupPath() const {
    // The rule works on the file name only: a folder of the root may hold a 'p' as well.
    const std::string path = MAP_sParamPath();
    const std::string folder = MAP_FileIo::sFolderOf(path);
    const std::string name = MAP_FileIo::sNameOf(path);
    std::size_t p = name.rfind('p');
    if (p == std::string::npos && !MAP_bPlainBuild) p = name.rfind('P');
    if (p == std::string::npos) return std::string();
    return folder + name.substr(0, p) + "b";
}

std::string MAP_CMapMnger::MAP_sBackupWritePath() const {
    const std::string path = MAP_sBackupPath();
    if (path.empty()) return path;
    const std::string existing = sExisting(path);
    return existing.empty() ? path : existing;
}

// ---------------------------------------------------------------------------------------------------------
// Parameter map file

unsigned char MAP_CMapMnger::MAP_bReadSMapFile() {
    MAP_TData& map = *m_tpMap;
    const std::string root = FL_sInstallRoot();
    if (root.empty() || root.size() >= kSysRootCap) {
        MAP_vShowMessage(200, false);
        return 0;
    }
    MAP_Text::vStore(map.szSysRoot, kSysRootCap, root.c_str());
    const std::string folder = sSystemFolder(root, true);
    {
        const CFolderLock lock(folder, ELock::kExclusive);
        if (lock.bHeld()) MAP_FileIo::nRemoveStaleTemporaries(folder, kMapFileExts, 2);
    }

    std::string name = sFirstFile(folder, "q2p");
    if (name.empty()) {
        const std::string legacy = sFirstFile(folder, "qvp");
        if (!legacy.empty()) {
            const std::string target = sWithExtension(folder + legacy, "q2p");
            if (target.size() >= kMapFileCap || !MAP_bConvertMapFile((folder + legacy).c_str(), m_tpMap)) {
                m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
                MAP_vShowMessage(200, false);
                return 0;
            }
            MAP_Text::vStore(map.szMapFile, kMapFileCap, target.c_str());
            MAP_vWriteSMapFile();
            MAP_vSetAxisInfo();
            return 1; // the volatile regions are left as they are on this road
        }
        name = kDefaultParamName;
    }

    const std::string path = folder + name;
    if (path.size() >= kMapFileCap) {
        MAP_vShowMessage(200, false);
        return 0;
    }
    MAP_Text::vStore(map.szMapFile, kMapFileCap, path.c_str());

    std::vector<unsigned char> file(kParamFileBytes);
    std::size_t got = 0;
    bool bShort = false;
    switch (eReadMapFile(path, file, got)) {
    case ERead::kFailed:
        MAP_vShowMessage(200, false);
        return 0;
    case ERead::kOk:
        // A short file is accepted, as an older writer may have left it, but never silently: the regions
        // it lacks keep what the map held, and the next whole write completes the file.
        nUnpack(kParamRegions, kParamRegionCount, file.data(), got, pbBytes(m_tpMap));
        bShort = got < kParamFileBytes;
        break;
    case ERead::kMissing:
        vClear(kParamRegions, kParamRegionCount, pbBytes(m_tpMap));
        rdSys(map, nKeyboardType(0)) = kDefaultKeyboardType;
        rdSys(map, kdIpoPeriod) = kDefaultIpoPeriod;
        rdSys(map, kdPosPeriod) = kDefaultPosPeriod;
        // Written complete at once: a file left empty by a crash would be accepted at the next start. That
        // the file "is generated" is said only once it is.
        MAP_vShowMessage(MAP_bSaveSMapFile() ? 201 : 206, false);
        break;
    }

    std::memset(pbBytes(m_tpMap), 0, kVolatileSignalsEnd);
    std::memset(pbBytes(m_tpMap) + kVolatileRuntimeFirst, 0, kVolatileRuntimeEnd - kVolatileRuntimeFirst);
    if (bShort) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite); // after the clear: the bit lives in F
        MAP_vShowMessage(200, false);
    }
    MAP_vSetAxisInfo();
    return 1;
}

bool MAP_CMapMnger::MAP_bWriteSMapImage() {
    const std::string path = MAP_sParamPath();
    if (path.empty()) return false;
    std::vector<unsigned char> file(kParamFileBytes, 0);
    std::memcpy(file.data(), kParamHeader, sizeof kParamHeader - 1);
    vPack(kParamRegions, kParamRegionCount, pbBytes(m_tpMap), file.data());
    return MAP_FileIo::bReplaceFile(path, file.data(), file.size());
}

bool MAP_CMapMnger::MAP_bSaveSMapFile() {
    const CFolderLock lock(MAP_FileIo::sLockFolderOf(MAP_sParamPath()), ELock::kExclusive);
    return MAP_bWriteSMapImage();
}

void MAP_CMapMnger::MAP_vWriteSMapFile() {
    if (!MAP_bSaveSMapFile()) MAP_vShowMessage(206, false);
}

MAP_CMapMnger::EParamLoad MAP_CMapMnger::MAP_eLoadSMapFileAt(const char* pszPath) {
    const std::string path = pszPath != nullptr ? pszPath : "";
    if (path.empty() || MAP_FileIo::bIsFolder(path)) return EParamLoad::kFailed;
    std::vector<unsigned char> file(kParamFileBytes);
    std::size_t got = 0;
    EParamLoad result = EParamLoad::kRead;
    switch (eReadMapFile(path, file, got)) {
    case ERead::kFailed:
        return EParamLoad::kFailed;
    case ERead::kOk:
        // A file of another layout is no parameter file of this one: taking its bytes would fill the
        // machine's parameters with another format's data. A file too short to hold the mark is read as the
        // short file it is.
        if (got >= kParamHeaderBytes && std::memcmp(file.data(), kParamHeader, sizeof kParamHeader) != 0)
            return EParamLoad::kOtherMark;
        nUnpack(kParamRegions, kParamRegionCount, file.data(), got, pbBytes(m_tpMap));
        if (got < kParamFileBytes) result = EParamLoad::kShort;
        break;
    case ERead::kMissing:
        vClear(kParamRegions, kParamRegionCount, pbBytes(m_tpMap));
        result = MAP_bStoreSMapFileAt(path.c_str()) ? EParamLoad::kCreated : EParamLoad::kCreateFailed;
        break;
    }
    std::memset(pbBytes(m_tpMap), 0, kVolatileSignalsEnd);
    std::memset(pbBytes(m_tpMap) + kVolatileRuntimeFirst, 0, kVolatileRuntimeEnd - kVolatileRuntimeFirst);
    MAP_vSetAxisInfo();
    return result;
}

bool MAP_CMapMnger::MAP_bStoreSMapFileAt(const char* pszPath) {
    const std::string path = pszPath != nullptr ? pszPath : "";
    if (path.empty()) return false;
    const CFolderLock lock(MAP_FileIo::sLockFolderOf(path), ELock::kExclusive);
    std::vector<unsigned char> file(kParamFileBytes, 0);
    std::memcpy(file.data(), kParamHeader, sizeof kParamHeader - 1);
    vPack(kParamRegions, kParamRegionCount, pbBytes(m_tpMap), file.data());
    return MAP_FileIo::bReplaceFile(path, file.data(), file.size());
}

unsigned char MAP_CMapMnger::MAP_bConvertMapFile(const char* pszPath, MAP_TData* tpMap) {
    if (pszPath == nullptr || tpMap == nullptr) return 0;
    // The whole legacy image is needed: a conversion becomes the machine's parameter file for good, so a
    // short legacy file converts nothing (the map keeps its contents).
    std::vector<unsigned char> legacy(kLegacyParamBytes);
    std::size_t got = 0;
    if (MAP_FileIo::eReadFile(pszPath, legacy.data(), legacy.size(), got) != ERead::kOk ||
        got < kLegacyParamBytes)
        return 0;

    // Converted into a cleared staging map; every source is read from the legacy image, never from the
    // map being filled (several targets of the moves are sources of later moves, or cleared before them).
    auto stage = std::make_unique<MAP_TData>();
    std::memset(stage.get(), 0, sizeof(MAP_TData));
    MAP_TData& t = *stage;
    const unsigned char* L = legacy.data();
    auto L2 = [&](int e) { return dAt(L, kLegacyKind2 + 8 * static_cast<std::size_t>(e)); };
    auto L3 = [&](int e) { return dAt(L, kLegacyKind3 + 8 * static_cast<std::size_t>(e)); };
    auto L5 = [&](int axis, int e) {
        return dAt(L, kLegacyKind5 + 8 * static_cast<std::size_t>(500 * axis + e));
    };
    auto T2 = [&](int e) -> double& { return rdSys(t, nKind2(0, e)); };
    auto T3 = [&](int e) -> double& { return rdSys(t, nKind3(0, e)); };
    auto T5 = [&](int axis, int e) -> double& { return rdSys(t, nKind5(axis, e)); };

    std::memcpy(t.dKind0[0], L + kLegacyKind0, sizeof t.dKind0[0]);
    std::memcpy(t.dKind1[0], L + kLegacyKind1, sizeof t.dKind1[0]);
    std::memcpy(t.dKind2[0], L + kLegacyKind2, sizeof t.dKind2[0]);
    std::memcpy(t.dKind3[0], L + kLegacyKind3, sizeof t.dKind3[0]);
    std::memcpy(t.dKind5, L + kLegacyKind5, sizeof t.dKind5);

    T2(2870) = L2(2889);
    T2(2871) = L2(2890);
    for (int e = 728; e <= 732; ++e)
        T2(e) = e == 729 ? 1.0 : 0.0;
    T2(2889) = 0.0;
    T2(2890) = 0.0;
    for (int i = 0; i < 4; ++i)
        T2(4539 + i) = L2(3539 + i);
    for (int e = 3555; e <= 3595; ++e)
        T2(e) = 0.0;
    T2(4561) = L2(3555);
    T2(4577) = L2(3556);
    T2(4569) = L2(3557);
    T2(4579) = L2(3565);
    T2(4623) = L2(3595);
    T3(1410) = L3(3);
    T3(51) = L5(0, 0); // the position period
    T3(55) = L3(51);
    T3(54) = L3(52);
    T3(3) = 0.0;
    T3(52) = 0.0;
    for (int i = 0; i <= 743 - 645; ++i) {
        T3(1710 + i) = L3(645 + i);
        T3(645 + i) = 0.0;
    }
    for (int i = 0; i <= 793 - 770; ++i) {
        T3(1610 + i) = L3(770 + i);
        T3(770 + i) = 0.0;
    }
    T5(0, 0) = 0.0;
    for (int axis = 0; axis < kAxes; ++axis) {
        T5(axis, 178) = L5(axis, 175);
        T5(axis, 175) = 0.0;
    }

    for (const TFileRegion& r : kParamRegions)
        std::memcpy(pbBytes(tpMap) + r.nMap, pbBytes(&t) + r.nMap, r.nSize);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Backup map file and card RAM

unsigned char MAP_CMapMnger::MAP_bReadBMapFile() {
    if (m_tpBMap == nullptr) {
        MAP_vShowMessage(205, false);
        return 0;
    }
    if (MAP_bCardRam()) return MAP_bCheckCardRam();

    const std::string name = MAP_sBackupPath();
    if (name.empty()) {
        MAP_vShowMessage(205, false);
        return 0;
    }
    const std::string path = sExisting(name);
    if (path.empty()) {
        const std::string legacy = sExisting(sWithExtension(MAP_sParamPath(), "qvb"));
        if (!legacy.empty()) {
            if (!MAP_bConvertBMapFile(legacy.c_str(), m_tpBMap)) {
                m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
                MAP_vShowMessage(205, false);
                return 0;
            }
        } else {
            vClear(kBackupRegions, kBackupRegionCount, pbBytes(m_tpBMap));
        }
        MAP_vWriteBMapFile();
        return 1;
    }

    std::vector<unsigned char> file(kBackupFileBytes);
    std::size_t got = 0;
    if (eReadMapFile(path, file, got) != ERead::kOk) {
        MAP_vShowMessage(205, false);
        return 0;
    }
    nUnpack(kBackupRegions, kBackupFileRegions, file.data(), got, pbBytes(m_tpBMap));
    if (got < kBackupFileBytes) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
        MAP_vShowMessage(205, false);
    }
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bCheckCardRam() {
    // The card RAM is reached at its physical address for the whole legacy length: the legacy layout is
    // longer than the backup map.
    const std::uint64_t address = m_tpMap->ulCardBackupRam;
    auto* ram = static_cast<unsigned char*>(qv::rt::mapPhysical(address, kLegacyCardBytes));
    if (ram == nullptr) {
        MAP_vShowMessage(205, false);
        return 0;
    }
    std::vector<unsigned char> copy(ram, ram + kLegacyCardBytes);
    char* mark = reinterpret_cast<char*>(ram + kbBakVersion);
    if (std::memcmp(copy.data() + kbLegacySignature, kLegacySignature, kLegacySignatureLen) == 0) {
        std::memset(ram, 0, kLegacyCardBytes);
        for (const TLegacyMove& m : kLegacyMoves)
            std::memcpy(ram + m.bTo, copy.data() + m.bFrom, m.nBytes);
        MAP_Text::vStore(mark, kBakVersionCap, kVersionMarkLegacy);
    } else {
        const std::string current = sField(mark, kBakVersionCap);
        if (current != kVersionMark && current != kVersionMarkLegacy) {
            MAP_vShowMessage(209, true);
            vClear(kBackupRegions, kBackupRegionCount, ram);
            std::memset(mark, 0, kBakVersionCap);
            MAP_Text::vStore(mark, kBakVersionCap, kVersionMark);
        }
    }
    qv::rt::unmapPhysical(ram, kLegacyCardBytes);
    return 1;
}

bool MAP_CMapMnger::MAP_bWriteBMapImage() {
    if (m_tpBMap == nullptr) return false;
    const std::string path = MAP_sBackupWritePath();
    if (path.empty()) return false;
    std::vector<unsigned char> file(kBackupFileBytes, 0);
    vPack(kBackupRegions, kBackupFileRegions, pbBytes(m_tpBMap), file.data());
    return MAP_FileIo::bReplaceFile(path, file.data(), file.size());
}

void MAP_CMapMnger::MAP_vWriteBMapFile() {
    bool bOk;
    {
        const CFolderLock lock(MAP_FileIo::sLockFolderOf(MAP_sBackupWritePath()), ELock::kExclusive);
        bOk = MAP_bWriteBMapImage();
    }
    if (!bOk) MAP_vShowMessage(207, false);
}

void MAP_CMapMnger::MAP_vWriteAllMapFile() {
    MAP_vWriteSMapFile();
    MAP_vWriteBMapFile();
}

unsigned char MAP_CMapMnger::MAP_bUpdateBMapFile() {
    if (m_tpBMap == nullptr) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
        return 0;
    }
    if (MAP_bCardRam()) return 1;
    if (!MAP_bParamFileExists()) return 1;
    const std::string path = MAP_sBackupWritePath();
    bool bOk = !path.empty();
    if (bOk) {
        const CFolderLock lock(MAP_FileIo::sLockFolderOf(path), ELock::kExclusive);
        // The periodic part comes from the map; the text areas stay as the file holds them (they are saved
        // with the whole file), or come from the map when the file lacks them.
        std::vector<unsigned char> file(kBackupFileBytes, 0);
        std::size_t got = 0;
        if (MAP_FileIo::eReadFile(path, file.data(), file.size(), got) != ERead::kOk ||
            got < kBackupFileBytes)
            vPack(kBackupRegions, kBackupFileRegions, pbBytes(m_tpBMap), file.data());
        vPack(kBackupRegions, kBackupPeriodicCount, pbBytes(m_tpBMap), file.data());
        bOk = MAP_FileIo::bReplaceFile(path, file.data(), file.size());
    }
    if (!bOk) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
        return 0;
    }
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bConvertBMapFile(const char* pszPath, MAP_TBData* tpBMap) {
    if (pszPath == nullptr || tpBMap == nullptr) return 0;
    std::vector<unsigned char> legacy(kLegacyBackupBytes);
    std::size_t got = 0;
    if (MAP_FileIo::eReadFile(pszPath, legacy.data(), legacy.size(), got) != ERead::kOk ||
        got < kLegacyBackupBytes)
        return 0;
    auto stage = std::make_unique<MAP_TBData>();
    std::memset(stage.get(), 0, sizeof(MAP_TBData));
    MAP_TBData& t = *stage;
    const unsigned char* L = legacy.data();
    std::memcpy(t.ulT, L + kLegacyBakT, sizeof t.ulT);
    std::memcpy(t.ulC, L + kLegacyBakC, sizeof t.ulC);
    std::memcpy(t.ulRKeep, L + kLegacyBakR, sizeof t.ulRKeep);
    std::memcpy(t.ulD, L + kLegacyBakD, sizeof t.ulD);
    std::memcpy(t.dKind6[0], L + kLegacyBakKind6, sizeof t.dKind6[0]);
    std::memcpy(t.dKind7[0], L + kLegacyBakKind7, sizeof t.dKind7[0]);
    std::memcpy(t.dKind7[2], L + kLegacyBakKind7 + 12000, sizeof t.dKind7[2]);
    for (const TFileRegion& r : kBackupRegions)
        std::memcpy(pbBytes(tpBMap) + r.nMap, pbBytes(&t) + r.nMap, r.nSize);
    return 1;
}

void MAP_CMapMnger::MAP_vReadBMapFileToBackup() {
    const bool bEmergency = MAP_Atomic::bTestBit(rulSysWord(*m_tpMap, kwEStop), kEStopBit);
    if (!bEmergency) {
        MAP_vShowMessage(203, true);
        return;
    }
    if (!MAP_bCardRam() || m_tpBMap == nullptr) {
        MAP_vShowMessage(204, false);
        return;
    }
    const std::string name = MAP_sBackupPath();
    const std::string path = name.empty() ? name : sExisting(name);
    if (path.empty()) {
        MAP_vShowMessage(202, false);
        return;
    }
    // All or nothing: a restore of the card from a file that lacks part of the six blocks would leave the
    // card in a state that is neither the old nor the saved one.
    std::vector<unsigned char> file(kBackupPeriodicBytes);
    std::size_t got = 0;
    if (eReadMapFile(path, file, got) != ERead::kOk || got < kBackupPeriodicBytes) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
        MAP_vShowMessage(205, false);
        return;
    }
    nUnpack(kBackupRegions, kBackupPeriodicCount, file.data(), got, pbBytes(m_tpBMap));
    std::memset(m_tpBMap->szVersion, 0, kBakVersionCap);
    MAP_Text::vStore(m_tpBMap->szVersion, kBakVersionCap, kVersionMark);
    MAP_vShowMessage(208, true);
}

// ---------------------------------------------------------------------------------------------------------
// Records in place

unsigned char MAP_CMapMnger::MAP_bPatchRecord(bool bBackup, std::size_t nOffset, const void* pData,
                                              std::size_t nSize) {
    // Only an installation with a parameter map file keeps records in files.
    if (!MAP_bParamFileExists()) return 1;
    const std::string path = bBackup ? MAP_sBackupWritePath() : sExisting(MAP_sParamPath());
    // Held across the fallback to a whole write too; the file is opened only once the lock is held, so a
    // whole write that renamed a new file in meanwhile is written into, not the old one.
    const CFolderLock lock(MAP_FileIo::sLockFolderOf(path.empty() ? MAP_sParamPath() : path),
                           ELock::kExclusive);
    EPatch result = path.empty() ? EPatch::kFailed
                                 : MAP_FileIo::ePatchFile(path, nOffset, pData, nSize,
                                                          bBackup ? kBackupFileBytes : kParamFileBytes);
    if (result == EPatch::kIncomplete) {
        // A missing or short file is written whole: it then holds this record and is complete again.
        result = (bBackup ? MAP_bWriteBMapImage() : MAP_bWriteSMapImage()) ? EPatch::kOk : EPatch::kFailed;
    }
    if (result != EPatch::kOk) {
        m_cpError->MAP_vSetError(MAP_CError::kMapFileWrite);
        return 0;
    }
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bWriteOneMapFile(int nKind) {
    if (nKind != kKindMachName) return 1;
    char name[kMachNameCap];
    std::memcpy(name, m_tpMap->szMachName, sizeof name);
    return MAP_bPatchRecord(false, kMachNameFileOffset, name, sizeof name);
}

unsigned char MAP_CMapMnger::MAP_bWriteOneMapFile(int nKind, int nIndex) {
    if (nKind != kKindAxisName || nIndex < 0 || nIndex >= kAxes) return 0;
    char name[kAxisNameCap];
    std::memcpy(name, m_tpMap->szAxisName[nIndex], sizeof name);
    return MAP_bPatchRecord(false, kAxisNameFileOffset + kAxisNameCap * static_cast<std::size_t>(nIndex),
                            name, sizeof name);
}

unsigned char MAP_CMapMnger::MAP_bWriteRecords(int nKind, int nFirst, int nElement, int nCount) {
    if (!bInKind(nKind, nFirst, nElement)) return 0;
    const int n = nCount == 0 ? 1 : nCount;
    if (n < 0 || n > kKind[nKind].nElements - nElement) return 0; // never past the record's block
    const bool bBackup = kKind[nKind].bBackup;
    if (bBackup) {
        if (m_tpBMap == nullptr) return 0;
        if (MAP_bCardRam()) return 1; // the card keeps them
    }
    const int index = nKindIndex(nKind, nFirst, nElement);
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values[i] = MAP_Atomic::dLoad(bBackup ? rdBak(*m_tpBMap, index + i) : rdSys(*m_tpMap, index + i));
    return MAP_bPatchRecord(bBackup, nRecordFileOffset(nKind, nFirst, nElement), values.data(),
                            values.size() * sizeof(double));
}

#if defined(QV_TABLEKEEPER_PLAIN)
unsigned char MAP_CMapMnger::MAP_bWriteOneMapFile(int nKind, int nFirst, int nElement) {
    return MAP_bWriteRecords(nKind, nFirst, nElement, 1);
}
#else
unsigned char MAP_CMapMnger::MAP_bWriteOneMapFile(int nKind, int nFirst, int nElement, int nCount) {
    return MAP_bWriteRecords(nKind, nFirst, nElement, nCount);
}
#endif

unsigned char MAP_CMapMnger::MAP_bServeWriteRequest() {
    double& dKind = rdSys(*m_tpMap, kdWriteReqKind);
    double& dElement = rdSys(*m_tpMap, kdWriteReqElement);
    const int code = nTrunc(MAP_Atomic::dLoad(dElement) + kRequestRound, -1);
    if (code == 0) return 1; // no request
    const int kind = nTrunc(MAP_Atomic::dLoad(dKind) + kRequestRound, -1);
    unsigned char result = 0;
    if (code > 0) {
        const int element = code - 1;
        if (kind == kKindMachName)
            result = element == 0 ? MAP_bWriteOneMapFile(kind) : 0;
        else if (kind == kKindAxisName)
            result = MAP_bWriteOneMapFile(kind, element);
        else
            result = MAP_bWriteRecords(kind, 0, element, 1);
    }
    MAP_Atomic::vStore(dKind, 0.0);
    MAP_Atomic::vStore(dElement, 0.0);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// M-code lists

void MAP_CMapMnger::MAP_vReadMData() {
    MAP_TData& map = *m_tpMap;
    rdSys(map, kdMCodeList) = kListEnd;
    const std::string root = sField(map.szSysRoot, kSysRootCap);
    std::string text;
    if (root.empty() || !bReadText(sExisting(sSystemFolder(root, false) + "m.dat"), text)) return;
    CIntReader in(std::move(text));
    int n = 0;
    int value = 0;
    while (n < kMCodeMax && in.bNext(value))
        rdSys(map, kdMCodeList + n++) = value;
    rdSys(map, kdMCodeList + n) = kListEnd;
}

void MAP_CMapMnger::MAP_vReadMCvtData() {
    MAP_TData& map = *m_tpMap;
    rdSys(map, kdMCvtTable) = kListEnd;
    const std::string root = sField(map.szSysRoot, kSysRootCap);
    std::string text;
    if (root.empty() || !bReadText(sExisting(sSystemFolder(root, false) + "mcvt.dat"), text)) return;
    CIntReader in(std::move(text));
    int k = 0;
    int from = 0;
    int to = 0;
    while (k < kMCvtPairs && in.bNext(from) && in.bNext(to)) {
        rdSys(map, kdMCvtTable + 2 * k) = from;
        rdSys(map, kdMCvtTable + 2 * k + 1) = to;
        ++k;
    }
    rdSys(map, kdMCvtTable + 2 * k) = kListEnd;
}
