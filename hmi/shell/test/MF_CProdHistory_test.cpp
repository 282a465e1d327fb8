// The shell's production history over maps of the test's own and small history databases: the baseline,
// the saves of the increments, the trim and what stops a save.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MF_CProdHistory.h"
#include "MapLayout.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Returns each value as text, so expectations are strings. The read-only open never creates a
// missing database, and a failed open or prepare gives an empty list, just like a query without
// rows.
Rows rows(const std::string& path, const std::string& sql) {
    Rows out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out.push_back(row);
            }
        // Finalized before the close, since SQLite refuses to close a connection with a statement
        // outstanding.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Creates the database file if it is missing, which install relies on. The connection is closed
// again at once, so it holds no lock while the history works.
void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Noon of a local calendar day.
std::time_t noon(int y, int m, int d) {
    std::tm tm{};
    // The year counts from 1900 and the month from 0: 13 March 2024 becomes 124, 2, 13.
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    // Lets mktime find out whether summer time applies; from noon, an hour's shift could not reach
    // another day anyway.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Two byte buffers play the system map and the backup map, and the clock, run times and free
// memory are members that the history asks for through callbacks. A test changes a member or a
// counter and then saves, with no need to boot again.
class ProdHistory : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "mf_history_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer. The slash is added
        // because paths are made by plain concatenation.
        root_ = std::string(::mkdtemp(t.data())) + "/";
        map_.assign(sizeof(MAP_TData), 0);
        bmap_.assign(sizeof(MAP_TBData), 0);
        sys(MF_CProdHistory::kbDaysKept) = 30;
        sys(MF_CProdHistory::kbSavePeriod) = 60;
        std::strcpy(reinterpret_cast<char*>(map_.data()) + MAP_Layout::bMainProg(0), "DEMO");
    }
    void TearDown() override {
        // The history goes first, so that its database is closed before the folder is removed.
        history_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The installation's empty database (under a folder name in another case), with extra statements.
    std::string install(const std::string& extra = "") {
        fs::create_directories(root_ + "aedata");
        const std::string path = root_ + "aedata/prohistory.MDB";
        std::ifstream f(QV_HISTORY_SCHEMA);
        std::stringstream s;
        s << f.rdbuf();
        exec(path, s.str() + extra);
        return path;
    }
    // The helpers return references into the buffers: an assignment changes what the history reads
    // at its next look.
    double& sys(std::size_t byte) { return *reinterpret_cast<double*>(map_.data() + byte); }
    double& bak(std::size_t byte) { return *reinterpret_cast<double*>(bmap_.data() + byte); }
    std::uint32_t& word(std::size_t byte) { return *reinterpret_cast<std::uint32_t*>(map_.data() + byte); }
    void boot() {
        MF_CProdHistory::Sources src;
        src.map = reinterpret_cast<MAP_TData*>(map_.data());
        src.bmap = reinterpret_cast<MAP_TBData*>(bmap_.data());
        src.now = [this] { return now_; };
        src.times = [this](double& op, double& emg, double& aw) {
            op = op_;
            emg = emg_;
            aw = aw_;
        };
        src.availableMemory = [this] { return memory_; };
        src.report = [this](const std::string& text) { reports_.push_back(text); };
        // pOpen gives null when there is no usable database; the update after it does the boot's
        // work, taking the baseline and trimming old days.
        history_ = MF_CProdHistory::pOpen(root_, src);
        if (history_) history_->vUpdateProdHistory();
    }
    // The counters rise by n parts, 10n s of cutting, 20n s of power-on and n s of each run time.
    void produce(int n) {
        bak(MF_CProdHistory::kbPartCount) += n;
        bak(MF_CProdHistory::kbCuttingTime) += 10 * n;
        bak(MF_CProdHistory::kbPowerOnTime) += 20 * n;
        op_ += n;
        emg_ += n;
        aw_ += n;
    }

    std::string root_;
    std::vector<std::uint8_t> map_, bmap_;
    // The default day, to which the expected dates and the trim cases refer.
    std::time_t now_ = noon(2024, 3, 13);
    double op_ = 0, emg_ = 0, aw_ = 0;
    std::optional<std::int64_t> memory_ = std::int64_t{1} << 32;
    std::vector<std::string> reports_;
    // Declared last and so destroyed first, while the buffers it points into are still alive.
    std::unique_ptr<MF_CProdHistory> history_;
};

