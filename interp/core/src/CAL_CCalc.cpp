/*
 * Evaluates the expressions in one statement of a parsed block and puts each result back into the
 * token where the expression starts. CAL_bExpProcess walks the statement's main chain; at a
 * LEX_EXPR token it has CAL_bReversePolish bring the chain behind ucAltNext into postfix order in
 * m_taRPList, then CAL_bCalculator runs that list on the value stack. Both steps find the
 * expression through m_ucExprStart, so it has to be set first, and the list holds one expression
 * at a time. A step returns 1 to go on, 0 for an error; other codes come from the macro-variable
 * manager and go up unchanged.
 */
#include "CAL_CCalc.h"
#include "ERR_TErrorCodes.h"

#include "CAL_CStack.h"
#include "ERR_CIPR.h"
#include "MCR_CMcrMnger.h"
#include "la_Compare.h"

#include "qv/rt/console.h"

#include <cmath>
#include <cstring>

namespace {

// Program angles are in degrees, while the C++ math functions take and return radians.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Operator classes of the conversion.
enum : unsigned char { kOperand = 0, kBinary = 1, kPrefix = 2, kStart = 3, kBracket = 4 };

// Truncation toward zero into a 32-bit integer for the bitwise operators; NaN and values beyond 64 bits
// give 0, larger values wrap as the 32-bit result of the 64-bit truncation.
std::int32_t truncToInt(double v) {
    // The negated test also catches NaN, for which both comparisons are false. The limits lie just
    // inside the 64-bit range because converting a double beyond it is undefined. Examples: -1.9
    // gives -1, and 4294967297.0 wraps to 1.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

double toReal(const CAL_CCalc::TValEntry& e) {
    return e.ucKind == LEX_INT ? static_cast<double>(e.tVal.nVal) : e.tVal.dVal;
}

// Handles sum, difference and product: an op other than LEX_PLUS and LEX_MINUS multiplies. The
// work is done unsigned because signed overflow is undefined in C++; 2147483647 + 1 thus wraps to
// -2147483648.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b, int op) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    const std::uint32_t r = op == LEX_PLUS ? ua + ub : op == LEX_MINUS ? ua - ub : ua * ub;
    return static_cast<std::int32_t>(r);
}

} // namespace

CAL_CCalc::CAL_CCalc(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* lockName)
    : m_pMcr(mcr), m_pErr(err), m_taRPList(std::make_unique<LEX_TLexToken[]>(LEX_kMaxTokens)) {
    // A name given by the caller wins. Otherwise the graphics flag of the error object picks the
    // default, and without an error object the kLockNameRt name is used.
    m_sLockName = lockName ? lockName : (err && err->ERR_nGetGraphics() ? kLockNameHmi : kLockNameRt);
    // Each stack holds its own handle; creating a name that exists opens it, so every handle of the
    // process family refers to the one semaphore.
    auto lock = [&] { return qv::rt::Semaphore::create(m_sLockName, 1, 1); };
    m_pOpStack = std::make_unique<CAL_CStack<TOpEntry>>(lock());
    m_pValStack = std::make_unique<CAL_CStack<TValEntry>>(lock());
    if (!m_pOpStack->bHasLock() || !m_pValStack->bHasLock())
        qv::rt::consolePrintf("calculator lock \"%s\" not available; stack steps run unlocked",
                              m_sLockName.c_str());
}

CAL_CCalc::~CAL_CCalc() = default;

bool CAL_CCalc::CAL_bHasLock() const {
    return m_pOpStack->bHasLock() && m_pValStack->bHasLock();
}

// Returns 0 in every case, so that callers can report and fail in one return statement; without an
// error object the failure still goes up, just unreported.
unsigned char CAL_CCalc::CAL_bError(unsigned char number) {
    if (m_pErr) m_pErr->ERR_vSetError(number, m_szErrorText, m_ulLine);
    return 0;
}

void CAL_CCalc::CAL_vExpInit(const char* errorText, unsigned long line) {
    std::memset(m_szErrorText, 0, sizeof m_szErrorText);
    // Copies at most one character less than the buffer holds. strncpy writes no terminator when
    // it cuts a text, so the last zero byte set by the memset has to stay.
    if (errorText) std::strncpy(m_szErrorText, errorText, sizeof m_szErrorText - 1);
    m_ulLine = static_cast<std::uint32_t>(line);
}

