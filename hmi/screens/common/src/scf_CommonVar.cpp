/*
 * Reads and writes one macro variable, choosing the map and cell from its number. Reads use path
 * 0, writes go to paths 0 and 2. Only save variables pass through CPersist, which needs the new
 * value in the map before it writes the file.
 */
#include "scf_CommonVar.h"

#include "MapLayout.h"

namespace scf {

namespace {
constexpr int kNonSavePathStride = 100; // #100-#199 of path p at runtime double 100 p + (n - 100)

// For example #150 on path 2 is kdRuntime + 100 * 2 + 50, so kdRuntime + 250.
int nNonSaveCell(int path, int number) {
    return MAP_Layout::kdRuntime + kNonSavePathStride * path + (number - kVarNonSaveFirst);
}
int nSaveCell(int path, int number) {
    return MAP_Layout::nKind7(path, number - kVarSaveFirst);
}
} // namespace

bool bIsCommonVar(int number) {
    return number >= kVarNonSaveFirst && number <= kVarSaveLast;
}

bool bIsSaveVar(int number) {
    return number >= kVarSaveFirst && number <= kVarSaveLast;
}

double dCommonVar(const TModule& module, int number) {
    if (!module.bValid() || !bIsCommonVar(number)) return 0.0;
    if (bIsSaveVar(number)) return dBak(*module.tpBMap, nSaveCell(kVarMachinePath, number));
    return dSys(*module.tpMap, nNonSaveCell(kVarMachinePath, number));
}

bool bWriteCommonVar(const TModule& module, CPersist& persist, int number, double value) {
    if (!module.bValid() || !bIsCommonVar(number)) return false;
    if (!bIsSaveVar(number)) {
        vSetSys(*module.tpMap, nNonSaveCell(kVarMachinePath, number), value);
        vSetSys(*module.tpMap, nNonSaveCell(kVarGraphicsPath, number), value);
        return true;
    }
    MAP_TBData& bak = *module.tpBMap;
    const int machine = nSaveCell(kVarMachinePath, number), graphics = nSaveCell(kVarGraphicsPath, number);
    // Both old values are read before the first store, so that either path can be put back.
    const double oldMachine = dBak(bak, machine), oldGraphics = dBak(bak, graphics);
    // The record index counts from #200: #250 is record 50.
    const int index = number - kVarSaveFirst;
    vSetBak(bak, machine, value);
    // Path 2 is still untouched here, so a failure has only path 0 to undo.
    if (!persist.bWrite(module, kKindCommonVar, kVarMachinePath, index, 0)) {
        vSetBak(bak, machine, oldMachine);
        return false;
    }
    vSetBak(bak, graphics, value);
    const bool ok = persist.bWrite(module, kKindCommonVar, kVarGraphicsPath, index, 0);
    if (!ok) vSetBak(bak, graphics, oldGraphics);
    return ok;
}

} // namespace scf
