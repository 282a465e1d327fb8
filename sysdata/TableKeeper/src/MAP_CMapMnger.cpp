/*
 * Turns a path, an axis slot, a PLC address or a map kind into a cell of the NC's shared maps, and
 * reads or writes that cell. MAP_Layout finds the cell and MAP_Text handles the strings; single
 * numbers mostly go through MAP_Atomic, because the PLC and the interpolator work on the same
 * memory. The name, line and position of a running block belong together, so those methods hold a
 * lock per path. The backup map is optional and is tested for null before each use. Axis counts
 * and path axes come from a cache that MAP_vSetAxisInfo must fill first.
 */
#include "MAP_CMapMnger.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "la_Compare.h"

namespace L = MAP_Layout;
namespace A = MAP_Atomic;

namespace {

// Paths count from 0. The type is unsigned, so the upper bound is the whole test.
bool okPath(unsigned char ucPath) {
    return ucPath < L::kPaths;
}

// A double holding an unsigned count, truncated; NaN, negative or too large values read as 0.
std::uint32_t toCount(double d) {
    // The test is written as a negation because NaN fails both comparisons and so lands here too.
    // Casting a double outside the 32-bit range would be undefined, hence the check before the
    // cast: 12.9 gives 12, while -1.0 and 4294967296.0 give 0.
    if (!(d >= 0.0 && d < 4294967296.0)) return 0;
    return static_cast<std::uint32_t>(d);
}

// RAII guard of a block lock.
class LockGuard {
public:
    // Holds the lock until the end of the scope, so the early returns and the normal end of a
    // method release it alike.
    explicit LockGuard(MAP_CBlockLock& lock) : m_lock(lock) { m_lock.MAP_vLock(); }
    ~LockGuard() { m_lock.MAP_vUnlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    MAP_CBlockLock& m_lock;
};

// Lets a getter with a bad path still hand back a valid empty string. A null output or a capacity
// of 0 is left alone.
void clearOut(char* pszOut, std::size_t nCap = 1) {
    if (pszOut != nullptr && nCap > 0) pszOut[0] = '\0';
}

} // namespace

// ---- construction -------------------------------------------------------------------------------------

MAP_CMapMnger::MAP_CMapMnger(MAP_TData* tpMap) : m_tpMap(tpMap), m_cpError(new MAP_CError(tpMap)) {
    // The map must exist for as long as this object does: the methods dereference m_tpMap without
    // testing it. The object owns m_cpError but neither of the maps.
    assert(tpMap != nullptr);
    MAP_vCreateLocks();
}

// The same set-up with the backup map known from the start; with the other constructor it is
// handed over through MAP_vSetBMap.
MAP_CMapMnger::MAP_CMapMnger(MAP_TData* tpMap, MAP_TBData* tpBMap)
    : m_tpMap(tpMap), m_tpBMap(tpBMap), m_cpError(new MAP_CError(tpMap)) {
    assert(tpMap != nullptr);
    MAP_vCreateLocks();
}

MAP_CMapMnger::~MAP_CMapMnger() {
    delete m_cpError;
}

// Opens two locks per path, one for AUTO and one for MDI block data, so work on one path does not
// hold up another. The results of MAP_bCreate are not needed: a lock whose semaphore could not be
// opened still keeps the threads of this process apart.
void MAP_CMapMnger::MAP_vCreateLocks() {
    // The plain build's locks are process-local: it never opens the control's named semaphores.
    if (MAP_bPlainBuild) return;
    char name[32];
    for (int i = 0; i < L::kPaths; ++i) {
        // The path number is appended to a fixed stem, giving AUTO_ATOM0, AUTO_ATOM1 and so on.
        // Processes meet on the same semaphore by this name alone, so stem and numbering must stay
        // equal in all of them.
        std::snprintf(name, sizeof name, "%s%d", "AUTO_ATOM", i);
        m_cAutoLock[i].MAP_bCreate(name);
        std::snprintf(name, sizeof name, "%s%d", "MDI_ATOM", i);
        m_cMdiLock[i].MAP_bCreate(name);
    }
}

void MAP_CMapMnger::MAP_vSetBMap(MAP_TBData* tpBMap) {
    m_tpBMap = tpBMap;
}

// ---- strings by path ----------------------------------------------------------------------------------

void MAP_CMapMnger::MAP_vSetNCPath(unsigned char ucPath, const char* pszDir) {
    // A bad path drops the write silently; the caller gets no sign of it.
    if (okPath(ucPath)) MAP_Text::vStore(m_tpMap->szNCPath[ucPath], L::kNCPathCap, pszDir);
}
// This form takes no size, so pszOut must have room for kNCPathCap bytes. The other getters
// without a capacity ask the same of their own region's size.
void MAP_CMapMnger::MAP_vGetNCPath(unsigned char ucPath, char* pszOut) const {
    MAP_vGetNCPath(ucPath, pszOut, L::kNCPathCap);
}
void MAP_CMapMnger::MAP_vGetNCPath(unsigned char ucPath, char* pszOut, std::size_t nCap) const {
    // The output is emptied even for a bad path, so the caller does not go on with text left from
    // an earlier call.
    if (!okPath(ucPath)) return clearOut(pszOut, nCap);
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szNCPath[ucPath], L::kNCPathCap);
}

