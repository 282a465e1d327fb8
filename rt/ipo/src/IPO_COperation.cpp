/*
 * Leaves the channel without a configured axis: the constructor fills the axis, slot and spindle
 * tables with kNone and sets the axis count to 0, and the two cycle entry points do nothing, so
 * those values stay.
 */
#include "IPO_COperation.h"

#include <algorithm>
#include <iterator>

IPO_COperation::IPO_COperation(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {
    IPO_vLoadConfig();
}

void IPO_COperation::IPO_vLoadConfig() {
    auto& cfg = m_pCtx->tCfg;
    auto none = [](auto& table) { std::fill(std::begin(table), std::end(table), IPO_Ctx::kNone); };
    none(cfg.naAxisType);
    none(cfg.naSpindleKind);
    none(cfg.naCfgSlot);
    none(cfg.naGroupCode);
    none(cfg.naMasterAxis);
    none(cfg.naAttachEntry);
    none(cfg.naSlotAxis);
    none(cfg.naAxisSlot);
    cfg.nSpindleAxis = cfg.nTapAxis = IPO_Ctx::kNone;
    cfg.nSpindleSelAxis = cfg.nSpindleSelSlot = IPO_Ctx::kNone;
    m_pCtx->tId.nAxisCount = 0;
}

void IPO_COperation::IPO_vCycle() {}

void IPO_COperation::IPO_vCycleEnd() {}