const char* kManage = "SELECT * FROM manage_history ORDER BY 1";
const char* kProduct = "SELECT * FROM product_history ORDER BY 1, 2";

} // namespace

TEST_F(ProdHistory, WithoutADatabaseNothingIsRecordedOrCreated) {
    boot();
    EXPECT_EQ(history_, nullptr);
    EXPECT_FALSE(fs::exists(root_ + "AEData"));
    // A file that is no history database does not open either, and stays as it was.
    fs::create_directories(root_ + "AEData");
    std::ofstream(root_ + "AEData/Prohistory.mdb") << "not a database";
    boot();
    EXPECT_EQ(history_, nullptr);
    // The text written above is 14 characters long, so an unchanged size shows that nothing was
    // added to the file.
    EXPECT_EQ(fs::file_size(root_ + "AEData/Prohistory.mdb"), 14u);
}

TEST_F(ProdHistory, SavesTheRiseOfTheCountersSinceTheLastSave) {
    bak(MF_CProdHistory::kbPartCount) = 100; // counts of earlier runs are the baseline, not production
    bak(MF_CProdHistory::kbPowerOnTime) = 5000;
    const std::string db = install();
    // The boot takes 100 parts and 5000 s as the baseline; had it not, the first save would record
    // them as today's production.
    boot();
    ASSERT_NE(history_, nullptr);
    EXPECT_EQ(history_->nSavePeriodMs(), 60000);
    produce(2);
    EXPECT_EQ(history_->nSaveProdHistory(), 1);
    produce(3);
    // Cutting time goes from 20 at the first save to 50 and then down to -950, so the second save
    // adds 0 to it while the other counters still add their rise.
    bak(MF_CProdHistory::kbCuttingTime) -= 1000; // a counter that fell adds nothing
    EXPECT_EQ(history_->nSaveProdHistory(), 1);
    const std::string day = "2024-03-13";
    // Both saves end in one row for the day: 2 + 3 parts, 20 + 0 s of cutting and 40 + 60 s of
    // power-on.
    EXPECT_EQ(rows(db, kManage), (Rows{{day, "5", "20", "100", "5", "5", "5"}}));
    EXPECT_EQ(rows(db, kProduct), (Rows{{day, "DEMO", "5", "20", "100"}}));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ProdHistory, AFailedSaveIsCarriedByTheNextOnce) {
    const std::string db =
        install("CREATE TABLE trap (x); INSERT INTO trap VALUES (1);"
                "CREATE TRIGGER t BEFORE INSERT ON product_history WHEN EXISTS (SELECT 1 FROM trap) "
                "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    boot();
    ASSERT_NE(history_, nullptr);
    produce(2);
    EXPECT_EQ(history_->nSaveProdHistory(), 0);
    // The trigger strikes only product_history, yet manage_history is empty too: the two tables
    // are written together or not at all.
    EXPECT_TRUE(rows(db, kManage).empty());
    EXPECT_EQ(reports_.size(), 1u);
    // With the trap table empty the trigger's condition no longer holds, and inserts pass again.
    exec(db, "DELETE FROM trap;");
    produce(3);
    EXPECT_EQ(history_->nSaveProdHistory(), 1);
    // The failed 2 and the new 3 make 5 parts; counting the failed increment twice would give 7.
    EXPECT_EQ(rows(db, kManage), (Rows{{"2024-03-13", "5", "50", "100", "5", "5", "5"}}));
    EXPECT_EQ(rows(db, kProduct), (Rows{{"2024-03-13", "DEMO", "5", "50", "100"}}));
}

TEST_F(ProdHistory, WhatStopsASave) {
    const std::string db = install();
    boot();
    ASSERT_NE(history_, nullptr);
    // Low memory: the bit, nothing saved; the increment waits for the next save.
    memory_ = MF_CProdHistory::kLowMemoryBytes;
    // Memory exactly at the limit already counts as low; one byte more, below, lets the save
    // through.
    produce(1);
    EXPECT_EQ(history_->nSaveProdHistory(), 0);
    EXPECT_NE(word(MF_CProdHistory::kbLowMemory) & (1u << MF_CProdHistory::kBitLowMemory), 0u);
    EXPECT_TRUE(rows(db, kManage).empty());
    memory_ = MF_CProdHistory::kLowMemoryBytes + 1;
    EXPECT_EQ(history_->nSaveProdHistory(), 1);
    // The part made while memory was low is recorded now, once.
    EXPECT_EQ(rows(db, "SELECT production_num FROM manage_history"), (Rows{{"1"}}));
    // No history (days kept 0): nothing.
    sys(MF_CProdHistory::kbDaysKept) = 0;
    produce(1);
    EXPECT_EQ(history_->nSaveProdHistory(), 0);
    sys(MF_CProdHistory::kbDaysKept) = 30;
    // A new day saves nothing and starts from its own baseline.
    now_ = noon(2024, 3, 14);
    produce(1);
    // The first save of the new day only moves the baseline. The parts made with history off and
    // just after midnight are therefore in neither day's row.
    EXPECT_EQ(history_->nSaveProdHistory(), 0);
    EXPECT_EQ(rows(db, "SELECT production_date, production_num FROM manage_history"),
              (Rows{{"2024-03-13", "1"}}));
    // Only these four rise above the new baseline, so the second day gets 4.
    produce(4);
    EXPECT_EQ(history_->nSaveProdHistory(), 1);
    EXPECT_EQ(rows(db, "SELECT production_date, production_num FROM manage_history ORDER BY 1"),
              (Rows{{"2024-03-13", "1"}, {"2024-03-14", "4"}}));
}

TEST_F(ProdHistory, TheBootTrimsOnlyToAKeptNumberOfDays) {
    struct Case {
        double days;
        Rows kept;
    };
    // Zero, NaN, a negative and an absurdly large number of days delete nothing. Thirty days back
    // from 13 March is 12 February, so 1 March stays and only 2020 goes; one day keeps today
    // alone.
    const Case cases[] = {
        {0, {{"2020-01-01"}, {"2024-03-01"}, {"2024-03-13"}}},
        {NAN, {{"2020-01-01"}, {"2024-03-01"}, {"2024-03-13"}}},
        {-5, {{"2020-01-01"}, {"2024-03-01"}, {"2024-03-13"}}},
        {1e300, {{"2020-01-01"}, {"2024-03-01"}, {"2024-03-13"}}},
        {30, {{"2024-03-01"}, {"2024-03-13"}}},
        {1, {{"2024-03-13"}}},
    };
    for (const Case& c : cases) {
        // Each case needs a new file, because install runs the schema again and the earlier case
        // has already trimmed its rows.
        fs::remove_all(root_ + "aedata");
        const std::string db = install("INSERT INTO manage_history VALUES ('2020-01-01',1,1,1,1,1,1);"
                                       "INSERT INTO manage_history VALUES ('2024-03-01',1,1,1,1,1,1);"
                                       "INSERT INTO manage_history VALUES ('2024-03-13',1,1,1,1,1,1);");
        // Set before the boot, since that is when the trim happens.
        sys(MF_CProdHistory::kbDaysKept) = c.days;
        boot();
        ASSERT_NE(history_, nullptr);
        EXPECT_EQ(rows(db, "SELECT production_date FROM manage_history ORDER BY 1"), c.kept) << c.days;
        history_.reset();
    }
}

TEST_F(ProdHistory, TheSavePeriod) {
    install();
    // Fractions of a second count, so 0.5 gives 500 ms. Zero, negative and NaN give 0, and 1e12 s,
    // far beyond an int in milliseconds, is held at 2147483647.
    for (const auto& [seconds, ms] : std::vector<std::pair<double, int>>{
             {60, 60000}, {1, 1000}, {0.5, 500}, {0, 0}, {-1, 0}, {NAN, 0}, {1e12, 2147483647}}) {
        sys(MF_CProdHistory::kbSavePeriod) = seconds;
        boot();
        ASSERT_NE(history_, nullptr);
        EXPECT_EQ(history_->nSavePeriodMs(), ms) << seconds;
    }
}
