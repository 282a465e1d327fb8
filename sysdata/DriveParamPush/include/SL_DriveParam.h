// DriveParamPush: puts the parameter lists of the SERCOS drives into the shared block "SS_MEMNAME", from
// which the position loop's SERCOS master sends them to the drives over the service channel.
//
// The operator shell calls SL_nCreateSCMem and SL_bLoadPD once at start-up, after the kernel manager has
// created the block and the backup map is in place, and SL_vDestroySCMem at shut-down.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "SL_TSercosPD.h"
#include "qv/rt/shared_block.h"

class MAP_CMapMnger;

// Results of SL_nCreateSCMem.
enum : int {
    kSL_CreateOk = 0,      // the block is open, or there is no SERCOS axis
    kSL_CreateNoBlock = 2, // SERCOS axes but the block cannot be opened
};

// The time all parameter files together may take; axes after it keep the block's contents.
inline constexpr std::int64_t kSL_LoadBudgetMs = 15000;

// The loader behind the exported functions; its clock (milliseconds) can be given, so that a test runs
// out the budget by counting looks rather than by waiting.
class SL_CSercosLoader {
public:
    using Clock = std::function<std::int64_t()>;
    explicit SL_CSercosLoader(Clock clock = {});

    int nCreate(MAP_CMapMnger* map);
    bool bLoad();
    void vDestroy();

    // The SERCOS axes found by nCreate, ascending.
    const std::vector<int>& axes() const { return m_axes; }

private:
    bool bLoadAxis(const std::string& folder, int axis);

    Clock m_clock;
    MAP_CMapMnger* m_map = nullptr;
    std::vector<int> m_axes;
    std::optional<qv::rt::SharedBlock> m_block;
};

extern "C" {
// Keeps the map manager, lists the SERCOS axes and opens the block when there is one: kSL_Create*.
int SL_nCreateSCMem(MAP_CMapMnger* map);
// Loads the parameter files of all listed axes: 1 when all were handled, 0 when the budget ran out or a
// file cannot be opened.
int SL_bLoadPD();
// Unmaps the block when it is open.
void SL_vDestroySCMem();
}
