// The screen set: 300 screen slots (0 the initial screen, 299 the common screen), the current screen,
// the folders of the screen-description files, the displayed axes, the registered plug-ins, the layout.
// Screen numbers come from dialogs and files: every operation refuses a number outside 0..299.
#pragma once

#include "sdk_CAsf.h"
#include "se_CScreenList.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CPanelForgeDoc;
struct MAP_TData;
class se_IView;
class QPainter;

inline constexpr int SE_AXES = 32;       // machine axes
inline constexpr int SE_SHOWN_AXES = 50; // entries of the displayed-axis list

// se_nItemCount kind: the transition targets (those naming no screen in use are reset to none).
inline constexpr int SE_COUNT_TRANSITIONS = 1;

// se_bAddScreen modes.
enum se_EAddMode : int { SE_ADD_ROOT = 1, SE_ADD_PAGE = 4, SE_ADD_NUMBERED = 10 };

// Why a process file name cannot be started by the shell from the root, which starts root + name ("" when
// it can): empty, a folder separator, ".." or a control character.
std::string se_sProcessFileProblem(const std::string& name);

class se_CScreenManager {
public:
    se_CScreenManager();
    virtual ~se_CScreenManager();
    se_CScreenManager(const se_CScreenManager&) = delete;
    se_CScreenManager& operator=(const se_CScreenManager&) = delete;

    se_CScreenList* se_opGetScreenObject(int n) const;
    se_CScreenList* se_opGetCommonScreen() const { return m_apScreens[SE_SCREEN_COMMON]; }
    se_CScreenList* se_opGetCurrentScreen() const { return m_pCurrentScreen; }
    void se_vSetCurrentScreen(se_CScreenList* screen) { m_pCurrentScreen = screen; }
    void se_vSetTreeCtrl(se_ITreeCtrl* tree) { m_pTreeCtrl = tree; }

    int se_bAddScreen(const char* name, int linkedFunc, int mode, int num, int parent, int dummy,
                      int dummyMaster, int unused);
    int se_bDeleteScreen(int num);
    int se_bMoveScreen(int num, int afterKey, int newParent);
    int se_nFindEmptyScreen() const;
    int sdk_bScreenExisting(int what, int unused) const;
    int se_nIsDummyMaster(int num) const;
    int se_nItemCount(se_CScreenList* screen, int kind) const;
    int se_nAxisCount(se_CScreenList* screen, int group) const;
    void se_vTreeResetDraw();
    // Empties the set's objects before another data path is loaded: plug-in entries, the view's selection,
    // every screen's object list and every object of the document. The screens stay.
    void sdk_vClearScreen(CPanelForgeDoc& doc, se_IView* view);

    // ---- the screen-description files (se_TextFiles.cpp, se_DataFiles.cpp) ----
    // Writers take the full file name (se_bKBoxSave and se_bAlmOpBoxSave the folder); loaders the folder,
    // where they find their file case-insensitively. 1 done, 0 when the file cannot be created or is
    // missing (a missing file gives its family's message). Loaders need the document (se_vSetDocument) and
    // the tree control: they create the screens a file names.
    int se_bStextSave(const std::string& path);
    int se_bStextLoad(const std::string& folder);
    int se_bFtextSave(const std::string& path);
    int se_bFtextLoad(const std::string& folder);
    int se_bBoxSave(const std::string& path);
    int se_bBoxLoad(const std::string& folder);
    int se_bBitmapSave(const std::string& path);
    int se_bBitmapLoad(const std::string& folder);
    int se_bKBoxSave(const std::string& folder);
    int se_bKboxLoad(const std::string& folder);
    int se_bBoxBmpSave(const std::string& path);
    int se_bBoxBmpLoad(); // "Screen Data/BoxBmp.txt" under the program folder
    int se_bVDataSave(const std::string& path);
    int se_bVDataLoad(const std::string& folder);
    int se_bVStringSave(const std::string& path);
    int se_bVStringLoad(); // "Screen Data/vstring.txt" under the program folder
    int se_bAxisSave(const std::string& folder);
    int se_bAxisLoad(const std::string& folder);
    int se_bAlmOpBoxSave(const std::string& folder);
    int se_bAlmOpBoxLoad(const std::string& folder);
    // The transitions and screen attributes, the plug-ins on the screens (its loader then reads the
    // parameter screens of the same folder), the parameter screens (se_ShellFiles.cpp). A plug-in name the
    // index does not hold is registered (a zero area) when loaded.
    int se_bWtransSave(const std::string& path);
    int se_bWtransLoad(const std::string& folder);
    int se_bAsfSave(const std::string& path);
    int se_bAsfLoad(const std::string& folder);
    int se_bParamSave(const std::string& path);
    int se_bParamLoad(const std::string& folder);
    // The shell's Version.txt (m_strVersion) and rtss.txt (the four process names, interpreter,
    // interpolator, PLC executor and position loop, which the machine parameters' process page keeps):
    // 0 (reported) when either file could not be written. The loader reads the names only when it is given
    // them, and leaves them as they are without rtss.txt; a line without ";" (the file cut in the middle of
    // it) or whose name could not name a file of the root (se_sProcessFileProblem) leaves its name as it
    // is, and the file is reported once with its first such line.
    int se_bVersionSave(const std::string& folder, const std::array<std::string, 4>& processes);
    int se_bVersionLoad(const std::string& folder, std::array<std::string, 4>* processes);
    // The axis file's name: "Axis.txt" with m_bSingleAxisFile 1, else "Axis<displayed axes>.txt".
    std::string se_sAxisFileName() const;

