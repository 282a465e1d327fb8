// The axis common page: its table, the name, the type and port handlers and the follow-ups that reach the
// other axes.
#include "CAxisCommonDlg.h"

#include "CAxisDlgSet.h"
#include "CAxisTabDlg.h"
#include "MapText.h"
#include "ax_ControlIds.h"
#include "ax_Validate.h"
#include "pf_AxisMapFields.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <cstring>

using namespace pf_AxisMap;

namespace {

// Describes the common page as a table of controls and adds what the table can't express. The base
// class gets the table and handles the ordinary fields; the overrides here take over the axis
// name, which has no map field in the table, and run the follow-ups once a value is stored. Those
// follow-ups read the map or the combo box after the store, and may refill this page, refill the
// other axes' pages, rebuild the type tab or switch the screen set. The port question hangs on
// text changes instead and comes before the port is stored.
constexpr const char* kTypes[] = {"비사용", "Servo", "Spindle"};
constexpr const char* kDriveIf[] = {"SERCOS", "Analog"};
// A check box row passes its own caption through the items span, hence the lists of one entry.
constexpr const char* kShowCheck[] = {"표시함"};
constexpr const char* kApplyCheck[] = {"적용함"};
constexpr const char* kUseCheck[] = {"사용함"};
// The position in the list is the number stored in the map, so "Z: 3" must stay at index 3.
// kControlLetters is indexed by the same number and has to keep the same order and length;
// reordering either one would give stored axes another meaning or name.
constexpr const char* kControlAxes[] = {"비사용", "X: 1", "Y: 2", "Z: 3", "A: 4", "B: 5",
                                        "C: 6",   "U: 7", "V: 8", "W: 9", "S:10"};
constexpr const char* kSimultaneous[] = {"비동시", "동시"};
constexpr const char* kPlcAxes[] = {"비사용", "Index형", "위치형", "속도형"};
constexpr const char* kRadiusDiameter[] = {"반경치", "직경치"};
constexpr const char* kAccTypes[] = {"직선형", "S자형", "지수형"};
constexpr const char* kUnits[] = {"Metric", "Inch"};

// The tree item's name of an axis without a stored name, by its control axis (0 none .. 10 spindle).
constexpr std::array<const char*, 11> kControlLetters = {"",  "X", "Y", "Z", "A",      "B",
                                                         "C", "U", "V", "W", "Spindle"};

constexpr int kLastAxisNumber = 32; // the axis numbers a port or master field may name (0: none)
constexpr double kTimeConstantMax = 9999;
constexpr double kFeedMax = 99999;

constexpr unsigned kOnChange = AX_ON_CHANGE;
// For edits where a half-typed value should not reach the map: typing 12 does not store 1 on the
// way. Rows with kOnChange alone store at the selection or click and take no part in the page's
// write.
constexpr unsigned kLeaveAndWrite = AX_ON_LEAVE | AX_IN_WRITE;

// clang-format off
constexpr ax_TControl kControls[] = {
    {IDC_AXIS_NAME, "축 이름 :", AX_NAME, AX_NO_FIELD, 0, AX_ON_CHANGE | AX_IN_WRITE},
    {IDC_AXIS_NUMBER, "사용 축 번호 :", AX_AXIS_NUMBER, AX_NO_FIELD, 0, 0},
    {IDC_AXIS_TYPE, "축 형태 설정 :", AX_COMBO, AX_BLOCK, kBlkAxisType, kOnChange, kTypes},
    {IDC_AXIS_PORT, "축 포트 번호 설정 :", AX_INT, AX_BLOCK, kBlkPort, kLeaveAndWrite, {}, nullptr, nullptr,
     true, 0, kLastAxisNumber},
    {IDC_DRIVE_IF, "CNC와 Drive간의 I/F방식:", AX_COMBO, AX_BLOCK, kBlkDriveIf, kOnChange, kDriveIf},
    {IDC_SHOW_INFO, "Axis 정보 화면에 표시 :", AX_CHECK_INV, AX_PER_AXIS, kdLeftOut, kOnChange, kShowCheck},
    {IDC_CONTROL_AXIS, "CNC 제어축 설정 :", AX_COMBO, AX_PER_AXIS, kdControlAxis, kOnChange, kControlAxes},
    {IDC_SIMULTANEOUS, "동시 제어 축 선택 :", AX_COMBO, AX_PER_AXIS, kdSimultaneous, kOnChange, kSimultaneous},
    {IDC_PLC_AXIS, "PLC 축 선택 :", AX_COMBO, AX_PER_AXIS, kdPlcAxis, kOnChange, kPlcAxes},
    {IDC_PLC_UNIT, "PLC 축의 기본 제어 단위 :", AX_REAL, AX_PER_AXIS, kdPlcUnit, kLeaveAndWrite, {}, "%11.4lf"},
    {IDC_MODULAR, "모듈러 좌표표시 기능설정:", AX_REAL, AX_PER_AXIS, kdModular, kLeaveAndWrite, {}, "%8.1lf"},
    {IDC_TWIN_MASTER, "Twin Table 제어에서 Slave \n축의 Master축 번호 설정", AX_INT, AX_PER_AXIS, kdTwinMaster,
     kLeaveAndWrite, {}, nullptr, nullptr, true, 0, kLastAxisNumber},
    {IDC_INCH_METRIC, "Inch/Metric 적용 유무 :", AX_CHECK, AX_PER_AXIS, kdInchMetric, kOnChange, kApplyCheck},
    {IDC_DIAMETER_AXIS, "직경치/반경치 적용 유무 :", AX_CHECK, AX_PER_AXIS, kdDiameterAxis, kOnChange,
     kApplyCheck, nullptr, nullptr, false, 0, 0, 1},
    {IDC_AUTO_AXIS, "자동 축 표시사용 :", AX_CHECK_INV, AX_SHARED, kdAutoAxisOff, kOnChange, kUseCheck,
     nullptr, nullptr, false, 0, 0, 1},
    {IDC_RADIUS_DIAMETER, "반경치/직경치 표시 설정 :", AX_COMBO, AX_SHARED, kdRadiusDiameter, kOnChange,
     kRadiusDiameter, nullptr, nullptr, false, 0, 0, 1},
    {IDC_CUT_ACC_TYPE, "절삭 이송 가감속 형태 :", AX_COMBO, AX_SHARED, kdCutAccType, kOnChange, kAccTypes,
     nullptr, nullptr, false, 0, 0, 1},
    {IDC_CUT_ACC_TIME, "절삭 이송 가감속 시정수 :", AX_INT, AX_SHARED, kdCutAccTime, AX_ON_CHANGE | AX_ON_LEAVE,
     {}, nullptr, nullptr, true, 0, kTimeConstantMax, 1},
    {IDC_UNIT_SYSTEM, "표시 단위계 설정", AX_COMBO, AX_SHARED, kdUnitSystem, kOnChange, kUnits, nullptr,
     nullptr, false, 0, 0, 1},
    {IDC_VALUE_FORMAT, "좌표표시 Format", AX_REAL, AX_SHARED, kdValueFormat,
     AX_ON_CHANGE | AX_ON_LEAVE | AX_IN_WRITE, {}, "%5.1lf", "%9.1lf", false, 0, 0, 1},
    {IDC_MAIN_SPINDLE, "메인 주축 번호 :", AX_INT, AX_SHARED, kdMainSpindle, kLeaveAndWrite, {}, nullptr,
     nullptr, true, 0, kLastAxisNumber, 1},
    {IDC_MAIN_Z, "메인 Z축 번호 :", AX_INT, AX_SHARED, kdMainZ, kLeaveAndWrite, {}, nullptr, nullptr, true, 0,
     kLastAxisNumber, 1},
    {IDC_CUT_FEED_MAX, "절삭이송 상한속도 설정 :", AX_REAL, AX_SHARED, kdCutFeedMax, AX_ON_CHANGE | AX_ON_LEAVE,
     {}, nullptr, nullptr, true, 0, kFeedMax, 1},
    {IDC_CUT_FEED_MIN, "절삭이송 하한속도설정 :", AX_REAL, AX_SHARED, kdCutFeedMin, AX_ON_CHANGE | AX_ON_LEAVE,
     {}, nullptr, nullptr, true, 0, kFeedMax, 1},
};
// clang-format on

constexpr const char* kPortQuestion = "축포트 번호는 축번호와 일치시키는것이 좋습니다.\n변경하시겠습니까?";
constexpr const char* kQuestionCaption = "Question";

// The axis is 1-based and must be checked by the caller, as the row is axis - 1. The length is
// bounded by the field's size, so a name that fills the field without a NUL is still read within
// it.
std::string sStoredName(const MAP_TData& map, int axis) {
    const char* field = map.szAxisName[axis - 1];
    return std::string(field, ::strnlen(field, MAP_Layout::kAxisNameCap));
}

} // namespace

