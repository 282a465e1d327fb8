// The shell's production history: the manager of the history database and the last record saved (the
// baseline of the increments). At start-up the database of the installation is opened (no history is
// recorded when it does not open) and the baseline taken; the save timer and the shut-down then hand the
// manager what the counters rose by since the last save.
//
// The counters come from the backup map (parts produced, cutting time as production time, power-on time
// as running time) and from the frame (operation, emergency-stop and alarm seconds of this run); the model
// is the main program of path 0.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CDbManager.h"
#include "DataItem.h"

struct MAP_TData;
struct MAP_TBData;

// The history save timer of the main window.
inline constexpr int kMF_TimerHistory = 345;

class MF_CProdHistory {
public:
    // Positions in the maps.
    static constexpr std::size_t kbDaysKept = 338328;   // system double (PP 23): days kept, 0 = no history
    static constexpr std::size_t kbSavePeriod = 338336; // system double (PP 24): seconds between saves
    static constexpr std::size_t kbLowMemory = 21732;   // system int, bit 16: memory was too low to save
    static constexpr int kBitLowMemory = 16;
    static constexpr std::size_t kbPartCount = 25384;   // backup double: parts produced
    static constexpr std::size_t kbCuttingTime = 24592; // backup double, s: the production time
    static constexpr std::size_t kbPowerOnTime = 24576; // backup double, s: the running time
    // At or below this much available memory nothing is saved (a database write could fail half-way).
    static constexpr std::int64_t kLowMemoryBytes = 0xA00000;
    static constexpr const char* kDbFile = "AEData/Prohistory.mdb";

    struct Sources {
        MAP_TData* map = nullptr;
        MAP_TBData* bmap = nullptr;
        std::function<std::time_t()> now;                               // calendar seconds
        std::function<void(double& op, double& emg, double& aw)> times; // the run's accumulated seconds
        std::function<std::optional<std::int64_t>()> availableMemory;   // none: the kernel's figure
        std::function<void(const std::string&)> report;                 // a database error's text
    };

    // Builds the manager on the installation's database (found case-insensitively under the root) and
    // opens it; nothing when there is no such file or it does not open.
    static std::unique_ptr<MF_CProdHistory> pOpen(const std::string& root, Sources sources);

    // The baseline: the trim to the days kept, and the last record filled with the counters of now.
    void vUpdateProdHistory();
    // One save of the increments since the last record; 1 when the manager took them.
    int nSaveProdHistory();
    // The save timer's period, ms; 0: no periodic saves.
    int nSavePeriodMs() const;

    const DataItem& lastRecord() const { return m_tLast; }
    CDbManager& manager() { return m_oDb; }

    // The memory the kernel says is available, bytes (MemAvailable of /proc/meminfo); none when unknown.
    static std::optional<std::int64_t> oAvailableMemory();

private:
    explicit MF_CProdHistory(Sources sources) : m_tSrc(std::move(sources)) {}
    DataItem tCurrent() const;
    double dSys(std::size_t byte) const;

    Sources m_tSrc;
    CDbManager m_oDb;
    DataItem m_tLast;
};
