// The spindle page's table. Its edits have no ranges.
#include "CSpindleAxisDlg.h"

#include "ax_ControlIds.h"
#include "pf_AxisMapFields.h"

using namespace pf_AxisMap;

namespace {

// Supplies the spindle page's rows to the table-driven base page, which builds, fills and stores
// the controls. Combo picks are stored at once, edits when they are left or the page is written.
// The motor kind counts from one, so its second item writes 2, and it lies in the same block field
// that the servo page uses for the feed type.
constexpr const char* kMotorKinds[] = {"일반 Spindle", "Digital", "Servo 모터"};
constexpr const char* kPolarity[] = {"+", "-"};
// Stored as the index 0, 1 or 2; another number in the map leaves the combo without a selection.
constexpr const char* kEncoderMounts[] = {"없음", "Spindle Motor 직결", "외부"};
constexpr const char* kPulseOutputs[] = {"Linear", "Modular"};

// Combos need no part in the page's write, because each pick has already been stored.
constexpr unsigned kOnChange = AX_ON_CHANGE;
constexpr unsigned kLeaveAndWrite = AX_ON_LEAVE | AX_IN_WRITE;

// clang-format off
constexpr ax_TControl kControls[] = {
    {IDC_SP_MOTOR_KIND, "모터/드라이브 종류", AX_COMBO_FROM1, AX_BLOCK, kBlkFeedType, kOnChange, kMotorKinds},
    {IDC_SP_GEAR_STAGES, "기어 변속 단수", AX_INT, AX_BLOCK, kBlkGearStages, kLeaveAndWrite},
    {IDC_SP_SPEED_AGREE, "주축 회전속도 Agree 범위", AX_REAL, AX_BLOCK, kBlkSpAgree, kLeaveAndWrite, {}, "%5.1lf"},
    {IDC_SP_ZERO_AGREE, "주축 회전속도 Zero Speed \nAgree 범위", AX_REAL, AX_BLOCK, kBlkSpZeroAgree,
     kLeaveAndWrite, {}, "%4.1lf"},
    {IDC_SP_ORIENT_SPEED, "주축 오리엔테이션 속도", AX_INT, AX_BLOCK, kBlkOrientSpeed, kLeaveAndWrite},
    {IDC_SP_ORIENT_DIR, "주축 오리엔테이션 방향", AX_COMBO, AX_BLOCK, kBlkOrientDir, kOnChange, kPolarity},
    {IDC_SP_ORIENT_OFFSET, "주축 오리엔테이션 옵셋", AX_REAL, AX_BLOCK, kBlkOrientOffset, kLeaveAndWrite, {},
     "%8.3lf"},
    {IDC_SP_SERVO_RESET, "Servo Reset 극성", AX_COMBO, AX_BLOCK, kBlkSpServoReset, kOnChange, kPolarity, nullptr,
     nullptr, false, 0, 0, 1},
    {IDC_SP_SERVO_ON, "Servo On 극성", AX_COMBO, AX_BLOCK, kBlkSpServoOn, kOnChange, kPolarity, nullptr, nullptr,
     false, 0, 0, 1},
    {IDC_SP_VELOCITY_SCALE, "D/A Converter Resolution, \nVelocity Data Scale", AX_INT, AX_BLOCK, kBlkSpVelScale,
     kLeaveAndWrite, {}, nullptr, nullptr, false, 0, 0, 1},
    {IDC_SP_ENCODER_MOUNT, "Encoder 체결 방식", AX_COMBO, AX_BLOCK, kBlkSpEncMount, kOnChange, kEncoderMounts,
     nullptr, nullptr, false, 0, 0, 1},
    {IDC_SP_ENCODER_OUTPUT, "Encoder Pulse 출력 방식", AX_COMBO, AX_BLOCK, kBlkSpEncOutput, kOnChange,
     kPulseOutputs, nullptr, nullptr, false, 0, 0, 1},
    {IDC_SP_ENCODER_RES, "Encoder Resolution", AX_INT, AX_BLOCK, kBlkSpEncRes, kLeaveAndWrite, {}, nullptr,
     nullptr, false, 0, 0, 1},
};
// clang-format on

} // namespace

// The table has static storage, as the base page's handlers hold references to its rows for as
// long as the page lives.
CSpindleAxisDlg::CSpindleAxisDlg(CAxisTabDlg* tab, QWidget* parent)
    : ax_CParamPage(tab, parent, kControls, kWidth, kHeight) {}
