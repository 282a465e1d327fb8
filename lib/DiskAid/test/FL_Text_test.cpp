#include "FL_Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FL_Text, CutsAtCharacterBoundary) {
    struct Case {
        const char* text;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 10, "abc"},
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"a\xED\x95\x9C", 4, "a"}, // a Korean character of 3 bytes does not fit after "a"
        {"a\xED\x95\x9C", 5, "a\xED\x95\x9C"},
        {"\xC3\xA9\xC3\xA9", 4, "\xC3\xA9"}, // two 2-byte characters, room for one
        {"abc", 1, ""},
        {nullptr, 5, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof(out));
        int n = FL_nCopyText(out, c.size, c.text);
        EXPECT_EQ(std::string(out), c.expected) << c.size;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(FL_Text, NoBufferCopiesNothing) {
    char out[1] = {'#'};
    EXPECT_EQ(FL_nCopyText(out, 0, "abc"), 0);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(FL_nCopyText(nullptr, 5, "abc"), 0);
}

TEST(FL_Text, ShownTextEscapesWhatIsNoCharacterAndCuts) {
    struct Case {
        std::string text;
        std::size_t max;
        const char* expected;
    };
    const Case cases[] = {
        {"G01 X10.", 40, "G01 X10."},
        {"\xED\x95\x9C\xEA\xB8\x80 ok", 40, "\xED\x95\x9C\xEA\xB8\x80 ok"}, // Korean text as it is
        {std::string("a\0b\x1B[2Jc\x7F", 9), 40, "a\\x00b\\x1B[2Jc\\x7F"},  // NUL, ESC, DEL
        {"\xFF\xFE\xC0\xAF", 40, "\\xFF\\xFE\\xC0\\xAF"},                   // no character, an overlong '/'
        {"\xC2\x9B"
         "1m",
         40, "\\xC2\\x9B1m"},                    // a C1 control (CSI)
        {"\xED\x95", 40, "\\xED\\x95"},          // a character cut short
        {"\xED\xA0\x80", 40, "\\xED\\xA0\\x80"}, // a surrogate
        {"abcdef", 3, "abc..."},
        {"\x01\x02\x03\x04", 2, "\\x01\\x02..."}, // an escape counts one
        {"\xED\x95\x9C\xED\x95\x9C", 1, "\xED\x95\x9C..."},
        {"", 40, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FL_sShownText(c.text, c.max), c.expected) << c.expected;
    EXPECT_EQ(FL_sShownText(std::string(1000, 'Q')), std::string(kFL_ShownTextChars, 'Q') + "...");
}

} // namespace
