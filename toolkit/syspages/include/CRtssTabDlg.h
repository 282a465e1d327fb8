// The process tab dialog (dialog 150) with the real-time process file page (dialog 152): the four process
// files the shell starts, which the project keeps (pf_CProject::m_astrProcess) for rtss.txt and Config.si.
#pragma once

#include "sp_Controls.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QTabBar;

class CRtssFileDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 152,
        kIprEditId = 1049,
        kIpoEditId = 1050,
        kPlcEditId = 1051,
        kPosEditId = 1052,
        kIprButtonId = 1087,
        kIpoButtonId = 1088,
        kPlcButtonId = 1089,
        kPosButtonId = 1090,
    };
    CRtssFileDlg(pf_CProject& project, QWidget* parent);
    // 0 shows the project's names (the screen set's version file fills them); 1 has nothing to write.
    void vExchange(int direction) override;
    // The "..." button of a row: the file dialog until a fitting file is chosen or it is cancelled.
    void vBrowse(int row);
    QLineEdit* opEdit(int row) const { return m_apEdit[row]; }
    QPushButton* opButton(int row) const { return m_apButton[row]; }
    QFileDialog* opFileDialog() const { return m_pFileDialog; }
    // Runs the page's file dialog: the chosen file's path, or nothing on Cancel. A test answers instead.
    std::function<std::optional<std::string>()> m_fnChooseFile;

private:
    std::optional<std::string> onRunFileDialog();
    std::array<QLineEdit*, PF_PROCESSES> m_apEdit{};
    std::array<QPushButton*, PF_PROCESSES> m_apButton{};
    QFileDialog* m_pFileDialog;
};

class CRtssTabDlg : public sp_CPage {
public:
    enum : int { kDialogId = 150, kTabId = 1048 };
    CRtssTabDlg(pf_CProject& project, QWidget* parent);
    ~CRtssTabDlg() override;
    void vExchange(int direction) override;
    CRtssFileDlg* opFilePage() const { return m_pFiles; }
    QTabBar* opTab() const { return m_pTab; }

private:
    QTabBar* m_pTab;
    CRtssFileDlg* m_pFiles;
};
