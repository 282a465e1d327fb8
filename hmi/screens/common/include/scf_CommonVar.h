// The common macro variables as the screens edit them: #100-#199 live in the system map and are not
// saved, #200-#699 live in the backup map and are saved as map kind 7. An edit goes to path 0 (the machine)
// and to path 2 (the tool-path screens' interpreters), so that both see the same values.
#pragma once

#include "scf_Frame.h"

namespace scf {

inline constexpr int kVarNonSaveFirst = 100, kVarNonSaveLast = 199;
inline constexpr int kVarSaveFirst = 200, kVarSaveLast = 699;
inline constexpr int kVarMachinePath = 0;
inline constexpr int kVarGraphicsPath = 2;
// The map-file kind of the save variables.
inline constexpr int kKindCommonVar = 7;

bool bIsCommonVar(int number);
bool bIsSaveVar(int number);
// The value of #number of path 0 (0.0 for a number outside #100-#699).
double dCommonVar(const TModule& module, int number);
// Writes #number to paths 0 and 2; a save variable is persisted for both paths, path 0 first. A path whose
// map-file write fails (the persist object reports it once) gets its old value back, so that no path's map
// holds what its file lost; the result is then false (the path-0 value is kept when only path 2 failed).
bool bWriteCommonVar(const TModule& module, CPersist& persist, int number, double value);

} // namespace scf
