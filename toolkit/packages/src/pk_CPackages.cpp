// Save Project, Save Project As, export to a machine and import from a machine.
#include "pk_CPackages.h"

#include "CPanelForgeDoc.h"
#include "FL_File.h"
#include "FL_FindNoCase.h"
#include "FL_Wildcard.h"
#include "pf_CProject.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <unistd.h>

// Writes an open project, made up of a parameter map, a screen tree and a set of
// screen-description files, into its own folder, a package under the program folder or a machine's
// folder, and copies a machine's folder into a package. Each command collects its failures in one
// pk_CFailure, carries on with the steps that can still run, and reports once at the end. The
// screen manager's m_strSavePath is shared state: the screen-description writer redirects it while
// it works and sets it again before returning. Dialogs, the wait cursor, restart and quit go
// through function members, and an unset dialog function counts as a cancel.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Appended to the model name as it stands, with no placeholder to fill: model "M1" gives "M1 -
// Development Toolkit for QV".
constexpr const char* kTitleFormat = " - Development Toolkit for QV";
// Carries its own trailing slash, unlike the System and Data names below, because a package name
// is appended to it directly.
constexpr const char* kPackagesFolder = "Packages/";
constexpr const char* kSystemFolder = "System";
constexpr const char* kDataFolder = "Data";
constexpr const char* kMapExtension = ".q2p";
constexpr const char* kTreeExtension = ".scr";

constexpr const char* kAskOverwritePackage = "같은 이름의 기종이 존재합니다.\n덮어쓰시겠습니까?";
constexpr const char* kAskOverwriteImport = "같은 기종의 디렉토리가 존재합니다.\n덮어쓰시겠습니까?";
constexpr const char* kExportTitle = "Exprot할 기종의 디렉토리를 선택해 주세요.";
constexpr const char* kImportTitle = "가져올 기종의 디렉토리를 선택해 주세요.";
constexpr const char* kNoSystemFolder =
    "System 디렉토리가 존재하지 않습니다.\n새로운 경로를 지정하시겠습니까?";
constexpr const char* kExportCancelled = "Export 작업을 취소합니다.";
constexpr const char* kWrongFolder = "경로가 맞지 않습니다. 다시 선택하십시오.";
constexpr const char* kImportCancelled = "Import 작업을 취소합니다.";
// Begins with the closing bracket because the import puts "[" and the model name in front, giving
// "[M1] Machine...".
constexpr const char* kRestartFormat =
    "] Machine으로의 System변경을 원하시면 ZLmforQV를 다시시작하십시오.\n다시시작하시겠습니까?";
constexpr const char* kCaptionInformation = "Information";
constexpr const char* kCaptionQuestion = "Question";
constexpr const char* kCaptionStop = "STOP";
constexpr const char* kCaptionConfirm = "Conform";
constexpr const char* kCaptionError = "ERROR";

// The HMI files a new package takes from the project it was made from, in this order (what "Save HMI Data"
// does not write: the alarm and operator message texts, the parameter screens, passwords, key-in and start
// settings); those it writes are replaced by the fresh ones afterwards.
constexpr const char* kCopiedHmiPatterns[] = {"Axis*.txt",    "Alm*.txt", "Op*.txt", "Param.txt",
                                              "Password.txt", "Kbox.txt", "Init.txt"};

// One leaf folder of an import. Language and folder are joined to Data/KOR/Bmp and the like for
// both the machine and the package, and the pattern picks the files to copy.
struct TImportFolder {
    const char* language;
    const char* folder;
    const char* pattern;
};
// The folders an import copies, in this order.
constexpr TImportFolder kImportFolders[] = {
    {"KOR", "Bmp", "*.bmp"},       {"KOR", "HMIData_L", "*.txt"}, {"KOR", "HMIData_S", "*.txt"},
    {"KOR", "Parameter", "*.txt"}, {"ENG", "Bmp", "*.bmp"},       {"ENG", "HMIData_L", "*.txt"},
    {"ENG", "HMIData_S", "*.txt"}, {"ENG", "Parameter", "*.txt"},
};

