#include "TST_FixtureDialect.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TYaccCase {
    const char* text;
    int error;                      // 0: matches
    std::vector<int> kinds;         // statement kinds in order
    std::vector<std::string> spans; // text of each statement's first and last token kinds, "first-last"
};

std::string kindName(const LEX_TLexToken& t) {
    if (t.ucKind == LEX_ADDRESS) return std::string(1, t.tVal.szText[0]);
    return "k" + std::to_string(t.ucKind);
}

const TYaccCase kYaccCases[] = {
    {"G01 X10 Y20 F100", 0, {YCC_GCODE, YCC_ADDRESS, YCC_FWORD}, {"k1-k37", "X-k37", "k43-k37"}},
    {"X10 Y-5 ,C2", 0, {YCC_ADDRESS}, {"X-k37"}},
    {"X-#1", 0, {YCC_ADDRESS}, {"X-k38"}},
    {"IF [#1 GT 0] GOTO N10", 0, {YCC_IFGOTO}, {"k6-k37"}},
    {"IF [#1 GT 0] GOTO 10", 0, {YCC_IFGOTO}, {"k6-k37"}},
    {"WHILE [#1 LT 3] DO 1", 0, {YCC_WHILEDO}, {"k7-k37"}},
    {"GOTO 10", 0, {YCC_GOTO}, {"k8-k37"}},
    {"M99", 0, {YCC_M99}, {"k41-k41"}},
    {"M99 P20", 0, {YCC_M99}, {"k41-k37"}},
    {"M98 P100 L2", 0, {YCC_M98}, {"k40-k37"}},
    {"#1=5 (SET)", 0, {YCC_ASSIGN, YCC_IGNORE}, {"k12-k39", "k44-k44"}},
    {"/ X1", 0, {YCC_BLOCKSKIP, YCC_ADDRESS}, {"k11-k11", "X-k37"}},
    {"/2 X1", 0, {YCC_BLOCKSKIP, YCC_ADDRESS}, {"k11-k37", "X-k37"}},
    {"N10 G00 M03 S1000 T1 D1 H2",
     0,
     {YCC_SEQNO, YCC_GCODE, YCC_MCODE, YCC_SWORD, YCC_TWORD, YCC_DWORD, YCC_HWORD},
     {"k3-k37", "k1-k37", "k2-k37", "k4-k37", "k5-k37", "k47-k37", "k48-k37"}},
    {"M98", 12, {}, {}},
    {"X10,", 12, {}, {}},
    {"X10 , 5", 12, {}, {}},
    {",X1", 12, {}, {}},
    {"GOTO", 12, {}, {}},
    {"G", 12, {}, {}},
    {"10", 12, {}, {}},
};

TEST(YCC_CYacc, TableOfBlocks) {
    for (const auto& c : kYaccCases) {
        TST_World w;
        TST_CParser p(&w.mcr, &w.err);
        std::string text = c.text;
        text.resize(LEX_CLex::kBlockTextCapacity, 0);
        const unsigned char r = p.PAR_bParsing(text.data(), "O1", 5, 0, 0, 0, 1, 1, 0);
        if (c.error) {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_EQ(w.err.ERR_nGetLastError(), c.error) << c.text;
            continue;
        }
        ASSERT_EQ(r, 1) << c.text << " error " << int(w.err.ERR_nGetLastError());
        const PAR_TBlock* b = p.PAR_tpGetRecord(p.PAR_ucGetWriteIndex());
        ASSERT_EQ(b->usStmtCnt, c.kinds.size()) << c.text;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(b->taStmt[i].ucKind, c.kinds[i]) << c.text << " #" << i;
            EXPECT_EQ(kindName(b->taToken[b->taStmt[i].ucFirst]) + "-" +
                          kindName(b->taToken[b->taStmt[i].ucLast]),
                      c.spans[i])
                << c.text << " #" << i;
            if (i > 0) {
                EXPECT_GT(b->taStmt[i].ucFirst, b->taStmt[i - 1].ucLast) << c.text; // in token order
            }
        }
    }
}

TEST(YCC_CYacc, TooManyStatements) {
    TST_World w;
    TST_CParser p(&w.mcr, &w.err);
    std::string ok, over;
    for (int i = 0; i < 128; ++i)
        ok += "()";
    over = ok + "()";
    ok.resize(LEX_CLex::kBlockTextCapacity, 0);
    over.resize(LEX_CLex::kBlockTextCapacity, 0);
    EXPECT_EQ(p.PAR_bParsing(ok.data(), "O1", 1, 0, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(p.PAR_bParsing(over.data(), "O1", 2, 0, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 14);
}

} // namespace