unsigned char CAL_CCalc::CAL_bExpProcess(LEX_TLexToken* tokens, const char* errorText, unsigned long line,
                                         unsigned char level, YCC_TYaccToken statement, int* stop,
                                         int waitAllowed) {
    // Nothing to evaluate counts as success, so the caller need not sort out such blocks and
    // statements first.
    if (!tokens || tokens[0].ucKind == 0 || statement.ucKind == YCC_IGNORE) return 1;
    CAL_vExpInit(errorText, line);
    unsigned char t = statement.ucFirst;
    // Index 0 is the head token and doubles as the end mark of a chain. The guard ends the walk
    // after 256 steps even if the links form a loop.
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        if (tokens[t].ucKind == LEX_EXPR) {
            m_ucExprStart = t;
            unsigned char r = CAL_bReversePolish(tokens, tokens[t].ucAltNext);
            if (r != 1) return r;
            r = CAL_bCalculator(tokens, level, stop, waitAllowed);
            if (r != 1) return r;
        }
        // Tested after the evaluation, because the statement's last token may itself be an
        // expression start.
        if (t == statement.ucLast) break;
        t = tokens[t].ucNext; // read after the evaluation: the conversion may have changed it
    }
    return 1;
}

// Resets everything the conversion carries from token to token, including operators left on the
// stack by an expression that failed halfway. Clearing list entry 0 is enough, since
// CAL_vAddRPToken clears each further entry as it takes it.
void CAL_CCalc::CAL_vRPInit() {
    std::memset(&m_taRPList[0], 0, sizeof(LEX_TLexToken));
    m_ucListCnt = 0;
    m_ucResume = 0;
    m_pOpStack->vReset();
    m_nBracketLevel = 0;
    m_nPriority = 0;
    // The start behaves like an opening bracket: a leading sign is then taken as a prefix, and a
    // leading operand passes the syntax test.
    m_ucPrevClass = kStart;
    m_ucPrevKind = LEX_LBRACKET;
}

void CAL_CCalc::CAL_vAddRPToken(unsigned char kind, const LEX_TVal& value) {
    // Entry 0 is only the list's head, so 255 entries are usable and the index still fits the
    // one-byte links.
    if (m_ucListCnt >= LEX_kMaxTokens - 1) return;
    const unsigned char idx = static_cast<unsigned char>(m_ucListCnt + 1);
    LEX_TLexToken& e = m_taRPList[idx];
    std::memset(&e, 0, sizeof e);
    e.ucKind = kind;
    e.tVal = value;
    m_taRPList[m_ucListCnt].ucNext = idx;
    m_ucListCnt = idx;
}

void CAL_CCalc::CAL_vRPStackPush(unsigned char kind) {
    m_pOpStack->vPush({kind, m_nBracketLevel, m_nPriority});
}

// Moves every stronger operator (and an equally strong one ahead of a binary operator, which groups from
// the left) to the list, then pushes the new one. Prefix operators thus group from the right.
void CAL_CCalc::CAL_vRegisterOP() {
    // Bracket depth and priority add up to one strength. In 2*3+4 the '*' (3) beats the '+' (2)
    // and moves out first, giving 2 3 * 4 +. In 2*[3+4] the '+' has 5+2=7, so the '*' stays on the
    // stack and the list becomes 2 3 4 + *.
    const int s = m_nBracketLevel + m_nPriority;
    TOpEntry top{};
    while (m_pOpStack->bTop(top)) {
        const int t = top.nLevel + top.nPriority;
        // With equal strength, 2-3-4 releases the first minus and computes [2-3]-4. For SIN
        // followed by '#', both prefixes of strength 4, SIN stays on the stack, so the variable is
        // read before its sine is taken.
        if (!(t > s || (t == s && m_ucCurClass == kBinary))) break;
        m_pOpStack->bPop(top);
        CAL_vAddRPToken(static_cast<unsigned char>(top.nKind), LEX_TVal{});
    }
    CAL_vRPStackPush(m_ucCurKind);
}

// Looks only at the previous and the current token. Two operands, two binary operators, a binary
// operator behind a prefix, or two signs in a row as prefixes are refused: --3 fails, while 2--3
// passes because its first minus is binary.
unsigned char CAL_CCalc::CAL_bTestSyntexErr() {
    const unsigned char p = m_ucPrevClass, c = m_ucCurClass;
    auto sign = [](unsigned char k) { return k == LEX_UPLUS || k == LEX_UMINUS; };
    if ((p == kOperand && c == kOperand) || (p == kBinary && c == kBinary) ||
        (p == kPrefix && c == kBinary) ||
        (p == kPrefix && c == kPrefix && sign(m_ucPrevKind) && sign(m_ucCurKind)))
        return CAL_bError(ERR_CALC_SYNTAX);
    return 1;
}

