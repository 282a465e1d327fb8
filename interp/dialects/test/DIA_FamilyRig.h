// One family's parser and executor over a test world, for the tests of the families' tables: a family is
// named by two factories, so that a table of cases can run the same block in several families.
#pragma once

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "PAR_CParser.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DIA_Test {

struct TFamilyParts {
    const char* szName;
    PAR_CParser* (*pParser)(TST_World& w);
    EXE_CExecutor* (*pExecutor)(TST_World& w, PAR_CParser* parser);
};

template <class TParser, class TExecutor> constexpr TFamilyParts tFamily(const char* name) {
    return {name, [](TST_World& w) -> PAR_CParser* { return new TParser(&w.mcr, &w.err); },
            [](TST_World& w, PAR_CParser* p) -> EXE_CExecutor* {
                return new TExecutor(w.map.get(), w.bmap.get(), &w.mcr, p, 0, 0, &w.err);
            }};
}

struct TFamilyRig {
    static constexpr int kBak = 3790; // backup-map modal row of path 0

    TST_World w;
    std::unique_ptr<PAR_CParser> parser;
    std::unique_ptr<EXE_CExecutor> exe;
    char dir = 0; // the path generator's compensation direction byte
    std::string buf;

    explicit TFamilyRig(const TFamilyParts& f) : parser(f.pParser(w)), exe(f.pExecutor(w, parser.get())) {
        exe->EXE_vSetTCmpDirRev(&dir);
        exe->EXE_vSetChamferRound('C' - 'A', 'R' - 'A', 1, 0, 0); // as the path generator sets it up
        w.sys(79768) = -1.0;                                      // no allowed-M-code list
        w.sys(79818) = -1.0;                                      // no M-code substitution
        std::strcpy(exe->EXE_taGetProgSeq()[0].szProgName, "O0001");
        reset(0);
    }
    // keep 0: the set-up reset; 1: an operator reset (groups of kind 2 keep their values).
    void reset(unsigned char keep) {
        exe->EXE_vInitTableModal(keep);
        exe->EXE_vInitMapModal();
    }
    // Executes the first line with the others parsed behind it (unevaluated), as the ring holds them.
    unsigned char runLines(const std::vector<std::string>& lines) {
        parser->PAR_vResetBuffer();
        for (std::size_t i = 0; i < lines.size() && i < PAR_CParser::kRingSize; ++i) {
            buf = lines[i];
            buf.resize(LEX_CLex::kBlockTextCapacity, 0);
            const unsigned long line = i + 1;
            if (parser->PAR_bParsing(buf.data(), "O0001", line, static_cast<long>(line) * 100,
                                     i + 1 == lines.size(), 0, i > 0, 1, 0) != 1)
                return 200;
        }
        return exe->EXE_bExecutorProcess(0);
    }
    unsigned char run(const std::string& text) { return runLines({text}); }
    // Last error number, -1 when none was raised since the last clear.
    int err() const {
        return w.err.ERR_nGetStatus() == ERR_CIPR::kStatusNone ? -1 : w.err.ERR_nGetLastError();
    }
    void clearErr() { w.err.ERR_vSetStatus(ERR_CIPR::kStatusNone); }
    EXE_TGCAction& act() { return *exe->EXE_tpGetGCAction(); }
    std::vector<std::pair<int, int>> actions() {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < act().ucActCnt; ++i)
            v.emplace_back(act().taAction[i].usCode, act().taAction[i].ucArg);
        return v;
    }
    // Runs the block and checks what became of it: accepted (error -1) with these actions, or refused
    // with this error number.
    void expectOutcome(const char* block, int error, const std::vector<std::pair<int, int>>& expected) {
        const unsigned char res = run(block);
        EXPECT_EQ(err(), error);
        if (error < 0) {
            EXPECT_EQ(res, 1);
            EXPECT_EQ(actions(), expected);
        } else {
            EXPECT_EQ(res, 0);
        }
    }
};

} // namespace DIA_Test