std::string sNoTrailingSlash(std::string path) {
    // The size test keeps the root "/" from becoming an empty string; "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Strips trailing slashes first, so "/m/QV1/" gives "QV1" rather than an empty name. A path
// without a slash is returned whole, and "/" gives an empty string.
std::string sLastComponent(const std::string& path) {
    const std::string p = sNoTrailingSlash(path);
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool bIsFolder(const std::string& path) {
    // The error code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool bExists(const std::string& path) {
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link whose target is gone still
    // counts as a taken name.
    return fs::exists(fs::symlink_status(path, ec));
}

// The entry of a folder under root as it is spelled there (machines written elsewhere say "parameter" or
// "system"); root + relative itself when there is none.
std::string sFoundOrNamed(const std::string& root, const std::string& relative) {
    // The fallback path need not exist. Callers test it, or pass it on so that a failure names the
    // expected path.
    const std::optional<std::string> found = FL_bFindFileNoCase(root, relative);
    return found ? *found : sNoTrailingSlash(root) + "/" + relative;
}

// The regular files of the folder whose names match the pattern, sorted by name (so that every machine
// takes the same file where several match).
std::vector<std::string> vSortedFiles(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder ends the loop at once and gives an empty list, so callers see
    // no difference between no folder and no matching file. An error part way keeps the names
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        // Folders are skipped here, which also keeps hidden staging folders out of the copies.
        if (!it->is_regular_file(fileEc)) continue;
        const std::string name = it->path().filename().string();
        if (FL_bMatchWildcard(pattern, name.c_str()) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The first thing a command could not do, with its path; one report at the end of the command.
class pk_CFailure {
public:
    void vNote(const std::string& what, const std::string& path) {
        // Only the first text is kept, since later failures often follow from it; the rest are
        // just counted.
        if (m_nCount++ == 0) m_first = what + ":\n" + path;
    }
    bool bFailed() const { return m_nCount > 0; }
    // "<first failure>\n<whole> is incomplete."
    std::string sText(const std::string& whole) const {
        std::string text = m_first;
        // Three noted failures show the first one followed by "(and 2 more)".
        if (m_nCount > 1) text += "\n(and " + std::to_string(m_nCount - 1) + " more)";
        return text + "\n" + whole + " is incomplete.";
    }
    // The text once, when something failed.
    void vReport(const std::string& whole) const {
        if (m_nCount == 0) return;
        se_nMessageBox(sText(whole).c_str(), kCaptionError, SE_MB_OK | SE_MB_ICONERROR);
    }

private:
    std::string m_first;
    int m_nCount = 0;
};

// Returns an empty string for a usable name, otherwise a phrase that completes "it ..." in the
// message of osAskName. The name becomes one folder directly under Packages, so anything that
// could lead to another folder is refused.
std::string pk_sMachineNameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    if (name == ".") return "names the Packages folder itself";
    // Refuses two dots anywhere, so "a..b" is rejected as well as "..".
    if (name.find("..") != std::string::npos) return "holds \"..\"";
    if (name.find_first_of("/\\") != std::string::npos) return "holds a folder separator";
    // Read as unsigned so that the bytes of non-ASCII UTF-8 names, 0x80 and above, are not taken
    // for negative values below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "holds a control character";
    // Counts bytes, not characters: a Korean syllable in UTF-8 takes three of them.
    if (name.size() > PK_MACHINE_NAME_MAX)
        return "is longer than " + std::to_string(PK_MACHINE_NAME_MAX) + " bytes";
    return "";
}

std::string pk_sFrameTitle(const std::string& model) {
    return model + kTitleFormat;
}

// Runs every save even after one has failed, because each call is evaluated as an argument before
// step looks at its result. Only the path of the first failure goes to failed, which may be null.
// The folder has to end in a slash, as file names are appended directly.
bool pk_bSaveHmiData(se_CScreenManager& sm, const std::string& folder,
                     const std::array<std::string, 4>& processes, std::string* failed) {
    bool ok = true;
    auto step = [&](int result, const std::string& path) {
        // A save reports success with a non-zero result, so zero is the failure; once ok is false,
        // later failures leave the stored path alone.
        if (result != 0 || !ok) return;
        ok = false;
        if (failed != nullptr) *failed = path;
    };
    step(sm.se_bVersionSave(folder, processes), folder + "Version.txt");
    step(sm.se_bStextSave(folder + "Stext.txt"), folder + "Stext.txt");
    step(sm.se_bWtransSave(folder + "Wtrans.txt"), folder + "Wtrans.txt");
    step(sm.se_bBitmapSave(folder + "Bmp.txt"), folder + "Bmp.txt");
    step(sm.se_bBoxSave(folder + "Box.txt"), folder + "Box.txt");
    step(sm.se_bVDataSave(folder + "Vdata.txt"), folder + "Vdata.txt");
    // The axis file's name comes from the screen manager, so the reported path has to ask for it
    // instead of using a fixed name.
    step(sm.se_bAxisSave(folder), folder + sm.se_sAxisFileName());
    step(sm.se_bAsfSave(folder + "Asf.txt"), folder + "Asf.txt");
    step(sm.se_bParamSave(folder + "Param.txt"), folder + "Param.txt");
    step(sm.se_bFtextSave(folder + "Ftext.txt"), folder + "Ftext.txt");
    step(sm.se_bKBoxSave(folder), folder + "Kbox.txt");
    step(sm.se_bAlmOpBoxSave(folder), folder + "Opbox.txt");
    return ok;
}

// Starts the program without waiting for it. A non-empty argument list must bring its own argv[0];
// an empty one gets the program path there. The path is used as given, with no search through
// PATH.
bool pk_bStartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    std::vector<std::string> args = arguments;
    if (args.empty()) args.push_back(program);
    // These pointers refer into the strings of args, so args must not change between here and the
    // spawn. The copy is needed because argv takes non-const characters.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

std::string pk_sRunningProgram() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // readlink adds no terminator and cuts off silently, so a result that fills the buffer may be
    // incomplete and is treated as a failure; the length is passed explicitly below.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return "";
    return std::string(buf, static_cast<std::size_t>(n));
}

namespace {

// Creates one level only, so callers go from the parent down. A folder that is already there
// counts as success, which lets an import run over an existing package.
bool bMakeFolder(const std::string& path, pk_CFailure& failure) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    if (fs::create_directory(path, ec) && !ec) return true;
    failure.vNote("The folder could not be created", path);
    return false;
}

bool bCopyFile(const std::string& from, const std::string& to, pk_CFailure& failure) {
    std::error_code ec;
    // Replaces a file of the same name, which repeated imports into one package rely on.
    if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec) return true;
    failure.vNote("The file could not be copied from " + from + " to", to);
    return false;
}

// A text file of the toolkit's own (no control reads it), written plainly.
bool bWriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write error such as a full disk shows in the stream state
    // only after this line.
    out.close();
    return !out.fail();
}

