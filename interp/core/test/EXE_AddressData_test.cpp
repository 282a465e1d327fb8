/*
 * Checks what the executor makes of address words once a block is parsed and run. A rig takes the
 * block text; the tests then compare the letter records, the words and M codes noted for the
 * block, the look-ahead result and the ordered action list. Parameters, offsets and switches are
 * written to the rig's map before the run and keep their values for later runs on the same rig.
 * Tests that reuse a rig therefore set parameters back and clear the error between steps.
 */
#include "EXE_TstRig.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Actions = std::vector<std::pair<int, int>>;

// Type 1 is an integer and 2 a real; 0, seen in later tests, means the letter has no value. The
// sign field tells whether a sign was written, so +5 gives 1 and 7 gives 0, while the value
// already includes the sign. A bare Z counts as integer 0.
TEST(EXE_AddressData, LettersSignsAndTypes) {
    const struct {
        const char* text;
        char letter;
        int type;
        double value;
        int sign;
    } cases[] = {
        {"X-10.", 'X', 2, -10.0, -1}, {"X+5", 'X', 1, 5.0, 1},     {"Y7", 'Y', 1, 7.0, 0},
        {"Z", 'Z', 1, 0.0, 0},        {"A-0.5", 'A', 2, -0.5, -1},
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        ASSERT_EQ(r.run(c.text), 1) << c.text;
        const EXE_TLetter& e = r.letter(c.letter);
        EXPECT_EQ(e.ucType, c.type) << c.text;
        EXPECT_EQ(e.dValue, c.value) << c.text;
        EXPECT_EQ(e.nSign, c.sign) << c.text;
        EXPECT_EQ(r.act().ucaWordKind[c.letter - 'A'], c.type) << c.text;
        EXPECT_EQ(r.actions(), (Actions{{40, 1}})) << "address data alone repeats the motion group";
    }
}

TEST(EXE_AddressData, RepeatedIJKAndCommaMark) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G1 X1. I1 I2 I3 I4 I5 I6 I7 I8 I9 I10 I11 J2."), 1);
    EXPECT_EQ(r.act().naIJKCnt[0], 11);
    EXPECT_EQ(r.act().daIJKValue[0][9], 10.0);
    EXPECT_EQ(r.letter('I').dValue, 11.0);
    EXPECT_EQ(r.act().naIJKCnt[1], 1);
    EXPECT_EQ(r.exe.EXE_ucGetChamferRequest(), 0);
    // With a chamfer requested the look-ahead needs a following motion: the end of the text is error 45.
    EXPECT_EQ(r.run("G1 X1. ,C3."), 0);
    EXPECT_EQ(r.err(), 45);
    r.clearErr();
    // The second line supplies the motion the look-ahead needs, so the same chamfer block now
    // passes. The comma mark belongs to the C word and does not spread to X.
    EXPECT_EQ(r.runLines({"G1 X1. ,C3.", "Y5."}), 1);
    EXPECT_EQ(r.letter('C').ucComma, 1);
    EXPECT_EQ(r.letter('X').ucComma, 0);
    EXPECT_EQ(r.exe.EXE_ucGetChamferRequest(), 1);
    EXPECT_EQ(r.next().ucFound, 1);
    EXPECT_EQ(r.next().usMainCode, 41);
}

// On this rig U and W are other spellings of X and Z: their values land in the X and Z records,
// with attribute 2 where X written as X has 1. On rig type 3, U stays a letter of its own.
TEST(EXE_AddressData, TurningLetterForms) {
    EXE_TstRig r(6);
    ASSERT_EQ(r.run("U5. W-2. X3."), 1);
    EXPECT_EQ(r.letter('X').ucAttr, 1) << "X written after U overrides it, absolute";
    EXPECT_EQ(r.letter('X').dValue, 3.0);
    EXPECT_EQ(r.letter('Z').ucAttr, 2);
    EXPECT_EQ(r.letter('Z').dValue, -2.0);
    EXPECT_EQ(r.letter('U').ucType, 0);
    EXPECT_EQ(r.act().ucaWordKind['U' - 'A'], 2) << "the word is recorded under the letter as written";
    EXE_TstRig m(3);
    ASSERT_EQ(m.run("U5."), 1);
    EXPECT_EQ(m.letter('U').ucType, 2);
    EXPECT_EQ(m.letter('X').ucType, 0);
}

