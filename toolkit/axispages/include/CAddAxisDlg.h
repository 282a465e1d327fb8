// The Add Axis dialog: the number, name and type of a new axis. The caller reads the three members after OK.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;

class CAddAxisDlg : public QDialog {
public:
    static constexpr int kFirstAxis = 1, kLastAxis = 32; // an axis number names a parameter block
    enum EType : int { kServo = 0, kSpindle = 1 };

    explicit CAddAxisDlg(QWidget* parent = nullptr);
    // The name the dialog starts with (the workspace proposes one).
    void vSetName(const std::string& name);
    // OK: the number is read (an integer of 1..32, else the framework's message and the dialog stays open).
    void accept() override;

    int m_nAxisNum = kFirstAxis;
    std::string m_strAxisName;
    int m_nAxisType = kServo;

    QLineEdit* opNumberEdit() const { return m_opNumber; }
    QLineEdit* opNameEdit() const { return m_opName; }
    QComboBox* opTypeCombo() const { return m_opType; }

private:
    QLineEdit* m_opNumber;
    QLineEdit* m_opName;
    QComboBox* m_opType;
};
