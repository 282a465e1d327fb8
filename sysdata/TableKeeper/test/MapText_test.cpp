// Text into and out of fixed-capacity map regions: never past the capacity, never half a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MapText.h"

namespace {

struct StoreCase {
    const char* text;
    std::size_t cap;
    const char* stored;
};

} // namespace

TEST(MapText, StoreCutsAtCharacterBoundaries) {
    const StoreCase cases[] = {
        {"ABC", 4, "ABC"},
        {"ABCD", 4, "ABC"},
        {"", 4, ""},
        {"A", 1, ""},
        {"가나", 7, "가나"}, // 6 bytes fit in 7
        {"가나", 6, "가"},   // the second syllable would lose its last byte
        {"가나", 5, "가"},
        {"A가", 3, "A"},
        {"A가", 4, "A"},
        {"A가", 5, "A가"},
        {"\xF0\x9F\x98\x80!", 4, ""}, // a four-byte character does not fit in 3 bytes
        {"\xF0\x9F\x98\x80!", 5, "\xF0\x9F\x98\x80"},
        {"\x80\x80\x80\x80\x80", 3, "\x80\x80"}, // not UTF-8: cut at the capacity, not emptied
    };
    for (const auto& c : cases) {
        char region[16];
        std::memset(region, '#', sizeof region);
        MAP_Text::vStore(region, c.cap, c.text);
        EXPECT_STREQ(region, c.stored) << c.text << " cap " << c.cap;
        for (std::size_t i = c.cap; i < sizeof region; ++i)
            ASSERT_EQ(region[i], '#') << "wrote past the capacity";
    }
    char region[4] = {'x', 'x', 'x', 'x'};
    MAP_Text::vStore(region, sizeof region, nullptr);
    EXPECT_STREQ(region, "");
    MAP_Text::vStore(region, 0, "abc"); // nothing to write into
    EXPECT_STREQ(region, "");
}

TEST(MapText, FetchFromARegionWithoutNulStopsAtItsEnd) {
    const char region[6] = {'a', 'b', 'c', 'd', 'e', 'f'}; // no NUL
    char out[16];
    MAP_Text::vFetch(out, sizeof out, region, sizeof region);
    EXPECT_STREQ(out, "abcde");
    MAP_Text::vFetch(out, 3, region, sizeof region);
    EXPECT_STREQ(out, "ab");
    const char korean[] = "가나다";
    MAP_Text::vFetch(out, 8, korean, sizeof korean);
    EXPECT_STREQ(out, "가나");
    out[0] = 'q';
    MAP_Text::vFetch(out, 5, region, 0);
    EXPECT_STREQ(out, "");
}
