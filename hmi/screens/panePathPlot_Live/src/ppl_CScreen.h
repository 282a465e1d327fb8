// The live tool-path screen: on every refresh it traces the work position of path 0 and draws the stretch
// moved since the last refresh in the colour of the executing block's kind; when shown (in whole-program
// mode) or on F2 it redraws the whole main program of path 0 through an interpreter of its own (the live
// graphics channel on path 2), with a progress window and a message pump, after an optional blank
// outline program. Beside the view a block display shows the executing lines. F8 saves the picture.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "scf_Frame.h"
#include "tp_CPathChannel.h"
#include "tp_CPathPainter.h"
#include "tp_CViewOrder.h"

class bd_CMain;
class tp_CPathView;
class KGL_CDrawer;
class QProgressBar;
class QObject;

namespace ppl {

inline constexpr int kdTracerOn = 5175;
inline constexpr int kdTracerMarks = 5176;
inline constexpr int kdWholeProgram = 5177;
inline constexpr int kdMarkSize = 5182;
inline constexpr int kdMarkColour = 5183;
inline constexpr int kdEndMCode = 5184;
inline constexpr int kdPictureMode = 5208;
inline constexpr int kdLayout = 5211;
inline constexpr int kdBlankProgram = 5212;
inline constexpr int kdCountedM = 48278;
inline constexpr int kdPartCount = 6210;
inline constexpr int kdBlockKind = 71144;    // the executing block's kind on path 0
inline constexpr int kbEraseMarkWord = 2444; // PLC-to-NC word: bit 31 removes the tracer marks
inline constexpr int kEraseMarkBit = 31;

// Texts of the screen [Korean, English].
inline constexpr const char* kRedrawQuestion[2] = {"공구 경로를 다시 그리겠습니까?", "Redraw Tool Path?"};
inline constexpr const char* kQuestionCaption = "Question";
inline constexpr const char* kSaved[2] = {"공구경로가 %s.bmp 파일로 저장되었습니다",
                                          "Save TPG to %s.bmp File"};
inline constexpr const char* kNotSaved[2] = {"공구경로를 %s.bmp 파일로 저장하지 못했습니다",
                                             "TPG was not saved to %s.bmp File"};
inline constexpr const char* kProgressText = "Preview Progressing.......";
inline constexpr int kProgressId = 1000;

// The progress window of a redraw (dialog 1000): the text and a smooth bar.
class CRedrawProgressDlg : public QDialog {
public:
    explicit CRedrawProgressDlg(QWidget* host);
    QProgressBar* opBar() const { return m_opBar; }

private:
    QProgressBar* m_opBar;
};

class CScreen {
public:
    explicit CScreen(const scf::TModule& module);
    ~CScreen();

    void vShow();
    void vHide();
    void vRefresh();
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // How a run of the interpreter ended.
    enum EEnd : int { kComplete, kKeyStop, kScreenChange, kRunOver, kNotRun };

    // For the tests.
    tp_CPathView* opView() const { return m_opView; }
    KGL_CDrawer* opDrawer() const;
    bd_CMain* opDisplay() const { return m_opDisplay.get(); }
    tp_CPathChannel& rChannel() { return m_oChannel; }
    int nRuns() const { return m_nRuns; }
    CRedrawProgressDlg* opProgress() const { return m_opProgress.get(); }
    // Called on each pass of a redraw's message pump (the test's seam for what an operator does meanwhile).
    void vSetPumpHook(void (*hook)()) { m_fnPumpHook = hook; }

private:
    friend class CStopKeys;
    void vKey(UINT key);
    void vRedrawMain();
    bool bDrawBlank(EEnd& end);
    EEnd eRun(bool main);
    void vPunch(tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at);
    void vSavePicture();
    void vFollowDisplay(bool show);
    void vSavePath2();
    void vRestorePath2();
    void vClearDrawer();

    scf::TModule m_tModule;
    tp_CPathView* m_opView = nullptr;
    std::unique_ptr<bd_CMain> m_opDisplay;
    tp_CPathChannel m_oChannel;
    std::unique_ptr<tp_CPathPainter> m_opPainter;
    tp_CViewOrder m_oOrder{tp_CViewOrder::kLiveEntries};
    tp_TViewKeys m_tKeys;
    bool m_bFirstPoint = true;
    tp_TPoint m_tLastTrace;
    bool m_bTracer = false;
    bool m_bWhole = false;
    int m_nShownScreen = -1;
    // The last completed redraw.
    std::string m_sLastMain, m_sLastFolder;
    std::filesystem::file_time_type m_tLastTime{};
    bool m_bHaveLast = false;
    // Path 2's program while a redraw borrows it.
    std::string m_sSavedMain, m_sSavedFolder;
    // The key that stopped a redraw (message and key), 0 none.
    UINT m_uStopMsg = 0;
    WPARAM m_uStopKey = 0;
    std::unique_ptr<CRedrawProgressDlg> m_opProgress;
    int m_nRuns = 0;
    void (*m_fnPumpHook)() = nullptr;
};

} // namespace ppl
