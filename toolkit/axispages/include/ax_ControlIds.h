// The control numbers of the axis dialogs (their dialog templates' ids). Tests, the workspace and the
// pages themselves find a control by its number (its object name is the number).
#pragma once

// The axis tab dialog.
enum ax_ETabId : int {
    IDC_AXIS_TAB = 1034,        // the tab control: "General" and the type tab
    IDC_AXIS_TAB_NUMBER = 1052, // hidden "Axis Number:" edit, set with the axis number
};

// The axis common page.
enum ax_ECommonId : int {
    IDC_AXIS_NAME = 1032,
    IDC_AXIS_NUMBER = 1036, // read-only
    IDC_AXIS_TYPE = 1037,
    IDC_AXIS_PORT = 1033,
    IDC_DRIVE_IF = 1039,
    IDC_SHOW_INFO = 1058,
    IDC_CONTROL_AXIS = 1054,
    IDC_SIMULTANEOUS = 1055,
    IDC_PLC_AXIS = 1056,
    IDC_PLC_UNIT = 1043,
    IDC_MODULAR = 1044,
    IDC_TWIN_MASTER = 1045,
    IDC_INCH_METRIC = 1053,
    IDC_DIAMETER_AXIS = 1057,
    IDC_AUTO_AXIS = 1059,
    IDC_RADIUS_DIAMETER = 1042,
    IDC_CUT_ACC_TYPE = 1046,
    IDC_CUT_ACC_TIME = 1047,
    IDC_UNIT_SYSTEM = 1050,
    IDC_VALUE_FORMAT = 1067,
    IDC_MAIN_SPINDLE = 1040,
    IDC_MAIN_Z = 1041,
    IDC_CUT_FEED_MAX = 1048,
    IDC_CUT_FEED_MIN = 1049,
};

// The servo page.
enum ax_EServoId : int {
    IDC_SV_FEED_TYPE = 1071,
    IDC_SV_SYNC_MASTER = 1083,
    IDC_SV_GEAR_MACHINE = 1084,
    IDC_SV_GEAR_MOTOR = 1075,
    IDC_SV_BALL_SCREW = 1085,
    IDC_SV_SERVO_ON = 1073,
    IDC_SV_SERVO_RESET = 1074,
    IDC_SV_CONTROL_LOOP = 1086,
    IDC_SV_VELOCITY_SCALE = 1080,
    IDC_SV_POSITION_RES = 1081,
    IDC_SV_ENCODER_USED = 1077,
    IDC_SV_ENCODER_TYPE = 1078,
    IDC_SV_ENCODER_OUTPUT = 1079,
    IDC_SV_ENCODER_RES = 1082,
    IDC_SV_RAPID_ACC_TIME = 1087,
    IDC_SV_RAPID_SPEED = 1088,
    IDC_SV_IN_POSITION = 1089,
};

// The spindle page.
enum ax_ESpindleId : int {
    IDC_SP_MOTOR_KIND = 1067,
    IDC_SP_GEAR_STAGES = 1070,
    IDC_SP_SPEED_AGREE = 1071,
    IDC_SP_ZERO_AGREE = 1072,
    IDC_SP_ORIENT_SPEED = 1075,
    IDC_SP_ORIENT_DIR = 1068,
    IDC_SP_ORIENT_OFFSET = 1073,
    IDC_SP_SERVO_RESET = 1074,
    IDC_SP_SERVO_ON = 1069,
    IDC_SP_VELOCITY_SCALE = 1076,
    IDC_SP_ENCODER_MOUNT = 1079,
    IDC_SP_ENCODER_OUTPUT = 1080,
    IDC_SP_ENCODER_RES = 1081,
};

// The Add Axis dialog.
enum ax_EAddAxisId : int {
    IDC_ADD_NUMBER = 1034,
    IDC_ADD_NAME = 1032,
    IDC_ADD_TYPE = 1037,
};
