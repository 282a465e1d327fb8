/*
 * Exercises the writing and upkeep side of CDbManager on real SQLite files: daily increments,
 * trimming, opening, compaction, sample data and the debug print. A typical test builds a file
 * with makeDb, attaches a manager with open, runs an operation and reads the file back through
 * rows or bytes. Failures are provoked by a trigger, a lock, a killed process or a fault hook, and
 * the file must then hold whole increments or stay as it was. Operations return 1 for success and
 * 0 for failure, and error reports gather in m_vReports.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CDbManager.h"
#include "HistoryFixture.h"

namespace fs = std::filesystem;

namespace {

// Opens up the base's connection and GetDbConnStr to the tests; comparing handles tells a kept
// connection from a reopened one.
class Manager : public CDbManager {
public:
    sqlite3* handle() const { return m_pConnection.get(); }
    using CDbManager::GetDbConnStr;
};

// Gives each time its own multiple of n, so a swapped column or a lost increment shows in the
// totals. A record with n = 2 has an m_nModRunTime of 16.
DataItem item(const YL_CDate& day, const std::string& model, int n) {
    DataItem it;
    it.m_dtDate = day;
    it.m_nPrNum = n;
    it.m_nPrTime = 2 * n;
    it.m_nRunTime = 3 * n;
    it.m_nOpTime = 4 * n;
    it.m_nEMGTime = 5 * n;
    it.m_nAWTime = 6 * n;
    it.m_strModel = model;
    it.m_nModPrNum = n;
    it.m_nModPrTime = 7 * n;
    it.m_nModRunTime = 8 * n;
    return it;
}

// Ordering by rowid returns the rows as they were inserted, which the expected lists rely on.
const char* kManageRows = "SELECT * FROM manage_history ORDER BY rowid";
const char* kProductRows = "SELECT * FROM product_history ORDER BY rowid";

} // namespace

class Recording : public HistoryFixture {};

TEST_F(Recording, IncrementsAddToTheDayRowsOfMachineAndModel) {
    const YL_CDate day = YL_CDate::FromYmd(2024, 3, 13, 14, 5, 0);
    struct Call {
        const char* what;
        std::vector<DataItem> items;
        Rows manage, product;
    };
    // Increments of 1 and 2 on one day add up to 3 in a single row, with times 6 to 18 for the
    // machine and 21 and 24 for the model. Two models share the machine's row, 1 + 10 = 11, but
    // keep their own product rows. Names with quotes must be stored as plain text.
    const Call calls[] = {
        {"first of a day",
         {item(day, "A", 1)},
         {{"2024-03-13", "1", "2", "3", "4", "5", "6"}},
         {{"2024-03-13", "A", "1", "7", "8"}}},
        {"second on the same day",
         {item(day, "A", 1), item(day, "A", 2)},
         {{"2024-03-13", "3", "6", "9", "12", "15", "18"}},
         {{"2024-03-13", "A", "3", "21", "24"}}},
        {"two models",
         {item(day, "A", 1), item(day, "B", 10)},
         {{"2024-03-13", "11", "22", "33", "44", "55", "66"}},
         {{"2024-03-13", "A", "1", "7", "8"}, {"2024-03-13", "B", "10", "70", "80"}}},
        {"quotes in names",
         {item(day, "it's", 1), item(day, "x' OR '1'='1", 2), item(day, "x' OR '1'='1", 1),
          item(day, "it's", 1)},
         {{"2024-03-13", "5", "10", "15", "20", "25", "30"}},
         {{"2024-03-13", "it's", "2", "14", "16"}, {"2024-03-13", "x' OR '1'='1", "3", "21", "24"}}},
    };
    int n = 0;
    for (const Call& c : calls) {
        const std::string path = makeDb("h" + std::to_string(n++) + ".mdb");
        CDbManager m;
        open(m, path);
        // A copy of each item, because a successful UpdateIncrement clears the record it is given.
        for (DataItem it : c.items)
            ASSERT_EQ(m.UpdateIncrement(it), 1) << c.what;
        EXPECT_EQ(rows(path, kManageRows), c.manage) << c.what;
        EXPECT_EQ(rows(path, kProductRows), c.product) << c.what;
    }
    EXPECT_TRUE(m_vReports.empty());
}

TEST_F(Recording, ASuccessfulIncrementClearsTheRecordButItsDate) {
    CDbManager m;
    open(m, makeDb());
    const YL_CDate day = YL_CDate::FromYmd(2024, 3, 13, 14, 5, 0);
    DataItem it = item(day, "A", 7199);
    // item sets the time to 2 * 7199 = 14398 seconds, just under 4 hours, and the part hour is
    // dropped.
    EXPECT_EQ(it.GetPrTime(kYL_Hours), 3);
    it.m_nPrTime = 7199;
    EXPECT_EQ(it.GetPrTime(kYL_Hours), 1);
    EXPECT_EQ(it.GetPrTime(kYL_Minutes), 119);
    EXPECT_EQ(it.GetPrTime(2), 7199);
    ASSERT_EQ(m.UpdateIncrement(it), 1);
    // A new record with just the date set is the yardstick, so the fields are compared with
    // DataItem's own defaults.
    const DataItem cleared = [&] {
        DataItem c;
        c.m_dtDate = day;
        return c;
    }();
    EXPECT_EQ(it.m_dtDate, day);
    EXPECT_EQ(std::tie(it.m_nPrNum, it.m_nPrTime, it.m_nRunTime, it.m_nOpTime, it.m_nEMGTime, it.m_nAWTime,
                       it.m_nModPrNum, it.m_nModPrTime, it.m_nModRunTime, it.m_strModel),
              std::tie(cleared.m_nPrNum, cleared.m_nPrTime, cleared.m_nRunTime, cleared.m_nOpTime,
                       cleared.m_nEMGTime, cleared.m_nAWTime, cleared.m_nModPrNum, cleared.m_nModPrTime,
                       cleared.m_nModRunTime, cleared.m_strModel));
}

TEST_F(Recording, AFailureInTheModelStepChangesNeitherTableAndTheRetryAddsOnce) {
    // The model's insert fails by a trap in the file itself.
    const std::string path = makeDb(
        "Prohistory.mdb", "CREATE TRIGGER trap BEFORE INSERT ON product_history WHEN NEW.model_name = 'B' "
                          "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    CDbManager m;
    open(m, path);
    const YL_CDate day = YL_CDate::FromYmd(2024, 3, 13);
    DataItem a = item(day, "A", 1);
    // Puts a day row in place first, so a half-applied B would show as 3 in manage_history instead
    // of 1.
    ASSERT_EQ(m.UpdateIncrement(a), 1);
    DataItem b = item(day, "B", 2);
    EXPECT_EQ(m.UpdateIncrement(b), 0);
    // The failed record keeps its values, which lets the caller pass the same one again.
    EXPECT_EQ(b.m_nPrNum, 2);
    EXPECT_EQ(b.m_nModRunTime, 16);
    EXPECT_EQ(b.m_strModel, "B");
    EXPECT_EQ(rows(path, kManageRows), (Rows{{"2024-03-13", "1", "2", "3", "4", "5", "6"}}));
    EXPECT_EQ(rows(path, kProductRows), (Rows{{"2024-03-13", "A", "1", "7", "8"}}));
    ASSERT_EQ(m_vReports.size(), 1u);
    // The code is in hexadecimal: 0x713 is SQLite's constraint error 19 (0x13) with the trigger
    // subtype 7 in the byte above. The description is the text given to RAISE.
    EXPECT_EQ(m_vReports[0], "Error:\nCode = 00000713\nMeaning = constraint failed\n"
                             "Source = CDbManager::UpdateIncrement\nDescription = injected\n");
    m.CloseDb();
    exec(path, "DROP TRIGGER trap;");
    // The manager opens the file again by itself after CloseDb, and B is added once: 1 + 2 = 3.
    ASSERT_EQ(m.UpdateIncrement(b), 1);
    EXPECT_EQ(rows(path, kManageRows), (Rows{{"2024-03-13", "3", "6", "9", "12", "15", "18"}}));
    EXPECT_EQ(rows(path, kProductRows),
              (Rows{{"2024-03-13", "A", "1", "7", "8"}, {"2024-03-13", "B", "2", "14", "16"}}));
}

TEST_F(Recording, ALockedDatabaseFailsAfterTheBusyWait) {
    const std::string path = makeDb();
    CDbManager m;
    open(m, path);
    ASSERT_EQ(m.InitDb(), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    DataItem it = item(YL_CDate::FromYmd(2024, 3, 13), "A", 1);
    // The exclusive transaction keeps other connections from reading and writing, so the call
    // returns 0 once its wait is over, and the record stays filled for the retry.
    EXPECT_EQ(m.UpdateIncrement(it), 0);
    EXPECT_EQ(it.m_nPrNum, 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(m.UpdateIncrement(it), 1);
    EXPECT_EQ(rows(path, "SELECT production_num FROM manage_history"), (Rows{{"1"}}));
    ASSERT_EQ(m_vReports.size(), 1u);
    // rfind with position 0 tests just the start of the text; code 5 is SQLITE_BUSY.
    EXPECT_EQ(m_vReports[0].rfind("Error:\nCode = 00000005\nMeaning = database is locked\n", 0), 0u)
        << m_vReports[0];
}

class KilledMidWrite : public HistoryFixture {};

// A child process adds increments in an endless loop and sends a byte through a pipe after each
// one. The parent kills it after a drawn number of bytes and checks that the file holds complete
// increments, with at most one unreported.
TEST_F(KilledMidWrite, TheFileHoldsEveryCommittedIncrementWholeAndNoPart) {
    // The fixed seed repeats the same stop counts from run to run, though the kill can still land
    // anywhere within a write.
    std::mt19937 seed(20240313);
    for (int round = 0; round < 8; ++round) {
        const std::string path = makeDb("k" + std::to_string(round) + ".mdb");
        const int stopAfter = std::uniform_int_distribution<int>(1, 40)(seed);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            CDbManager m;
            m.SetDbPath(path);
            for (;;) {
                DataItem it = item(YL_CDate::FromYmd(2024, 3, 13), "A", 1);
                // _exit leaves without running the exit handlers the child inherited from the test
                // program; the codes 3 and 4 tell a failed increment from a failed report.
                if (m.UpdateIncrement(it) != 1) ::_exit(3);
                const char c = 'c';
                // Sent after the increment returned, so the bytes never outnumber the committed
                // increments.
                if (::write(fds[1], &c, 1) != 1) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // The writer ends with the test, whatever stops it.
        struct Reaper {
            pid_t pid;
            bool reaped = false;
            ~Reaper() {
                // Once waited for, the pid may belong to another process and must not be
                // signalled.
                if (reaped) return;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        } reaper{child};
        int reported = 0;
        while (reported < stopAfter) {
            pollfd p{fds[0], POLLIN, 0};
            // The limit of 20000 ms stops a stuck writer from hanging the test. A writer that died
            // closes the pipe, which also wakes poll, and the read below then gets 0 bytes and
            // fails.
            ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the writer reports nothing";
            char c;
            ASSERT_EQ(::read(fds[0], &c, 1), 1);
            ++reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        reaper.reaped = true;
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer failed: " << status;
        char c;
        // Ends because both write ends are closed, the parent's above and the child's by its
        // death. With the parent's still open, the read would wait for ever.
        while (::read(fds[0], &c, 1) == 1) // reports written before the kill landed
            ++reported;
        ::close(fds[0]);

        // Judged as the control finds the file: its own read-write open rolls back the journal the killed
        // writer left hot (a read-only connection cannot, and would see no database to check).
        CDbManager m;
        open(m, path);
        ASSERT_EQ(m.InitDb(), 1);
        EXPECT_EQ(rows(path, "PRAGMA integrity_check"), (Rows{{"ok"}}));
        const Rows r =
            rows(path, "SELECT production_num, production_time, alarmwarn_time FROM manage_history");
        ASSERT_EQ(r.size(), 1u);
        const int count = std::stoi(r[0][0]);
        // The kill can fall between a commit and its byte. After 12 reports the file may hold 12
        // or 13; with 13 the times must be 26 and 78 and the model's running time 104, or an
        // increment was written in part.
        EXPECT_TRUE(count == reported || count == reported + 1) << count << " of " << reported;
        EXPECT_EQ(r[0][1], std::to_string(2 * count));
        EXPECT_EQ(r[0][2], std::to_string(6 * count));
        EXPECT_EQ(rows(path, "SELECT production_num, running_time FROM product_history"),
                  (Rows{{std::to_string(count), std::to_string(8 * count)}}));
    }
}

class Retention : public HistoryFixture {};

TEST_F(Retention, KeepsTheLastDaysTodayIncluded) {
    struct Case {
        int days;
        Rows kept;
    };
    // The first kept day moves back with the count: 1 keeps from 2024-03-31, 30 from 2024-03-02,
    // 29 days earlier, and 0 from 2024-04-01. At -1 the limit passes the last stored day and
    // nothing stays. A million days, some 2,738 years, reach back before all rows, so nothing
    // goes. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {1, {{"2024-03-31"}, {"2024-04-01"}}},
        {30, {{"2024-03-02"}, {"2024-03-31"}, {"2024-04-01"}}},
        {0, {{"2024-04-01"}}},
        {-1, {}},
        {1000000, {{"2023-01-01"}, {"2024-03-01"}, {"2024-03-02"}, {"2024-03-31"}, {"2024-04-01"}}},
        {-2147483647 - 1, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string fill;
        for (const char* d : {"2023-01-01", "2024-03-01", "2024-03-02", "2024-03-31", "2024-04-01"})
            fill += std::string("INSERT INTO manage_history VALUES ('") + d + "',1,1,1,1,1,1);" +
                    "INSERT INTO product_history VALUES ('" + d + "','A',1,1,1);";
        const std::string path = makeDb("r" + std::to_string(n++) + ".mdb", fill);
        CDbManager m;
        open(m, path);
        ASSERT_EQ(m.ClearTable(c.days), 1) << c.days;
        EXPECT_EQ(rows(path, "SELECT production_date FROM manage_history ORDER BY 1"), c.kept) << c.days;
        EXPECT_EQ(rows(path, "SELECT production_date FROM product_history ORDER BY 1"), c.kept) << c.days;
    }
    const std::string path =
        makeDb("all.mdb", "INSERT INTO manage_history VALUES ('2024-03-31',1,1,1,1,1,1);"
                          "INSERT INTO product_history VALUES ('2099-01-01','A',1,1,1);");
    CDbManager m;
    open(m, path);
    // Without an argument every row goes, even the one dated 2099.
    ASSERT_EQ(m.ClearTable(), 1);
    EXPECT_TRUE(rows(path, kManageRows).empty());
    EXPECT_TRUE(rows(path, kProductRows).empty());
    EXPECT_TRUE(m_vReports.empty());
}

TEST_F(Retention, WithoutADatabaseTheTrimReportsAndChangesNothing) {
    CDbManager m;
    open(m, dir() + "missing.mdb");
    EXPECT_EQ(m.ClearTable(7), 0);
    EXPECT_EQ(m.ClearTable(), 0);
    EXPECT_EQ(m_vReports.size(), 2u);
    // SQLite can create a missing file on opening; the failed trim must not leave one behind.
    EXPECT_FALSE(fs::exists(dir() + "missing.mdb"));
}

class Connection : public HistoryFixture {};

TEST_F(Connection, OpensOnlyACompleteExistingFile) {
    Manager m;
    open(m, makeDb());
    EXPECT_EQ(m.GetDbConnStr(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir() +
                                    "Prohistory.mdb;Persist Security Info= False");
    ASSERT_EQ(m.InitDb(), 1);
    sqlite3* first = m.handle();
    // A second InitDb keeps the open connection instead of replacing it.
    EXPECT_EQ(m.InitDb(), 1);
    EXPECT_EQ(m.handle(), first);

    // The next operation after SetDbPath works on the new file.
    const std::string other = makeDb("Other.mdb");
    EXPECT_EQ(m.SetDbPath(other), 1);
    // Changing the path drops the old connection at once; the increment below opens the next
    // without a call to InitDb.
    EXPECT_FALSE(m.IsOpen());
    DataItem it = item(YL_CDate::FromYmd(2024, 3, 13), "A", 1);
    ASSERT_EQ(m.UpdateIncrement(it), 1);
    EXPECT_EQ(rows(other, kManageRows).size(), 1u);
    EXPECT_TRUE(rows(dir() + "Prohistory.mdb", kManageRows).empty());

    struct Case {
        const char* what;
        std::string path;
    };
    // The entries range from a missing file to a wrong column order. That last one has all the
    // names and types with two columns swapped, so a check by name alone would let it through.
    const Case bad[] = {
        {"missing file", dir() + "missing.mdb"},
        {"no product_history", makeDb("a.mdb", "DROP TABLE product_history;")},
        {"no running_time",
         makeDb("b.mdb", "DROP TABLE product_history; CREATE TABLE product_history (production_date TEXT, "
                         "model_name TEXT, production_num INTEGER, production_time INTEGER);")},
        {"columns out of order",
         makeDb("c.mdb", "DROP TABLE manage_history; CREATE TABLE manage_history (production_date TEXT, "
                         "production_time INTEGER, production_num INTEGER, running_time INTEGER, "
                         "operation_time INTEGER, estop_time INTEGER, alarmwarn_time INTEGER);")},
        {"empty database", makeDb("d.mdb", "", false)},
        {"not a database",
         [this] {
             const std::string p = dir() + "e.mdb";
             FILE* f = std::fopen(p.c_str(), "w");
             std::fputs("this is not a database file, but it is long enough to look like a header", f);
             std::fclose(f);
             return p;
         }()},
    };
    for (const Case& c : bad) {
        const bool existed = fs::exists(c.path);
        // The bytes taken beforehand show that a refused file is left unwritten, and existed that
        // a missing one is not created.
        const std::string before = existed ? bytes(c.path) : "";
        CDbManager b;
        open(b, c.path);
        EXPECT_EQ(b.InitDb(), 0) << c.what;
        EXPECT_FALSE(b.IsOpen()) << c.what;
        DataItem x = item(YL_CDate::FromYmd(2024, 3, 13), "A", 1);
        EXPECT_EQ(b.UpdateIncrement(x), 0) << c.what;
        EXPECT_EQ(fs::exists(c.path), existed) << c.what;
        if (existed) {
            EXPECT_EQ(bytes(c.path), before) << c.what;
        }
    }
}

class Compaction : public HistoryFixture {};

TEST_F(Compaction, ReplacesTheFileWithACompactCopyOfTheSameRows) {
    // Two hundred long rows are stored and all but three deleted; SQLite keeps the freed pages in
    // the file, so the compaction has something to shrink.
    std::string fill;
    for (int i = 0; i < 200; ++i)
        fill += "INSERT INTO product_history VALUES ('2024-03-13','" + std::string(200, 'x') +
                std::to_string(i) + "',1,1,1);";
    const std::string path = makeDb("Prohistory.mdb", fill + "DELETE FROM product_history WHERE rowid > 3;"
                                                             "INSERT INTO manage_history VALUES "
                                                             "('2024-03-13',1,2,3,4,5,6);");
    const Rows manage = rows(path, kManageRows), product = rows(path, kProductRows);
    const auto size = fs::file_size(path);
    // A stale copy of an earlier compaction.
    HistoryFixture::exec(dir() + CDbManager::kTempName, "CREATE TABLE stale (x);");
    CDbManager m;
    open(m, path);
    ASSERT_EQ(m.CompactDatabase(), 1);
    EXPECT_TRUE(m.IsOpen());
    EXPECT_FALSE(fs::exists(dir() + CDbManager::kTempName));
    EXPECT_LT(fs::file_size(path), size);
    EXPECT_EQ(rows(path, kManageRows), manage);
    EXPECT_EQ(rows(path, kProductRows), product);
    EXPECT_TRUE(rows(path, "SELECT name FROM sqlite_master WHERE name = 'stale'").empty());
    DataItem it = item(YL_CDate::FromYmd(2024, 3, 13), "A", 1);
    EXPECT_EQ(m.UpdateIncrement(it), 1);
}

TEST_F(Compaction, AFailureBeforeTheRenameLeavesTheOriginal) {
    const std::string path =
        makeDb("Prohistory.mdb", "INSERT INTO manage_history VALUES ('2024-03-13',1,2,3,4,5,6);");
    const std::string before = bytes(path);
    CDbManager m;
    open(m, path);
    CDbManager::Hooks h;
    // Makes the compaction fail at the point before the rename; the original must then be
    // unchanged to the byte and the temporary copy gone.
    h.fault = [](YL_EFaultPoint p) { return p == kYL_FaultCompactBeforeRename; };
    m.SetHooks(h);
    EXPECT_EQ(m.CompactDatabase(), 0);
    EXPECT_EQ(bytes(path), before);
    EXPECT_FALSE(fs::exists(dir() + CDbManager::kTempName));
    // A file that is no history database is not compacted either.
    const std::string bad = makeDb("Bad.mdb", "DROP TABLE manage_history;");
    const std::string badBefore = bytes(bad);
    CDbManager b;
    open(b, bad);
    EXPECT_EQ(b.CompactDatabase(), 0);
    EXPECT_EQ(bytes(bad), badBefore);
    EXPECT_FALSE(fs::exists(dir() + CDbManager::kTempName));
}

class SampleData : public HistoryFixture {};

TEST_F(SampleData, WritesEveryDayOfTheYear) {
    struct Case {
        int year;
        std::size_t days;
    };
    for (const Case c : {Case{2024, 366}, Case{2023, 365}}) {
        // A row of 9s already stands on 1 June of the year. It must be replaced: if it stayed,
        // 2024 would count 367 rows, not 366. The 2022 row lies outside the year and must survive.
        const std::string path = makeDb(std::to_string(c.year) + ".mdb",
                                        "INSERT INTO manage_history VALUES ('" + std::to_string(c.year) +
                                            "-06-01',9,9,9,9,9,9); INSERT INTO manage_history VALUES "
                                            "('2022-06-01',9,9,9,9,9,9);");
        CDbManager m;
        open(m, path);
        ASSERT_EQ(m.GenerateSampleDb(c.year), 1);
        // Grouping gives one row per distinct day; together with the plain count below it proves a
        // single row for each day.
        const Rows days =
            rows(path, "SELECT production_date FROM manage_history WHERE production_date LIKE '" +
                           std::to_string(c.year) + "-%' GROUP BY 1");
        EXPECT_EQ(days.size(), c.days);
        EXPECT_EQ(rows(path, "SELECT count(*) FROM manage_history WHERE production_date LIKE '" +
                                 std::to_string(c.year) + "-%'"),
                  (Rows{{std::to_string(c.days)}}));
        EXPECT_EQ(rows(path, "SELECT count(*) FROM manage_history WHERE production_date = '2022-06-01'"),
                  (Rows{{"1"}}));
        // The inner query counts the product rows of each day; the outer one takes the smallest
        // and largest count and the number of days, so a day without a model would show.
        const Rows perDay = rows(path, "SELECT min(n), max(n), count(*) FROM (SELECT count(*) AS n FROM "
                                       "product_history GROUP BY production_date)");
        EXPECT_EQ(perDay[0][2], std::to_string(c.days));
        EXPECT_GE(std::stoi(perDay[0][0]), 1);
        EXPECT_LE(std::stoi(perDay[0][1]), 4);
        for (const Rows& names : {rows(path, "SELECT DISTINCT model_name FROM product_history")})
            for (const auto& n : names)
                EXPECT_NE(std::find_if(std::begin(CDbManager::kSampleModels),
                                       std::end(CDbManager::kSampleModels),
                                       [&](const char* s) { return n[0] == s; }),
                          std::end(CDbManager::kSampleModels))
                    << n[0];
    }
}

TEST_F(SampleData, FollowsTheGeneratorsDraws) {
    struct Case {
        const char* what;
        std::function<int()> r;
        Rows product, manage; // of 1 January
    };
    int next = 0;
    // Both sequences give 1 January a single model, so the machine's row begins with the product
    // row's own count and times, such as 5, 4976 and 6912.
    const Case cases[] = {
        {"r() = 0",
         [] { return 0; },
         {{"1002", "0", "3024", "4320"}},
         {{"0", "3024", "4320", "3456", "211", "302"}}},
        {"r() = 0, 1, 2, ...",
         [&next] { return next++; },
         {{"1002", "5", "4976", "6912"}},
         {{"5", "4976", "6912", "6082", "264", "348"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = makeDb("s" + std::to_string(n++) + ".mdb");
        CDbManager m;
        open(m, path);
        CDbManager::Hooks h;
        h.random = c.r;
        m.SetHooks(h);
        ASSERT_EQ(m.GenerateSampleDb(2024), 1) << c.what;
        EXPECT_EQ(rows(path, "SELECT model_name, production_num, production_time, running_time FROM "
                             "product_history WHERE production_date = '2024-01-01'"),
                  c.product)
            << c.what;
        EXPECT_EQ(rows(path,
                       "SELECT production_num, production_time, running_time, operation_time, estop_time, "
                       "alarmwarn_time FROM manage_history WHERE production_date = '2024-01-01'"),
                  c.manage)
            << c.what;
    }
}

TEST_F(SampleData, TheDebugPrintListsATable) {
    const std::string path =
        makeDb("Prohistory.mdb", "INSERT INTO manage_history VALUES ('2024-03-13',1,2,3,4,5,6);"
                                 "INSERT INTO product_history VALUES ('2024-03-13','A',7,8,9);");
    CDbManager m;
    open(m, path);
    const std::string hyphens(60, '-');
    testing::internal::CaptureStdout();
    // The second argument picks the table, 1 for manage_history and 2 for product_history; 3 names
    // none, prints nothing and gives the single report.
    EXPECT_EQ(m.PrintDbTable(0, 1), 1);
    EXPECT_EQ(m.PrintDbTable(0, 2), 1);
    EXPECT_EQ(m.PrintDbTable(0, 3), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2024/03/13, 1, 2, 3, 4, 5, 6\n" + hyphens + "\n" + hyphens + "\n2024/03/13, A, 7, 8, 9\n");
    EXPECT_EQ(m_vReports.size(), 1u);
}