// The base keeps a span and not a copy of the table, which works because kControls lives as long
// as the program.
CAxisCommonDlg::CAxisCommonDlg(CAxisTabDlg* tab, QWidget* parent)
    : ax_CParamPage(tab, parent, kControls, kWidth, kHeight) {}

// Reads the combo box and not the map, so the two can differ until the selection is stored.
int CAxisCommonDlg::nShownType() const {
    return opCombo(IDC_AXIS_TYPE)->currentIndex();
}

void CAxisCommonDlg::vFillControl(const ax_TControl& c) {
    if (c.kind != AX_NAME) {
        ax_CParamPage::vFillControl(c);
        return;
    }
    const int a = nAxis();
    MAP_TData* map = m_pTab->tpMap();
    // Without a map or a valid axis number the edit stays as it is; the number also indexes the
    // name table below.
    if (map == nullptr || a < kFirstAxis || a > kLastAxis) return;
    QLineEdit* edit = opEdit(IDC_AXIS_NAME);
    const std::string stored = sStoredName(*map, a);
    CAxisDlgSet* set = m_pTab->opSet();
    if (stored.empty()) {
        // Goes in as filled text, so the placeholder is only shown and the map's name stays empty.
        vSetFilledText(edit, QString::fromUtf8(kAutoName));
        const int letter = MAP_Layout::nTrunc(MAP_Layout::rdSys(*map, kdControlAxis + a), -1);
        // The stored number is checked before it indexes the list: 3 gives "Z" and 10 gives
        // "Spindle", while 0, a negative number or 11 gives an empty item name.
        const bool listed = letter >= 0 && letter < static_cast<int>(kControlLetters.size());
        set->vSetAxisItemName(m_pTab->nSlot(), listed ? kControlLetters[letter] : "");
    } else if (edit->text().toStdString() != stored) {
        vSetFilledText(edit, QString::fromStdString(stored));
        set->vSetAxisItemName(m_pTab->nSlot(), stored);
    }
}

