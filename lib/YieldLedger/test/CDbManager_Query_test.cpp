/*
 * Checks the reading side of CDbManager against small databases built row by row. Each test fills
 * a file with history rows, opens a manager on it and compares the week, month, year or model-list
 * results with values worked out by hand. The machine's figures come from manage_history and the
 * model's from product_history, so the fixed numbers in the row helpers show which table a field
 * was read from.
 */
#include <gtest/gtest.h>

#include "CDbManager.h"
#include "HistoryFixture.h"

namespace {

// The five times are fixed at 1 to 5, so m_nAWTime reads 5 when the columns land in the right
// fields.
std::string manageRow(const std::string& day, int n) {
    return "INSERT INTO manage_history VALUES ('" + day + "'," + std::to_string(n) + ",1,2,3,4,5);";
}
std::string productRow(const std::string& day, const std::string& model, int n) {
    return "INSERT INTO product_history VALUES ('" + day + "','" + model + "'," + std::to_string(n) +
           ",7,8);";
}

std::vector<std::string> days(const DataItemQue& q) {
    std::vector<std::string> out;
    for (const DataItem& it : q)
        out.push_back(it.m_dtDate.IsoDay());
    return out;
}

} // namespace

class Queries : public HistoryFixture {};

TEST_F(Queries, AWeekOrAMonthListsItsStoredDays) {
    std::string fill;
    // Days just outside the ranges, such as 2024-03-09 and 2024-03-17, are stored too, so a bound
    // off by one adds a record.
    for (const char* d : {"2023-02-28", "2023-03-01", "2024-01-31", "2024-02-01", "2024-02-29", "2024-03-01",
                          "2024-03-09", "2024-03-10", "2024-03-13", "2024-03-16", "2024-03-17"})
        fill += manageRow(d, 1) + productRow(d, "A", 1);
    const std::string path = makeDb("Prohistory.mdb", fill);
    CDbManager m;
    open(m, path);
    struct Case {
        YL_CDate date;
        int kind;
        const char *start, *end;
        std::vector<std::string> days;
    };
    // 2024-03-13 is a Wednesday, and its week runs from Sunday the 10th to Saturday the 16th. The
    // two Februaries check the month's end at 29 and 28 days.
    const Case cases[] = {
        {YL_CDate::FromYmd(2024, 3, 13, 9, 0, 0),
         kYL_QueryWeek,
         "2024-03-10",
         "2024-03-16",
         {"2024-03-10", "2024-03-13", "2024-03-16"}},
        {YL_CDate::FromYmd(2024, 2, 10),
         kYL_QueryMonth,
         "2024-02-01",
         "2024-02-29",
         {"2024-02-01", "2024-02-29"}},
        {YL_CDate::FromYmd(2023, 2, 10), kYL_QueryMonth, "2023-02-01", "2023-02-28", {"2023-02-28"}},
    };
    for (const Case& c : cases) {
        for (const std::string model : {"", "A"}) {
            DataItemQue q;
            for (int run = 0; run < 2; ++run) { // twice on one list: the same records
                ASSERT_EQ(m.GetDataFromDb(c.date, c.kind, q, model), 1);
                EXPECT_EQ(q.m_dtStart.IsoDay(), c.start);
                EXPECT_EQ(q.m_dtEnd.IsoDay(), c.end);
                EXPECT_EQ(days(q), c.days) << c.start << " model " << model;
            }
            for (const DataItem& it : q) {
                // The model asked for is not copied into the records. Without a model the
                // machine's fields are filled, with one the model's, and the other side stays 0.
                EXPECT_TRUE(it.m_strModel.empty());
                if (model.empty()) {
                    EXPECT_EQ(std::tie(it.m_nPrNum, it.m_nAWTime, it.m_nModPrNum), std::tuple(1, 5, 0));
                } else {
                    EXPECT_EQ(std::tie(it.m_nPrNum, it.m_nPrTime, it.m_nAWTime), std::tuple(0, 0, 0));
                    EXPECT_EQ(std::tie(it.m_nModPrNum, it.m_nModPrTime, it.m_nModRunTime),
                              std::tuple(1, 7, 8));
                }
            }
        }
    }
    // A model that enters as a value: a quote in it matches no other row.
    DataItemQue q;
    ASSERT_EQ(m.GetDataFromDb(YL_CDate::FromYmd(2024, 3, 13), kYL_QueryWeek, q, "x' OR '1'='1"), 1);
    EXPECT_TRUE(q.empty());
}

