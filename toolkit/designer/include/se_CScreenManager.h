// The screen set: 300 screen slots (0 the initial screen, 299 the common screen), the current screen,
// the folders of the screen-description files, the displayed axes, the registered plug-ins, the layout.
// Screen numbers come from dialogs and files: every operation refuses a number outside 0..299.
#pragma once

#include "se_CScreenList.h"

#include <memory>
#include <string>
#include <vector>

class CPanelForgeDoc;
class se_IView;

// A registered screen plug-in (filled from the plug-in index).
struct sdk_CAsf {
    std::string m_strName;
};

inline constexpr int SE_AXES = 32;       // machine axes
inline constexpr int SE_SHOWN_AXES = 50; // entries of the displayed-axis list

// se_bAddScreen modes.
enum se_EAddMode : int { SE_ADD_ROOT = 1, SE_ADD_PAGE = 4, SE_ADD_NUMBERED = 10 };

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

    se_CScreenList* m_apScreens[SE_SCREEN_SLOTS] = {};
    se_CScreenList* m_pCurrentScreen = nullptr;
    std::string m_strLoadPath, m_strSavePath;
    se_ITreeCtrl* m_pTreeCtrl = nullptr;
    int m_nShownAxisCount = -1;
    int m_anAxisShown[SE_AXES] = {};
    int m_anAxisNum[SE_SHOWN_AXES] = {};
    std::string m_astrAxisName[SE_SHOWN_AXES];
    std::vector<std::unique_ptr<sdk_CAsf>> m_asfList;
    int m_nResolution = 0; // 0 small (640 x 480), 1 large (800 x 600)
    int m_bSingleAxisFile = 0;
    std::string m_strVersion;
};