void MAP_CMapMnger::MAP_vSetMainProg(unsigned char ucPath, const char* pszName) {
    if (okPath(ucPath)) MAP_Text::vStore(m_tpMap->szMainProg[ucPath], L::kProgNameCap, pszName);
}
void MAP_CMapMnger::MAP_vGetMainProg(unsigned char ucPath, char* pszOut) const {
    MAP_vGetMainProg(ucPath, pszOut, L::kProgNameCap);
}
void MAP_CMapMnger::MAP_vGetMainProg(unsigned char ucPath, char* pszOut, std::size_t nCap) const {
    if (!okPath(ucPath)) return clearOut(pszOut, nCap);
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szMainProg[ucPath], L::kProgNameCap);
}

void MAP_CMapMnger::MAP_vSetSubProg(unsigned char ucPath, const char* pszName) {
    if (okPath(ucPath)) MAP_Text::vStore(m_tpMap->szSubProg[ucPath], L::kProgNameCap, pszName);
}
// Returns the name last stored in the region, which MAP_vSetAutoBlkData writes as well as
// MAP_vSetSubProg.
void MAP_CMapMnger::MAP_vGetSubProg(unsigned char ucPath, char* pszOut) const {
    MAP_vGetSubProg(ucPath, pszOut, L::kProgNameCap);
}
void MAP_CMapMnger::MAP_vGetSubProg(unsigned char ucPath, char* pszOut, std::size_t nCap) const {
    if (!okPath(ucPath)) return clearOut(pszOut, nCap);
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szSubProg[ucPath], L::kProgNameCap);
}

// Copies the region as raw bytes, not as one string: no NUL is added and nothing is cut at a
// character boundary. pOut must hold kSeqProgBytes, and a bad path fills that many bytes with
// zeros.
void MAP_CMapMnger::MAP_vGetSeqProg(unsigned char ucPath, char* pOut) const {
    if (pOut == nullptr) return;
    if (!okPath(ucPath)) {
        std::memset(pOut, 0, L::kSeqProgBytes);
        return;
    }
    std::memcpy(pOut, m_tpMap->szSeqProg[ucPath], L::kSeqProgBytes);
}

void MAP_CMapMnger::MAP_vGetSysPath(char* pszOut) const {
    MAP_vGetSysPath(pszOut, L::kSysRootCap);
}
void MAP_CMapMnger::MAP_vGetSysPath(char* pszOut, std::size_t nCap) const {
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szSysRoot, L::kSysRootCap);
}
void MAP_CMapMnger::MAP_vGetDataPath(char* pszOut) const {
    MAP_vGetDataPath(pszOut, L::kDataPathCap);
}
void MAP_CMapMnger::MAP_vGetDataPath(char* pszOut, std::size_t nCap) const {
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szDataPath, L::kDataPathCap);
}

// ---- current-block data -------------------------------------------------------------------------------

