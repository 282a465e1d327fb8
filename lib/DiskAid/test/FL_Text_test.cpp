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

} // namespace
