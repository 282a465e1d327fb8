// The restart screen's dialog: the restart line of the AUTO channel's main program and the restart data the
// interpreter's restart uses (work position, feed, spindle, M codes, HSP mode, work system, H code).
#pragma once

#include "ScreenPlugin.h"

#include <QDialog>

#include <cstdint>
#include <string>

class MAP_CMapMnger;
struct MAP_TData;
struct MAP_TBData;
class QLineEdit;
class QProgressBar;

namespace rs {

// Control ids of the dialog template (resource 3000).
enum EControl : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdLine = 3000,
    kIdFeed = 3001,
    kIdProgress = 3002,
    kIdSpindle = 3003,
    kIdX = 3004,
    kIdMainProgram = 3005,
    kIdSpindleDir = 3006,
    kIdHsp = 3007,
    kIdWork = 3008,
    kIdHCode = 3009,
    kIdY = 3010,
    kIdZ = 3011,
    kIdMethod = 3012,
    kIdMCode = 3013,
};
inline constexpr int kDialogId = 3000;

// Map cells of channel 0 (double indexes).
inline constexpr int kdRestartMethod = 10951;  // system: 1 restarts from the first block; shown only
inline constexpr int kdActiveH = 71151;        // system: the active H code, kept by the interpolator
inline constexpr int kdRestartRequest = 70287; // system: the restart request the interpreter reads
inline constexpr int kbdX = 3234, kbdY = 3235, kbdZ = 3236;
inline constexpr int kbdSpindleShown = 3243;
inline constexpr int kbdFeed = 3244;
inline constexpr int kbdLine = 3245;
inline constexpr int kbdHsp = 3246;
inline constexpr int kbdWork = 3247;
inline constexpr int kbdHCode = 3248;
inline constexpr int kbdMCode = 3249;
inline constexpr int kbdRestartFeed = 3875;
inline constexpr int kbdRestartSpindle = 3876;
inline constexpr int kbdSpindleDir = 3877;
// Added before truncating the mode, work system, H code and method doubles: a value stored as 0.9999...
// still shows as 1.
inline constexpr double kRoundUp = 0.001;
// Target lines above this move the progress bar while the file is searched.
inline constexpr std::uint32_t kProgressFrom = 50000;

// The screen's messages (English / Korean), by situation.
enum EMessage : int { kMsgCycleRunning = 0, kMsgNotAuto, kMsgLineNotFound, kMsgNoMainProgram, kMessages };
const char* szMessage(int lang, EMessage m);
// Shows one of the messages in a modal box over owner.
void vShowMessage(QWidget* owner, int lang, EMessage m);

// The offset of the first byte of line `target` (counted from 1, physical lines of any length) in the file;
// 0 for a target of 0 or 1 without opening it; -1 (after the "can't read" message) when the file does not
// open, and -1 when the file has fewer than target - 1 lines. Targets above kProgressFrom set the bar to
// each new percentage of lines counted.
long lFindLine(const std::string& path, std::uint32_t target, QProgressBar* bar, QWidget* owner, int lang);

} // namespace rs

class rs_CRestartDlg : public QDialog {
public:
    rs_CRestartDlg(QWidget* parent, MAP_CMapMnger* map, int lang);

    // The OK handler: checks every field, finds the restart line, stores. False (the dialog stays open,
    // the failed field focused, nothing written) when a field fails its check.
    bool bOnOk();
    QLineEdit* opField(int id) const;
    QProgressBar* opProgress() const { return m_opProgress; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void vFill();
    bool bRefuse(QLineEdit* field, const QString& text);

    MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    int m_nLang;
    std::string m_sMainProgram;
    QProgressBar* m_opProgress = nullptr;
};

// Shows the dialog modally; the test host's seam runs a hook instead (null restores exec()).
typedef int (*rs_TRunHook)(rs_CRestartDlg& dialog);
void rs_vSetRunHook(rs_TRunHook hook);
int rs_nRun(rs_CRestartDlg& dialog);
