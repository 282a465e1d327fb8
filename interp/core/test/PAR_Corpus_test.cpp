// Bounded corpus: many deterministic pseudo-random blocks and hand-made nasty ones through the lexer,
// the grammar matcher, the parser's variable pass and the calculator. It asserts only that nothing
// crashes or reads and writes out of bounds (the tests run under the address and undefined-behaviour
// sanitizers). The milling families' parsers read the same blocks through their own tables.
#include "DORM_Dialect.h"
#include "FM15_Dialect.h"
#include "FM_Dialect.h"
#include "FTA_Dialect.h"
#include "NCT_Dialect.h"
#include "NUM_Dialect.h"
#include "SIE_Dialect.h"
#include "TST_FixtureDialect.h"
#include "TST_World.h"
#include "VRTM_Dialect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> nastyBlocks() {
    std::vector<std::string> v;
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c)
        high += static_cast<char>(c);
    v.push_back(high);
    v.push_back("(" + high + ")");
    v.push_back("\"" + high + "\"");
    v.push_back("!" + high);
    v.push_back(std::string(300, '['));
    v.push_back(std::string(300, ']'));
    v.push_back("X" + std::string(140, '[') + "1" + std::string(140, ']'));
    v.push_back("#1=" + std::string(140, '[') + "1" + std::string(140, ']'));
    std::string deep = "X";
    for (int i = 0; i < 60; ++i)
        deep += "#[";
    deep += "1" + std::string(60, ']');
    v.push_back(deep);
    v.push_back(std::string(302, '9'));
    v.push_back(std::string(302, 'X'));
    v.push_back(std::string(302, '-'));
    v.push_back(std::string(302, '#'));
    v.push_back(std::string(302, '='));
    std::string ops;
    while (ops.size() < 300)
        ops += "1+";
    v.push_back("X[" + ops + "1]");
    v.push_back("IF[IF[GOTO]]GOTO GOTO");
    v.push_back("WHILE[#1LT#2]DO1 END1 DO END");
    v.push_back("#[#[#[#[#[1]]]]]=#[#[2]]");
    v.push_back("X=AC[1] Y=IC[-2] Z=AC");
    v.push_back("G79 L1 E2 N3 G79E");
    v.push_back("G79" + std::string(298, 'L'));
    v.push_back("G77 H10 N5 N9 S2 G77 H G77 N G77 H1 N S");
    v.push_back("EA EB+ ENDW ENDF ENDV E EN END NR NR+ VA VAR <> <= >=");
    v.push_back("X=AC(1) Y=IC( Z=AC X=IC(2)) =AC(1) x=ac(1)");
    v.push_back("G79" + std::string(298, 'E'));
    v.push_back("M98 P M99 P L ,, ,X ,");
    v.push_back("X[SIN COS TAN ATAN SQRT FIX FUP ROUND ABS]");
    v.push_back("X[1 LT 2 GT 3 LE 4 GE 5 EQ 6 NE 7 OR 8 XOR 9 AND 10]");
    v.push_back("X[2147483647*2147483647] Y[-2147483647-10] Z[1.0e308*1.0e308]");
    v.push_back("#7032=99999999999 #7033=-1 #7000=1.5 #4010=1 #9000=1 #9001=2 #500=3");
    v.push_back("X[999999999999.] Y[#[999999999999.]] Z#99999999999");
    v.push_back("\"unterminated");
    v.push_back("/ / / / /1 /[1]");
    return v;
}

// NC-like characters most of the time, any byte now and then.
std::string randomBlock(std::mt19937& rng) {
    static const std::string alphabet =
        "GMNXYZFSTDHIJKLPQRABCEOUVW0123456789.#[]=+-*/,;() \"!%$GOTOIFWHILEDOENDSINCOSTAN"
        "{}<>:&'@xyzgACICEBENDWG77G79NR+";
    std::uniform_int_distribution<int> len(0, 303), pick(0, static_cast<int>(alphabet.size()) - 1),
        any(1, 255), coin(0, 9);
    std::string s;
    const int n = len(rng);
    for (int i = 0; i < n; ++i)
        s += coin(rng) == 0 ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
    return s;
}

TEST(PAR_Corpus, NoCrashOnAnyInput) {
    TST_World w;
    w.sys(71134) = 1.0;                                  // motion ended: waits return at once
    w.onPoll = [](TST_World& x) { x.sys(79878) = 0.0; }; // the shell serves every save request
    TST_CParser p3(&w.mcr, &w.err, 3);
    TST_CParser p7(&w.mcr, &w.err, LEX_kDialectNUM);
    FM_CParser fm(&w.mcr, &w.err);
    FM15_CParser fm15(&w.mcr, &w.err);
    VRTM_Parser vrtm(&w.mcr, &w.err);
    DORM_Parser dorm(&w.mcr, &w.err);
    FTA_CParser fta(&w.mcr, &w.err); // the turning lexer and grammar of FTA, FTA15, KWA, VRT, FTB and FTC
    NCT_CParser nct(&w.mcr, &w.err); // the punch press's own lexer and grammar
    NUM_CParser num(&w.mcr, &w.err); // NUM's narrow and wide keyword tries, G77 and G79
    SIE_CParser sie(&w.mcr, &w.err); // SIE's brackets, lower-case words, AC and IC
    std::mt19937 rng(20240531u);
    std::vector<std::string> blocks = nastyBlocks();
    for (int i = 0; i < 6000; ++i)
        blocks.push_back(randomBlock(rng));
    int parsed = 0;
    for (const auto& b : blocks) {
        for (PAR_CParser* p : std::initializer_list<PAR_CParser*>{&p3, &p7, &fm, &fm15, &vrtm, &dorm, &fta,
                                                                  &nct, &num, &sie}) {
            for (int noEval : {0, 1}) {
                std::vector<char> text(LEX_CLex::kBlockTextCapacity, 0);
                std::copy_n(b.begin(), std::min(b.size(), text.size() - 1), text.begin());
                p->PAR_vResetBuffer();
                const unsigned char r = p->PAR_bParsing(text.data(), "FUZZ", 1, 0, 0, 0, noEval, 1, 1);
                ASSERT_TRUE(r == 0 || r == 1 || r == 2) << int(r);
                parsed += r == 1;
                ASSERT_EQ(text.back(), 0) << "the text buffer lost its terminator";
            }
        }
    }
    EXPECT_GT(parsed, 0);
}

} // namespace
