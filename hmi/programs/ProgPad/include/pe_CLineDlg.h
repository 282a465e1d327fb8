// The editor's modal line-number dialog 4004 "Line Search": one unsigned line number, OK and Cancel.
#pragma once

#include "pe_Defs.h"

#include <QDialog>

class QLineEdit;

class pe_CLineDlg : public QDialog {
public:
    enum EControl : int { kIdNumber = 4000, kIdLabel = 4013 };

    pe_CLineDlg(QWidget* parent, unsigned line, bool large, PE_TKeyMapping keyMapping);

    // The number in the edit; false when it holds none.
    bool pe_bGetLine(unsigned* line) const;
    void pe_vSetLineText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* m_opNumber;
    PE_TKeyMapping m_fnKeyMapping;
};
