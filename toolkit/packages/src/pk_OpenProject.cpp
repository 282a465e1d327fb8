// What the toolkit reads of a project once its tree file is loaded, and what it says about the project's
// own folder when it opens it.
#include "FL_FindNoCase.h"
#include "pf_CProject.h"
#include "pk_CPackages.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kCaptionError = "ERROR";
constexpr const char* kConfigFile = "System/Config.si";

bool bIsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string pk_sIncompleteMark(const std::string& root) {
    std::string folder = root;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + PK_INCOMPLETE_MARK;
}

void pk_vLoadShellFiles(se_CScreenManager& screens, pf_CProject& project) {
    const std::string folder = screens.m_strLoadPath;
    if (folder.empty()) return;
    screens.se_bWtransLoad(folder);
    screens.se_bAsfLoad(folder); // and the parameter screens
    screens.se_bVersionLoad(folder, &project.m_astrProcess);
    project.m_strVersion = screens.m_strVersion;
}

void pk_vCheckOpenedProject(const pf_CProject& project) {
    const std::string root = project.sRoot();
    if (root.empty()) return;
    // The toolkit writes Config.si and never reads it: the project opens all the same.
    const std::optional<std::string> config = FL_bFindFileNoCase(root, kConfigFile);
    if (!config || !bIsFile(*config)) {
        const std::string text = root + kConfigFile +
                                 " is missing (the project's version, process names and screen size); "
                                 "Save Project or Save Parameter writes it.";
        se_nMessageBox(text.c_str(), kCaptionError, SE_MB_OK | SE_MB_ICONWARNING);
    }
    const std::string mark = pk_sIncompleteMark(root);
    if (bIsFile(mark)) {
        std::ifstream in(mark, std::ios::binary);
        const std::string why{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string text = "This package was imported incomplete:\n" + why + "\n(" + mark +
                                 " says so; a complete import over the package removes it.)";
        se_nMessageBox(text.c_str(), kCaptionError, SE_MB_OK | SE_MB_ICONWARNING);
    }
}
