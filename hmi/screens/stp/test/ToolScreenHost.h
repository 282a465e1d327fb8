// The tool screens' tests: the plug-in test host with the screen's entry points, axes, a recording map-file
// writer and access to the grids.
#pragma once

#include "PluginHost.h"
#include "scf_WriteRecorder.h"

#include "stp_CAdmin.h"

#include <QTest>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace stptest {

using scftest::writes;

class ToolScreen : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        scftest::vStartRecording();
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    void TearDown() override {
        // Destroys once per create(), while the map and host are still up; recording stops only
        // afterwards, so writes made during destruction still reach the recorder.
        while (created-- > 0)
            ASF_vDestroy();
        scftest::vStopRecording();
        PluginHost::TearDown();
    }
    void axes(std::vector<int> codes) {
        for (std::size_t s = 0; s < codes.size(); ++s) {
            // With two codes, s = 0 sets 54269 and 42341, and s = 1 sets 54769 and 42342; entries
            // past the list keep their values.
            sys(54268 + 500 * static_cast<int>(s) + 1) = 1.0;
            sys(42341 + static_cast<int>(s)) = codes[s];
        }
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ++created;
        ASF_vShow();
    }
    stp_CGridCtrl* grid(int role) {
        // Hidden grids are skipped, and a kStpTitle grid counts only with exactly one row; the
        // result is null when nothing matches, for example before create().
        for (auto* g : host->findChildren<stp_CGridCtrl*>())
            if (g->nRole() == role && g->isVisible() && (role != kStpTitle || g->rowCount() == 1)) return g;
        return nullptr;
    }
    stp_CGridCtrl* table() { return grid(kStpTable); }
    stp_CGridCtrl* preset() { return grid(kStpPreset); }
    stp_CGridCtrl* relative() { return grid(kStpRelative); }
    // The map is addressed by 32-bit word, so byte 21688 is word 5422; only bit 0 is tested.
    bool inputError() { return (word(21688 / 4) & 1u) != 0; }
    // Clears the whole word, not just the bit inputError() reads.
    void clearError() { word(21688 / 4) = 0; }
    int created = 0;
};

} // namespace stptest