// Classifies and handles one token of the chain. endExpr is set when the token ends an assignment's
// expression; a moved AC/IC token sets neither class nor kind.
unsigned char CAL_CCalc::CAL_bRPTokenProcess(LEX_TLexToken* tokens, unsigned char t, bool& endExpr) {
    LEX_TLexToken& tok = tokens[t];
    unsigned char k = tok.ucKind;
    switch (k) {
    case LEX_INT:
    case LEX_REAL:
        m_ucCurClass = kOperand;
        break;
    case LEX_SHARP:
    case LEX_SIN:
    case LEX_COS:
    case LEX_TAN:
    case LEX_ATAN:
    case LEX_SQRT:
    case LEX_FIX:
    case LEX_FUP:
    case LEX_ROUND:
    case LEX_ABS:
    case LEX_UPLUS:
    case LEX_UMINUS:
        m_ucCurClass = kPrefix;
        m_nPriority = 4;
        break;
    case LEX_PLUS:
    case LEX_MINUS:
        // A sign is binary only behind an operand or a closing bracket. In 2-[-3] the first minus
        // follows the 2 and is binary, the second follows '[' and becomes LEX_UMINUS.
        if (m_ucPrevClass != kOperand && m_ucPrevKind != LEX_RBRACKET) {
            k = k == LEX_PLUS ? LEX_UPLUS : LEX_UMINUS;
            // The new kind is stored in the block's own token too, so a later conversion of the
            // same token takes the prefix case above and gets the same class and priority.
            tok.ucKind = k;
            m_ucCurClass = kPrefix;
            m_nPriority = 4;
        } else {
            m_ucCurClass = kBinary;
            m_nPriority = 2;
        }
        break;
    case LEX_MUL:
    case LEX_DIV:
        m_ucCurClass = kBinary;
        m_nPriority = 3;
        break;
    case LEX_OR:
    case LEX_XOR:
    case LEX_AND:
        m_ucCurClass = kBinary;
        m_nPriority = 1;
        break;
    case LEX_LT:
    case LEX_GT:
    case LEX_LE:
    case LEX_GE:
    case LEX_EQ:
    case LEX_NE:
        m_ucCurClass = kBinary;
        m_nPriority = 0;
        break;
    case LEX_LBRACKET:
        m_ucCurClass = kBracket;
        m_nPriority = 0;
        // The step must exceed the highest priority, 4. Even a comparison (priority 0) inside a
        // bracket then has strength 5 and outranks any operator outside it. A new priority level
        // above 4 would need a larger step.
        m_nBracketLevel += 5;
        break;
    case LEX_RBRACKET:
        m_ucCurClass = kBracket;
        m_nPriority = 0;
        m_nBracketLevel -= 5;
        // A closing bracket without its opening one fails here at once; a bracket left open shows
        // only at the end, in CAL_bFinishRPStack.
        if (m_nBracketLevel < 0) return CAL_bError(ERR_LEX_SPLIT);
        break;
    default:
        // An assignment's expression ends at the first token that cannot stand in it.
        if (m_ucExprStart > 0 && tokens[m_ucExprStart - 1].ucKind == LEX_ASSIGN) {
            // Links the main chain from the expression start straight to the ending token, which
            // is not consumed; the walk in CAL_bExpProcess goes on with it.
            tokens[m_ucExprStart].ucNext = t;
            endExpr = true;
            return 1;
        }
        return CAL_bError(ERR_CALC_EXPR_END);
    }
    m_ucCurKind = k;
    if (!CAL_bTestSyntexErr()) return 0;
    // Operands go to the list at once, in written order, while operators wait on the stack.
    // Brackets leave no entry: their effect lies wholly in the strengths of the operators between
    // them.
    if (m_ucCurClass == kOperand) CAL_vAddRPToken(k, tok.tVal);
    if (m_ucCurClass == kBinary || m_ucCurClass == kPrefix) CAL_vRegisterOP();
    m_ucPrevKind = m_ucCurKind;
    m_ucPrevClass = m_ucCurClass;
    return 1;
}

