// The warning that parameters are out of range (dialog 134): the start-up shows it before it starts no
// real-time process. Unattended, its lines go to standard error and it is answered OK at once.
#pragma once

#include <QDialog>

class CParamRangeDlg : public QDialog {
public:
    static constexpr int kLines = 9;
    CParamRangeDlg(QWidget* parent, bool korean);
    // Shows it modally (unattended: writes it); the dialog's result.
    int nShow();
    static const char* const* lines(bool korean);

private:
    bool m_bKorean;
};