TEST_F(Queries, AYearGivesTwelveMonthsOfSumsOrAverages) {
    // The 100 of January 2023 must stay out of the 2024 sums, and model B's 50 out of model A's.
    const std::string path =
        makeDb("Prohistory.mdb", manageRow("2024-01-05", 10) + manageRow("2024-01-06", 11) +
                                     manageRow("2024-01-07", 12) + manageRow("2024-02-01", 10) +
                                     manageRow("2024-02-02", 11) + manageRow("2024-04-01", 11) +
                                     manageRow("2024-04-02", 12) + manageRow("2023-01-01", 100) +
                                     productRow("2024-01-05", "A", 3) + productRow("2024-01-06", "A", 4) +
                                     productRow("2024-01-05", "B", 50) + productRow("2024-04-01", "A", 5));
    CDbManager m;
    open(m, path);
    struct Case {
        int kind;
        std::string model;
        int counts[12];    // m_nPrNum of each month
        int modCounts[12]; // m_nModPrNum
    };
    // January sums to 10 + 11 + 12 = 33 and averages 11. February's 21 / 2 = 10.5 gives 10 and
    // April's 23 / 2 = 11.5 gives 12: a half goes to the even neighbour. Model A has 3 + 4 = 7 in
    // January.
    const Case cases[] = {
        {kYL_QueryYearSums, "", {33, 21, 0, 23}, {}},
        {kYL_QueryYearAverages, "", {11, 10, 0, 12}, {}},
        // With a model: the machine's sums and the model's; a month without the model's rows stays 0 there.
        {kYL_QueryYearSums, "A", {33, 21, 0, 23}, {7, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        DataItemQue q;
        ASSERT_EQ(m.GetDataFromDb(YL_CDate::FromYmd(2024, 7, 4), c.kind, q, c.model), 1);
        ASSERT_EQ(q.size(), 12u);
        EXPECT_EQ(q.m_dtStart.IsoDay(), "2024-01-01");
        EXPECT_EQ(q.m_dtEnd.IsoDay(), "2024-12-31");
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(q[i].m_dtDate, YL_CDate::FromYmd(2024, i + 1, 1));
            EXPECT_EQ(q[i].m_nPrNum, c.counts[i]) << "kind " << c.kind << " month " << i + 1;
            EXPECT_EQ(q[i].m_nModPrNum, c.modCounts[i]) << "kind " << c.kind << " month " << i + 1;
        }
    }
    // A month without rows: 0 and zeros; with the empty model the machine values are there, but the
    // model step matches rows of an empty name only.
    DataItem it;
    // A leftover value, which GetMonthData must overwrite even when the month has no rows.
    it.m_nPrNum = 5;
    EXPECT_EQ(m.GetMonthData(it, 2024, 3, 0, ""), 0);
    EXPECT_EQ(it.m_dtDate, YL_CDate::FromYmd(2024, 3, 1));
    EXPECT_EQ(std::tie(it.m_nPrNum, it.m_nModPrNum), std::tuple(0, 0));
    EXPECT_EQ(m.GetMonthData(it, 2024, 1, 0, ""), 0);
    EXPECT_EQ(it.m_nPrNum, 33);
    // The fourth argument 1 asks for averages; the call returns 1 here because model A has rows in
    // January.
    EXPECT_EQ(m.GetMonthData(it, 2024, 1, 1, "A"), 1);
    EXPECT_EQ(std::tie(it.m_nPrNum, it.m_nModPrNum, it.m_nModRunTime), std::tuple(11, 4, 8)); // 3.5 -> 4
}

TEST_F(Queries, TheModelListKeepsFirstAppearancesUpToItsCapacity) {
    CDbManager m;
    open(m, makeDb("ab.mdb", productRow("2024-01-01", "A", 1) + productRow("2024-01-02", "B", 1) +
                                 productRow("2024-01-03", "A", 1)));
    // The second A, on 2024-01-03, adds no entry.
    ASSERT_EQ(m.GetNCProgHistoryFromDb(), 1);
    EXPECT_EQ(m.m_nProgCount, 2);
    EXPECT_EQ(m.m_strProgName[0], "A");
    EXPECT_EQ(m.m_strProgName[1], "B");

    std::string fill;
    // M0 to M100 are 101 different names, and the list must stop at its capacity instead of
    // writing past m_strProgName.
    for (int i = 0; i < 101; ++i)
        fill += productRow("2024-01-01", "M" + std::to_string(i), 1);
    CDbManager big;
    open(big, makeDb("many.mdb", fill));
    ASSERT_EQ(big.GetNCProgHistoryFromDb(), 1);
    EXPECT_EQ(big.m_nProgCount, CDbManager::kProgNames);
    EXPECT_EQ(big.m_strProgName[99], "M99");
}