    // ---- the screen tree file and the project load (se_TreeFile.cpp) ----
    int se_bFileSave(const std::string& path);
    // Rebuilds the set from the tree file, then reads the plug-in index and the screen-description files
    // of the layout folder beside it; 0 without a tree control or when the tree file cannot be opened.
    int se_bFileLoad(const std::string& path);

    // ---- the plug-in index (se_AsfIndex.cpp) ----
    int se_bReadAsfIndex(const std::string& path);
    int se_bWriteAsfIndex(const std::string& path);
    // Registers a plug-in (its preview copied from bitmapPath when that is given) and rewrites the index of
    // the current layout; 0 when the name is refused (sdk_bAsfNameOk), the entry then not registered.
    int se_vAddAsf(const std::string& name, int kind, int paramType, const std::string& bitmapPath, int x,
                   int y, int width, int height);
    sdk_CAsf* se_opGetAsf(const std::string& name) const;
    static int se_nAsfTypeSet(const std::string& fileName);
    static void se_vAsfDraw(QPainter* dc, int type, const std::string& name);
    // The placeholder area of a type in small-layout pixels; 0 for a type without one (7, unknown).
    static int se_bAsfPlaceholderArea(int type, se_TRect* area);
    static std::string se_bUpdateReturn(int fromFile, const std::string& text);
    // "Registered Asf/Define/asf_S.idx" (or asf_L.idx) and the preview bitmap of a plug-in, under the
    // program folder, by the layout.
    std::string se_sAsfIndexPath() const;
    std::string se_sAsfPreviewPath(const std::string& name) const;
    // The plug-in areas of a screen holding them: for each plug-in name of the screen in slot order, the
    // registered entry of that name and then its companion entry, each drawn with its preview picture.
    void se_vDrawScreenAsf(QPainter* dc, const se_CScreenList* screen) const;

    // What the loaders need of the toolkit: the document the loaded objects go to, the root folder and the
    // language the bitmap and lamp paths are made with (the view keeps them), the program folder (the
    // folder of the toolkit's own executable unless set).
    void se_vSetDocument(CPanelForgeDoc* doc) { m_pDocument = doc; }
    void se_vSetRootFolder(const std::string& root, bool korean);
    void se_vSetProgramFolder(const std::string& folder);

    se_CScreenList* m_apScreens[SE_SCREEN_SLOTS] = {};
    se_CScreenList* m_pCurrentScreen = nullptr;
    std::string m_strLoadPath, m_strSavePath;
    se_ITreeCtrl* m_pTreeCtrl = nullptr;
    int m_nShownAxisCount = -1;
    int m_anAxisShown[SE_AXES] = {};   // per machine axis 0..31: 1 shown unless listed, 2 shown when listed
    int m_anAxisAddress[SE_AXES] = {}; // per machine axis: the letter code of an axis without a name (0..10)
    // The designer's private copy of the system map (the axis names and formats); null before a project.
    const MAP_TData* m_pSystemMap = nullptr;
    int m_anAxisNum[SE_SHOWN_AXES] = {};
    std::string m_astrAxisName[SE_SHOWN_AXES];
    std::vector<std::unique_ptr<sdk_CAsf>> m_asfList;
    int m_nResolution = 0; // 0 small (640 x 480), 1 large (800 x 600)
    int m_bSingleAxisFile = 0;
    std::string m_strVersion;
    CPanelForgeDoc* m_pDocument = nullptr;
    std::string m_strRootFolder; // ends with '/'
    bool m_bKoreanProject = false;
    std::string m_strProgramFolder; // ends with '/'
};

// Why a text or format cannot go into a line of the screen-description files ("" when it can): "#" starts
// a comment for every reader, "|" ends the run time's text field, a line break ends the line. Token fields
// (formats, names) also refuse blanks. The writers skip such an object; the property pages refuse the text.
std::string se_sUnwritable(const std::string& text, bool token);
