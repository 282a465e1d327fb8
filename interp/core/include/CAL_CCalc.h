// Expression calculator: evaluates the expressions of one statement of a parsed block. Each expression
// (an expression start token with its side chain) is converted into reverse Polish order by operator
// precedence, evaluated on a value stack, and its result written into the expression start token, which
// thereby becomes an integer or real number token.
#pragma once

#include "LEX_TLexToken.h"
#include "YCC_TYaccToken.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ERR_CIPR;
class MCR_CMcrMnger;
template <class T> class CAL_CStack;

class CAL_CCalc {
public:
    // The calculator lock: one named semaphore per process family, so the calculators of the machine's
    // interpreter process never contend with those of the operator side's tool-path interpreters.
    static constexpr const char* kLockNameRt = "SEMAPHORE";
    static constexpr const char* kLockNameHmi = "SEMAPHORE_HMI";
    static constexpr std::size_t kErrorTextCapacity = 200;

    // lockName null: the family's default, taken from the error reporter's channel kind: a graphics
    // (tool-path) channel is hosted by the operator side ("SEMAPHORE_HMI"), every other channel by the
    // real-time interpreter process ("SEMAPHORE").
    CAL_CCalc(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* lockName = nullptr);
    virtual ~CAL_CCalc();
    CAL_CCalc(const CAL_CCalc&) = delete;
    CAL_CCalc& operator=(const CAL_CCalc&) = delete;

    // Evaluates every expression of the statement. 1 done (also when there was nothing to evaluate),
    // 0 error reported, 3 a variable read met a reset or stop while waiting for the end of motion.
    unsigned char CAL_bExpProcess(LEX_TLexToken* tokens, const char* errorText, unsigned long line,
                                  unsigned char level, YCC_TYaccToken statement, int* stop, int waitAllowed);

    const std::string& CAL_sGetLockName() const { return m_sLockName; }
    bool CAL_bHasLock() const;

    struct TOpEntry {
        std::int32_t nKind;
        int nLevel;
        int nPriority;
    };
    struct TValEntry {
        std::uint8_t ucKind; // 37 or 38
        LEX_TVal tVal;
    };

private:
    unsigned char CAL_bError(unsigned char number);
    void CAL_vExpInit(const char* errorText, unsigned long line);
    unsigned char CAL_bReversePolish(LEX_TLexToken* tokens, unsigned char first);
    void CAL_vRPInit();
    unsigned char CAL_bRPTokenProcess(LEX_TLexToken* tokens, unsigned char t, bool& endExpr);
    unsigned char CAL_bTestSyntexErr();
    void CAL_vRegisterOP();
    void CAL_vRPStackPush(unsigned char kind);
    void CAL_vAddRPToken(unsigned char kind, const LEX_TVal& value);
    unsigned char CAL_bFinishRPStack();
    unsigned char CAL_bCalculator(LEX_TLexToken* tokens, unsigned char level, int* stop, int waitAllowed);
    void CAL_vCalcInit();
    unsigned char CAL_bCalTokenProcess(const LEX_TLexToken& entry, unsigned char level, int* stop,
                                       int waitAllowed);
    void CAL_vCalStackPush(unsigned char kind, const LEX_TVal& value);
    bool CAL_bCalStackPop(int slot);
    unsigned char CAL_bFinishCalStack(LEX_TLexToken* tokens);

    MCR_CMcrMnger* m_pMcr;
    ERR_CIPR* m_pErr;
    char m_szErrorText[kErrorTextCapacity] = {};
    std::uint32_t m_ulLine = 0;
    std::unique_ptr<LEX_TLexToken[]> m_taRPList;
    unsigned char m_ucListCnt = 0;
    unsigned char m_ucResume = 0;
    unsigned char m_ucExprStart = 0;
    unsigned char m_ucPrevKind = 0;
    unsigned char m_ucCurKind = 0;
    unsigned char m_ucPrevClass = 0;
    unsigned char m_ucCurClass = 0;
    int m_nBracketLevel = 0;
    int m_nPriority = 0;
    std::unique_ptr<CAL_CStack<TOpEntry>> m_pOpStack;
    std::unique_ptr<CAL_CStack<TValEntry>> m_pValStack;
    TValEntry m_taOperand[2] = {};
    std::string m_sLockName;
};
