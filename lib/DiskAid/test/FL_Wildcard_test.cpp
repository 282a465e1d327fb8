/*
 * Runs the wildcard matcher over a table of patterns and names, then with a null in either
 * argument. The table requires a pattern to cover the whole name, so "*.nc" refuses "O1000.nct".
 */
#include "FL_Wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(FL_Wildcard, Matches) {
    struct Case {
        const char* pattern;
        const char* name;
        int expected;
    };
    // An ending of ".*" also accepts a name with no dot: "Prog.*" takes "Prog" but not "Program".
    // An ending of "*." accepts "README" and refuses "a.b".
    const Case cases[] = {
        {"*.nc", "O1000.nc", 1},
        {"*.nc", "O1000.NC", 1}, // letters regardless of case
        {"*.nc", "O1000.nct", 0},
        {"*.nc", "Prog.Main.nc", 1},
        {"*.nc", "nc", 0},
        {"O????.nc", "O1234.nc", 1},
        {"O????.nc", "O123.nc", 0},
        {"?", "\xED\x95\x9C", 1}, // one Korean character is one character
        {"??", "\xED\x95\x9C", 0},
        {"a*b*c", "aXbYbZc", 1},
        {"a*b*c", "aXbYbZ", 0},
        {"*", ".hidden", 1},
        {"*.*", "README", 1},
        {"Prog.*", "Prog", 1},
        {"Prog.*", "Prog.nc", 1},
        {"Prog.*", "Program", 0},
        {"*.", "README", 1},
        {"*.", "a.b", 0},
        {"exact.txt", "EXACT.TXT", 1},
        {"exact.txt", "exact.txt2", 0},
        {"", "a", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FL_bMatchWildcard(c.pattern, c.name), c.expected) << c.pattern << " / " << c.name;
}

TEST(FL_Wildcard, NullArguments) {
    EXPECT_EQ(FL_bMatchWildcard(nullptr, "a"), 0);
    EXPECT_EQ(FL_bMatchWildcard("*", nullptr), 0);
}

} // namespace