// A lexer that passes lower-case address words hands over the letter as written: the word is the address
// of its upper-case letter, in the address data and in the words a call statement reads.
TEST(EXE_AddressData, LowerCaseWordIsItsUpperCaseAddress) {
    for (const char* text : {"G1 X10. Y-2", "G1 X10. Y-2 Z"}) {
        EXE_TstRig r;
        // Parsing and executing are split here because the letters have to be changed in between,
        // in the tokens the executor will read. Every ring record is searched, so the test need
        // not know which one holds the block.
        r.parser.PAR_vResetBuffer();
        ASSERT_EQ(r.parse(text, 1, 1, 0, 0), 1) << text;
        int lowered = 0;
        for (unsigned char i = 0; i < PAR_CParser::kRingSize; ++i)
            for (auto& t : r.parser.PAR_tpGetRecord(i)->taToken)
                if (t.ucKind == LEX_ADDRESS && t.tVal.szText[0] >= 'X' && t.tVal.szText[0] <= 'Z') {
                    t.tVal.szText[0] = static_cast<char>(t.tVal.szText[0] - 'A' + 'a');
                    ++lowered;
                }
        // Without this check the test could pass with no token changed at all.
        ASSERT_GE(lowered, 2) << text;
        ASSERT_EQ(r.exe.EXE_bExecutorProcess(0), 1) << text;
        EXPECT_EQ(r.letter('X').ucType, 2) << text;
        EXPECT_EQ(r.letter('X').dValue, 10.0) << text;
        EXPECT_EQ(r.letter('Y').dValue, -2.0) << text;
        EXPECT_EQ(r.letter('Y').nSign, -1) << text;
        EXPECT_EQ(r.act().ucaWordKind['X' - 'A'], 2) << text;
    }
}

// The D word reads the tool-offset table only for the offset numbers that exist.
TEST(EXE_AddressData, DWordBound) {
    // Offset n lies at 5879 + n. D5 reads 4 and halves it to 2, and D128 reads 128 and gives 64.
    // The sign and the fraction of the number drop out, so D[-5] and D5.7 both use offset 5.
    // Numbers past 128 give radius 0, even though 129 has a value planted behind it.
    const struct {
        const char* text;
        double radius;
    } cases[] = {
        {"D0", 0.0},   {"D5", 2.0},   {"D[-5]", 2.0},         {"D128", 64.0},
        {"D129", 0.0}, {"D5.7", 2.0}, {"D99999999999.", 0.0},
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        r.w.sys(5879 + 5) = 4.0;
        r.w.sys(5879 + 128) = 128.0;
        r.w.sys(5879 + 129) = 77.0; // beyond the table: never read
        r.w.sys(10840) = 0.0;       // diameters: halved
        ASSERT_EQ(r.run(c.text), 1) << c.text;
        EXPECT_EQ(r.next().dCompRadius, c.radius) << c.text;
        EXPECT_EQ(r.actions(), (Actions{{303, 1}})) << "the D handler decides on the number: " << c.text;
    }
    EXE_TstRig r;
    r.w.sys(5879 + 5) = 4.0;
    r.w.sys(10840) = 1.0;
    ASSERT_EQ(r.run("D5"), 1);
    EXPECT_EQ(r.next().dCompRadius, 4.0) << "radii are not halved";
}

TEST(EXE_AddressData, CodeWords) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("S1200.7 F0.25 H3 T0203"), 1);
    // The letter record holds the whole number 1200, while the word value keeps the fraction as
    // written.
    EXPECT_EQ(r.letter('S').dValue, 1200.0);
    EXPECT_EQ(r.act().daWordValue['S' - 'A'], 1200.7);
    EXPECT_EQ(r.letter('F').ucType, 2);
    EXPECT_EQ(r.letter('T').dValue, 203.0) << "milling: the whole number is the tool";
    EXPECT_EQ(r.act().nToolOffset, 0);
    // The actions follow the order of the words in the block: S, F, H, T.
    EXPECT_EQ(r.actions(), (Actions{{300, 1}, {302, 1}, {304, 1}, {301, 1}}));
    EXE_TstRig t(6);
    t.w.sys(10886) = 0.0;
    ASSERT_EQ(t.run("T0203"), 1);
    // The last two digits are the offset: 203 splits into tool 2 and offset 3. With parameter
    // 10848 at 1 the number is not split and serves as both.
    EXPECT_EQ(t.letter('T').dValue, 2.0);
    EXPECT_EQ(t.act().nToolOffset, 3);
    t.w.sys(10848) = 1.0;
    ASSERT_EQ(t.run("T0203"), 1);
    EXPECT_EQ(t.letter('T').dValue, 203.0);
    EXPECT_EQ(t.act().nToolOffset, 203);
    // Turning, with G codes and offset 0: the T action goes last, by parameter 10886.
    t.w.sys(10848) = 0.0;
    ASSERT_EQ(t.run("G0 T0200 X1."), 1);
    EXPECT_EQ(t.actions(), (Actions{{40, 1}, {301, 1}}));
    t.w.sys(10886) = 1.0;
    ASSERT_EQ(t.run("G0 T0200 X1."), 1);
    EXPECT_EQ(t.actions(), (Actions{{40, 1}})) << "10886 = 1 and 10846 not 1: no T action";
}

