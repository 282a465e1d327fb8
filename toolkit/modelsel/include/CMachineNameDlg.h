// The machine name dialog of Save Project As and the import: one name, kept between runs (the last one
// entered shows again). The name becomes the package folder Packages/<name>, a map file's name and the map's
// 30-byte model name, so OK refuses (message, caption "STOP", the dialog stays) a name that is empty, is ".",
// holds "/", "\", "..", or a control character, or is longer than 29 bytes in UTF-8.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLineEdit;
class QPushButton;

class CMachineNameDlg : public QDialog {
public:
    static constexpr int kTemplateId = 160;
    static constexpr int kEditId = 1017;
    // The map's model name field holds 30 bytes with its terminator.
    static constexpr int kNameBytes = 29;

    explicit CMachineNameDlg(QWidget* parent = nullptr);
    ~CMachineNameDlg() override;

    // The last name taken by OK (UTF-8), or the one set.
    const std::string& sName() const { return m_strName; }
    void vSetName(const std::string& name) { m_strName = name; }

    // Whether a name may become a package folder and model name.
    static bool bNameAllowed(const QString& name);

    QLineEdit* pEdit() const { return m_pEdit; }
    QPushButton* pOk() const { return m_pOk; }

    int exec() override;
    void accept() override;

private:
    std::string m_strName;
    QLineEdit* m_pEdit;
    QPushButton* m_pOk;
};
