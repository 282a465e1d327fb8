// The file information dialog of the status screen: the installation directory, the parameter map file
// and the PLC file in use.
#pragma once

#include <QDialog>
#include <QString>

struct MAP_TData;
class QLabel;

class bh_CFileInfoDlg : public QDialog {
public:
    bh_CFileInfoDlg(QWidget* parent, const MAP_TData* map);
    QString sPath() const { return m_sPath; }
    QString sMapFile() const { return m_sMapFile; }
    QString sPlcFile() const { return m_sPlcFile; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_sPath, m_sMapFile, m_sPlcFile;
};
