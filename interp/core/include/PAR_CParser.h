// Parser: turns one block of NC program text into a PAR_TBlock. It runs the dialect's lexer and grammar
// matcher, resolves #variable references, evaluates the expressions with its calculator, reads and writes
// #variables through the macro-variable manager, and keeps the results in a ring of five block records
// that the executor and the block search read back through the parser's cursors.
#pragma once

#include "LEX_CLex.h"
#include "PAR_TBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CAL_CCalc;
class ERR_CIPR;
class MCR_CMcrMnger;
class YCC_CYacc;

class PAR_CParser {
public:
    static constexpr unsigned char kRingSize = 5;
    static constexpr unsigned char kNoBlock = 255;

    // calcLockName: the calculator lock's name, null for the family default (see CAL_CCalc).
    PAR_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName = nullptr);
    virtual ~PAR_CParser();
    PAR_CParser(const PAR_CParser&) = delete;
    PAR_CParser& operator=(const PAR_CParser&) = delete;

    // Attaches the dialect's lexer and grammar matcher (owned by the dialect's parser subclass).
    void PAR_vSetLexYaccClass(LEX_CLex* lex, YCC_CYacc* yacc);

    // Parses one block into the next ring record. Results: 0 error (already reported), 1 parsed, 2 the
    // text was empty (nothing stored), 4 evaluation needs the end of motion and waiting was not allowed;
    // any other result of the macro-variable manager (3 = reset) is passed on. text lies in a writable
    // buffer of textCapacity bytes (the block record's text field by default).
    unsigned char PAR_bParsing(char* text, const char* errorText, unsigned long line, long position,
                               unsigned char lastLine, unsigned char level, int noEvaluation, int waitAllowed,
                               int giveBackOnError, std::size_t textCapacity = LEX_CLex::kBlockTextCapacity);

    void PAR_vGetFirstBlk(PAR_TBlock*& block);
    unsigned char PAR_bGetNextBlk(PAR_TBlock*& block);
    void PAR_vResetNextBlk() { m_ucLookAhead = m_ucRead; }
    void PAR_vResetBuffer();
    unsigned char PAR_bGetReady() const { return m_bReady; }

    // Diagnosis and tests.
    int PAR_nGetHold() const { return m_nHold; }
    unsigned char PAR_ucGetWriteIndex() const { return m_ucWrite; }
    PAR_TBlock* PAR_tpGetRecord(unsigned char index) {
        return index < kRingSize ? &m_tpRing[index] : nullptr;
    }
    CAL_CCalc* PAR_pGetCalc() { return m_pCalc.get(); }

    static unsigned char PAR_ucStep(unsigned char cursor) { return cursor < kRingSize - 1 ? cursor + 1 : 0; }
    static unsigned char PAR_ucBack(unsigned char cursor) {
        return cursor == 0 || cursor >= kRingSize ? kNoBlock : cursor - 1;
    }

private:
    unsigned char PAR_bError(unsigned char number, const char* errorText, unsigned long line);
    unsigned char PAR_bPrePass(PAR_TBlock& b, const char* errorText, unsigned long line);
    unsigned char PAR_bReadVars(PAR_TBlock& b, const YCC_TYaccToken& s, const char* errorText,
                                unsigned long line, unsigned char level, int* stop, int waitAllowed);
    unsigned char PAR_bWriteVars(PAR_TBlock& b, const YCC_TYaccToken& s, const char* errorText,
                                 unsigned long line, unsigned char level, int* stop, int waitAllowed);
    // '#' value '=' value: the variable write of an assignment statement.
    unsigned char PAR_bAssign(PAR_TBlock& b, const YCC_TYaccToken& s, const char* errorText,
                              unsigned long line, unsigned char level, int* stop, int waitAllowed);
    void PAR_vSetReady(unsigned char lastLine);

    MCR_CMcrMnger* m_pMcr;
    ERR_CIPR* m_pErr;
    LEX_CLex* m_pLex = nullptr;
    YCC_CYacc* m_pYacc = nullptr;
    std::unique_ptr<CAL_CCalc> m_pCalc;
    std::unique_ptr<PAR_TBlock[]> m_tpRing;
    unsigned char m_bReady = 0;
    unsigned char m_ucRead = kNoBlock;
    unsigned char m_ucLookAhead = kNoBlock;
    unsigned char m_ucWrite = kNoBlock;
    int m_nHold = 0;
};