void MAP_CMapMnger::MAP_vSetAutoBlkData(unsigned char ucPath, const char* pszName, std::uint32_t ulLine,
                                        std::int32_t lPos) {
    if (!okPath(ucPath)) return;
    // One lock covers all three writes, so that MAP_vGetAutoBlkData, which takes the same lock,
    // does not pair the name of one block with the line of another. Without a backup map just the
    // name is stored.
    LockGuard guard(m_cAutoLock[ucPath]);
    MAP_Text::vStore(m_tpMap->szSubProg[ucPath], L::kProgNameCap, pszName);
    if (m_tpBMap != nullptr) {
        L::rdBak(*m_tpBMap, L::nAutoBlkLine(ucPath)) = static_cast<double>(ulLine);
        L::rdBak(*m_tpBMap, L::nAutoBlkPos(ucPath)) = static_cast<double>(lPos);
    }
}

void MAP_CMapMnger::MAP_vGetAutoBlkData(unsigned char ucPath, char* pszName, std::uint32_t& ulLine,
                                        std::int32_t& lPos) {
    MAP_vGetAutoBlkData(ucPath, pszName, L::kProgNameCap, ulLine, lPos);
}

void MAP_CMapMnger::MAP_vGetAutoBlkData(unsigned char ucPath, char* pszName, std::size_t nCap,
                                        std::uint32_t& ulLine, std::int32_t& lPos) {
    ulLine = 0;
    lPos = 0;
    if (!okPath(ucPath)) return clearOut(pszName, nCap);
    LockGuard guard(m_cAutoLock[ucPath]);
    MAP_Text::vFetch(pszName, nCap, m_tpMap->szSubProg[ucPath], L::kProgNameCap);
    if (m_tpBMap != nullptr) {
        // The cells hold doubles. The line is unsigned and goes through toCount, while the
        // position may be negative and goes through nTrunc.
        ulLine = toCount(L::rdBak(*m_tpBMap, L::nAutoBlkLine(ucPath)));
        lPos = L::nTrunc(L::rdBak(*m_tpBMap, L::nAutoBlkPos(ucPath)));
    }
}

void MAP_CMapMnger::MAP_vSetMDIBlkData(unsigned char ucPath, std::uint32_t ulLine, std::int32_t lPos) {
    if (!okPath(ucPath)) return;
    // MDI data has its own lock and lies in the system map, so it needs no backup map and does not
    // wait for AUTO block data.
    LockGuard guard(m_cMdiLock[ucPath]);
    L::rdSys(*m_tpMap, L::nMDIBlkLine(ucPath)) = static_cast<double>(ulLine);
    L::rdSys(*m_tpMap, L::nMDIBlkPos(ucPath)) = static_cast<double>(lPos);
}

void MAP_CMapMnger::MAP_vGetMDIBlkData(unsigned char ucPath, std::uint32_t& ulLine, std::int32_t& lPos) {
    ulLine = 0;
    lPos = 0;
    if (!okPath(ucPath)) return;
    LockGuard guard(m_cMdiLock[ucPath]);
    ulLine = toCount(L::rdSys(*m_tpMap, L::nMDIBlkLine(ucPath)));
    lPos = L::nTrunc(L::rdSys(*m_tpMap, L::nMDIBlkPos(ucPath)));
}

// ---- positions and limits -----------------------------------------------------------------------------

unsigned char MAP_CMapMnger::MAP_bFindAxis(unsigned char ucPath, int nSlot, int& nAxis) const {
    nAxis = -1;
    if (!okPath(ucPath) || nSlot < 0 || nSlot >= L::kPathSlots) return 0;
    // The interpolator rewrites the table every cycle; a damaged entry (NaN, out of range) names no axis.
    const int n = L::nTrunc(A::dLoad(L::rdSys(*m_tpMap, L::nAxisSlot(ucPath, nSlot))));
    // The table counts axes from 1 and the callers from 0, so an entry of 3 gives nAxis 2. An
    // entry of 0 names no axis and leaves nAxis at -1.
    if (n < 1 || n > L::kAxes) return 0;
    nAxis = n - 1;
    return 1;
}