// The name row is stored on every text change, so the tree item follows the typing. An emptied
// edit is stored as an empty name, and the next fill then shows the automatic name.
bool CAxisCommonDlg::bStore(const ax_TControl& c, EReport report) {
    if (c.kind != AX_NAME) return ax_CParamPage::bStore(c, report);
    const int a = nAxis();
    MAP_TData* map = m_pTab->tpMap();
    if (map == nullptr || a < kFirstAxis || a > kLastAxis) return false;
    const std::string text = opEdit(IDC_AXIS_NAME)->text().toStdString();
    if (text == kAutoName) return false; // the automatic name is shown, never stored
    // 29 bytes and the NUL, cut at a character boundary.
    MAP_Text::vStore(map->szAxisName[a - 1], MAP_Layout::kAxisNameCap, text.c_str());
    m_pTab->opSet()->vSetAxisItemName(m_pTab->nSlot(), text);
    vModified();
    return true;
}

void CAxisCommonDlg::vStored(int id) {
    switch (id) {
    case IDC_AXIS_TYPE:
        // With false, a type other than servo or spindle gets no second tab: choosing index 0
        // leaves just the general one.
        m_pTab->vRebuildTypeTab(nShownType(), false);
        m_pTab->update();
        break;
    case IDC_MAIN_SPINDLE:
    case IDC_MAIN_Z:
        // Both numbers are single values shared by all axes, so the pages of the other axes would
        // go on showing the old one without this.
        m_pTab->opSet()->vReloadCommonPages();
        break;
    case IDC_CONTROL_AXIS:
        // Refills the whole page after the store. Choosing "Z: 3" for an axis without a name has
        // already put 3 in the map, so vFillControl reads 3 and names the tree item "Z".
        vExchange(0);
        break; // also names the tree item of an axis without a name
    case IDC_AUTO_AXIS:
        // The check box is stored inverted: checked puts 0 in the map and clears the single-file
        // choice, unchecked puts 1 and sets it. The value is taken from the map so that the
        // inversion stays in one place. The screen set is optional.
        if (se_CScreenManager* screens = m_pTab->opSet()->m_pScreens; screens != nullptr)
            screens->m_bSingleAxisFile =
                MAP_Layout::nTrunc(MAP_Layout::rdSys(*m_pTab->tpMap(), kdAutoAxisOff));
        break;
    default:
        break;
    }
}

void CAxisCommonDlg::vTextChanged(int id) {
    if (id == IDC_AXIS_PORT) vAskPort();
}

void CAxisCommonDlg::vAskPort() {
    // Holds back a second question while one is open, and while the setText below reports its own
    // text change.
    if (m_bAsking) return;
    // On axis 3 a port of 3 asks nothing, while 5 asks: OK keeps 5, any other answer puts 3 back.
    // The range is not applied here, as the table's 0 to 32 is checked when the port is stored.
    const int a = nAxis();
    QLineEdit* edit = opEdit(IDC_AXIS_PORT);
    long port = 0;
    // Text that is no number yet (an edit being typed) asks nothing; leaving the edit refuses it.
    if (a < kFirstAxis || ax_eReadInt(edit->text(), false, 0, 0, port) != AX_READ_OK || port == a) return;
    m_bAsking = true;
    const int answer = se_nMessageBox(kPortQuestion, kQuestionCaption, SE_MB_OKCANCEL);
    // Plain setText and not vSetFilledText, so the number counts as an entry to be stored and not
    // as text from a fill.
    if (answer != SE_ID_OK) edit->setText(QString::number(a));
    m_bAsking = false;
}
