// The project the toolkit edits: one machine model's paths, its private copy of the system and backup maps
// with their map manager, the parameter file and Config.si, the list of displayed axes, the screen tree,
// and the moves of the parameter data between the map and the parameter pages.
//
// The editor view owns one pf_CProject. What it must call:
//   - after the model selection: vSetProjectPaths(root, mapFile, model) (the language first, vSetLanguage);
//   - on its first initial update: nInitProject(view);
//   - on the parameter editor command (on/off): vToggleParamEditor(view), then repaint with erase;
//   - for a key-down while the parameter module is shown: bForwardKey(key) (F3, F4 and F6 reach the module);
//   - on save, project and export commands: vWriteMapFile(path), vWriteConfigFile(folder).
// The parameter pages register themselves (vAddParamPage) and the workspace connects its hooks
// (vSetWorkspace); both may be absent, and a test drives the project without either.
#pragma once

#include "MAP_CMapMnger.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class bh_CModuleParam;
class se_CScreenManager;

// A page of parameters that exchanges its controls with the map (the axis, system, settings and machine
// information pages).
class pf_IParamPage {
public:
    virtual ~pf_IParamPage() = default;
    // 0 map to controls, 1 controls to map.
    virtual void vExchange(int direction) = 0;
};

// What the project asks of the workspace bar around the parameter module.
class pf_IWorkspace {
public:
    virtual ~pf_IWorkspace() = default;
    virtual void vInitialise() = 0;      // once the axis list is built
    virtual void vHideConfigPages() = 0; // before the module comes or goes
    virtual void vSelectFirstPage() = 0; // after the module went
};

// The four real-time process files of the project, in Config.si's order.
enum pf_EProcess : int { PF_PROC_IPR = 0, PF_PROC_IPO, PF_PROC_PLC, PF_PROC_POS, PF_PROCESSES };

class pf_CProject {
public:
    static constexpr std::size_t kPathCap = 400; // a path holds at most kPathCap - 1 characters
    // The length of a whole parameter file in the map manager's layout: a shorter one holds part of the map.
    static constexpr std::uintmax_t kMapFileBytes = 534600;
    enum ELanguage : int { kKorean = 0, kEnglish = 1, kOther = 2 };

    pf_CProject();
    ~pf_CProject();
    pf_CProject(const pf_CProject&) = delete;
    pf_CProject& operator=(const pf_CProject&) = delete;

    MAP_TData* tpMap() const { return m_tpMap.get(); }
    MAP_TBData* tpBMap() const { return m_tpBMap.get(); }
    MAP_CMapMnger* opMapManager() const { return m_opMap.get(); }

    void vSetScreenManager(se_CScreenManager* sm) { m_pScreens = sm; }
    se_CScreenManager* opScreens() const { return m_pScreens; }
    void vSetWorkspace(pf_IWorkspace* ws) { m_pWorkspace = ws; }
    void vAddParamPage(pf_IParamPage* page);
    void vRemoveParamPage(pf_IParamPage* page);

    void vSetLanguage(int language) { m_nLanguage = language; }
    int nLanguage() const { return m_nLanguage; }
    const std::string& sMapFile() const { return m_strMapFile; }
    const std::string& sRoot() const { return m_strRoot; }
    const std::string& sModel() const { return m_strModel; }

    // The three texts of the model selection. False (a message, nothing changed) when one is longer than
    // kPathCap - 1 characters. The root ends with '/' (one is added when it does not).
    bool vSetProjectPaths(const std::string& root, const std::string& mapFile, const std::string& model);
    // Reads the map file, makes the HMI operation data over the view (none without one), takes the layout
    // and axis-file setting from the map, builds the axis list, initialises the workspace and loads the
    // screen tree. 0.
    int nInitProject(QWidget* view);
    void vBuildAxisList();
    // 1 when the tree had been loaded before, else 0 (loaded now, or created empty and loaded).
    int bLoadScreenTree();
    bool bScreenTreeLoaded() const { return m_bTreeLoaded; }
    // After the screen layout changed: the next bLoadScreenTree reads the tree and the files again.
    void vForgetScreenTree() { m_bTreeLoaded = false; }
    // 0 map to pages, 1 pages to map: every registered page, then the machine information (model name).
    void vExchangeParamData(int direction);

    // ---- the parameter file and Config.si ----
    // Reads the file the map names (its map-file name) into the private map: 1, or 0 when an existing
    // file cannot be used (the map is then as it was). Messages by the system default language, with the
    // path; a short file's message also says how far it goes.
    int vReadMapFile();
    // Writes the private map to the path, or to the map's map-file name when it is empty; false (reported)
    // when it could not be written, the old file then left whole.
    bool vWriteMapFile(const std::string& path = std::string());
    // Writes folder + "Config.si" (the folder ends with '/'); false (reported) when a process name is
    // refused or the file could not be written, the old file then left whole.
    bool vWriteConfigFile(const std::string& folder);

    // The process page's names and the machine information's texts (the pages keep their controls here).
    std::array<std::string, PF_PROCESSES> m_astrProcess;
    std::string m_strVersion;   // the text beside "QV 버젼:"
    std::string m_strModelName; // the machine information's model name (30 bytes in the map)
    // Why a process file name cannot go into rtss.txt and Config.si ("" when it can): the shell starts
    // root + name, so a name that leaves the root or breaks the line is refused.
    static std::string sProcessNameProblem(const std::string& name);

    // ---- the embedded parameter module ----
    bool bParamModuleShown() const { return m_opParamModule != nullptr; }
    bh_CModuleParam* opParamModule() const { return m_opParamModule.get(); }
    void vToggleParamEditor(QWidget* view);
    void vCreateParamModule(QWidget* view);
    void vDestroyParamModule();
    // A key-down of the view: F3, F4 and F6 go to the module while it is shown (true), others not.
    bool bForwardKey(int key);

private:
    std::unique_ptr<MAP_TData> m_tpMap;
    std::unique_ptr<MAP_TBData> m_tpBMap;
    std::unique_ptr<MAP_CMapMnger> m_opMap;
    std::unique_ptr<bh_CModuleParam> m_opParamModule;
    se_CScreenManager* m_pScreens = nullptr;
    pf_IWorkspace* m_pWorkspace = nullptr;
    std::vector<pf_IParamPage*> m_pages;
    std::string m_strMapFile, m_strRoot, m_strModel;
    int m_nLanguage = kKorean;
    bool m_bTreeLoaded = false;
    bool m_bOperData = false;
};

// The system default language's texts of the map-file messages: English (1033 and its group), Korean (1042,
// 2066), or nullptr (no message) for another language.
const char* pf_pszMapFileText(int number, int systemLanguage);