// Copies the files of the folder that match the pattern, sorted by name, under their own names.
void vCopyMatching(const std::string& from, const char* pattern, const std::string& to,
                   pk_CFailure& failure) {
    // A failed copy is noted and the remaining files are still tried. A missing source folder
    // copies nothing and notes nothing.
    for (const std::string& name : vSortedFiles(from, pattern))
        bCopyFile(from + "/" + name, to + "/" + name, failure);
}

} // namespace

// Keeps references to the screens and the project, so both must outlive this object; doc may be
// null. Restart and quit get working defaults here that can be replaced through their members.
pk_CPackages::pk_CPackages(se_CScreenManager& screens, pf_CProject& project, CPanelForgeDoc* doc)
    : m_screens(screens), m_project(project), m_pDoc(doc) {
    char folder[FL_MODULE_PATH_SIZE];
    FL_vGetModulePath(folder);
    // Package paths are built by appending "Packages/" directly, so this has to end in a slash.
    m_strProgramFolder = folder;
    m_fnRestart = [] { return pk_bStartProgram(pk_sRunningProgram(), {}); };
    m_fnQuit = [] {
        // Only asks the event loop to end, so the code after the call still runs to its return.
        if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(0);
    };
}

std::string pk_CPackages::sLanguageFolder() const {
    return m_project.nLanguage() == pf_CProject::kEnglish ? "ENG" : "KOR";
}

std::string pk_CPackages::sLayoutFolder() const {
    return m_screens.m_nResolution == 1 ? "HMIData_L" : "HMIData_S";
}

void pk_CPackages::vWait(bool on) {
    if (m_fnWaitCursor) m_fnWaitCursor(on);
}

