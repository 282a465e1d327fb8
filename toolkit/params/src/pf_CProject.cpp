// The project's paths, the displayed-axis list, the screen tree, the moves of the parameter data and the
// embedded parameter module.
#include "pf_CProject.h"

#include "MapLayout.h"
#include "MapText.h"
#include "ScreenBase.h"
#include "ScreenPlugin.h"
#include "bh_CModule.h"
#include "bh_CTabCtrl.h"
#include "pf_AxisMapFields.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace MAP_Layout;

namespace {

// The doubles the axis list is made of, for axis number i = 1..32 (machine axis i - 1): its type (a servo
// or spindle is shown), the letter code and 1.0 that leaves it out of the screens.
int nAxisKind(int i) {
    return pf_AxisMap::nBlock(i, pf_AxisMap::kBlkAxisType);
}
int nAxisAddress(int i) {
    return nKind3(0, 72 + i);
}
int nAxisExcluded(int i) {
    return pf_AxisMap::kdLeftOut + i;
}
constexpr int kdMainSpindle = nKind2(0, 3313);   // the number of the main spindle axis
constexpr int kdResolution = nKind3(0, 1900);    // 0 small (640 x 480), 1 large (800 x 600)
constexpr int kdSingleAxisFile = nKind0(0, 406); // 1: one axis file for every axis count

// A backup double the toolkit's private map starts with at 0.0 (byte 25784), whatever a cleared block holds.
constexpr int kdBackupStart = 25784 / static_cast<int>(sizeof(double));

constexpr double kServoKind = pf_AxisMap::kTypeServo;
constexpr double kSpindleKind = pf_AxisMap::kTypeSpindle;

// Access level and first progress line of the HMI operation data the toolkit makes: the builder's level,
// and the line below the start texts.
constexpr int kBuilderAccessLevel = 4;
constexpr int kFirstProgressLine = 4;
// Where the parameter module sits on the view.
constexpr int kModuleX = 15, kModuleY = 15;

constexpr const char* kTreeMissing =
    "Screen Tree파일이 존재하지 않아서 [%s.scr]파일을 생성합니다.\n항목을 새로이 구성하셔야 합니다.";
constexpr const char* kTreeCaption = "Conform!!";

std::string sField(const char* field, std::size_t cap) {
    return std::string(field, ::strnlen(field, cap));
}

std::string sWithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Regular files of the folder whose name ends with the extension (any case), sorted.
std::vector<std::string> vFilesOf(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string name = it->path().filename().string();
        if (name.size() <= ext.size()) continue;
        std::string tail = name.substr(name.size() - ext.size());
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (tail == ext) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool bIsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

pf_CProject::pf_CProject()
    : m_tpMap(std::make_unique<MAP_TData>()), m_tpBMap(std::make_unique<MAP_TBData>()) {
    std::memset(m_tpMap.get(), 0, sizeof(MAP_TData));
    std::memset(m_tpBMap.get(), 0, sizeof(MAP_TBData));
    rdBak(*m_tpBMap, kdBackupStart) = 0.0;
    m_opMap = std::make_unique<MAP_CMapMnger>(m_tpMap.get(), m_tpBMap.get());
}

pf_CProject::~pf_CProject() {
    vDestroyParamModule();
    if (m_bOperData) OD_vReleaseOperData();
}

void pf_CProject::vAddParamPage(pf_IParamPage* page) {
    if (page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end())
        m_pages.push_back(page);
}

void pf_CProject::vRemoveParamPage(pf_IParamPage* page) {
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
}

bool pf_CProject::vSetProjectPaths(const std::string& root, const std::string& mapFile,
                                   const std::string& model) {
    const std::string rootFolder = sWithSlash(root);
    const std::string dataPath = rootFolder + "Data/KOR/HMIData_S/";
    for (const std::string* p : {&rootFolder, &mapFile, &model, &dataPath}) {
        if (p->size() < kPathCap) continue;
        const std::string text = "The path is too long (at most " + std::to_string(kPathCap - 1) +
                                 " characters); the project is not opened:\n" + p->substr(0, 80) + "...";
        se_nMessageBox(text.c_str(), "ERROR", SE_MB_OK);
        return false;
    }
    std::string file = mapFile;
    if (!bIsFile(file)) {
        // Another model's map file in the same folder is taken (the first by name) rather than none.
        const std::size_t slash = mapFile.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : mapFile.substr(0, slash + 1);
        const std::vector<std::string> found = vFilesOf(folder, ".q2p");
        if (!found.empty() && (folder + found.front()).size() < kPathCap) file = folder + found.front();
    }
    m_strRoot = rootFolder;
    m_strModel = model;
    m_strMapFile = file;
    MAP_Text::vStore(m_tpMap->szSysRoot, kSysRootCap, rootFolder.c_str());
    MAP_Text::vStore(m_tpMap->szMapFile, kMapFileCap, file.c_str());
    // The operation data of either language and either layout are reached through the Korean small-screen
    // folder; the module's description files lie beside it.
    MAP_Text::vStore(m_tpMap->szDataPath, kDataPathCap, dataPath.c_str());
    return true;
}

int pf_CProject::nInitProject(QWidget* view) {
    MAP_Text::vStore(m_tpMap->szMapFile, kMapFileCap, m_strMapFile.c_str());
    vReadMapFile();
    if (view != nullptr && !m_bOperData) {
        OD_vCreateOperData(view, m_tpMap.get(), m_tpBMap.get(), kBuilderAccessLevel, 0, m_opMap.get(),
                           nullptr, kFirstProgressLine);
        m_bOperData = true;
    }
    if (m_pScreens != nullptr) {
        m_pScreens->m_nResolution = static_cast<int>(rdSys(*m_tpMap, kdResolution));
        m_pScreens->m_bSingleAxisFile = static_cast<int>(rdSys(*m_tpMap, kdSingleAxisFile));
        m_pScreens->se_vSetRootFolder(m_strRoot, m_nLanguage == kKorean);
    }
    vBuildAxisList();
    if (m_pWorkspace != nullptr) m_pWorkspace->vInitialise();
    bLoadScreenTree();
    if (m_pScreens != nullptr) m_strVersion = m_pScreens->m_strVersion;
    vExchangeParamData(0);
    return 0;
}

void pf_CProject::vBuildAxisList() {
    if (m_pScreens == nullptr) return;
    se_CScreenManager& sm = *m_pScreens;
    const MAP_TData& map = *m_tpMap;
    sm.m_nShownAxisCount = 0;
    for (int i = 1; i <= SE_AXES; ++i) {
        const double kind = rdSys(map, nAxisKind(i));
        const double address = rdSys(map, nAxisAddress(i));
        int shown = std::isfinite(kind) && std::fabs(kind) < 1e9 ? static_cast<int>(kind) : 0;
        // The letter an axis data object shows for an axis without a name (0..10; another value none).
        const bool letter = std::isfinite(address) && address >= 0.0 && address <= 10.0;
        sm.m_anAxisAddress[i - 1] = letter ? static_cast<int>(address) : -1;
        if (kind == kSpindleKind && rdSys(map, kdMainSpindle) == static_cast<double>(i)) shown = 1;
        if (address == 0.0 || rdSys(map, nAxisExcluded(i)) == 1.0) shown = 0;
        sm.m_anAxisShown[i - 1] = shown;
        if ((kind == kServoKind || kind == kSpindleKind) && shown == 1 &&
            sm.m_nShownAxisCount < SE_SHOWN_AXES) {
            const int n = sm.m_nShownAxisCount++;
            sm.m_anAxisNum[n] = i;
            // The axis's own name: the list's count is no axis number once an axis is left out.
            sm.m_astrAxisName[n] = sField(map.szAxisName[i - 1], kAxisNameCap);
        }
    }
}

int pf_CProject::bLoadScreenTree() {
    if (m_bTreeLoaded) return 1;
    if (m_pScreens == nullptr) return 0;
    const std::string folder = m_strRoot + (m_nLanguage == kEnglish ? "Data/ENG/" : "Data/KOR/");
    const std::string path = folder + m_strModel + ".scr";
    if (bIsFile(path)) {
        m_pScreens->se_bFileLoad(path);
    } else {
        const std::vector<std::string> found = vFilesOf(folder, ".scr");
        for (const std::string& name : found)
            m_pScreens->se_bFileLoad(folder + name);
        if (found.empty()) {
            std::string text(kTreeMissing);
            text.replace(text.find("%s"), 2, m_strModel);
            se_nMessageBox(text.c_str(), kTreeCaption, SE_MB_OK);
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (m_pScreens->se_bFileSave(path) != 0) m_pScreens->se_bFileLoad(path);
        }
    }
    m_bTreeLoaded = true;
    return 0;
}

void pf_CProject::vExchangeParamData(int direction) {
    for (pf_IParamPage* page : m_pages)
        page->vExchange(direction);
    if (direction == 0) {
        m_strModelName = sField(m_tpMap->szMachName, kMachNameCap);
    } else {
        MAP_Text::vStore(m_tpMap->szMachName, kMachNameCap, m_strModelName.c_str());
    }
}

void pf_CProject::vCreateParamModule(QWidget* view) {
    if (m_opParamModule != nullptr || view == nullptr) return;
    m_opParamModule = std::make_unique<bh_CModuleParam>();
    // The module's description files lie in the parent of the HMI data folder.
    const std::string saved = sField(m_tpMap->szDataPath, kDataPathCap);
    std::string parent = saved;
    if (!parent.empty() && parent.back() == '/') parent.pop_back();
    const std::size_t slash = parent.rfind('/');
    parent = slash == std::string::npos ? std::string() : parent.substr(0, slash + 1);
    MAP_Text::vStore(m_tpMap->szDataPath, kDataPathCap, parent.c_str());
    m_opParamModule->bh_bCreate(0, view, m_opMap.get());
    if (bh_CTabCtrl* tab = m_opParamModule->bh_opGetTabCtrl(); tab != nullptr) tab->move(kModuleX, kModuleY);
    m_opParamModule->bh_vShow();
    MAP_Text::vStore(m_tpMap->szDataPath, kDataPathCap, saved.c_str());
}

void pf_CProject::vDestroyParamModule() {
    if (m_opParamModule == nullptr) return;
    m_opParamModule->bh_bDestroy();
    m_opParamModule.reset();
}

void pf_CProject::vToggleParamEditor(QWidget* view) {
    if (m_opParamModule != nullptr) {
        vExchangeParamData(0);
        if (m_pWorkspace != nullptr) m_pWorkspace->vHideConfigPages();
        vDestroyParamModule();
        if (m_pWorkspace != nullptr) m_pWorkspace->vSelectFirstPage();
    } else {
        if (m_pWorkspace != nullptr) m_pWorkspace->vHideConfigPages();
        vExchangeParamData(1);
        vCreateParamModule(view);
    }
}

bool pf_CProject::bForwardKey(int key) {
    if (m_opParamModule == nullptr) return false;
    if (key != VK_F3 && key != VK_F4 && key != VK_F6) return false;
    m_opParamModule->bh_nWndProc(WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    return true;
}
