// The oscilloscope's set-up dialogs: the configuration dialog (graph mode, grids, the eight channel rows
// of the time graph and the timing chart), the circular-graph panel it shows inside itself in mode 2, and
// the trigger dialog. Every control carries its resource id; both language versions share the controls.
#pragma once

#include "scp_Settings.h"

#include "ScreenPlugin.h"

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CScopeConfigDlg;

namespace scp {
// Resource and control ids.
enum EId : int {
    kIdOk = 1,
    kIdCancel = 2,
    kDlgConfig = 12005,
    kDlgCircle = 12011,
    kDlgTrigger = 12119,
    kIdMode = 12064,
    kIdXGrid = 12035,
    kIdYGrid = 12036,
    kIdZoomStep = 12041,
    kIdMapGroup = 12084,
    kIdShiftHint = 12103,
    kIdRowFirst = 12211, // row r: area 12211 + 6r, number +1, start bit +2, end bit +3, scale +4, use +5
    kIdRowStride = 6,
    kIdRowLast = 12258,
    // circle panel
    kIdCondGroup = 12080,
    kIdPlaneLabel = 12081,
    kIdPlane = 12100,
    kIdVectorLabel = 12082,
    kIdLabel1 = 12101,
    kIdLabel2 = 12102,
    kIdVector1 = 12027,
    kIdVector2 = 12028,
    kIdRadiusLabel = 12083,
    kIdRadius = 12029,
    kIdExtLabel = 12085,
    kIdExtension = 12030,
    kIdDataGroup = 12087,
    kIdCircleBox = 12009,
    kIdCommandBox = 12010,
    kIdMachineBox = 12014,
    // trigger dialog
    kIdTrigGroup = 12073,
    kIdTrigOn = 12009,
    kIdRising = 12019,
    kIdFalling = 12015,
    kIdLevel = 12018,
    kIdTrigValue = 12066,
    kIdTrigChannel = 12071,
    kIdRiseGroup = 12074,
    kIdRiseUse = 12010,
    kIdRiseFirst = 12068,
    kIdRiseSecond = 12067,
};
inline constexpr double kLargeFactor = 1.25;

// The texts of both languages.
inline constexpr const char* kRadiusNotPositive = "반지름을 0 보다 큰 값을 입력해 주십시요.";
inline constexpr const char* kNegativeValue = "0 보다 큰 값을 입력해 주십시요.";
QString sRowMessage(int row); // "Line n의 Map 설정을 확인해 주십시요", row 1..8

// The dialogs' common look: the large layout enlarges every control by 1.25 and gives it the dialog font.
struct TDialogLook {
    int nLarge = 0;
    int nKorean = 0;
    QFont oFont; // the screen's dialog font (large layout)
};
} // namespace scp

class CCircleSetDlg : public QDialog {
public:
    CCircleSetDlg(CScopeConfigDlg* parent, const scp::TDialogLook& look);

    int m_nPlane = 0, m_nCommand = 1, m_nMachine = 0, m_nCircle = 1;
    QString m_sLabel1 = QStringLiteral("IX:"), m_sLabel2 = QStringLiteral("IY:");
    QString m_saText[4] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0")};
    double m_daValue[4] = {0.0, 0.0, 0.0, 0.0}; // first and second vector component, radius, extension

    // Data exchange: controls into members (take) or members into controls.
    void vExchange(bool take);
    void vSetLabelsByPlane();
    void vOnShow(); // labels by plane, the four values as "%.3f"
    void vOnPlaneChange();
    void vOnRadiusLeft(); // the radius field lost the focus
    void vReadNumbers();  // the four texts as decimal numbers
    void OnOK();
    void OnCancel();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CScopeConfigDlg* m_opParent;
    QComboBox* m_opPlane;
    QLabel *m_opLabel1, *m_opLabel2;
    QLineEdit* m_opEdit[4];
    QCheckBox *m_opCircle, *m_opCommand, *m_opMachine;
    bool m_bExchanging = false;
};

class CScopeConfigDlg : public QDialog {
public:
    explicit CScopeConfigDlg(const scp::TDialogLook& look);

    // The values the dialog shows and, after OK, returns.
    scp::TConfig m_tConfig;

    CCircleSetDlg* panel() const { return m_opPanel; }
    void scp_vShowModeRows();
    void scp_vPlaceCirclePanel();
    bool scp_bCheckConfig();
    // Fills the controls from m_tConfig (the dialog's initialisation).
    void vInit();
    void OnOK();
    void OnCancel() { reject(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool bKey(QKeyEvent* e);
    QWidget* opItem(int id) const;

    scp::TDialogLook m_tLook;
    QComboBox* m_opMode;
    QLineEdit *m_opXGrid, *m_opYGrid, *m_opZoom;
    QComboBox* m_opArea[scp::kChannels];
    QLineEdit *m_opNumber[scp::kChannels], *m_opStart[scp::kChannels], *m_opEnd[scp::kChannels],
        *m_opScale[scp::kChannels];
    QCheckBox* m_opUse[scp::kChannels];
    QPushButton *m_opOk, *m_opCancel;
    CCircleSetDlg* m_opPanel;
    int m_nShownMode = -1; // the mode whose table the rows show
    void vTakeRows(int mode);
};

class CTriggerDlg : public QDialog {
public:
    explicit CTriggerDlg(const scp::TDialogLook& look);

    int m_nTrigOn = 0, m_nEdge = 0, m_nChannel = 0; // channel: combo index (channel - 1)
    double m_dLevel = 0.0;
    int m_nRiseUse = 0, m_nRiseFirst = 0, m_nRiseSecond = 0;

    void vInit(); // members into controls
    // OK takes the values only when the focus is on the OK button (Enter in a field does not close).
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCheckBox *m_opOn, *m_opRiseUse;
    QRadioButton* m_opEdge[3];
    QLineEdit *m_opLevel, *m_opFirst, *m_opSecond;
    QComboBox* m_opChannel;
    QPushButton *m_opOk, *m_opCancel;
};