// Asks until the name passes pk_sMachineNameProblem or the user cancels. m_strMachineName changes
// only for an accepted name, so after a cancel it still holds the earlier one.
std::optional<std::string> pk_CPackages::osAskName() {
    for (;;) {
        if (!m_fnAskMachineName) return std::nullopt;
        const std::optional<std::string> name = m_fnAskMachineName();
        if (!name) return std::nullopt;
        const std::string problem = pk_sMachineNameProblem(*name);
        if (problem.empty()) {
            m_strMachineName = *name;
            return name;
        }
        const std::string text = "The machine name \"" + *name + "\" cannot be used: it " + problem + ".";
        se_nMessageBox(text.c_str(), kCaptionStop, SE_MB_OK | SE_MB_ICONERROR);
    }
}

// An empty path means the project's own map file, which is why the failure text looks that path up
// separately.
bool pk_CPackages::bWriteMap(const std::string& path, pk_CFailure& failure) {
    if (m_project.vWriteMapFile(path)) return true;
    failure.vNote("The parameter file could not be written", path.empty() ? m_project.sMapFile() : path);
    return false;
}

bool pk_CPackages::bWriteTree(const std::string& path, pk_CFailure& failure) {
    // Written under its own name (which the tree writer's reports name) into a hidden folder beside it,
    // then renamed into place.
    const std::size_t slash = path.rfind('/');
    // A path without a slash also works: npos + 1 wraps to 0, leaving the folder empty and the
    // name whole.
    const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
    std::string stage = folder + ".saving.XXXXXX";
    // mkdtemp replaces the six X in place, so stage holds the real folder name afterwards. It
    // fails when the parent folder is missing, and that is reported like any other write failure.
    bool ok = ::mkdtemp(stage.data()) != nullptr;
    if (ok) {
        const std::string staged = stage + "/" + name;
        // The staging folder lies in the target's folder, so the rename stays on one file system
        // and replaces the old tree in one step. A failed save leaves the old tree untouched.
        ok = m_screens.se_bFileSave(staged) != 0 && ::rename(staged.c_str(), path.c_str()) == 0;
        std::error_code ec;
        fs::remove_all(stage, ec);
    }
    if (!ok) failure.vNote("The screen tree could not be written", path);
    return ok;
}

// The target must exist and end in a slash. With keepSavePath the screen manager's save path
// returns to its earlier value, as an export needs; without it the path is left on target, so the
// target becomes the project's save folder. Both hold on failure too.
bool pk_CPackages::bWriteHmiData(const std::string& target, pk_CFailure& failure, bool keepSavePath) {
    const std::string saved = m_screens.m_strSavePath;
    const auto leave = [&] { m_screens.m_strSavePath = keepSavePath ? saved : target; };
    // Written into a hidden folder beside the files first, then every file renamed into place: a control
    // reading the folder meanwhile sees each file old or new, never half-written.
    std::string stage = target + ".saving.XXXXXX";
    if (::mkdtemp(stage.data()) == nullptr) {
        failure.vNote("The screen-description files could not be written into the folder", target);
        leave();
        return false;
    }
    stage += "/";
    // Must be set before the save: m_fnSaveHmiData is given no folder, so this member is what can
    // lead it to the staging folder.
    m_screens.m_strSavePath = stage;
    std::string failed;
    const bool written = m_fnSaveHmiData
                             ? m_fnSaveHmiData(failed)
                             : pk_bSaveHmiData(m_screens, stage, m_project.m_astrProcess, &failed);
    bool ok = written;
    if (!written) {
        // Turns the staged path into the one the user knows: with target "/p/", a failed
        // "/p/.saving.Ab12Cd/Box.txt" is reported as "/p/Box.txt". A path outside the staging
        // folder is used as it is.
        const std::string name =
            failed.compare(0, stage.size(), stage) == 0 ? failed.substr(stage.size()) : failed;
        failure.vNote("The screen-description file could not be written", target + name);
    }
    for (const std::string& name : vSortedFiles(stage, "*")) {
        if (::rename((stage + name).c_str(), (target + name).c_str()) == 0) continue;
        failure.vNote("The screen-description file could not be written", target + name);
        ok = false;
    }
    std::error_code ec;
    fs::remove_all(stage, ec);
    leave();
    return ok;
}

