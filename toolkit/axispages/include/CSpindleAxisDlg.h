// The spindle page: motor kind, gear stages, speed agreement, orientation, polarities, encoder.
#pragma once

#include "ax_CParamPage.h"

class CSpindleAxisDlg : public ax_CParamPage {
public:
    static constexpr int kWidth = 600, kHeight = 400;
    CSpindleAxisDlg(CAxisTabDlg* tab, QWidget* parent);
};
