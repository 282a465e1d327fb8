// The test-run tool-path screen: the program of path 2 run through an interpreter of its own (test-run
// channel, built when the screen is shown and deleted when it is hidden) without moving the machine, its
// path drawn as the records come on a 10 ms host timer, the block being drawn in a block display and in
// two captions, the simulated axis positions and an estimated machining time written into the map;
// continuous (F1) or block-by-block (F2) runs, Escape to stop, F7 to apply or ignore the tool compensation.
#pragma once

#include <QBrush>
#include <QLabel>
#include <QString>
#include <memory>

#include "scf_Frame.h"
#include "tp_CPathChannel.h"
#include "tp_CPathPainter.h"
#include "tp_CViewOrder.h"

class bd_CMain;
class tp_CPathView;
class KGL_CDrawer;

namespace ppd {

inline constexpr UINT kTimerId = 10005; // the drawing timer on the host window
inline constexpr UINT kTimerMs = 10;
inline constexpr int kSoftKeyComp = 6;           // F7's caption
inline constexpr COLORREF kSilver = 0xC0C0C0;    // the two title captions
inline constexpr COLORREF kLightGrey = 0xDCDCDC; // the program and line captions
inline constexpr const char* kTitleProgram = "Test PG";
inline constexpr const char* kTitleLine = "Line";
inline constexpr const char* kFirstLine = "000001";
// Brush handles the colour answers return.
enum EBrush : LPARAM { kBrushNone = 0, kBrushSilver = 1, kBrushGrey = 2, kBrushDisplay = 3 };

class CScreen {
public:
    explicit CScreen(const scf::TModule& module);
    ~CScreen();

    void vShow();
    void vHide();
    void vPaint(OD_CDC* dc);
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // For the tests.
    tp_CPathView* opView() const { return m_opView; }
    KGL_CDrawer* opDrawer() const;
    bd_CMain* opDisplay() const { return m_opDisplay.get(); }
    QLabel* opCaption(int i) const { return m_opCaption[i]; }
    tp_CPathChannel& rChannel() { return m_oChannel; }
    bool bContinuous() const { return m_bContinuous; }
    bool bSingle() const { return m_bSingle; }
    bool bSingleStop() const { return m_bSingleStop; }
    double dTime() const { return m_dTime; }

private:
    void vKey(UINT key);
    void vF1();
    void vF2();
    void vStartRun();
    void vEscape();
    void vF7();
    void vTimer();
    void vEndRun();
    void vToMainProgram();
    void vSetCaptions(const QString& program, const QString& line);
    void vPunch(tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at);
    int nCycleStart() const;
    const char* pszCompCaption(bool fromKey) const;

    scf::TModule m_tModule;
    tp_CPathView* m_opView = nullptr; // a child of the host window
    std::unique_ptr<bd_CMain> m_opDisplay;
    QLabel* m_opCaption[4] = {};
    QString m_sLastProgram, m_sLastLine;
    tp_CPathChannel m_oChannel;
    std::unique_ptr<tp_CPathPainter> m_opPainter;
    tp_CViewOrder m_oOrder{tp_CViewOrder::kTestEntries};
    tp_TViewKeys m_tKeys;
    bool m_bContinuous = false, m_bSingle = false, m_bSingleStop = false;
    bool m_bKeyBusy = false, m_bTimerBusy = false, m_bTracer = false;
    bool m_bCaptionFromKey = false; // F7 drew the caption last (its own spelling)
    double m_dTime = 0.0;
    std::string m_sSysFolder;
    QBrush m_oSilver, m_oGrey;
};

} // namespace ppd