// Points the project and the screen manager at the package together, so that later saves agree on
// the folder. For "/t/Packages/M1" and model "M1" the map becomes "/t/Packages/M1/System/M1.q2p".
void pk_CPackages::vSwitchToPackage(const std::string& packagePath, const std::string& model) {
    m_project.vSetProjectPaths(packagePath + "/",
                               packagePath + "/" + kSystemFolder + "/" + model + kMapExtension, model);
    m_screens.se_vSetRootFolder(packagePath + "/", m_project.nLanguage() == pf_CProject::kKorean);
}

// Attempts all four parts even if an early one fails, so as much as possible reaches the disk. The
// document stays marked as modified unless every part was written.
bool pk_CPackages::OnSaveProject() {
    pk_CFailure failure;
    const std::string root = m_project.sRoot();
    const std::string language = root + kDataFolder + "/" + sLanguageFolder() + "/";
    if (!m_project.vWriteConfigFile(root + kSystemFolder + "/"))
        failure.vNote("Config.si could not be written", root + kSystemFolder + "/Config.si");
    bWriteMap(std::string(), failure);
    bWriteTree(language + m_project.sModel() + kTreeExtension, failure);
    bWriteHmiData(language + sLayoutFolder() + "/", failure, false);
    if (failure.bFailed()) {
        failure.vReport("The project " + root);
        return false;
    }
    if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(false);
    return true;
}

// Answering No to the overwrite question leads back to the name dialog; only cancelling that
// dialog gives up.
bool pk_CPackages::OnSaveProjectAs() {
    for (;;) {
        const std::optional<std::string> name = osAskName();
        if (!name) return false;
        const std::string package = m_strProgramFolder + kPackagesFolder + *name;
        if (!bExists(package)) return vSavePackage(package, 0);
        if (se_nMessageBox(kAskOverwritePackage, kCaptionInformation, SE_MB_YESNO | SE_MB_ICONQUESTION) ==
            SE_ID_YES)
            return vSavePackage(package, 1);
    }
}

// With overwrite 1 it rewrites the map, screen descriptions and tree in a package whose folders
// must already exist. Otherwise it builds the folders and also takes over files from the open
// project. Returns true only if nothing failed.
bool pk_CPackages::vSavePackage(const std::string& packagePath, int overwrite) {
    vWait(true);
    pk_CFailure failure;
    const std::string P = sNoTrailingSlash(packagePath);
    const std::string model = sLastComponent(P);
    const std::string language = sLanguageFolder(), layout = sLayoutFolder();
    const std::string data = P + "/" + kDataFolder, languageFolder = data + "/" + language;
    const std::string hmi = languageFolder + "/" + layout + "/";
    const std::string map = P + "/" + kSystemFolder + "/" + model + kMapExtension;
    const std::string savedPath = m_screens.m_strSavePath;
    if (overwrite == 1) {
        bWriteMap(map, failure);
        bWriteHmiData(hmi, failure, true);
    } else {
        std::error_code ec;
        // The error is not looked at here: if Packages cannot be made, creating P below it fails
        // and is noted there.
        fs::create_directories(m_strProgramFolder + kPackagesFolder, ec);
        if (bMakeFolder(P, failure) && bMakeFolder(P + "/" + kSystemFolder, failure)) bWriteMap(map, failure);
        bMakeFolder(data, failure);
        bMakeFolder(languageFolder, failure);
        bMakeFolder(hmi, failure);
        const std::string fromHmi =
            sFoundOrNamed(m_project.sRoot(), std::string(kDataFolder) + "/" + language + "/" + layout);
        // Has to come before bWriteHmiData, otherwise the old project's Param.txt and Kbox.txt
        // would overwrite the ones just saved.
        for (const char* pattern : kCopiedHmiPatterns)
            vCopyMatching(fromHmi, pattern, hmi, failure);
        // These folders are copied whole from the project still open, which is why the switch to
        // the package comes later.
        for (const char* folder : {"Parameter", "Bmp"}) {
            const std::string to = languageFolder + "/" + folder;
            if (bMakeFolder(to, failure))
                vCopyMatching(sFoundOrNamed(m_project.sRoot(),
                                            std::string(kDataFolder) + "/" + language + "/" + folder),
                              "*", to, failure);
        }
        bWriteHmiData(hmi, failure, false);
    }
    bWriteTree(languageFolder + "/" + model + kTreeExtension, failure);
    // The open project moves to the package only when the package is whole; otherwise it stays where it
    // was, so that the next Save Project does not write into a broken package.
    if (!failure.bFailed())
        vSwitchToPackage(P, model);
    else
        m_screens.m_strSavePath = savedPath;
    vWait(false);
    // The model is read back from the project, so after a failure the title keeps naming the
    // project that is still open.
    if (m_fnSetTitle) m_fnSetTitle(pk_sFrameTitle(m_project.sModel()));
    failure.vReport("The package " + P);
    return !failure.bFailed();
}

