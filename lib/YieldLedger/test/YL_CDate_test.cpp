#include <gtest/gtest.h>

#include "YL_CDate.h"

TEST(YL_CDate, DayCountAndIsoDayTextAgree) {
    struct Case {
        int y, m, d;
        double value; // the day count of the day
        const char* iso;
        int weekday; // 1 Sunday .. 7 Saturday
    };
    const Case cases[] = {
        {1899, 12, 30, 0, "1899-12-30", 7},       {1899, 12, 31, 1, "1899-12-31", 1},
        {1900, 3, 1, 61, "1900-03-01", 5},        {2024, 2, 29, 45351, "2024-02-29", 5},
        {2024, 3, 13, 45364, "2024-03-13", 4},    {100, 1, 1, -657434, "0100-01-01", 6},
        {9999, 12, 31, 2958465, "9999-12-31", 6},
    };
    for (const Case& c : cases) {
        const YL_CDate d = YL_CDate::FromYmd(c.y, c.m, c.d);
        ASSERT_TRUE(d.IsValid()) << c.iso;
        EXPECT_EQ(d.Value(), c.value) << c.iso;
        EXPECT_EQ(d.IsoDay(), c.iso);
        EXPECT_EQ(d.DayOfWeek(), c.weekday) << c.iso;
        EXPECT_EQ(YL_CDate::FromIsoDay(c.iso), d);
        EXPECT_EQ(d.Year() * 10000 + d.Month() * 100 + d.Day(), c.y * 10000 + c.m * 100 + c.d);
    }
    // The time of day is the fraction and never changes the day; before day 0 too.
    EXPECT_EQ(YL_CDate::FromYmd(2024, 3, 13, 23, 59, 59).IsoDay(), "2024-03-13");
    EXPECT_EQ(YL_CDate::FromYmd(1899, 12, 29, 18, 0, 0).Value(), -1.75);
    EXPECT_EQ(YL_CDate::FromYmd(1899, 12, 29, 18, 0, 0).IsoDay(), "1899-12-29");
}

TEST(YL_CDate, DaysThatDoNotExistAreInvalid) {
    EXPECT_FALSE(YL_CDate::FromYmd(2023, 2, 29).IsValid());
    EXPECT_FALSE(YL_CDate::FromYmd(1900, 2, 29).IsValid());
    EXPECT_TRUE(YL_CDate::FromYmd(2000, 2, 29).IsValid());
    EXPECT_FALSE(YL_CDate::FromYmd(2024, 13, 1).IsValid());
    EXPECT_FALSE(YL_CDate::FromYmd(99, 12, 31).IsValid());
    EXPECT_FALSE(YL_CDate::FromYmd(10000, 1, 1).IsValid());
    for (const char* t : {"", "2024-3-13", "2024/03/13", "2024-02-30", "2024-03-13x", "abcd-ef-gh"})
        EXPECT_FALSE(YL_CDate::FromIsoDay(t).IsValid()) << t;
    EXPECT_EQ(YL_CDate(0.0, YL_CDate::kInvalid).IsoDay(), "");
    EXPECT_FALSE(YL_CDate::FromYmd(9999, 12, 31).AddDays(1).IsValid());
}
