// The tool-path graphics page (dialog 225) of the settings tab dialog: the initial view direction and the
// cycle of view directions, the live tool path's tracking mark and trace, the XC plane, the picture's
// bitmap kind, the punch hole radius and the dotted G00 moves.
//
// The bitmap kind, the punch hole radius and the dotted G00 switch (doubles 5208, 5209, 5210) are the same
// doubles as the axis pages' "left out of the axis information" flags of axes 23, 24 and 25: the page
// shows what it finds, is filled again whenever it is shown (so it shows what an axis page wrote), and
// tells m_fnSharedWritten after it wrote one of them (so that the axis page can be filled again).
#pragma once

#include "sp_Controls.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;

class CTpgSettingDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 225,
        kInitialViewId = 1068,
        kTrackMarkId = 1079,
        kTraceId = 1054,
        kScreenModeId = 1081,
        kMarkWidthId = 1067,
        kMarkWidthSpinId = 1071,
        kMarkHeightId = 1069,
        kMarkHeightSpinId = 1070,
        kMarkColourId = 1072,
        kTraceRadiusId = 1073,
        kTraceRadiusSpinId = 1074,
        kTraceColourId = 1075,
        kMStopId = 1055,
        kXcPlaneId = 1076,
        kBitmapKindId = 1077,
        kPunchRadiusId = 1078,
        kPunchRadiusSpinId = 1080,
        kDottedG00Id = 1056,
        kFirstPlaceId = 1057, // place k (1..10) is combo 1056 + k
    };
    static constexpr int kPlaces = 10;     // places of the view-direction cycle
    static constexpr int kDirections = 10; // view directions 0..9

    CTpgSettingDlg(pf_CProject& project, QWidget* parent);
    // 0 fills the controls from the map; 1 writes the four edits (checked as leaving them checks), so a
    // value typed but not yet left is not lost; everything else is written at once.
    void vExchange(int direction) override;
    // The user's choice of item s in the combo of place k (1..10): item 0 takes place k and every later
    // place out of the cycle, item 1 + d gives direction d place k.
    void vChoosePlace(int place, int item);
    QComboBox* opPlace(int place) const { return m_apPlace[place - 1]; }

    // Told the double index after the page wrote 5208, 5209 or 5210.
    std::function<void(int)> m_fnSharedWritten;

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum : int { kEdits = 4 };
    void vFillPlaces();
    void vStoreEdit(int edit, int value);
    void vWritten(int index);
    std::array<sp_CIntEdit*, kEdits> m_apEdit{};
    std::array<QComboBox*, kPlaces> m_apPlace{};
    std::vector<std::pair<QComboBox*, int>> m_combos; // combo, double
    std::vector<std::pair<QCheckBox*, int>> m_checks; // check box, double
};