// Returns 0 in every case; the outcome is in m_bLastExportComplete, which stays false after a
// cancel. It creates none of the machine's folders, so a missing Data folder shows up as a write
// failure. The open project stays where it is.
int pk_CPackages::nExportToMachine() {
    m_bLastExportComplete = false;
    std::string machine;
    for (;;) {
        const std::optional<std::string> chosen =
            m_fnChooseFolder ? m_fnChooseFolder(kExportTitle) : std::nullopt;
        if (!chosen) return 0;
        machine = sNoTrailingSlash(*chosen);
        // The System folder is the sign that a machine folder was chosen. The search ignores case,
        // so "system" is accepted too.
        if (bIsFolder(sFoundOrNamed(machine, kSystemFolder))) break;
        if (se_nMessageBox(kNoSystemFolder, kCaptionQuestion, SE_MB_YESNO | SE_MB_ICONQUESTION) == SE_ID_YES)
            continue;
        se_nMessageBox(kExportCancelled, kCaptionStop, SE_MB_OK | SE_MB_ICONERROR);
        return 0;
    }
    pk_CFailure failure;
    // The map keeps the project's file name while the tree below is named after the machine's
    // folder: "M1.q2p" exported to "/m/QV1" gives M1.q2p and QV1.scr.
    const std::string mapName = fs::path(m_project.sMapFile()).stem().string();
    bWriteMap(sFoundOrNamed(machine, kSystemFolder) + "/" + mapName + kMapExtension, failure);
    const std::string language =
        sFoundOrNamed(machine, std::string(kDataFolder) + "/" + sLanguageFolder()) + "/";
    bWriteHmiData(sFoundOrNamed(language, sLayoutFolder()) + "/", failure, true);
    bWriteTree(language + sLastComponent(machine) + kTreeExtension, failure);
    failure.vReport("The export to " + machine);
    m_bLastExportComplete = !failure.bFailed();
    return 0;
}

int pk_CPackages::OnImportFromMachine() {
    if (!osAskName()) return 0;
    return nImportFromMachine();
}

// Works on m_strMachineName, so a name must have been accepted first. Returns 1 once a copy was
// attempted, even if it was incomplete or the restart was declined, and 0 when the user gave up
// earlier.
int pk_CPackages::nImportFromMachine() {
    for (;;) {
        // Read afresh on each round, because refusing to overwrite may have set another name.
        const std::string model = m_strMachineName;
        const std::string package = m_strProgramFolder + kPackagesFolder + model;
        if (bExists(package) && se_nMessageBox(kAskOverwriteImport, kCaptionInformation,
                                               SE_MB_YESNO | SE_MB_ICONQUESTION) != SE_ID_YES) {
            if (!osAskName()) return 0;
            continue;
        }
        const std::optional<std::string> chosen =
            m_fnChooseFolder ? m_fnChooseFolder(kImportTitle) : std::nullopt;
        if (!chosen) return 0;
        const std::string machine = sNoTrailingSlash(*chosen);
        std::error_code ec;
        fs::create_directories(package, ec);
        if (!bIsFolder(sFoundOrNamed(machine, kSystemFolder))) {
            // Nothing of the package was made yet: an empty folder goes again, a package's files stay.
            if (fs::is_empty(package, ec) && !ec) fs::remove(package, ec);
            if (se_nMessageBox(kWrongFolder, kCaptionInformation, SE_MB_OKCANCEL | SE_MB_ICONINFORMATION) ==
                SE_ID_OK)
                continue;
            se_nMessageBox(kImportCancelled, kCaptionStop, SE_MB_OK | SE_MB_ICONERROR);
            return 0;
        }
        vWait(true);
        bCopyMachineToPackage(machine, package, model);
        vWait(false);
        const std::string text = "[" + model + kRestartFormat;
        // The quit ends the toolkit without the close's question: unsaved edits are offered for saving
        // first, and Cancel there keeps the toolkit running.
        if (se_nMessageBox(text.c_str(), kCaptionConfirm, SE_MB_OKCANCEL | SE_MB_ICONERROR) == SE_ID_OK &&
            (m_pDoc == nullptr || m_pDoc->SaveModified())) {
            // The new instance is started before this one quits, so if the start fails the user
            // still has a running toolkit.
            if (m_fnRestart && m_fnRestart()) {
                if (m_fnQuit) m_fnQuit();
            } else {
                const std::string failed = "The toolkit could not be started again:\n" + pk_sRunningProgram();
                se_nMessageBox(failed.c_str(), kCaptionError, SE_MB_OK | SE_MB_ICONERROR);
            }
        }
        return 1;
    }
}