TEST(EXE_AddressData, MCodes) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("M3 M8"), 1);
    EXPECT_EQ(r.act().ucMCnt, 2);
    EXPECT_EQ(r.act().naMCode[1], 8);
    EXPECT_EQ(r.err(), -1) << "an empty allowed list lets every code pass";
    // Eleven M codes in one block are refused with error 29, whichever codes they are.
    EXPECT_EQ(r.run("M1 M2 M3 M4 M5 M6 M7 M8 M9 M10 M11"), 0);
    EXPECT_EQ(r.err(), 29);
    r.clearErr();
    // Allowed list {3, 5}: M8 is reported and still recorded.
    r.w.sys(79768) = 3.0;
    r.w.sys(79769) = 5.0;
    // A value of -1 ends the list.
    r.w.sys(79770) = -1.0;
    ASSERT_EQ(r.run("M8"), 1);
    EXPECT_EQ(r.err(), 54);
    EXPECT_EQ(r.act().naMCode[0], 8);
    r.clearErr();
    // Substitution pairs, and a pair whose substitute is no number.
    r.w.sys(79768) = -1.0;
    // With -1 in its first place the allowed list is empty again, so M8 and M9 raise no error 54.
    // The pairs hold a code and its substitute: 8 becomes 108, while 9 is paired with NaN and
    // stays 9.
    r.w.sys(79818) = 8.0, r.w.sys(79819) = 108.0;
    r.w.sys(79820) = 9.0, r.w.sys(79821) = std::numeric_limits<double>::quiet_NaN();
    r.w.sys(79822) = -1.0;
    ASSERT_EQ(r.run("M8 M9"), 1);
    EXPECT_EQ(r.act().naMCode[0], 108);
    EXPECT_EQ(r.act().naMCode[1], 9);
    // An M code bound to a macro (level 0 only) becomes action 22 with its position.
    r.w.sys(10863 + 3) = 77.0;
    // The macro's place in the binding list, 3, travels as the action argument. M77 itself is not
    // counted among the M codes.
    ASSERT_EQ(r.run("M77 D1"), 1);
    EXPECT_EQ(r.act().ucMCnt, 0);
    ASSERT_EQ(r.act().ucActCnt, 1) << "no D action in a macro-call block";
    EXPECT_EQ(r.act().taAction[0].usCode, 22);
    EXPECT_EQ(r.act().taAction[0].nArg, 3);
    // The product is 99999000000, beyond the range of a 32-bit integer.
    EXPECT_EQ(r.run("M[99999.*1000000.]"), 0) << "a code that fits no integer";
    EXPECT_EQ(r.err(), 29);
}

TEST(EXE_AddressData, BlockSkip) {
    const struct {
        const char* text;
        std::uint32_t word;
        unsigned char result;
        int error;
        std::size_t actions;
    } cases[] = {
        {"/3 G01 X10.", 1u << 3, 1, -1, 0},      // skipped: empty action list
        {"/3 G01 X10.", 1u << 2, 1, -1, 1},      //
        {"/ G01 X10.", 1u, 1, -1, 0},            // no number: switch 0
        {"/31 G01 X10.", 1u << 31, 1, -1, 0},    //
        {"/32 G01 X10.", 0xFFFFFFFFu, 0, 17, 0}, // no switch 32: refused, never shifted out of the word
        {"/40 G01 X10.", 1u << 8, 0, 17, 0},     //
        {"G01 /3 X10.", 1u << 3, 0, 17, 0},      // not at the block start
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        // Bit n of this word is block-skip switch n. For /40 the row sets bit 8, because 40 modulo
        // 32 is 8: a shift that wrapped around would find the switch on and skip the block instead
        // of reporting error 17.
        r.w.word(2072) = c.word;
        EXPECT_EQ(r.run(c.text), c.result) << c.text;
        EXPECT_EQ(r.err(), c.error) << c.text;
        // Refused blocks are judged by result and error alone; their action column is not
        // compared.
        if (c.result == 1) {
            EXPECT_EQ(r.act().ucActCnt, c.actions) << c.text;
        }
    }
}

} // namespace
