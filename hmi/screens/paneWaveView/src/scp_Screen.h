// The oscilloscope screen's module state and its seams for the tests: the clock the file names take, the
// short message pump of the arrow keys and the source of the shared block.
#pragma once

#include "CScopeCtrl.h"
#include "EXTC_CTBoxWnd.h"
#include "IPO_ScopeRing.h"
#include "scf_Frame.h"
#include "scp_Dialogs.h"
#include "scp_Settings.h"

#include "qv/rt/shared_block.h"

#include <QDateTime>
#include <QFont>

#include <cstdio>
#include <memory>
#include <optional>

namespace scp {

inline constexpr UINT kDrainTimer = 112001;
inline constexpr int kDrainPeriodMs = 128;
inline constexpr int kPumpMs = 10; // the arrow keys let other messages through for this long
inline constexpr int kControlId = 100100;
inline constexpr const char* kNoBlock = "공유 메모리를 열수 없습니다! (paneWaveView)";
inline constexpr const char* kPictureFolder = "S_Graph/";
// Line colours of channels 1..8 (COLORREF).
inline constexpr COLORREF kaLineColour[kChannels] = {0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00,
                                                     0x808000, 0x0000FF, 0x008080, 0xC0C0C0};

struct TState {
    scf::TModule tModule;
    int nEnglish = 1;
    QFont oDialogFont;
    std::optional<qv::rt::SharedBlock> oBlock;
    IPO_TScopeRing* tpRing = nullptr;
    std::unique_ptr<EXTC_CTBoxWnd> opModeBox, opRunBox, opTrigBox;
    std::unique_ptr<CScopeCtrl> opScope;
    TConfig tConfig; // the tables, scales, the saved graph mode and the circle values
    QString saLabel[kChannels];
    int nSaving = 0;
    std::FILE* fpText = nullptr;
    int nDrainBusy = 0;
    int nSideKeyBusy = 0, nUpDownKeyBusy = 0;
};
TState& st();

// Seams: the local time, the pump of the arrow keys (milliseconds), the block "SF_FIFO".
using TClock = QDateTime (*)();
void vSetClock(TClock clock); // null: the system's local time
using TPump = void (*)(int ms);
void vSetPump(TPump pump); // null: the events of the user-interface thread for that long
using TBlockSource = std::optional<qv::rt::SharedBlock> (*)();
void vSetBlockSource(TBlockSource source); // null: opened as the warden made it, created when missing

// The operations behind the keys and the entry points.
void scp_vLoadSettings();
void scp_vStartStop();
void scp_vToggleSave();
void scp_vSavePicture();
void scp_vAutoScale();
void scp_vCursorStep();
void scp_vCursorFix();
void scp_vRestoreScales();
void scp_vRefresh(int what);
void scp_vConfigDialog();
void scp_vTriggerDialog();
int scp_nDrainFifo();
void scp_vRefreshBoxes();
std::string sSettingsPath();
std::string sGraphFolder();

} // namespace scp