// Files of the same name are replaced, but files that only the package holds stay. Each part is
// tried regardless of earlier failures, and the result is true only if none was noted.
bool pk_CPackages::bCopyMachineToPackage(const std::string& machineFolder, const std::string& packagePath,
                                         const std::string& model) {
    pk_CFailure failure;
    const std::string machine = sNoTrailingSlash(machineFolder), P = sNoTrailingSlash(packagePath);
    const std::string system = P + "/" + kSystemFolder;
    std::error_code ec;
    fs::create_directories(P, ec);
    if (bMakeFolder(P, failure) && bMakeFolder(system, failure) && !m_project.vWriteConfigFile(system + "/"))
        failure.vNote("Config.si could not be written", system + "/Config.si");

    // Where the machine holds several parameter files the last by name is taken.
    const std::string machineSystem = sFoundOrNamed(machine, kSystemFolder);
    const std::vector<std::string> maps = vSortedFiles(machineSystem, "*.q2p");
    if (maps.empty()) {
        failure.vNote("The machine holds no parameter file (*.q2p) in", machineSystem);
    } else {
        // The order is by characters, not by number: of "M10.q2p" and "M2.q2p" the second is
        // taken. It is stored under the model's name, where vSwitchToPackage would look for it.
        const std::string from = machineSystem + "/" + maps.back();
        const std::uintmax_t size = fs::file_size(from, ec);
        // A short file is noted but still copied, so the package gets what the machine has while
        // counting as incomplete.
        if (!ec && size < pf_CProject::kMapFileBytes)
            failure.vNote("The parameter file is short (" + std::to_string(size) + " of " +
                              std::to_string(pf_CProject::kMapFileBytes) + " bytes)",
                          from);
        bCopyFile(from, system + "/" + model + kMapExtension, failure);
    }

    const std::string data = P + "/" + kDataFolder;
    bMakeFolder(data, failure);
    for (const char* language : {"ENG", "KOR"}) {
        const std::string to = data + "/" + language;
        // Without the language folder the tree has nowhere to go, so this language is skipped; the
        // failure is already noted.
        if (!bMakeFolder(to, failure)) continue;
        const std::string from = sFoundOrNamed(machine, std::string(kDataFolder) + "/" + language);
        const std::vector<std::string> trees = vSortedFiles(from, "*.scr");
        if (trees.empty())
            bWriteTree(to + "/" + model + kTreeExtension, failure);
        else
            bCopyFile(from + "/" + trees.back(), to + "/" + model + kTreeExtension, failure);
    }
    for (const TImportFolder& f : kImportFolders) {
        const std::string relative = std::string(kDataFolder) + "/" + f.language + "/" + f.folder;
        const std::string to = P + "/" + relative;
        // The parent folders were made by the loop above, as bMakeFolder creates a single level. A
        // folder the machine lacks becomes an empty one in the package and is not a failure.
        if (bMakeFolder(to, failure)) vCopyMatching(sFoundOrNamed(machine, relative), f.pattern, to, failure);
    }
    // The mark says so to every later open of the package; a complete import takes it away.
    const std::string mark = pk_sIncompleteMark(P);
    const std::string whole = "The package " + P;
    if (failure.bFailed()) {
        // The mark is written before the report, so a failure to write it still gets counted in
        // the message below.
        if (!bWriteText(mark, failure.sText(whole) + "\n"))
            failure.vNote("The mark of the incomplete package could not be written", mark);
    } else if (fs::exists(mark, ec) && !fs::remove(mark, ec)) {
        failure.vNote("The mark of an earlier incomplete import could not be removed", mark);
    }
    failure.vReport(whole);
    return !failure.bFailed();
}
