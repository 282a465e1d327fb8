// A machine's installation directory opened as the current project, read only.
#include "FL_FindNoCase.h"
#include "FL_Wildcard.h"
#include "MapLayout.h"
#include "pf_CProject.h"
#include "pk_CPackages.h"
#include "se_CScreenManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 1: one axis description file for every axis count (the settings page's "사용함" left clear).
constexpr int kdSingleAxisFile = MAP_Layout::nKind0(0, 406);

} // namespace

// Returns false when the folder has no System directory, when that holds no *.q2p file, or when
// the project refuses the paths. In the last case the language is already switched and the project
// is left without a screen manager. A missing screen data folder still counts as opened.
bool pk_bOpenMachine(pf_CProject& project, se_CScreenManager& screens, const std::string& machineFolder) {
    std::string machine = machineFolder;
    while (machine.size() > 1 && machine.back() == '/')
        machine.pop_back();
    const std::optional<std::string> system = FL_bFindFileNoCase(machine, "System");
    if (!system) return false;
    std::vector<std::string> maps;
    std::error_code ec;
    // The error_code overloads do not throw: a directory that cannot be read ends the loop, and
    // the names gathered until then are used.
    for (fs::directory_iterator it(*system, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && FL_bMatchWildcard("*.q2p", name.c_str()) != 0)
            maps.push_back(name);
    }
    if (maps.empty()) return false;
    std::sort(maps.begin(), maps.end());
    // With several parameter files the last in byte order wins: of A.q2p and B.q2p, B.q2p is
    // opened.
    const std::string map = *system + "/" + maps.back();
    project.vSetLanguage(pf_CProject::kEnglish);
    // Without the screen set the project start reads the map and nothing else: it writes no screen tree
    // into the machine's directory.
    project.vSetScreenManager(nullptr);
    if (!project.vSetProjectPaths(machine + "/", map, fs::path(map).stem().string())) return false;
    project.nInitProject(nullptr);
    project.vSetScreenManager(&screens);
    const MAP_TData& m = *project.tpMap();
    // Read only after nInitProject, which fills the map. Any nonzero layout value selects
    // HMIData_L below, zero HMIData_S.
    screens.m_nResolution = MAP_Layout::rdSys(m, MAP_Layout::kdScreenLayout) != 0.0 ? 1 : 0;
    screens.m_bSingleAxisFile = MAP_Layout::rdSys(m, kdSingleAxisFile) == 1.0 ? 1 : 0;
    // A pointer into the project, not a copy, so the project must outlive its use by the screens.
    screens.m_pSystemMap = project.tpMap();
    screens.se_vSetRootFolder(machine + "/", false);
    project.vBuildAxisList();

    const std::optional<std::string> found = FL_bFindFileNoCase(
        machine, std::string("Data/ENG/") + (screens.m_nResolution == 1 ? "HMIData_L" : "HMIData_S"));
    if (!found) return true;
    const std::string folder = *found + "/";
    screens.se_bVersionLoad(folder, &project.m_astrProcess);
    project.m_strVersion = screens.m_strVersion;
    screens.m_strLoadPath = screens.m_strSavePath = folder;
    // The loaders' results are ignored: one that fails neither stops the next nor changes the
    // return value.
    screens.se_bFtextLoad(folder);
    screens.se_bBoxLoad(folder);
    screens.se_bBitmapLoad(folder);
    screens.se_bStextLoad(folder);
    screens.se_bVDataLoad(folder);
    screens.se_bAxisLoad(folder);
    screens.se_bKboxLoad(folder);
    screens.se_bAlmOpBoxLoad(folder);
    screens.se_bWtransLoad(folder);
    return true;
}