// Machine positions lie in the backup map, work positions in the system map. Both getters return
// 0.0 when the slot names no axis, which the caller cannot tell from a true position of zero.
double MAP_CMapMnger::MAP_dGetMachPos(unsigned char ucPath, int nSlot) const {
    int axis;
    if (!MAP_bFindAxis(ucPath, nSlot, axis) || m_tpBMap == nullptr) return 0.0;
    return A::dLoad(L::rdBak(*m_tpBMap, L::nMachPos(ucPath, axis)));
}

double MAP_CMapMnger::MAP_dGetWorkPos(unsigned char ucPath, int nSlot) const {
    int axis;
    if (!MAP_bFindAxis(ucPath, nSlot, axis)) return 0.0;
    return A::dLoad(L::rdSys(*m_tpMap, L::nWorkPos(ucPath, axis)));
}

// The slot is resolved again on each call, so the value goes to the axis that the table names at
// that moment.
void MAP_CMapMnger::MAP_vSetRelPos(unsigned char ucPath, int nSlot, double dValue) {
    int axis;
    if (!MAP_bFindAxis(ucPath, nSlot, axis)) return;
    A::vStore(L::rdSys(*m_tpMap, L::nRelPos(ucPath, axis)), dValue);
}

void MAP_CMapMnger::MAP_vGetSoftLimit(unsigned char ucPath, int nSlot, double& dMin, double& dMax) const {
    dMin = 0.0;
    dMax = 0.0;
    int axis;
    if (!MAP_bFindAxis(ucPath, nSlot, axis)) return;
    // The limits are handed out while the switch cell equals 0; with another value there both
    // outputs stay 0.0, just as for a slot without an axis.
    if (!la_bIsEQ(L::rdSys(*m_tpMap, L::nSoftLimitSwitch(ucPath, axis)), 0.0)) return;
    dMin = L::rdSys(*m_tpMap, L::nSoftLimitMin(ucPath, axis));
    dMax = L::rdSys(*m_tpMap, L::nSoftLimitMax(ucPath, axis));
}

int MAP_CMapMnger::MAP_nGetCycleStart(unsigned char ucPath) const {
    if (!okPath(ucPath)) return 0;
    return L::nTrunc(A::dLoad(L::rdSys(*m_tpMap, L::nCycleStart(ucPath))));
}

// ---- operating mode -----------------------------------------------------------------------------------

void MAP_CMapMnger::MAP_vSetMode(unsigned char ucPath, int nMode) {
    if (!okPath(ucPath)) return;
    // The old status is wiped before the request goes out, so MAP_nGetMode reports kModeNone until
    // a status bit is set again. Wiping it after the request could erase a status already set in
    // answer. A mode outside the range stops after this step and requests nothing.
    A::vStore(L::rulSysWord(*m_tpMap, L::nModeStatusWord(ucPath)), 0u);
    if (nMode < 0 || nMode >= L::kModes) return;
    // Bits 8-31 of the request word belong to other signals, written meanwhile by the PLC.
    A::ulWriteField(L::rulSysWord(*m_tpMap, L::nModeRequestWord(ucPath)),
                    MASK(L::kModeRequestBit0, L::kModeRequestBit0 + L::kModes - 1),
                    A::ulBit(L::kModeRequestBit0 + nMode));
}

int MAP_CMapMnger::MAP_nGetMode(unsigned char ucPath) const {
    if (!okPath(ucPath)) return kModeNone;
    // The word is loaded once and the loop tests that copy, so a change meanwhile cannot mix two
    // states. If several bits are set, the lowest mode number wins.
    const std::uint32_t status = A::ulLoad(L::rulSysWord(*m_tpMap, L::nModeStatusWord(ucPath)));
    for (int mode = 0; mode < L::kModes; ++mode)
        if (status & A::ulBit(L::kModeStatusBit0 + mode)) return mode;
    return kModeNone;
}

// ---- PLC address areas --------------------------------------------------------------------------------

std::uint32_t MAP_CMapMnger::MASK(int nFirst, int nLast) {
    return A::ulMask(nFirst, nLast);
}