unsigned char CAL_CCalc::CAL_bReversePolish(LEX_TLexToken* tokens, unsigned char first) {
    CAL_vRPInit();
    unsigned char t = first;
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        // Read before the token is handled, because moving an AC or IC token overwrites its link.
        const unsigned char next = tokens[t].ucNext;
        const unsigned char k = tokens[t].ucKind;
        if (k == LEX_AC || k == LEX_IC) {
            // AC/IC leaves the expression and stands in the statement's main chain just ahead of the
            // expression start; the conversion goes on behind it.
            if (m_ucExprStart > 0) tokens[m_ucExprStart - 1].ucNext = t;
            tokens[t].ucNext = m_ucExprStart;
            m_ucResume = next;
            t = next;
            continue;
        }
        bool endExpr = false;
        if (!CAL_bRPTokenProcess(tokens, t, endExpr)) return 0;
        if (endExpr) break;
        t = next;
    }
    return CAL_bFinishRPStack();
}

unsigned char CAL_CCalc::CAL_bFinishRPStack() {
    TOpEntry top{};
    // With all brackets closed the level is 0, so every remaining operator moves out, strongest
    // first as stacked. An open bracket, as in [1+2, leaves the level at 5 and fails below.
    while (m_pOpStack->bTop(top) && top.nLevel + top.nPriority >= m_nBracketLevel) {
        m_pOpStack->bPop(top);
        CAL_vAddRPToken(static_cast<unsigned char>(top.nKind), LEX_TVal{});
    }
    if (m_nBracketLevel != 0 || !m_pOpStack->bEmpty()) return CAL_bError(ERR_CALC_SYNTAX);
    return 1;
}

void CAL_CCalc::CAL_vCalcInit() {
    // An expression that stopped on an error or a reset may have left operands behind; they must
    // not mix with the next one's.
    m_pValStack->vReset();
}

void CAL_CCalc::CAL_vCalStackPush(unsigned char kind, const LEX_TVal& value) {
    TValEntry e{};
    e.ucKind = kind;
    e.tVal = value;
    m_pValStack->vPush(e);
}

bool CAL_CCalc::CAL_bCalStackPop(int slot) {
    return m_pValStack->bPop(m_taOperand[slot]);
}

unsigned char CAL_CCalc::CAL_bCalculator(LEX_TLexToken* tokens, unsigned char level, int* stop,
                                         int waitAllowed) {
    CAL_vCalcInit();
    // Entry 0 carries no token; its link leads to the first entry, or is 0 for an empty list.
    unsigned char e = m_taRPList[0].ucNext;
    for (int guard = 0; e != 0 && guard < LEX_kMaxTokens; ++guard) {
        const unsigned char r = CAL_bCalTokenProcess(m_taRPList[e], level, stop, waitAllowed);
        if (r != 1) return r;
        e = m_taRPList[e].ucNext;
    }
    return CAL_bFinishCalStack(tokens);
}

