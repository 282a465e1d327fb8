// The Select Machine Model dialog: every model folder under the Packages folder, by name, listed twice (its
// English and its Korean item), the Korean item of the first model preselected. OK (or a double click on
// an item) takes the chosen item: the project's root, map file and model name, and the language, when the
// model has the language's data folder (Data/ENG or Data/KOR); otherwise "[<folder>] 디렉토리가 존재하지
// 않습니다.\n다시 선택하십시오." (caption "STOP") and the selection begins again.
//
// pf_bSelectMachineModel runs it as the view's project start does; the view then sets the language and the
// paths on its project (pf_CProject::vSetLanguage, vSetProjectPaths).
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "CCaptionDlg.h"

class CColorListBox;
class QPushButton;

// What the selection hands to the view.
struct pf_TModelChoice {
    std::string sRoot;    // <Packages>/<model>/
    std::string sMapFile; // <Packages>/<model>/System/<model>.q2p
    std::string sModel;
    int nLanguage = 0; // 0 Korean, 1 English (pf_CProject::ELanguage)
};

// The Packages folder beside the running program (its folder, then "Packages", without a trailing '/').
std::string pf_sPackagesFolder();

class CSelectModelDlg : public CCaptionDlg {
public:
    static constexpr int kTemplateId = 134;
    static constexpr int kListId = 1006;
    static constexpr int kListTextHeight = 11; // items 17 pixels high
    // The client area and its controls (dialog pixels).
    static constexpr int kClientWidth = 260, kClientHeight = 200;

    // The folder whose subfolders are the models; empty: the Packages folder beside the program.
    explicit CSelectModelDlg(QWidget* parent, const std::string& packagesFolder = std::string());
    ~CSelectModelDlg() override;

    // After OK: whether a model was taken (false: its data folder is missing, the selection runs again),
    // and what was taken.
    bool bTaken() const { return m_bTaken; }
    const pf_TModelChoice& choice() const { return m_choice; }

    // The model folders listed, by name; the list; the buttons.
    const std::vector<std::string>& models() const { return m_models; }
    CColorListBox* pList() const { return m_pList; }
    QPushButton* pOk() const { return m_pOk; }
    QPushButton* pCancel() const { return m_pCancel; }

protected:
    bool OnInitDialog() override;

private:
    void vOnOK();

    std::string m_strPackages;
    std::vector<std::string> m_models;
    CColorListBox* m_pList;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    bool m_bTaken = false;
    pf_TModelChoice m_choice;
};

// Runs the selection until a model is taken (true, *out set) or the dialog is cancelled or closed (false);
// a model without its language's data folder gives the message and the dialog again.
bool pf_bSelectMachineModel(QWidget* parent, pf_TModelChoice* out,
                            const std::string& packagesFolder = std::string());
