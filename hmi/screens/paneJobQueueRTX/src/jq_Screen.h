// The schedule screen: a list of up to 150 programs run one after the other. Whenever the total machining
// count rises (a program run has ended), the next program of the list is selected for channel 0 and a
// cycle-start request is pulsed to the PLC. The operator builds the list from the program explorer.
//
// The schedule step runs on the host timer 11 (150 ms). Its two waits (1 s before selecting, 100 ms for
// the pulse) are single-shot timers in that order, so the user-interface thread never blocks; the clock
// they run on is the tests' seam.
#pragma once

#include "scf_Frame.h"

#include "pm_CListView.h"

#include <QBrush>
#include <QFont>
#include <QListWidget>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jq {

// Cells of the maps.
inline constexpr int kdTotalCount = 3173;    // backup map: the total machining count
inline constexpr int kbOperatorMsg = 21728;  // NC-to-PLC word 920: the operator-message word
inline constexpr int kBitScheduling = 12;    // set while the schedule runs
inline constexpr int kbCycleRequest = 18076; // NC-to-PLC word: bit 0 the schedule's cycle-start request
inline constexpr int kBitCycleRequest = 0;

inline constexpr UINT kStepTimer = 11;
inline constexpr UINT kStepPeriod = 150;  // ms
inline constexpr UINT kSelectWait = 1000; // ms before the next entry is selected
inline constexpr UINT kPulseWidth = 100;  // ms the cycle-start request is held
inline constexpr int kMaxEntries = 150;
// Capacities of the channel's program texts in the system map: a folder or name that does not fit is not
// scheduled.
inline constexpr std::size_t kFolderCapacity = 400;
inline constexpr std::size_t kNameCapacity = 200;
inline constexpr int kIdScheduleList = 100;

// The colours (COLORREF).
inline constexpr COLORREF kTitleText = 0x00FF0000; // RGB(0, 0, 255)
inline constexpr COLORREF kTitleBack = 0x00C0C0C0; // RGB(192, 192, 192)
inline constexpr COLORREF kEditText = 0x00000080;  // RGB(128, 0, 0)
inline constexpr COLORREF kListText = 0x00800000;  // RGB(0, 0, 128)
inline constexpr COLORREF kWhite = 0x00FFFFFF;

// The clock the waits run on: after ms milliseconds, call f (unless the screen has gone).
typedef std::function<void(QObject* context, UINT ms, std::function<void()> f)> TClock;
void vSetClock(TClock clock); // empty restores the single-shot timers

class CScreen : public QObject {
public:
    explicit CScreen(const scf::TModule& module);
    ~CScreen() override;

    void vShow();
    void vHide();
    void vPaint(OD_CDC* dc);
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vStep();

    pm_CListView* opExplorer() const { return m_opExplorer.get(); }
    QListWidget* opList() const { return m_opList; }
    const std::vector<std::string>& aFolders() const { return m_aFolders; }
    bool bRunning() const { return m_bRunning; }
    QRect tTitleBox() const;

    // Adds a program after the selected entry (at the top without one); the message shown when refused.
    void vAdd(const std::string& folder, const std::string& base);

private:
    void vKeyDown(UINT key);
    void vStartStop();
    void vMessage(const char* text);
    void vSelectEntry(int index);
    void vRestoreSelection();
    double dCount() const;
    int nSelected() const { return m_opList->currentRow(); }
    void vSelect(int row);

    scf::TModule m_tModule;
    std::unique_ptr<pm_CListView> m_opExplorer;
    std::string m_sBase, m_sFolder, m_sExt;
    QListWidget* m_opList = nullptr;
    std::vector<std::string> m_aFolders;
    int m_nNext = 0;
    bool m_bRunning = false;
    bool m_bRestorePending = false;
    double m_dStoredCount = 0.0;
    std::string m_sSavedPath, m_sSavedMain, m_sSavedSub;
    QBrush m_oWhite;
    QFont m_oListFont;
};

} // namespace jq
