/*
 * Turns three kinds of number, interpreter alarms, block feeder errors and action codes, into
 * fixed English texts. Each kind has its own constant table, and the lookups share one linear
 * search that gives null when no row matches. The alarm and feeder lookups replace that null with
 * a general text, while the action lookup first sorts out the punch-press codes by comparison and
 * then passes the search result on as it is, null included. Nothing here is changed at run time,
 * so calls need no order and no set-up.
 */
#include "NCR_AlarmText.h"

#include "ERR_TErrorCodes.h"
#include "EXE_TActionCodes.h"

namespace {

// One row of a lookup table. The rows are filled by position with braces, so the number has to
// stay the first member and the text the second.
struct TText {
    // The key is unique only within one table. A feeder error 4, for example, is a key of the
    // feeder table alone and says nothing about an alarm or an action with the same number, so the
    // caller must know which kind of number it holds before it picks a lookup.
    int nNumber;
    // Points to a string literal, which lives as long as the program, so callers may keep the
    // pointer and must not free it. Every row has a text: a null here would look like a missing
    // row to the search's callers. Texts may repeat, as for the four numbered tool offset
    // measurements, so a text does not lead back to one number.
    const char* pszText;
};

// What raises each interpreter error number (the alarm display's own texts are the operator side's).
constexpr TText kaAlarm[] = {
    {ERR_LEX_NO_WORD, "no matching word, or an assignment without its end"},
    {ERR_LEX_NUMBER_LONG, "a number of 13 characters or more"},
    {ERR_LEX_TOKENS_FULL, "too many tokens in a block"},
    {ERR_LEX_SECOND_POINT, "a number with a second decimal point"},
    {ERR_LEX_SPLIT, "the block cannot be split into tokens"},
    {ERR_CALC_EXPR_END, "an expression ends where it cannot"},
    {ERR_CALC_SYNTAX, "expression syntax error"},
    {ERR_MACRO_VAR, "macro variable number not readable or writable"},
    {ERR_CALC_TAN, "invalid operation: tangent of 90 degrees"},
    {ERR_CALC_SQRT, "invalid operation: square root of a negative number"},
    {ERR_CALC_DIV_ZERO, "invalid operation: division by zero, or a value that is no number"},
    {ERR_ADDRESS_DATA, "required address data missing or out of range"},
    {ERR_STMTS_FULL, "too many statements in a block"},
    {ERR_NO_ANSWER, "program-text request not answered"},
    {ERR_NO_M30, "end of program text without M02/M30 in the main program"},
    {ERR_BLOCK_SKIP, "optional block skip error"},
    {ERR_DEFINED_TWICE, "a label or DO number defined twice"},
    {ERR_LABEL_TABLE, "no free label entry"},
    {ERR_NOT_FOUND, "sequence number or label not found"},
    {ERR_NO_PROGRAM, "called program not available"},
    {ERR_NESTING, "subprogram nesting deeper than nine levels"},
    {ERR_RECURSIVE, "recursive subprogram call"},
    {ERR_SUB_END, "end of program text inside a subprogram"},
    {ERR_M99, "M99 error"},
    {ERR_LOOP_TABLE, "no free loop entry"},
    {ERR_LOOP_END, "END without a readable number or without its DO"},
    {ERR_LOOP_CHECK, "loop check error"},
    {ERR_MCODE, "M-code error (too many or not allowed)"},
    {ERR_GCODE, "G-code error"},
    {ERR_PREPARE, "block preparation error"},
    {ERR_ARC_GEOMETRY, "arc centre cannot be computed"},
    {ERR_CYCLE_MOVE, "cycle movement or depth count error"},
    {ERR_SINGLE_CYCLE, "turning single-cycle error"},
    {ERR_CYCLE_JUMP, "jump into or out of a cycle, or cycle order error"},
    {ERR_LOOP_SAME_LINE, "loop start at the same line as its end, or a turning cycle without P or Q"},
    {ERR_TOOL_OFFSET, "tool or offset number error"},
    {ERR_ARC_RADIUS, "arc centre or arc data error"},
    {ERR_MDI_CALL, "subprogram call not allowed in MDI operation"},
    {ERR_CORNER_NOT_LINEAR,
     "I, J, K and R of an arc inconsistent, or chamfer/corner data in a block that is not G01"},
    {ERR_CORNER_TWICE, "I, J, K and R of an arc inconsistent, or corner data given twice"},
    {ERR_CORNER_BOTH_AXES, "chamfer or corner-rounding data error: both plane axes in the block"},
    {ERR_CORNER_TOO_LARGE, "chamfer or corner-rounding data error: larger than the block or the next move"},
    {ERR_LOOKAHEAD, "look-ahead registration error"},
    {ERR_CORNER_NEXT_ARC, "chamfer or corner rounding before a circular block"},
    {ERR_CORNER_NO_TURN, "corner rounding where the path does not turn"},
    {ERR_COMP_CANCEL_ARC, "radius compensation cancelled in a circular block"},
    {ERR_PREPARE_RESTART, "block preparation error at the restart line"},
    {ERR_CORNER_OFF_PLANE, "chamfer or corner-rounding data error: an axis off the plane"},
    {ERR_MACRO_ARGS, "macro argument error"},
    {ERR_MODAL_MACRO_LEVEL, "modal macro call from a block that is not in the main program"},
    {ERR_MODAL_MACRO_NEST, "a fifth nested modal macro call"},
    {ERR_MCODE_CHECK, "M-code check error"},
    {ERR_RIGID_TAP, "rigid tapping error"},
    {ERR_STRING_LONG, "string literal error: longer than 100 characters"},
    {ERR_STRING_OPEN, "string literal error: no closing character"},
    {ERR_PART_COUNT, "part count reached"},
    {ERR_MACRO_WRITE, "macro variable write error"},
    {ERR_THREAD_DATA, "threading cycle data error"},
    {ERR_RPOLAR_ACTIVE, "not allowed in polar interpolation"},
    {ERR_RPOLAR_CENTRE, "polar interpolation path through the centre"},
    {ERR_CYL_AXIS, "cylindrical interpolation error: no rotary axis"},
    {ERR_CYL_ACTIVE, "not allowed in cylindrical interpolation"},
    {ERR_CYL_FEED, "cylindrical or polar interpolation error: feed per revolution"},
    {ERR_MACH_POS_CHECK, "machine position check error"},
    {ERR_NCT_PATTERN, "punch-press pattern error"},
    {ERR_NCT_SHAPE_LENGTH, "punch-press shape punching error: negative length"},
    {ERR_NCT_SHAPE_TOOL, "punch-press shape punching error: tool sizes"},
    {ERR_NCT_SQUARE, "punch-press square punching error: tool size"},
    {ERR_NCT_MULTI, "punch-press pattern error"},
    {ERR_NCT_TOOL_INDEX, "punch-press tool error"},
    {ERR_NCT_TOOL, "punch-press tool error"},
    {ERR_NCT_OFFSET, "punch-press offset error"},
    {ERR_NURBS_KNOTS, "NURBS curve: a knot smaller than the one before it"},
    {ERR_NURBS_OPEN, "NURBS curve ended before its last knots close it"},
    {ERR_COMP_INTERFERENCE, "radius compensation: intersection between blocks"},
    {ERR_STITCH_MACHINE, "stitch mode on a machine that is no punch press"},
    {ERR_SOFT_LIMIT_0, "soft limit exceeded on axis 0"},
    {ERR_SOFT_LIMIT_0 + 1, "soft limit exceeded on axis 1"},
    {ERR_SOFT_LIMIT_0 + 2, "soft limit exceeded on axis 2"},
    {ERR_SOFT_LIMIT_0 + 3, "soft limit exceeded on axis 3"},
    {ERR_SOFT_LIMIT_0 + 4, "soft limit exceeded on axis 4"},
    {ERR_SOFT_LIMIT_0 + 5, "soft limit exceeded on axis 5"},
    {ERR_SOFT_LIMIT_0 + 6, "soft limit exceeded on axis 6"},
    {ERR_SOFT_LIMIT_0 + 7, "soft limit exceeded on axis 7"},
    {ERR_SOFT_LIMIT_0 + 8, "soft limit exceeded on axis 8"},
};

// The feeder's own errors (reported with status 1).
constexpr TText kaFeeder[] = {
    {0, "the program file cannot be repositioned"},
    {1, "the program file cannot be read"},
    {2, "the program file cannot be opened"},
    {3, "the block feeder cannot start"},
    {4, "a program line of 302 characters or more"},
    {5, "the serial line settings were refused"},
    {6, "a jump within a program read over the serial line"},
    {7, "the serial line failed"},
};

// The functions a build may lack, by their action codes.
constexpr TText kaAction[] = {
    {EXE_MC_AUTOCOMP_X, "automatic tool offset measurement X"},
    {EXE_MC_AUTOCOMP_Z, "automatic tool offset measurement Z"},
    {EXE_MC_FINISH_CYCLE, "turning finishing cycle"},
    {EXE_MC_TURN_CYCLE, "turning stock removal cycle"},
    {EXE_MC_FACE_CYCLE, "facing stock removal cycle"},
    {EXE_MC_PATTERN_CYCLE, "turning pattern repeating cycle"},
    {EXE_MC_END_DRILL_CYCLE, "end-face peck drilling cycle"},
    {EXE_MC_DIA_DRILL_CYCLE, "outer-diameter grooving cycle"},
    {EXE_MC_MULTI_THREAD_CYCLE, "multiple threading cycle"},
    {EXE_MC_ARC_3P, "circular interpolation through three points"},
    {EXE_MC_MOVE_COMP_P1, "tool position offset, increase"},
    {EXE_MC_MOVE_COMP_M1, "tool position offset, decrease"},
    {EXE_MC_MOVE_COMP_P2, "tool position offset, double increase"},
    {EXE_MC_MOVE_COMP_M2, "tool position offset, double decrease"},
    {EXE_MC_AUTOCOMP_1, "automatic tool offset measurement"},
    {EXE_MC_AUTOCOMP_2, "automatic tool offset measurement"},
    {EXE_MC_AUTOCOMP_3, "automatic tool offset measurement"},
    {EXE_MC_AUTOCOMP_4, "automatic tool offset measurement"},
    {EXE_MC_DIA_CYCLE, "turning single cycle, outer diameter"},
    {EXE_MC_THREAD_CYCLE, "turning single cycle, thread"},
    {EXE_MC_END_TURN_CYCLE, "turning single cycle, end face"},
    {EXE_MC_NURBS, "NURBS interpolation"},
    {EXE_MC_RCOMP_LEFT, "tool radius compensation, left"},
    {EXE_MC_RCOMP_RIGHT, "tool radius compensation, right"},
    {EXE_MC_DWORD, "tool radius compensation data (D word)"},
    {EXE_MC_ARC_CW, "circular interpolation, clockwise, in this plane"},
    {EXE_MC_ARC_CCW, "circular interpolation, counter-clockwise, in this plane"},
};

// Takes the table by reference to an array, so its length N comes from the type and a new row
// needs no count to be updated. A plain pointer to the rows would not compile here.
template <std::size_t N> const char* find(const TText (&table)[N], int number) {
    // Goes through the rows in the order written, so the tables need no sorting. If two rows ever
    // had the same number, the first would win and the later one would never be shown. With feeder
    // error 2 the loop passes rows 0 and 1 and returns the text of the third row.
    for (const TText& t : table)
        if (t.nNumber == number) return t.pszText;
    // Null means only that no row has the number; what to show then is left to each caller.
    return nullptr;
}

} // namespace

