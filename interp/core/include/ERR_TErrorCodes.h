// The interpreter's error numbers, by what raises them. Each number is one bit of the alarm words
// (ERR_CIPR's bit table); the operator side shows the texts by number, so the numbers never change.
#pragma once

enum ERR_TErrorCode : unsigned char {
    ERR_LEX_NO_WORD = 1,        // lexer: no matching word, or an assignment without its end
    ERR_LEX_NUMBER_LONG = 2,    // lexer: a number of 13 characters or more
    ERR_LEX_TOKENS_FULL = 3,    // lexer: too many tokens in a block
    ERR_LEX_SECOND_POINT = 4,   // lexer: a number with a second decimal point
    ERR_LEX_SPLIT = 5,          // lexer: brackets unbalanced, the block cannot be split into tokens
    ERR_CALC_EXPR_END = 6,      // calculator: an expression ends where it cannot
    ERR_CALC_SYNTAX = 7,        // calculator: stack underflow, unfinished expression
    ERR_MACRO_VAR = 8,          // macro variable number not readable or writable
    ERR_CALC_TAN = 9,           // calculator: tangent of +-90 degrees
    ERR_CALC_SQRT = 10,         // calculator: square root of a negative number
    ERR_CALC_DIV_ZERO = 11,     // calculator: division by zero
    ERR_CALC_NOT_FINITE = 11,   // calculator: a value that is no finite number (overflow, a damaged variable)
    ERR_ADDRESS_DATA = 12,      // required address data missing or out of range (cycles, grammar)
    ERR_STMTS_FULL = 14,        // grammar matcher: too many statements in a block
    ERR_NO_ANSWER = 15,         // program-text request not answered in time
    ERR_NO_M30 = 16,            // end of program text without M02/M30 in the main program
    ERR_BLOCK_SKIP = 17,        // optional block skip error
    ERR_DEFINED_TWICE = 18,     // a label or DO number already defined at another place
    ERR_LABEL_TABLE = 19,       // no free label entry
    ERR_NOT_FOUND = 20,         // sequence number or label not found
    ERR_NO_PROGRAM = 21,        // called program not available (M98, G65/G66, G- and M-code macros)
    ERR_NESTING = 22,           // subprogram nesting deeper than nine levels
    ERR_RECURSIVE = 23,         // recursive subprogram call
    ERR_SUB_END = 24,           // end of program text inside a subprogram
    ERR_M99 = 25,               // M99 error
    ERR_LOOP_TABLE = 26,        // no loop table, or no free loop entry
    ERR_LOOP_END = 27,          // END without a readable number or without its DO
    ERR_LOOP_CHECK = 28,        // a loop that fails its check
    ERR_MCODE = 29,             // M-code error (too many or not allowed)
    ERR_GCODE = 30,             // G-code error; also an action whose handler is not built
    ERR_PREPARE = 31,           // block preparation error
    ERR_ARC_GEOMETRY = 32,      // arc centre cannot be computed
    ERR_CYCLE_MOVE = 33,        // cycle movement or depth count error
    ERR_SINGLE_CYCLE = 34,      // turning single-cycle error
    ERR_CYCLE_JUMP = 35,        // jump into or out of a cycle, or cycle order error
    ERR_LOOP_SAME_LINE = 36,    // loop start at the same line as its end
    ERR_CYCLE_PQ = 36,          // turning cycle: P or Q missing, or only one of them already met
    ERR_TOOL_OFFSET = 38,       // tool or offset number outside its table
    ERR_ARC_RADIUS = 39,        // arc centre or arc data error
    ERR_MDI_CALL = 40,          // subprogram call not allowed in MDI operation
    ERR_CORNER_NOT_LINEAR = 41, // chamfer/corner data in a block that is not G01
    ERR_CORNER_TWICE = 42,      // corner data given twice
    ERR_CORNER_BOTH_AXES = 43,  // direct chamfer/corner form in a block that gives both plane axes
    ERR_CORNER_TOO_LARGE = 44,  // chamfer or corner larger than the block or the next move
    ERR_LOOKAHEAD = 45,         // look-ahead registration error
    ERR_CORNER_NEXT_ARC = 46,   // comma chamfer/corner before a circular block
    ERR_CORNER_NO_TURN = 47,    // comma corner radius where the path does not turn
    ERR_COMP_CANCEL_ARC = 48,   // radius compensation cancelled in a circular block
    ERR_PREPARE_RESTART = 49,   // block preparation error at the restart line
    ERR_CORNER_OFF_PLANE = 50,  // chamfer/corner block commands an axis off the plane
    ERR_MACRO_ARGS = 51,        // macro call: more than ten I, J or K arguments
    ERR_MODAL_MACRO_LEVEL = 52, // modal macro call from a block that is not in the main program
    ERR_MODAL_MACRO_NEST = 53,  // a fifth nested modal macro call
    ERR_MCODE_CHECK = 54,       // M-code check error
    ERR_RIGID_TAP = 55,         // rigid tapping under constant surface speed, or per minute without S
    ERR_STRING_LONG = 56,       // string literal longer than 100 characters
    ERR_STRING_OPEN = 57,       // string literal without its closing character
    ERR_PART_COUNT = 58,        // part count reached
    ERR_MACRO_WRITE = 59,       // macro variable write error
    ERR_THREAD_DATA = 60,       // multiple threading cycle: thread data missing or out of range
    ERR_RPOLAR_ACTIVE = 61,     // not allowed in polar interpolation
    ERR_RPOLAR_CENTRE = 62,     // polar interpolation: a straight path through the centre
    ERR_CYL_AXIS = 63,          // cylindrical interpolation: no rotary axis
    ERR_CYL_ACTIVE = 64,        // not allowed in cylindrical interpolation
    ERR_CYL_FEED = 65,          // cylindrical interpolation with feed per revolution
    ERR_MACH_POS_CHECK = 67,    // machine position check error
    ERR_COMP_INTERFERENCE = 78, // radius compensation: the tool path cannot be built or would cut the part
    ERR_STITCH_MACHINE = 79,    // stitch mode on a machine that is no punch press
    ERR_NCT_PATTERN = 68,       // punch press: a pattern's count or pitch out of range, D above Q
    ERR_NCT_SHAPE_LENGTH = 69,  // punch press: shape punching (G66) with a negative length
    ERR_NCT_SHAPE_TOOL = 70,    // punch press: shape punching with tool sizes of opposite sign, or none
    ERR_NCT_SQUARE = 71,        // punch press: square punching (G67) with a tool size not above 0
    ERR_NCT_MULTI = 72,         // punch press: G98 without one of X, Y, I, J, P, K
    ERR_NCT_TOOL_INDEX = 73,    // punch press: the T of a block with other actions not in the tool table
    ERR_NCT_TOOL = 74,          // punch press: a T or its alias not in the tool table
    ERR_NCT_OFFSET = 75,        // punch press: G93 in a block with T or M
    ERR_NURBS_KNOTS = 76,       // NURBS curve: a knot smaller than the one before it
    ERR_NURBS_OPEN = 77,        // NURBS curve: a motion or the program's end before its knots close it
    ERR_SOFT_LIMIT_0 = 80,      // soft limit exceeded on axis 0; + axis for axes 1..8
};

