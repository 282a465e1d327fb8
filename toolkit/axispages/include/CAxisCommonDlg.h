// The axis common page: name, number, type, port and interface of the axis, its display and PLC settings,
// and the settings every axis shares (main spindle and Z axis, cutting feed, display units and format).
#pragma once

#include "ax_CParamPage.h"

class CAxisCommonDlg : public ax_CParamPage {
public:
    static constexpr int kWidth = 600, kHeight = 425;
    static constexpr const char* kAutoName = "자동설정"; // shown for an axis without a stored name

    CAxisCommonDlg(CAxisTabDlg* tab, QWidget* parent);
    // The axis type the type combo shows (0 not used, 1 servo, 2 spindle; -1 none selected).
    int nShownType() const;

protected:
    void vFillControl(const ax_TControl& c) override;
    bool bStore(const ax_TControl& c, EReport report) override;
    void vStored(int id) override;
    void vTextChanged(int id) override;

private:
    void vAskPort();
    bool m_bAsking = false;
};
