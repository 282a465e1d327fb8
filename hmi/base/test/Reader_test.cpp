// The description-file readers and the start-up state.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <cstdio>

using namespace sbtest;

namespace {

std::vector<std::string> tokens(const std::string& text, int n) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(OD::sReadToken(f));
    std::fclose(f);
    return out;
}

TEST(Reader, TokensAndComments) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"12\t# remark\n34\n", {"12", "34", ""}},
        {"12# remark\n34 5", {"1234", "5", ""}}, // digits before "#" join the next line's token
        {"  COMMON1\r\n-1", {"COMMON1", "-1", ""}},
        {"a\xff"
         "b c",
         {"a", "b", "c"}}, // 0xFF ends a token
        {"#only a comment", {"", ""}},
        {std::string(120, 'x') + " y", {std::string(99, 'x'), "y"}}, // a token holds at most 99 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, static_cast<int>(c.expected.size())), c.expected) << c.text;
}

TEST(Reader, LineReaderKeepsBarsAndInnerBlanks) {
    const std::string text = "7 \t|  Play  Back |\r\n8";
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    EXPECT_EQ(OD::sReadToken(f), "7");
    EXPECT_EQ(OD::sReadLine(f), "|  Play  Back |");
    EXPECT_EQ(OD::sReadToken(f), "8");
    std::fclose(f);
    EXPECT_EQ(OD::nNumber("-1"), -1);
    EXPECT_EQ(OD::nNumber("x"), 0);
}

class StartUp : public ScreenHost {};

TEST_F(StartUp, LayoutScaleAndStartMarks) {
    namespace L = MAP_Layout;
    struct Case {
        double layout;
        int scaled;
    } cases[] = {{0.6, 338}, {1.0, 423}, {0.0, 338}};
    for (const auto& c : cases) {
        sys(L::kdScreenLayout) = c.layout;
        start();
        EXPECT_EQ(OD_nScale(338), c.scaled) << c.layout;
        EXPECT_EQ(sys(70271), 0.16);
        stop();
    }
    QRect r;
    r.setCoords(0, 0, 724, 10); // a Windows right edge of 725
    OD_vScaleRect(&r, 1.25);
    EXPECT_EQ(r.right() + 1, 906);
}

TEST_F(StartUp, AxisDisplayStates) {
    // axis 0: servo X; 1: spindle named by 15581; 2: spindle not named; 3: forced on; 4: hidden; 5: no name
    const double kind[] = {1, 2, 2, 0, 1, 1};
    const double name[] = {1, 10, 10, 3, 2, 0};
    for (int i = 0; i < 6; ++i) {
        sys(54269 + 500 * i) = kind[i];
        sys(42341 + i) = name[i];
    }
    sys(15581) = 2;
    sys(42587 + 3) = 1;
    sys(5186 + 4) = 1;
    start();
    const int expected[] = {1, 1, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(OD::st().anAxisState[i], expected[i]) << i;
}

} // namespace
