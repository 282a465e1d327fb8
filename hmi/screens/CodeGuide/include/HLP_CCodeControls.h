// The code input (101) and the sorted code list (100) of the G-code help window.
#pragma once

#include <QLineEdit>
#include <QListWidget>

class HLP_CFrameWnd;

class HLP_CCodeEdit : public QLineEdit {
public:
    HLP_CCodeEdit(QWidget* parent, HLP_CFrameWnd* help);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    HLP_CFrameWnd* m_opHelp;
};

class HLP_CCodeList : public QListWidget {
public:
    HLP_CCodeList(QWidget* parent, HLP_CFrameWnd* help);
    // The page number an entry carries.
    static constexpr int kPageRole = Qt::UserRole + 1;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    HLP_CFrameWnd* m_opHelp;
};