// Every number the interpreter raises, each once (two names of one number count once): what the alarm
// texts of the operator side and of the tools must cover.
inline constexpr unsigned char ERR_kaErrorCodes[] = {
    ERR_LEX_NO_WORD,
    ERR_LEX_NUMBER_LONG,
    ERR_LEX_TOKENS_FULL,
    ERR_LEX_SECOND_POINT,
    ERR_LEX_SPLIT,
    ERR_CALC_EXPR_END,
    ERR_CALC_SYNTAX,
    ERR_MACRO_VAR,
    ERR_CALC_TAN,
    ERR_CALC_SQRT,
    ERR_CALC_DIV_ZERO,
    ERR_ADDRESS_DATA,
    ERR_STMTS_FULL,
    ERR_NO_ANSWER,
    ERR_NO_M30,
    ERR_BLOCK_SKIP,
    ERR_DEFINED_TWICE,
    ERR_LABEL_TABLE,
    ERR_NOT_FOUND,
    ERR_NO_PROGRAM,
    ERR_NESTING,
    ERR_RECURSIVE,
    ERR_SUB_END,
    ERR_M99,
    ERR_LOOP_TABLE,
    ERR_LOOP_END,
    ERR_LOOP_CHECK,
    ERR_MCODE,
    ERR_GCODE,
    ERR_PREPARE,
    ERR_ARC_GEOMETRY,
    ERR_CYCLE_MOVE,
    ERR_SINGLE_CYCLE,
    ERR_CYCLE_JUMP,
    ERR_LOOP_SAME_LINE,
    ERR_TOOL_OFFSET,
    ERR_ARC_RADIUS,
    ERR_MDI_CALL,
    ERR_CORNER_NOT_LINEAR,
    ERR_CORNER_TWICE,
    ERR_CORNER_BOTH_AXES,
    ERR_CORNER_TOO_LARGE,
    ERR_LOOKAHEAD,
    ERR_CORNER_NEXT_ARC,
    ERR_CORNER_NO_TURN,
    ERR_COMP_CANCEL_ARC,
    ERR_PREPARE_RESTART,
    ERR_CORNER_OFF_PLANE,
    ERR_MACRO_ARGS,
    ERR_MODAL_MACRO_LEVEL,
    ERR_MODAL_MACRO_NEST,
    ERR_MCODE_CHECK,
    ERR_RIGID_TAP,
    ERR_STRING_LONG,
    ERR_STRING_OPEN,
    ERR_PART_COUNT,
    ERR_MACRO_WRITE,
    ERR_THREAD_DATA,
    ERR_RPOLAR_ACTIVE,
    ERR_RPOLAR_CENTRE,
    ERR_CYL_AXIS,
    ERR_CYL_ACTIVE,
    ERR_CYL_FEED,
    ERR_MACH_POS_CHECK,
    ERR_NCT_PATTERN,
    ERR_NCT_SHAPE_LENGTH,
    ERR_NCT_SHAPE_TOOL,
    ERR_NCT_SQUARE,
    ERR_NCT_MULTI,
    ERR_NCT_TOOL_INDEX,
    ERR_NCT_TOOL,
    ERR_NCT_OFFSET,
    ERR_NURBS_KNOTS,
    ERR_NURBS_OPEN,
    ERR_COMP_INTERFERENCE,
    ERR_STITCH_MACHINE,
    ERR_SOFT_LIMIT_0,
    ERR_SOFT_LIMIT_0 + 1,
    ERR_SOFT_LIMIT_0 + 2,
    ERR_SOFT_LIMIT_0 + 3,
    ERR_SOFT_LIMIT_0 + 4,
    ERR_SOFT_LIMIT_0 + 5,
    ERR_SOFT_LIMIT_0 + 6,
    ERR_SOFT_LIMIT_0 + 7,
    ERR_SOFT_LIMIT_0 + 8,
};
