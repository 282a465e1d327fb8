// The editor's modeless find and replace dialog (4006 English, 4005 Korean). Its buttons tell the view
// (WM_USER + 500) which command was given; Cancel also closes it. It deletes itself when closed and then
// clears the view's open flag.
#pragma once

#include "pe_Defs.h"

#include <QDialog>
#include <QString>

class pe_CEditView;

class pe_CFindDlg : public QDialog {
public:
    // The commands, as the view reads them.
    enum ECommand : int {
        kCmdNone = -1,
        kCmdFindNext = 0,
        kCmdReplace = 1,
        kCmdReplaceAll = 2,
        kCmdClose = 3
    };
    enum EDirection : int { kDirDown = 0, kDirUp = 1 };
    // Control ids of the dialog template.
    enum EControl : int {
        kIdFindText = 4001,
        kIdMatchCase = 4002,
        kIdReplaceText = 4003,
        kIdFindNext = 4005,
        kIdReplace = 4006,
        kIdReplaceAll = 4007,
        kIdDown = 4008,
        kIdUp = 4009,
        kIdFindLabel = 4010,
        kIdReplaceLabel = 4011,
        kIdDirection = 4012,
    };
    struct TValues {
        QString sFind, sReplace;
        bool bMatchCase = false;
        int nDirection = kDirDown;
        int nCommand = kCmdNone;
    };

    pe_CFindDlg(pe_CEditView* view, int langIndex, bool large);
    ~pe_CFindDlg() override;

    void pe_vSetOpenFlag(int* flag) { m_npOpenFlag = flag; }
    void pe_vSetKeyMappingFunc(PE_TKeyMapping fn) { m_fnKeyMapping = fn; }
    // Builds the controls with the find text and the mode (find only: no replace text or buttons).
    void pe_vCreate(const QString& findText, bool findOnly);
    TValues pe_tGetValues() const { return m_tValues; }
    bool pe_bFindOnly() const { return m_bFindOnly; }
    // A button pressed: takes the controls' values and tells the view.
    void pe_vCommand(int command);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void vTakeValues();
    void vWidenToTexts();

    pe_CEditView* m_opView;
    int m_nLangIndex;
    bool m_bLarge;
    bool m_bFindOnly = false;
    int* m_npOpenFlag = nullptr;
    PE_TKeyMapping m_fnKeyMapping = nullptr;
    TValues m_tValues;
};