const char* NCR_pszAlarmText(int number) {
    // Soft limit alarms have one row per axis, from the base number up to base + 8, so base + 3
    // gives the text for axis 3. A further axis needs a row of its own, since nothing is computed
    // from the distance to the base.
    const char* text = find(kaAlarm, number);
    // The general text does not contain the number, so a caller that wants an unlisted alarm to be
    // identifiable has to print the number beside it.
    return text ? text : "alarm";
}

const char* NCR_pszFeederText(int number) {
    // The feeder table has the numbers 0 to 7. Number 7 gives the serial line text, while 8 or a
    // negative number finds no row and gets the general text below. Zero is a real error here and
    // not a sign of success.
    const char* text = find(kaFeeder, number);
    return text ? text : "block feeder error";
}

const char* NCR_pszActionName(int code) {
    // Both ends of the range belong to it, and all codes in it share one name. The test comes
    // before the table search, so a row added to the action table for a code in this range would
    // have no effect.
    if (code >= EXE_MC_NCT_FIRST && code <= EXE_MC_LAST) return "punch-press function";
    // Positioning is compared by itself, after the range, to get a more precise name than the
    // shared one.
    if (code == EXE_MC_NCT_POSITIONING) return "punch-press positioning";
    // No general text is put in here, so the result can be null and must be tested before it is
    // printed or made into a string.
    return find(kaAction, code);
}
