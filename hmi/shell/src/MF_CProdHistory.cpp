/*
 * Turns the running counters of the shared maps into increments of a production database. pOpen
 * opens the database, vUpdateProdHistory trims old days and takes the counters as the baseline
 * m_tLast, and nSaveProdHistory adds the rise since that baseline. vUpdateProdHistory has to run
 * before the first save, so that the increments count from a known point.
 */
#include "MF_CProdHistory.h"

#include <cmath>

#include "FL_FindNoCase.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "qv/rt/memory_status.h"

namespace {

// The fields are local time, so a production day changes at local midnight. A leap second,
// reported as 60, is held at 59.
YL_CDate tDate(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return YL_CDate::FromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                             std::min(tm.tm_sec, 59));
}

// A counter of the maps as a record's 32-bit amount, truncated.
std::int32_t nAmount(double v) {
    return MAP_Layout::nTrunc(v);
}

} // namespace

std::unique_ptr<MF_CProdHistory> MF_CProdHistory::pOpen(const std::string& root, Sources sources) {
    const std::optional<std::string> path = FL_bFindFileNoCase(root, kDbFile);
    if (!path) return nullptr;
    std::unique_ptr<MF_CProdHistory> h(new MF_CProdHistory(std::move(sources)));
    CDbManager::Hooks hooks;
    hooks.report = h->m_tSrc.report;
    // The hook keeps a pointer into the object on the heap, which stays valid when the unique_ptr
    // is moved to the caller.
    hooks.today = [src = &h->m_tSrc] { return tDate(src->now()); };
    h->m_oDb.SetHooks(hooks);
    h->m_oDb.SetDbPath(*path);
    if (h->m_oDb.InitDb() != 1) return nullptr;
    return h;
}

double MF_CProdHistory::dSys(std::size_t byte) const {
    return MAP_Atomic::dLoad(
        *reinterpret_cast<const double*>(reinterpret_cast<const std::uint8_t*>(m_tSrc.map) + byte));
}

int MF_CProdHistory::nSavePeriodMs() const {
    const double ms = dSys(kbSavePeriod) * 1000.0;
    // The map holds seconds: 2.5 gives 2500. Anything below one millisecond, a negative value or
    // NaN fails the comparison and gives 0, and the cap keeps the result within a 32-bit int.
    return ms >= 1.0 ? MAP_Layout::nTrunc(std::min(ms, 2147483647.0)) : 0;
}

DataItem MF_CProdHistory::tCurrent() const {
    auto bak = [this](std::size_t byte) {
        return MAP_Atomic::dLoad(
            *reinterpret_cast<const double*>(reinterpret_cast<const std::uint8_t*>(m_tSrc.bmap) + byte));
    };
    DataItem r;
    r.m_dtDate = tDate(m_tSrc.now());
    r.m_nPrNum = r.m_nModPrNum = nAmount(bak(kbPartCount));
    r.m_nPrTime = r.m_nModPrTime = nAmount(bak(kbCuttingTime));
    r.m_nRunTime = r.m_nModRunTime = nAmount(bak(kbPowerOnTime));
    double op = 0, emg = 0, aw = 0;
    // Without a times source the three amounts stay 0 and add nothing to an increment.
    if (m_tSrc.times) m_tSrc.times(op, emg, aw);
    r.m_nOpTime = nAmount(op);
    r.m_nEMGTime = nAmount(emg);
    r.m_nAWTime = nAmount(aw);
    char model[MAP_Layout::kProgNameCap];
    MAP_Text::vFetch(model, sizeof model,
                     reinterpret_cast<const char*>(m_tSrc.map) + MAP_Layout::bMainProg(0),
                     MAP_Layout::kProgNameCap);
    r.m_strModel = model;
    return r;
}

void MF_CProdHistory::vUpdateProdHistory() {
    // Only a days kept of at least one day trims: 0 (no history) would otherwise erase the history at every
    // start, and a value out of range means no limit.
    const double days = dSys(kbDaysKept);
    if (std::isfinite(days) && days >= 1.0 && days < 2147483648.0) m_oDb.ClearTable(MAP_Layout::nTrunc(days));
    m_tLast = tCurrent();
}

int MF_CProdHistory::nSaveProdHistory() {
    const std::optional<std::int64_t> avail =
        m_tSrc.availableMemory ? m_tSrc.availableMemory() : oAvailableMemory();
    // An unknown amount of free memory does not hinder the save; only a measured one at or below
    // the limit does, and it is flagged in the map.
    if (avail && *avail <= kLowMemoryBytes) {
        auto& word =
            *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(m_tSrc.map) + kbLowMemory);
        MAP_Atomic::vSetBit(word, kBitLowMemory, true);
        return 0;
    }
    // The value is truncated first, so 0.5 days also means that nothing is saved.
    if (MAP_Layout::nTrunc(dSys(kbDaysKept)) == 0) return 0;
    const DataItem cur = tCurrent();
    if (cur.m_dtDate.DayNumber() != m_tLast.m_dtDate.DayNumber()) {
        vUpdateProdHistory(); // a new day starts from its own baseline
        return 0;
    }
    // A counter that went down adds 0, and storing cur as the new baseline lets it count on from
    // there: 120 to 125 gives 5, 125 to 3 gives 0, then 3 to 7 gives 4. The 64-bit difference
    // cannot overflow.
    auto rise = [](std::int32_t now, std::int32_t last) {
        const std::int64_t d = std::int64_t{now} - last;
        return d > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(d, INT32_MAX)) : 0;
    };
    DataItem inc;
    inc.m_dtDate = cur.m_dtDate;
    inc.m_nPrNum = rise(cur.m_nPrNum, m_tLast.m_nPrNum);
    inc.m_nPrTime = rise(cur.m_nPrTime, m_tLast.m_nPrTime);
    inc.m_nRunTime = rise(cur.m_nRunTime, m_tLast.m_nRunTime);
    inc.m_nOpTime = rise(cur.m_nOpTime, m_tLast.m_nOpTime);
    inc.m_nEMGTime = rise(cur.m_nEMGTime, m_tLast.m_nEMGTime);
    inc.m_nAWTime = rise(cur.m_nAWTime, m_tLast.m_nAWTime);
    inc.m_strModel = cur.m_strModel;
    inc.m_nModPrNum = rise(cur.m_nModPrNum, m_tLast.m_nModPrNum);
    inc.m_nModPrTime = rise(cur.m_nModPrTime, m_tLast.m_nModPrTime);
    inc.m_nModRunTime = rise(cur.m_nModRunTime, m_tLast.m_nModRunTime);
    // A failed save keeps the last record, so the next increment carries what this one lost (the manager
    // changed nothing of it).
    if (m_oDb.UpdateIncrement(inc) != 1) return 0;
    m_tLast = cur;
    return 1;
}

std::optional<std::int64_t> MF_CProdHistory::oAvailableMemory() {
    return qv::rt::availableMemoryBytes();
}
