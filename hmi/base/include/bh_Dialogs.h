// The dialogs of the built-in screens: the keypad input, the parameter find dialog, the development-group
// dialog, and the modal run and Yes/No question every screen dialog goes through. A host (or a test) may
// take the modal runs over: the hook gets the ready dialog instead of its event loop and answers as the
// operator would.
#pragma once

#include "ScreenPlugin.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

typedef int (*bh_TModalHook)(QDialog* dialog);                          // QDialog::Accepted or Rejected
typedef int (*bh_TQuestionHook)(const char* text, const char* caption); // 1 Yes (or OK), 0 No (or Cancel)
void bh_vSetModalHook(bh_TModalHook hook);
void bh_vSetQuestionHook(bh_TQuestionHook hook);
int bh_nRunModal(QDialog* dialog);
// A Yes/No question with the warning icon; 1 for Yes.
int bh_nAskYesNo(const char* text, const char* caption, QWidget* owner);
// An OK/Cancel box; 1 for OK.
int bh_nAskOkCancel(const char* text, const char* caption, QWidget* owner);

// Resource numbers of the dialogs and their controls.
enum bh_EDlgId : int {
    bh_kIddInput = 6000,
    bh_kIddFind = 6001,
    bh_kIddDevGroup = 2004,
    bh_kIdcPrompt = 6027,
    bh_kIdcEntry = 6018,
    bh_kIdcBack = 6013,
    bh_kIdcClear = 6020,
    bh_kIdcEnter = 6017,
    bh_kIdcCancel = 6019,
    bh_kIdcMinus = 6026,
    bh_kIdcPoint = 6015,
    bh_kIdcFindIndex = 6032,
    bh_kIdcFindMap = 6031,
    bh_kIdcFindAxis = 6033,
};

class bh_CInputDlg : public QDialog {
public:
    explicit bh_CInputDlg(QWidget* owner);
    void vSetPrompt(const QString& text);
    QString sEntry() const;
    // The button that types a key's character, or null.
    QPushButton* opButton(int id) const;
    QLineEdit* opEntry() const { return m_opEntry; }

    QString m_sPrompt;
    QString m_sEntry;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void vType(QChar c);
    void vFlash(QPushButton* b);
    QPlainTextEdit* m_opPrompt;
    QLineEdit* m_opEntry;
    struct TButton {
        int nId;
        QChar cKey;
        QPushButton* opButton;
    };
    std::vector<TButton> m_vButtons;
    bool bKey(QKeyEvent* e);
};

class bh_CFindParamDlg : public QDialog {
public:
    explicit bh_CFindParamDlg(QWidget* owner);
    int m_nIndex = 0;
    QString m_sMapName = "PA";
    QString m_sAxis = "1";
    QComboBox* opMapList() const { return m_opMap; }
    QComboBox* opAxisList() const { return m_opAxis; }
    QLineEdit* opIndex() const { return m_opIndex; }
    void vUpdateData(); // takes the controls into the fields

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QComboBox* m_opMap;
    QComboBox* m_opAxis;
    QLineEdit* m_opIndex;
};

// The credits scroller of the development-group dialog.
class bh_CCreditScroll : public QWidget {
public:
    explicit bh_CCreditScroll(QWidget* parent);
    void vSetCredits(const QString& text, QChar separator);
    void vSetSpeed(int index, int period = 0);
    void vSetColor(int index, COLORREF colour);
    void vSetBkMode(int mode) { m_nBkMode = mode; }
    void vSetTransparent(bool on) { m_bTransparent = on; }
    bool bStart();
    // One timer step: the picture moves up by a pixel.
    void vStep();
    int nScroll() const { return m_nScroll; }
    int nLine() const { return m_nLine; }
    bool bFirstPass() const { return m_bFirstPass; }
    QColor oBandColour(int band) const; // the background gradient band 0-255

    enum EColour { kBackground = 0, kHeading1, kHeading2, kHeading3, kNormal, kColours };

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct TStyle {
        COLORREF tColour;
        int nHeight;
    };
    TStyle tStyleOf(const QString& line) const;
    QStringList m_vLines;
    int m_nLine = 0;
    COLORREF m_atColour[kColours] = {0x000000, 0xC000C0, 0xC00000, 0x00C0C0, 0xFFFFFF};
    int m_anHeight[4] = {21, 19, 17, 15};
    int m_anPeriod[3] = {70, 40, 10};
    int m_nSpeed = 1;
    int m_nTicks = 0;
    bool m_bFirstPass = true;
    int m_nBkMode = 0;
    bool m_bTransparent = false;
    int m_nWidest = 0;
    int m_nScroll = 0;
    QTimer* m_opTimer;
};

class bh_CDevGroupDlg : public QDialog {
public:
    explicit bh_CDevGroupDlg(QWidget* owner);
    bh_CCreditScroll* opScroller() const { return m_opScroll; }

private:
    bh_CCreditScroll* m_opScroll;
};