// Maps an area type and a word index to its address, or to null for an unknown type, an index out
// of range, or T and C without a backup map. Indexes count 32-bit words, not bytes. Callers must
// test for null.
std::uint32_t* MAP_CMapMnger::MAP_pulAreaWord(int nType, int nWord) const {
    if (nWord < 0) return nullptr;
    switch (nType) {
    case kTypeX:
        return nWord < L::kXWords ? &m_tpMap->ulX[nWord] : nullptr;
    case kTypeY:
        return nWord < L::kYWords ? &m_tpMap->ulY[nWord] : nullptr;
    case kTypeG:
        return nWord < L::kGWords ? &m_tpMap->ulG[nWord] : nullptr;
    case kTypeF:
        return nWord < L::kFWords ? &m_tpMap->ulF[nWord] : nullptr;
    case kTypeT:
        return m_tpBMap != nullptr && nWord < L::kTWords ? &m_tpBMap->ulT[nWord] : nullptr;
    case kTypeC:
        return m_tpBMap != nullptr && nWord < L::kCWords ? &m_tpBMap->ulC[nWord] : nullptr;
    default:
        return nullptr;
    }
}

int MAP_CMapMnger::MAP_nReadMap(int nType, int nWord, int nFirst, int nLast) const {
    const std::uint32_t mask = MASK(nFirst, nLast);
    std::uint32_t* word = MAP_pulAreaWord(nType, nWord);
    if (word == nullptr || mask == 0) return 0;
    // The field is moved down to bit 0: bits 4 to 7 of a word holding 0xA5 are masked to 0xA0 and
    // returned as 10. A result of 0 can also mean a bad address or an empty mask.
    return static_cast<int>((A::ulLoad(*word) & mask) >> nFirst);
}

void MAP_CMapMnger::MAP_vWriteMap(int nType, int nWord, int nFirst, int nLast, int nValue) {
    const std::uint32_t mask = MASK(nFirst, nLast);
    std::uint32_t* word = MAP_pulAreaWord(nType, nWord);
    if (word == nullptr || mask == 0) return;
    // A value wider than the field would reach the neighbouring bits: only the field's width is kept.
    A::ulWriteField(*word, mask, (static_cast<std::uint32_t>(nValue) << nFirst) & mask);
}

// ---- parameters by map kind ---------------------------------------------------------------------------

unsigned char MAP_CMapMnger::MAP_bGetMapData(int nKind, int nFirst, int nElement, double& dOut) const {
    // The kind is checked before it indexes kKind. A kind that holds no double returns 1 and
    // leaves dOut as it was, so 1 alone does not prove that a value was read.
    if (!L::bKindIsDouble(nKind)) return 1;
    if (L::kKind[nKind].bBackup) {
        // While the card RAM is in use the backup map is not touched and dOut stays unchanged.
        // This comes before the index check, so even a bad index returns 1 here.
        if (L::bCardRamInUse(*m_tpMap)) return 1;
        const int index = L::nKindIndex(nKind, nFirst, nElement);
        if (index < 0 || m_tpBMap == nullptr) return 0;
        dOut = A::dLoad(L::rdBak(*m_tpBMap, index));
        return 1;
    }
    const int index = L::nKindIndex(nKind, nFirst, nElement);
    if (index < 0) return 0;
    dOut = A::dLoad(L::rdSys(*m_tpMap, index));
    return 1;
}

