// The built-in screen modules (parameters, diagnosis, status), placed on screens by Param.txt, each fixed in
// the main window or floating in a frame of its own, and the module table the host drives through
// OD_vShowWindow, OD_vHideWindow, OD_vRefresh, OD_nWndProc and painting.
#pragma once

#include "ScreenPlugin.h"

#include <QLabel>
#include <QWidget>

#include <string>

struct MAP_TData;
struct MAP_TBData;
class MAP_CMapMnger;
class bh_CTabCtrl;
class bh_CAdminParam;
class bh_CAdminDiag;
class bh_CAdminStatus;
class bh_CFloatFrame;

enum bh_ECategory : int { bh_kCatParam = 0, bh_kCatDiag = 1, bh_kCatStatus = 2 };
enum bh_EPlacement : int { bh_kFixed = 0, bh_kFloating = 1 };

class bh_CModuleBase {
public:
    virtual ~bh_CModuleBase();
    virtual int bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) = 0;
    virtual int bh_bDestroy() = 0;
    virtual void bh_vShow() = 0;
    virtual void bh_vHide() = 0;
    virtual void bh_vRefresh() = 0;
    // What a module without drawing, sizing or child messages of its own does: nothing.
    virtual void bh_vPaint(OD_CDC*) {}
    virtual void bh_vSize(UINT, int, int) {}
    virtual int bh_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual LPARAM bh_nWndProcFromChild(UINT, WPARAM, LPARAM) { return 0; }

    bh_CTabCtrl* bh_opGetTabCtrl() const { return m_opTab; }
    bh_CFloatFrame* opFrame() const { return m_opFrame; }
    int nFlag() const { return m_nFlag; }
    int nLanguage() const { return m_nLanguage; }
    bool bBusy() const { return m_bBusy; }

protected:
    // Where a module that may float (diagnosis, status) puts its tab control: in a frame window of its own
    // (the caption in both languages, the frame's and the tab's size), or on the main window at (x, y).
    struct TTabPlace {
        const char* sCaptionKo;
        const char* sCaptionEn;
        int nFrameW, nFrameH;
        int nTabW, nTabH;
        int nFixedX, nFixedY;
        int nTabId, nTimerId;
    };

    void vSetCommon(int flag, QWidget* parent, MAP_CMapMnger* map);
    void vFocusCurrent();
    // Page left and right, wrapping over the pages.
    void vStepPage(int step, int pages);
    // The activation message of the host: the current page takes the focus. True when it was that message.
    bool bActivated(UINT message, WPARAM wParam);
    // A module that may float: its frame (when floating) and tab control made after vSetCommon, the first
    // page selected and the module shown (floating, with its timer) or kept hidden once its pages are in,
    // the tab control and frame deleted (after the module's own admin), shown and hidden.
    void vCreateTab(const TTabPlace& place);
    void vFinishCreate();
    void vDestroyTab();
    void vShowTab();
    void vHideTab();

    QWidget* m_opParent = nullptr;
    bh_CTabCtrl* m_opTab = nullptr;
    bh_CFloatFrame* m_opFrame = nullptr;
    MAP_CMapMnger* m_opMap = nullptr;
    MAP_TData* m_tpMap = nullptr;
    MAP_TBData* m_tpBMap = nullptr;
    int m_nFlag = 0;
    bool m_bBusy = false;
    int m_nLanguage = 1; // 0 Korean, 1 English
};

class bh_CModuleParam : public bh_CModuleBase {
public:
    static constexpr int kTabId = 2999;
    static constexpr int kPages = 10;
    static constexpr int kAxisPage = 6;
    static constexpr int kSercosPage = 7;

    ~bh_CModuleParam() override;
    int bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) override;
    int bh_bDestroy() override;
    void bh_vShow() override;
    void bh_vHide() override;
    void bh_vRefresh() override;
    void bh_vPaint(OD_CDC* dc) override;
    int bh_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LPARAM bh_nWndProcFromChild(UINT message, WPARAM wParam, LPARAM lParam) override;

    bh_CAdminParam* bh_opGetAdmin() const { return m_opAdmin; }
    QLabel* opAxisLabel() const { return m_opAxisLabel; }
    void bh_vFuncTabLeft();
    void bh_vFuncTabRight();
    void bh_vFuncInputData();
    void bh_vFuncPrint();
    void bh_vFuncAxisUp();
    void bh_vFuncAxisDown();
    void bh_vCalcIO();
    void bh_vFindItem();
    void bh_vDrawFtext();
    void bh_vEnableAxisText(int on);

private:
    void vShowAxis(int axis);
    void vSetAxisLabel();
    void vUpdateAxisLabel();
    bh_CAdminParam* m_opAdmin = nullptr;
    QLabel* m_opAxisLabel = nullptr;
};

class bh_CModuleDiag : public bh_CModuleBase {
public:
    static constexpr int kTabId = 3199;
    static constexpr int kPages = 7;
    static constexpr int kUserPage = 6;
    static constexpr int kTimerId = 1212;

    ~bh_CModuleDiag() override;
    int bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) override;
    int bh_bDestroy() override;
    void bh_vShow() override;
    void bh_vHide() override;
    void bh_vRefresh() override;
    int bh_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bh_CAdminDiag* bh_opGetAdmin() const { return m_opAdmin; }
    void bh_vFuncTabLeft();
    void bh_vFuncTabRight();
    void bh_vFuncInputData();
    void bh_vFuncPrint();
    void bh_vFuncAddUserData();
    void vFrameRefresh(); // the floating frame's timer

private:
    bh_CAdminDiag* m_opAdmin = nullptr;
};

class bh_CModuleStatus : public bh_CModuleBase {
public:
    static constexpr int kTabId = 3098;
    static constexpr int kPages = 5;
    static constexpr int kBitsPage = 2;
    static constexpr int kTimerId = 1213;

    ~bh_CModuleStatus() override;
    int bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) override;
    int bh_bDestroy() override;
    void bh_vShow() override;
    void bh_vHide() override;
    void bh_vRefresh() override;
    int bh_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bh_CAdminStatus* bh_opGetAdmin() const { return m_opAdmin; }
    void bh_vFuncTabLeft();
    void bh_vFuncTabRight();
    void vFrameRefresh();

private:
    bh_CAdminStatus* m_opAdmin = nullptr;
};

// The frame window of a floating diagnosis or status module.
class bh_CFloatFrame : public QWidget {
public:
    bh_CFloatFrame(bh_CModuleBase* module, QWidget* mainWnd, int timerId, const QString& caption);
    ~bh_CFloatFrame() override;
    void vStartTimer();
    int nTimerId() const { return m_nTimerId; }
    // Called on each tick of its 100 ms timer (a test may call it).
    void vTick();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    bh_CModuleBase* m_opModule;
    QWidget* m_opMainWnd;
    int m_nTimerId;
    int m_nQtTimer = 0;
};

// The file information dialog of the status module.
class bh_CFileInfoDlg;

namespace OD {
// Param.txt: 1 loaded (or no file), 0 a line stopped the loading.
int nLoadParamModules(bh_CModuleBase** table, const std::string& dataPath, QWidget* mainWnd,
                      MAP_CMapMnger* map, int layout);
void vReleaseParamModules();
bh_CModuleBase** tpModuleTable();
void vPaintModule(OD_CDC* dc, int screen);
} // namespace OD

extern "C" {
bh_CModuleBase** OD_opGetParamMngr();
}
