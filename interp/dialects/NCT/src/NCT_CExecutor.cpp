// NCT's executor: the family's G-code tables and its choice of the modal defaults.
#include "MapAtomic.h"
#include "NCT_Dialect.h"

namespace {

constexpr int kBakModal = 3790;           // backup map: modal G value of group 0 (+ 1000 x path)
constexpr int kParamMotionLinear = 10912; // 1.0: the motion group starts in G01, else in the punch-press G00

} // namespace

NCT_CExecutor::NCT_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                             unsigned char graphics, unsigned char path, ERR_CIPR* err)
    : EXE_CExecutor(map, backupMap, mcr, parser, graphics, NCT_kDialectNo, path, err) {
    EXE_vSetTables(NCT_tGetGCodeTables());
}

void NCT_CExecutor::EXE_vSetDefaultGroup(unsigned char group) {
    switch (group) {
    case EXE_GM_SCALING:
    case EXE_GM_ROTATION:
        return;
    case EXE_GM_MOTION:
        if (!m_tpGroup) return;
        MAP_Atomic::vStore(
            EXE_rBak(kBakModal + group),
            EXE_dFindGCode(EXE_bParamOn(kParamMotionLinear) ? EXE_MC_LINEAR : EXE_MC_NCT_POSITIONING));
        return;
    default:
        EXE_CExecutor::EXE_vSetDefaultGroup(group);
        return;
    }
}