// Follows the same steps and return values as the reading method, so a result of 1 may also mean
// that nothing was written.
unsigned char MAP_CMapMnger::MAP_bSetMapData(int nKind, int nFirst, int nElement, double dValue) {
    if (!L::bKindIsDouble(nKind)) return 1;
    if (L::kKind[nKind].bBackup) {
        if (L::bCardRamInUse(*m_tpMap)) return 1;
        const int index = L::nKindIndex(nKind, nFirst, nElement);
        if (index < 0 || m_tpBMap == nullptr) return 0;
        A::vStore(L::rdBak(*m_tpBMap, index), dValue);
        return 1;
    }
    const int index = L::nKindIndex(nKind, nFirst, nElement);
    if (index < 0) return 0;
    A::vStore(L::rdSys(*m_tpMap, index), dValue);
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bGetMapData(int nKind, int nIndex, char* pszOut) const {
    return MAP_bGetMapData(nKind, nIndex, pszOut, L::kAxisNameCap);
}

// Another kind returns 1 with pszOut untouched; an axis index out of range returns 0, also without
// touching it. The index counts from 0.
unsigned char MAP_CMapMnger::MAP_bGetMapData(int nKind, int nIndex, char* pszOut, std::size_t nCap) const {
    if (nKind != L::kKindAxisName) return 1;
    if (nIndex < 0 || nIndex >= L::kAxes) return 0;
    MAP_Text::vFetch(pszOut, nCap, m_tpMap->szAxisName[nIndex], L::kAxisNameCap);
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bSetMapData(int nKind, int nIndex, const char* pszText) {
    if (nKind != L::kKindAxisName) return 1;
    if (nIndex < 0 || nIndex >= L::kAxes) return 0;
    MAP_Text::vStore(m_tpMap->szAxisName[nIndex], L::kAxisNameCap, pszText);
    return 1;
}

// The buffer must hold kMachNameCap bytes, and it is written for the machine name kind alone.
unsigned char MAP_CMapMnger::MAP_bGetMapData(int nKind, char* pszOut) const {
    if (nKind == L::kKindMachName)
        MAP_Text::vFetch(pszOut, L::kMachNameCap, m_tpMap->szMachName, L::kMachNameCap);
    return 1;
}

unsigned char MAP_CMapMnger::MAP_bSetMapData(int nKind, const char* pszText) {
    if (nKind == L::kKindMachName) MAP_Text::vStore(m_tpMap->szMachName, L::kMachNameCap, pszText);
    return 1;
}

// ---- other requests -----------------------------------------------------------------------------------

void MAP_CMapMnger::MAP_vChangeScreen(int nScreen) {
    // The number goes into two cells of different type by two separate stores, so a reader may
    // briefly see the new request beside the old echo. A negative number wraps in the echo: -1 is
    // stored there as 4294967295.
    A::vStore(L::rdSys(*m_tpMap, L::kdScreenRequest), static_cast<double>(nScreen));
    A::vStore(L::rulSysWord(*m_tpMap, L::kwScreenEcho), static_cast<std::uint32_t>(nScreen));
}

// The mark is a plain flag, not a counter: after two calls for one path a single MAP_vEndSave
// clears it.
void MAP_CMapMnger::MAP_vBeginSave(unsigned char ucPath) {
    if (okPath(ucPath)) A::vStore(L::rdSys(*m_tpMap, L::nSaveInProgress(ucPath)), 1.0);
}

void MAP_CMapMnger::MAP_vEndSave(unsigned char ucPath) {
    if (okPath(ucPath)) A::vStore(L::rdSys(*m_tpMap, L::nSaveInProgress(ucPath)), 0.0);
}

// ---- axis caches --------------------------------------------------------------------------------------

void MAP_CMapMnger::MAP_vSetAxisInfo() {
    for (int p = 0; p < L::kPaths; ++p) {
        const int count = L::nTrunc(L::rdSys(*m_tpMap, L::nPathAxisCount(p)));
        // The count is held between 0 and kPathAxisTable, so a loop up to it stays inside the
        // cached table. The cache does not follow the map: call this again after the axis set-up
        // changes.
        m_nAxisCount[p] = count < 0 ? 0 : (count > L::kPathAxisTable ? L::kPathAxisTable : count);
        for (int i = 0; i < L::kPathAxisTable; ++i)
            m_nPathAxis[p][i] = L::nTrunc(L::rdSys(*m_tpMap, L::nPathAxis(p, i)));
    }
}

int MAP_CMapMnger::MAP_nGetAxisCount(unsigned char ucPath) const {
    return okPath(ucPath) ? m_nAxisCount[ucPath] : 0;
}

// The bound is the table size, not the path's axis count, so entries past the count can be read
// too. Values come back as stored in the map, without the step down by one that MAP_bFindAxis
// makes.
int MAP_CMapMnger::MAP_nGetPathAxis(unsigned char ucPath, int nIndex) const {
    if (!okPath(ucPath) || nIndex < 0 || nIndex >= L::kPathAxisTable) return -1;
    return m_nPathAxis[ucPath][nIndex];
}
