// VarFileTool's dialog: saves the common macro variables of path 0 (the 2000 doubles of map kind 4) to a
// .mmd file, or loads them back, one action a run. It maps the system map and the backup map of the
// running control itself.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
namespace qv::rt {
class SharedBlock;
}

class VF_CVarFileDlg : public QDialog {
public:
    explicit VF_CVarFileDlg(QWidget* parent = nullptr);
    ~VF_CVarFileDlg() override;

    // The three actions of the buttons 1000-1002; each ends the dialog.
    void VF_vLoad();
    void VF_vSave();
    void VF_vSaveAs();
    void VF_vAbout();

    // Opens both maps (with the messages of a failure); the program calls it once at start.
    void VF_vOpenMaps();
    bool VF_bMapsOpen() const;
    const QString& VF_sFileName() const { return m_sFileName; }
    const QString& VF_sFilePath() const { return m_sFilePath; }
    // The folder the file dialogs start in: <working folder>/PU.
    QString VF_sFolder() const;

    QPushButton* VF_pLoadButton() const { return m_pLoad; }
    QPushButton* VF_pSaveButton() const { return m_pSave; }
    QPushButton* VF_pSaveAsButton() const { return m_pSaveAs; }
    QPushButton* VF_pCancelButton() const { return m_pCancel; }

protected:
    // The file dialogs (an empty result: cancelled) and the message boxes; a test puts its own in.
    virtual QString VF_sAskOpenFile();
    virtual QString VF_sAskSaveFile();
    virtual void VF_vMessage(const QString& caption, const QString& text);
    // Enter does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void VF_vRemember(const QString& path);
    // The file title (name without folder and extension) into the backup map's first text area.
    void VF_vPutTitle(const QString& path);
    bool VF_bWrite(const QString& path);

    std::unique_ptr<qv::rt::SharedBlock> m_pSMap;
    std::unique_ptr<qv::rt::SharedBlock> m_pBMap;
    QString m_sWorkFolder;
    QString m_sFileName;
    QString m_sFilePath;
    QPushButton* m_pLoad = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pSaveAs = nullptr;
    QPushButton* m_pCancel = nullptr;
};
