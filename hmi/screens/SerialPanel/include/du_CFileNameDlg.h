// The receive-name dialog of the DNC window (resource 21001): the operator types the name the received
// program is stored under in the NC folder. OK ("Input") closes it with OK only when a name was typed,
// otherwise as cancelled; Cancel, Esc and Alt cancel.
//
// The name is a file name in the NC folder, never a path: a name with a path separator, or one that is "."
// or "..", is refused, the field is emptied and the dialog stays open, so a receive never writes outside
// the folder.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include <string>

enum du_EFileNameId : int {
    du_kIdFileNameDlg = 21001,
    du_kIdNameEdit = 21001, // the edit keeps the dialog's number, as its template gives it
    du_kIdNameOk = 1,       // IDOK
    du_kIdNameCancel = 2,   // IDCANCEL
};

class du_CFileNameDlg : public QDialog {
public:
    du_CFileNameDlg(QWidget* parent, bool korean);

    // The modal run: IDOK with the typed name, IDCANCEL otherwise.
    int nDoModal();
    const std::string& sName() const { return m_sName; }
    QLineEdit* opEdit() const { return m_opEdit; }
    // Whether a typed name is a plain file name (no separator, not "." or "..").
    static bool bPlainName(const std::string& name);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void vOnOk();

    QLineEdit* m_opEdit = nullptr;
    std::string m_sName;
};