// Runs one postfix entry: a number is pushed, an operator takes its operands from the stack and
// pushes its result. An operand missing from the stack is a syntax error.
unsigned char CAL_CCalc::CAL_bCalTokenProcess(const LEX_TLexToken& entry, unsigned char level, int* stop,
                                              int waitAllowed) {
    const unsigned char k = entry.ucKind;
    LEX_TVal v{};
    switch (k) {
    case LEX_INT:
    case LEX_REAL:
        CAL_vCalStackPush(k, entry.tVal);
        return 1;
    case LEX_SHARP: {
        if (!CAL_bCalStackPop(0)) return CAL_bError(ERR_CALC_SYNTAX);
        int n;
        // The number may be real because it can be computed or come from another variable: in ##1
        // the inner read pushes a real.
        if (m_taOperand[0].ucKind == LEX_REAL) {
            const double d = m_taOperand[0].tVal.dVal;
            // Checked before the cast, since converting a double outside the int range is
            // undefined; NaN fails the test as well. A number with a fraction, such as 100.5, is
            // refused next.
            if (!(d > -2147483649.0 && d < 2147483648.0)) return CAL_bError(ERR_MACRO_VAR);
            if (la_bIsGT(d - std::trunc(d), 0.0)) return CAL_bError(ERR_MACRO_VAR);
            n = static_cast<int>(std::trunc(d));
        } else {
            n = m_taOperand[0].tVal.nVal;
        }
        if (!m_pMcr) return CAL_bError(ERR_MACRO_VAR);
        double value = 0.0; // a deferred read leaves it: the block's results are not kept then
        const unsigned char r =
            m_pMcr->MCR_bGetMacro(n, value, level, m_szErrorText, m_ulLine, stop, waitAllowed);
        if (r != 1) return r;
        // A variable damaged in its file or map is no number to compute with.
        if (!std::isfinite(value)) return CAL_bError(ERR_CALC_NOT_FINITE);
        v.dVal = value;
        // A variable's value is a real even when it is whole, so what is computed from it takes
        // the real branch of the binary operators.
        CAL_vCalStackPush(LEX_REAL, v);
        return 1;
    }
    case LEX_UMINUS:
        if (!CAL_bCalStackPop(0)) return CAL_bError(ERR_CALC_SYNTAX);
        // An integer is negated through wrapAdd because -2147483648 has no positive counterpart in
        // 32 bits; it stays as it is.
        if (m_taOperand[0].ucKind == LEX_INT)
            v.nVal = wrapAdd(0, m_taOperand[0].tVal.nVal, LEX_MINUS);
        else
            v.dVal = -m_taOperand[0].tVal.dVal;
        CAL_vCalStackPush(m_taOperand[0].ucKind, v);
        return 1;
    case LEX_UPLUS:
        // The operand already lies on top of the stack and is the result.
        return 1;
    case LEX_SIN:
    case LEX_COS:
    case LEX_TAN:
    case LEX_ATAN:
    case LEX_SQRT:
    case LEX_FIX:
    case LEX_FUP:
    case LEX_ROUND:
    case LEX_ABS: {
        if (!CAL_bCalStackPop(0)) return CAL_bError(ERR_CALC_SYNTAX);
        // The function results are pushed as reals whatever the operand was: ABS of the integer -3
        // gives 3.0.
        const bool isInt = m_taOperand[0].ucKind == LEX_INT;
        const double x = toReal(m_taOperand[0]);
        double r = 0.0;
        switch (k) {
        case LEX_SIN:
            r = std::sin(x * kDegToRad);
            break;
        case LEX_COS:
            r = std::cos(x * kDegToRad);
            break;
        case LEX_TAN: {
            // The tangent has its poles at the odd multiples of 90 degrees only; at the even ones (0, 180,
            // ...) it is 0, given exactly rather than as the rounding rest of sin/cos.
            const double rest = std::fmod(x, 180.0);
            // fmod keeps the sign of x, hence the fabs: 450 leaves 90 and -90 leaves -90, both
            // poles.
            if (la_bIsEQ(std::fabs(rest), 90.0)) return CAL_bError(ERR_CALC_TAN);
            // An angle just below a multiple of 180 leaves a rest near 180 instead of 0, so both
            // ends count as zero.
            r = (la_bIsEQ(rest, 0.0) || la_bIsEQ(std::fabs(rest), 180.0)) ? 0.0 : std::tan(x * kDegToRad);
            break;
        }
        case LEX_ATAN:
            r = std::atan(x) * kRadToDeg;
            break;
        case LEX_SQRT:
            if (la_bIsLT(x, 0.0)) return CAL_bError(ERR_CALC_SQRT);
            r = x > 0.0 ? std::sqrt(x) : 0.0; // within the tolerance below 0 counts as 0
            break;
        case LEX_FIX:
            // Rounds down, not toward zero: 2.5 gives 2 and -2.5 gives -3. FUP below rounds up, so
            // -2.5 gives -2.
            r = isInt ? x : std::floor(x);
            break;
        case LEX_FUP:
            r = isInt ? x : std::ceil(x);
            break;
        case LEX_ROUND:
            // Halves go up: 2.5 gives 3 and -2.5 gives -2.
            r = isInt ? x : std::floor(x + 0.5);
            break;
        case LEX_ABS:
            r = std::fabs(x);
            break;
        default:
            break;
        }
        if (!std::isfinite(r)) return CAL_bError(ERR_CALC_NOT_FINITE);
        v.dVal = r;
        CAL_vCalStackPush(LEX_REAL, v);
        return 1;
    }
    default:
        break;
    }
    // Binary operators: right operand into slot 0, left into slot 1.
    if (!CAL_bCalStackPop(0) || !CAL_bCalStackPop(1)) return CAL_bError(ERR_CALC_SYNTAX);
    // The operand pushed last comes off first. For 7-2 the list is 7 2 -, so slot 0 holds 2 and
    // slot 1 holds 7; swapping them would turn 5 into -5.
    const TValEntry& rgt = m_taOperand[0];
    const TValEntry& lft = m_taOperand[1];
    // Tested ahead of both branches, so neither of them divides by zero.
    if (k == LEX_DIV && ((rgt.ucKind == LEX_INT && rgt.tVal.nVal == 0) ||
                         (rgt.ucKind == LEX_REAL && la_bIsEQ(rgt.tVal.dVal, 0.0))))
        return CAL_bError(ERR_CALC_DIV_ZERO);
    // Comparisons and bitwise operators keep this kind and give integers, a comparison 1 or 0. The
    // kind must match the member of v that is written, because readers choose the member by it.
    unsigned char kind = LEX_INT;
    if (lft.ucKind == LEX_INT && rgt.ucKind == LEX_INT) {
        const std::int32_t a = lft.tVal.nVal, b = rgt.tVal.nVal;
        switch (k) {
        case LEX_PLUS:
        case LEX_MINUS:
        case LEX_MUL:
            v.nVal = wrapAdd(a, b, k);
            break;
        case LEX_DIV:
            // Dividing two integers gives a real, so 7/2 is 3.5 and not 3.
            kind = LEX_REAL;
            v.dVal = static_cast<double>(a) / static_cast<double>(b);
            break;
        case LEX_LT:
            v.nVal = a < b;
            break;
        case LEX_GT:
            v.nVal = a > b;
            break;
        case LEX_LE:
            v.nVal = a <= b;
            break;
        case LEX_GE:
            v.nVal = a >= b;
            break;
        case LEX_EQ:
            v.nVal = a == b;
            break;
        case LEX_NE:
            v.nVal = a != b;
            break;
        case LEX_OR:
            v.nVal = a | b;
            break;
        case LEX_XOR:
            v.nVal = a ^ b;
            break;
        case LEX_AND:
            v.nVal = a & b;
            break;
        default:
            return CAL_bError(ERR_CALC_SYNTAX);
        }
    } else {
        // One real operand is enough to come here; an integer beside it is widened, which is exact
        // for 32 bits.
        const double a = toReal(lft), b = toReal(rgt);
        if (k == LEX_PLUS || k == LEX_MINUS || k == LEX_MUL || k == LEX_DIV) kind = LEX_REAL;
        switch (k) {
        case LEX_PLUS:
            v.dVal = a + b;
            break;
        case LEX_MINUS:
            v.dVal = a - b;
            break;
        case LEX_MUL:
            v.dVal = a * b;
            break;
        case LEX_DIV:
            v.dVal = a / b;
            break;
        case LEX_LT:
            v.nVal = la_bIsLT(a, b);
            break;
        case LEX_GT:
            v.nVal = la_bIsGT(a, b);
            break;
        case LEX_LE:
            v.nVal = la_bIsLE(a, b);
            break;
        case LEX_GE:
            v.nVal = la_bIsGE(a, b);
            break;
        case LEX_EQ:
            v.nVal = la_bIsEQ(a, b);
            break;
        case LEX_NE:
            v.nVal = !la_bIsEQ(a, b);
            break;
        case LEX_OR:
            // Fractions are dropped before the bits are combined: 5.9 OR 2.0 is 5 | 2 = 7.
            v.nVal = truncToInt(a) | truncToInt(b);
            break;
        case LEX_XOR:
            v.nVal = truncToInt(a) ^ truncToInt(b);
            break;
        case LEX_AND:
            v.nVal = truncToInt(a) & truncToInt(b);
            break;
        default:
            return CAL_bError(ERR_CALC_SYNTAX);
        }
    }
    // The sum, difference, product or quotient of finite numbers may still overflow to infinity (and
    // infinity minus infinity is no number): such a result would reach a variable or a motion record.
    if (kind == LEX_REAL && !std::isfinite(v.dVal)) return CAL_bError(ERR_CALC_NOT_FINITE);
    CAL_vCalStackPush(kind, v);
    return 1;
}

unsigned char CAL_CCalc::CAL_bFinishCalStack(LEX_TLexToken* tokens) {
    // An expression without any operand, such as an empty pair of brackets, gets through the
    // conversion and fails here.
    if (!CAL_bCalStackPop(0)) return CAL_bError(ERR_CALC_SYNTAX);
    // The token stops being a LEX_EXPR and becomes a plain number, so another walk over the
    // statement passes it by. Its links and remaining fields are left alone.
    tokens[m_ucExprStart].ucKind = m_taOperand[0].ucKind;
    tokens[m_ucExprStart].tVal = m_taOperand[0].tVal;
    return 1;
}
