// The servo page's table.
#include "CServoAxisDlg.h"

#include "ax_ControlIds.h"
#include "pf_AxisMapFields.h"

using namespace pf_AxisMap;

namespace {

// Describes the servo page as data: item lists, limits and one row per control, which the base
// page turns into widgets, fills from the map and stores back. Rows are placed in table order, and
// a closing 1 puts a row in the right-hand column. The feed type is stored counting from one, so
// its third item writes 3, while the other combos store the plain index.
constexpr const char* kFeedTypes[] = {"직선(V)", "회전(V)", "직선(P)", "회전(P)"};
// The position is the stored number, so picking "-" writes 1. Reordering a list would change what
// values already in a map mean.
constexpr const char* kPolarity[] = {"+", "-"};
constexpr const char* kLoops[] = {"Close Loop", "Open Loop"};
constexpr const char* kEncoderUsed[] = {"사용", "사용안함"};
constexpr const char* kEncoderTypes[] = {"Incremental", "Absolute"};
constexpr const char* kPulseOutputs[] = {"Linear", "Modular"};

// Zero passes as well, since the sync master row ranges from 0 to 32.
constexpr int kLastAxisNumber = 32;
constexpr double kTeethMax = 9999;
constexpr double kEncoderResMax = 99999999;
constexpr double kTimeConstantMax = 9999;
constexpr double kRapidMax = 99999.9;
// This range leaves out zero: 0 is refused, while 0.0001 and 9.9999 themselves pass because the
// bounds are inclusive.
constexpr double kInPositionMin = 0.0001, kInPositionMax = 9.9999;

constexpr unsigned kOnChange = AX_ON_CHANGE;
// Typing alone does not touch the map; the number is stored when the edit is left or the page is
// written.
constexpr unsigned kLeaveAndWrite = AX_ON_LEAVE | AX_IN_WRITE;
// Each readable state of the text is stored too: typing 250 into an empty edit writes 2, then 25,
// then 250.
constexpr unsigned kAlways = AX_ON_CHANGE | AX_ON_LEAVE | AX_IN_WRITE;

// clang-format off
constexpr ax_TControl kControls[] = {
    {IDC_SV_FEED_TYPE, "축 이송형태 설정", AX_COMBO_FROM1, AX_BLOCK, kBlkFeedType, kOnChange, kFeedTypes},
    {IDC_SV_SYNC_MASTER, "완전동기제어에서 Slave축인\n경우, Master축 번호 설정", AX_INT, AX_BLOCK, kBlkSyncMaster,
     kLeaveAndWrite, {}, nullptr, nullptr, true, 0, kLastAxisNumber},
    {IDC_SV_GEAR_MACHINE, "기계측 기어의 잇수", AX_INT, AX_BLOCK, kBlkGearMachine, kLeaveAndWrite, {}, nullptr,
     nullptr, true, 0, kTeethMax},
    {IDC_SV_GEAR_MOTOR, "모터측 기어의 잇수", AX_INT, AX_BLOCK, kBlkGearMotor, kLeaveAndWrite, {}, nullptr,
     nullptr, true, 0, kTeethMax},
    {IDC_SV_BALL_SCREW, "볼스크류 1회전당 거리", AX_REAL, AX_BLOCK, kBlkBallScrew, kLeaveAndWrite, {}, "%9.4lf",
     "%9.4lf"},
    {IDC_SV_SERVO_ON, "Servo On 극성", AX_COMBO, AX_BLOCK, kBlkServoOn, kOnChange, kPolarity},
    {IDC_SV_SERVO_RESET, "Servo Reset 극성", AX_COMBO, AX_BLOCK, kBlkServoReset, kOnChange, kPolarity},
    {IDC_SV_CONTROL_LOOP, "Control Loop", AX_COMBO, AX_BLOCK, kBlkControlLoop, kOnChange, kLoops},
    {IDC_SV_VELOCITY_SCALE, "D/A Converter Resolution, \nVelocity Data Scale", AX_INT, AX_BLOCK, kBlkVelScale,
     kLeaveAndWrite},
    {IDC_SV_POSITION_RES, "위치형 서보의 분해능", AX_INT, AX_BLOCK, kBlkPosServoRes, kLeaveAndWrite, {}, nullptr,
     nullptr, false, 0, 0, 1},
    {IDC_SV_ENCODER_USED, "Encoder 사용 유무", AX_COMBO, AX_BLOCK, kBlkEncUsed, kOnChange, kEncoderUsed, nullptr,
     nullptr, false, 0, 0, 1},
    {IDC_SV_ENCODER_TYPE, "Encoder Type", AX_COMBO, AX_BLOCK, kBlkEncType, kOnChange, kEncoderTypes, nullptr,
     nullptr, false, 0, 0, 1},
    {IDC_SV_ENCODER_OUTPUT, "Encoder Pulse 출력 방식", AX_COMBO, AX_BLOCK, kBlkEncOutput, kOnChange,
     kPulseOutputs, nullptr, nullptr, false, 0, 0, 1},
    {IDC_SV_ENCODER_RES, "Encoder Resolution", AX_INT, AX_BLOCK, kBlkEncRes, kLeaveAndWrite, {}, nullptr,
     nullptr, true, 0, kEncoderResMax, 1},
    {IDC_SV_RAPID_ACC_TIME, "급속(수동)이송 가감속\n시정수 설정", AX_INT, AX_PER_AXIS, kdRapidAccTime, kAlways,
     {}, nullptr, nullptr, true, 0, kTimeConstantMax, 1},
    {IDC_SV_RAPID_SPEED, "급속 이송 속도 설정", AX_REAL, AX_PER_AXIS, kdRapidSpeed, kAlways, {}, nullptr,
     nullptr, true, 0, kRapidMax, 1},
    {IDC_SV_IN_POSITION, "InPosition 범위", AX_REAL, AX_PER_AXIS, kdInPosition, kAlways, {}, nullptr, nullptr,
     true, kInPositionMin, kInPositionMax, 1},
};
// clang-format on

} // namespace

CServoAxisDlg::CServoAxisDlg(CAxisTabDlg* tab, QWidget* parent)
    : ax_CParamPage(tab, parent, kControls, kWidth, kHeight) {}
