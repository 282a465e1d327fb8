// The entry points of the DNC block display screen: during automatic operation of path 0, the lines of the
// DNC program around the executing one from the DNC text ring ("DNC_BUFF"), or a subprogram from its file.
#include "fdt_Screen.h"

#include "bd_CDncMain.h"
#include "scf_Frame.h"

#include "PA_TPDNCBuff.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

#include <QPalette>

#include <memory>
#include <optional>
#include <string>

namespace {

// The list of one layout: left, top, width, row height (8 rows, black on white).
struct TLayout {
    int nLeft, nTop, nWidth, nRowHeight;
};
constexpr TLayout kLayouts[2] = {{300, 288, 325, 14}, {375, 360, 406, 18}};
constexpr int kRows = 8;
constexpr int kFontWeight = 700;
constexpr unsigned long kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr COLORREF kLightGrey = 0xDCDCDC;
constexpr unsigned char kPath = 0;
// Automatic operation running: NC-to-PLC word at byte 18080, bit 2.
constexpr int kbAutoWord = 18080;
constexpr int kBitAutoRunning = 2;
// The brush handle the list's colour answer returns (an ASF_nWndProc result is an int).
constexpr int kBrushDisplay = 1;

struct TState {
    scf::TModule tModule;
    std::unique_ptr<bd_CMain> opDisplay;
    std::optional<qv::rt::SharedBlock> oRing;
    // Made as the screen makes them; nothing paints with them.
    std::unique_ptr<QBrush> opGrey, opWhite;
    bool bLatch = false; // automatic operation seen running
};
TState& st() {
    static TState s;
    return s;
}

struct TBlock {
    char szName[200] = {}, szFolder[400] = {}, szMain[200] = {}, szSystem[400] = {};
    std::uint32_t ulLine = 0;
    std::int32_t lOffset = 0;
};
// The AUTO block data, program and system folders of path 0, handed to the display's path choice.
TBlock tReadBlock() {
    TState& s = st();
    TBlock b;
    MAP_CMapMnger& mm = *s.tModule.opMap;
    mm.MAP_vGetAutoBlkData(kPath, b.szName, sizeof b.szName, b.ulLine, b.lOffset);
    mm.MAP_vGetNCPath(kPath, b.szFolder, sizeof b.szFolder);
    mm.MAP_vGetMainProg(kPath, b.szMain, sizeof b.szMain);
    mm.MAP_vGetSysPath(b.szSystem, sizeof b.szSystem);
    s.opDisplay->bd_vSetFullPath(b.szFolder, b.szSystem, std::string(b.szName) == b.szMain ? 1 : 0);
    return b;
}

} // namespace

namespace fdt {

bd_CMain* opDisplay() {
    return st().opDisplay.get();
}

} // namespace fdt

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr) return;
    TState& s = st();
    s.tModule = scf::tMakeModule(host, map);
    s.bLatch = false;
    s.opDisplay = std::make_unique<bd_CMain>();
    // The ring is the block feeder's: opened only, never made here. Without it the list never fills.
    s.oRing = qv::rt::SharedBlock::open(qv::rtframe::kDncBufferBlock.name);
    if (s.oRing && s.oRing->size() < sizeof(PA_TPDNCBuff)) s.oRing.reset();
    s.opDisplay->bd_vSetPointer(map, s.oRing ? s.oRing->as<PA_TPDNCBuff>() : nullptr);
    const TLayout& l = kLayouts[s.tModule.nLarge ? 1 : 0];
    s.opDisplay->bd_vInit(host, kRows, l.nLeft, l.nTop, l.nWidth, 0, 0, 0, 0, kBlack, kWhite, l.nRowHeight, 0,
                          s.tModule.nLarge);
    OD_TLogFont lf{};
    OD_nGetQVLogFont(&lf);
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    s.opDisplay->bd_vSetFont(l.nRowHeight, kFontWeight, lf.lfCharSet, lf.lfFaceName);
    s.opDisplay->bd_vSetLineDisplay(0);
    // The list's colours and font, as its colour answer gives them.
    bd_CListBox* list = s.opDisplay->bd_opGetListBox();
    QPalette pal = list->palette();
    pal.setColor(QPalette::Text, OD_CDC::oColor(static_cast<COLORREF>(kBlack)));
    pal.setBrush(QPalette::Base, *s.opDisplay->bd_tGetBrush());
    list->setPalette(pal);
    list->setFont(*s.opDisplay->bd_tGetFont());
    s.opGrey = std::make_unique<QBrush>(OD_CDC::oColor(kLightGrey));
    s.opWhite = std::make_unique<QBrush>(OD_CDC::oColor(static_cast<COLORREF>(kWhite)));
}

ASF_EXPORT void ASF_vDestroy() {
    TState& s = st();
    s.opGrey.reset();
    s.opWhite.reset();
    s.opDisplay.reset();
    s.oRing.reset();
}

ASF_EXPORT void ASF_vShow() {
    TState& s = st();
    if (!s.opDisplay) return;
    tReadBlock();
    s.opDisplay->bd_vShowDisplay("", 0, 0);
}

ASF_EXPORT void ASF_vRefresh() {
    TState& s = st();
    if (!s.opDisplay) return;
    const TBlock b = tReadBlock();
    const bool running = scf::bSysBit(*s.tModule.tpMap, kbAutoWord, kBitAutoRunning);
    if (!s.bLatch) {
        if (running) {
            s.bLatch = true;
            s.opDisplay->bd_vStartAgain();
        }
        s.opDisplay->bd_vRefresh("", 0, 0);
        return;
    }
    char main[200] = {};
    s.tModule.opMap->MAP_vGetMainProg(kPath, main, sizeof main);
    if (std::string(main) == b.szName)
        s.opDisplay->bd_vRefresh("", 0, 0); // the main program's own file: nothing to show here
    else
        s.opDisplay->bd_vRefresh(b.szName, b.ulLine, b.lOffset);
    if (!running) {
        s.bLatch = false;
        s.opDisplay->bd_vEmpty();
    }
}

ASF_EXPORT void ASF_vHide() {
    if (st().opDisplay) st().opDisplay->bd_vHideDisplay();
}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    TState& s = st();
    if (message != WM_CTLCOLORLISTBOX || !s.opDisplay) return 0;
    // wParam is the OD_CDC the list draws with (or 0).
    if (auto* dc = reinterpret_cast<OD_CDC*>(wParam)) {
        dc->vSetTextColor(static_cast<COLORREF>(s.opDisplay->bd_tGetTextColor()));
        dc->vSetBkColor(static_cast<COLORREF>(s.opDisplay->bd_tGetBkColor()));
        if (dc->painter() && s.opDisplay->bd_tGetFont()) dc->painter()->setFont(*s.opDisplay->bd_tGetFont());
    }
    return kBrushDisplay;
}

namespace {
void vNothing() {}
} // namespace
ASF_EXPORT void ASF_vPaint(OD_CDC*) {
    vNothing();
}
ASF_EXPORT void ASF_vSize(UINT, int, int) {
    vNothing();
}
ASF_EXPORT void ASF_vKeyData(const char*) {
    vNothing();
}
