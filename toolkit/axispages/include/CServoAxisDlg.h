// The servo page: feed type, gears and ball screw, polarities, loop, encoder, rapid traverse, in-position.
#pragma once

#include "ax_CParamPage.h"

class CServoAxisDlg : public ax_CParamPage {
public:
    static constexpr int kWidth = 600, kHeight = 400;
    CServoAxisDlg(CAxisTabDlg* tab, QWidget* parent);
};
