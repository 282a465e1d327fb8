/*
 * Keeps a SQLite file of production history: it adds increments to the rows of a day, deletes old
 * days, compacts the file, fills a sample year and prints a table. Recording, deleting, sampling
 * and printing begin with bNeedConnection, which clears the last-error record and opens the file
 * if no connection is held. The writes run inside a Transaction, so the machine table and the
 * model table change together or not at all. GenerateError turns a failure into one text for the
 * report hook or stderr.
 */
#include "CDbManager.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "YL_Statement.h"

namespace fs = std::filesystem;
using YL_Sql::Statement;
using YL_Sql::Transaction;

namespace {

// An error that SQLite did not raise (a missing connection, a bad argument) is reported under the code
// that comes closest.
constexpr int kNoConnection = SQLITE_CANTOPEN;
constexpr int kBadArgument = SQLITE_MISUSE;

// The separator line of the debug print.
const std::string kHyphens(60, '-');

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Flushes a file or, with O_DIRECTORY among the flags, a folder's entries to the disk. close
// stands left of the && so that the descriptor is released even when fsync has failed.
bool bSyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

// Slot 0 of each list is the table name, the rest the columns in table order. bSchemaMatches
// compares them by position and the statements build their column lists from them, so their order
// must agree with the file and with the index constants.
CDbManager::CDbManager()
    : m_strManage{"manage_history", "production_date", "production_num", "production_time",
                  "running_time",   "operation_time",  "estop_time",     "alarmwarn_time"},
      m_strProduct{"product_history", "production_date", "model_name",
                   "production_num",  "production_time", "running_time"} {}

// A copy holds the same connection, not a second one: closing one manager drops just its own
// reference.
CDbManager::CDbManager(const CDbManager& other) = default;
CDbManager& CDbManager::operator=(const CDbManager& other) = default;

CDbManager::~CDbManager() = default; // the last reference closes the connection

void CDbManager::SetHooks(Hooks hooks) {
    m_tHooks = std::move(hooks);
}

std::string CDbManager::sManage(int i) const {
    return quoted(m_strManage[static_cast<std::size_t>(i)]);
}
std::string CDbManager::sProduct(int i) const {
    return quoted(m_strProduct[static_cast<std::size_t>(i)]);
}

// The hook, when set, stands in for the system clock. An invalid date comes through unchanged, so
// the caller has to test it.
YL_CDate CDbManager::tToday() const {
    return (m_tHooks.today ? m_tHooks.today() : YL_CDate::Now()).DayOnly();
}

std::string CDbManager::GetDbConnStr() const {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_strDbPath + ";Persist Security Info= False";
}

void CDbManager::GenerateError(int code, const std::string& source, const std::string& description) const {
    char head[64];
    // Hexadecimal, eight digits wide: SQLITE_CANTOPEN, 14, appears as 0000000e.
    std::snprintf(head, sizeof head, "Error:\nCode = %08lx\n", static_cast<unsigned long>(code));
    const std::string text = std::string(head) + "Meaning = " + sqlite3_errstr(code) +
                             "\nSource = " + source + "\nDescription = " + description + "\n";
    if (m_tHooks.report)
        m_tHooks.report(text);
    else
        std::cerr << text;
}

void CDbManager::GenerateError(const std::string& source) const {
    sqlite3* db = m_pConnection.get();
    if (db == nullptr) {
        GenerateError(kNoConnection, source, "the history database is not open");
        return;
    }
    // The recorded error goes first, because the connection's own error state may by now belong to
    // a later call.
    if (YL_Sql::tLast.code != SQLITE_OK) {
        const YL_Sql::Error e = YL_Sql::tLast;
        YL_Sql::vClearError();
        GenerateError(e.code, source, e.message);
        return;
    }
    GenerateError(sqlite3_extended_errcode(db), source, sqlite3_errmsg(db));
}

int CDbManager::SetDbPath(const std::string& path) {
    // Letting go of the old file makes the next operation open the new path. The path is not
    // tested here, so the 1 does not say that the file exists.
    m_pConnection.reset();
    m_strDbPath = path;
    return 1;
}

// Takes the handle as an argument because InitDb and CompactDatabase check a file that is not
// m_pConnection. Names, their order and their number must match exactly; column types and keys are
// not looked at.
bool CDbManager::bSchemaMatches(sqlite3* db) const {
    auto columns = [db](const std::string& table, const auto& names) {
        Statement st(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        st.bind(1, table);
        // Starts past the table name in slot 0. A missing table yields no rows, so i stays 1 and
        // the final count fails; a surplus column is caught in the loop.
        std::size_t i = 1;
        while (st.step() == SQLITE_ROW) {
            if (i >= names.size() || st.text(0) != names[i]) return false;
            ++i;
        }
        return st.rc() == SQLITE_DONE && i == names.size();
    };
    return columns(m_strManage[kYL_ManageTable], m_strManage) &&
           columns(m_strProduct[kYL_ProductTable], m_strProduct);
}

// Sets m_pConnection last, when every check has passed. A failure thus leaves the manager
// unconnected, and the next operation tries again. Nothing is reported here; bNeedConnection does
// that if its caller wants it.
int CDbManager::InitDb() {
    if (m_pConnection) return 1;
    if (m_strDbPath.empty()) return 0;
    sqlite3* raw = nullptr;
    // Read-write, never creating: a missing file is a failed open, not a new empty database.
    const int rc = sqlite3_open_v2(m_strDbPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before rc is looked at: sqlite3_open_v2 usually hands out a handle even when it fails,
    // and that one must be closed too.
    std::shared_ptr<sqlite3> db(raw, [](sqlite3* p) { sqlite3_close_v2(p); });
    if (rc != SQLITE_OK) return 0;
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    {
        // The pragma answers the mode it set: anything but "delete" (a file another program switched to a
        // write-ahead log it cannot leave while that program holds it) fails the open.
        Statement mode(raw, "PRAGMA journal_mode = DELETE");
        if (mode.step() != SQLITE_ROW || mode.text(0) != "delete") return 0;
    }
    // With FULL, SQLite syncs to the disk at the critical moments of a commit. The setting belongs
    // to the connection, so it has to be made at each open.
    if (YL_Sql::nExec(raw, "PRAGMA synchronous = FULL") != SQLITE_OK) return 0;
    if (!bSchemaMatches(raw)) return 0;
    m_pConnection = std::move(db);
    return 1;
}

int CDbManager::CloseDb() {
    m_pConnection.reset();
    return 1;
}

// Opening on demand lets work go on after SetDbPath, CloseDb or a failed compaction. With report
// false a database that cannot be opened gives a quiet false.
bool CDbManager::bNeedConnection(const char* source, bool report) {
    YL_Sql::vClearError(); // every operation starts here
    if (m_pConnection || InitDb() == 1) return true;
    if (report)
        GenerateError(kNoConnection, source, "the history database " + m_strDbPath + " cannot be opened");
    return false;
}

// ---- recording ------------------------------------------------------------------------------------------

namespace {
// The rows of one increment, inside the caller's transaction.
bool bAddRows(sqlite3* db, const DataItem& item, const std::function<std::string(int)>& sManage,
              const std::function<std::string(int)>& sProduct) {
    const std::string day = item.m_dtDate.IsoDay();
    // The machine row of the day: the first found is added to, else one is inserted.
    {
        // bSchemaMatches does not demand one row a day, so several may exist. Updating by a single
        // rowid adds the increment once; an update by date would add it to each of them and
        // inflate the sums.
        Statement find(db, "SELECT rowid FROM " + sManage(kYL_ManageTable) + " WHERE " +
                               sManage(kYL_ManageDate) + " = ?1 LIMIT 1");
        find.bind(1, day);
        const int rc = find.step();
        if (rc == SQLITE_ROW) {
            std::string set;
            // A column's index is also its parameter number, and ?1 is left for the rowid: the
            // first counter, index 2, gives "production_num" = "production_num" + ?2. The values
            // in v follow the same order.
            for (int c = kYL_ManagePrNum; c <= kYL_ManageAlarmTime; ++c)
                set +=
                    (set.empty() ? "" : ", ") + sManage(c) + " = " + sManage(c) + " + ?" + std::to_string(c);
            Statement up(db, "UPDATE " + sManage(kYL_ManageTable) + " SET " + set + " WHERE rowid = ?1");
            up.bind(1, find.i64(0));
            const std::int32_t v[] = {item.m_nPrNum,  item.m_nPrTime,  item.m_nRunTime,
                                      item.m_nOpTime, item.m_nEMGTime, item.m_nAWTime};
            for (int c = kYL_ManagePrNum; c <= kYL_ManageAlarmTime; ++c)
                up.bind(c, std::int64_t{v[c - kYL_ManagePrNum]});
            if (!up.run()) return false;
        } else if (rc == SQLITE_DONE) {
            std::string cols, vals;
            for (int c = kYL_ManageDate; c <= kYL_ManageAlarmTime; ++c) {
                cols += (cols.empty() ? "" : ", ") + sManage(c);
                vals += (vals.empty() ? "?" : ", ?") + std::to_string(c);
            }
            Statement ins(db, "INSERT INTO " + sManage(kYL_ManageTable) + " (" + cols + ") VALUES (" + vals +
                                  ")");
            ins.bind(kYL_ManageDate, day)
                .bind(kYL_ManagePrNum, std::int64_t{item.m_nPrNum})
                .bind(kYL_ManagePrTime, std::int64_t{item.m_nPrTime})
                .bind(kYL_ManageRunTime, std::int64_t{item.m_nRunTime})
                .bind(kYL_ManageOpTime, std::int64_t{item.m_nOpTime})
                .bind(kYL_ManageEstopTime, std::int64_t{item.m_nEMGTime})
                .bind(kYL_ManageAlarmTime, std::int64_t{item.m_nAWTime});
            if (!ins.run()) return false;
        } else {
            // Neither a row nor the end: the lookup itself failed. Taking that for an absent row
            // could insert a second one for the day.
            return false;
        }
    }
    // The model's row of the day, the same way.
    {
        Statement find(db, "SELECT rowid FROM " + sProduct(kYL_ProductTable) + " WHERE " +
                               sProduct(kYL_ProductDate) + " = ?1 AND " + sProduct(kYL_ProductModel) +
                               " = ?2 LIMIT 1");
        // Day and model together are the key, so a day on which three models ran has three rows
        // here against one in the machine table.
        find.bind(1, day).bind(2, item.m_strModel);
        const int rc = find.step();
        if (rc == SQLITE_ROW) {
            std::string set;
            for (int c = kYL_ProductPrNum; c <= kYL_ProductRunTime; ++c)
                set += (set.empty() ? "" : ", ") + sProduct(c) + " = " + sProduct(c) + " + ?" +
                       std::to_string(c);
            Statement up(db, "UPDATE " + sProduct(kYL_ProductTable) + " SET " + set + " WHERE rowid = ?1");
            up.bind(1, find.i64(0))
                .bind(kYL_ProductPrNum, std::int64_t{item.m_nModPrNum})
                .bind(kYL_ProductPrTime, std::int64_t{item.m_nModPrTime})
                .bind(kYL_ProductRunTime, std::int64_t{item.m_nModRunTime});
            if (!up.run()) return false;
        } else if (rc == SQLITE_DONE) {
            std::string cols, vals;
            for (int c = kYL_ProductDate; c <= kYL_ProductRunTime; ++c) {
                cols += (cols.empty() ? "" : ", ") + sProduct(c);
                vals += (vals.empty() ? "?" : ", ?") + std::to_string(c);
            }
            Statement ins(db, "INSERT INTO " + sProduct(kYL_ProductTable) + " (" + cols + ") VALUES (" +
                                  vals + ")");
            ins.bind(kYL_ProductDate, day)
                .bind(kYL_ProductModel, item.m_strModel)
                .bind(kYL_ProductPrNum, std::int64_t{item.m_nModPrNum})
                .bind(kYL_ProductPrTime, std::int64_t{item.m_nModPrTime})
                .bind(kYL_ProductRunTime, std::int64_t{item.m_nModRunTime});
            if (!ins.run()) return false;
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

// Needs an open connection, which UpdateIncrement has made sure of. The && chain stops at the
// first failure, and without the commit neither table keeps the increment.
bool CDbManager::bAddIncrement(const DataItem& item) {
    sqlite3* db = m_pConnection.get();
    Transaction tr(db);
    const bool ok =
        tr.began() &&
        bAddRows(
            db, item, [this](int i) { return sManage(i); }, [this](int i) { return sProduct(i); }) &&
        tr.commit();
    // Reported before the rollback runs on the connection, so the text is the failure's own.
    if (!ok) GenerateError("CDbManager::UpdateIncrement");
    return ok;
}

int CDbManager::UpdateIncrement(DataItem& item) {
    if (!bNeedConnection("CDbManager::UpdateIncrement", false)) return 0;
    if (!item.m_dtDate.IsValid()) {
        GenerateError(kBadArgument, "CDbManager::UpdateIncrement", "the record's date is not valid");
        return 0;
    }
    if (!bAddIncrement(item)) return 0;
    // Cleared only after the commit. After a 0 the record still holds its increment, so the caller
    // can go on adding and try again: 5 pieces refused now and 3 more later are written as 8.
    item.ClearData();
    return 1;
}

// ---- retention ------------------------------------------------------------------------------------------

int CDbManager::ClearTable() {
    const char* source = "CDbManager::ClearTable";
    if (!bNeedConnection(source, true)) return 0;
    sqlite3* db = m_pConnection.get();
    bool ok = false;
    {
        Transaction tr(db);
        ok = tr.began() && Statement(db, "DELETE FROM " + sManage(kYL_ManageTable)).run() &&
             Statement(db, "DELETE FROM " + sProduct(kYL_ProductTable)).run() && tr.commit();
        if (!ok) GenerateError(source);
    }
    return ok ? 1 : 0;
}

// Keeps today and the days - 1 days before it and deletes older rows. With 30 on 2024-03-13 the
// first day kept is 2024-02-13; with 0 the limit is tomorrow, so today's rows go too.
int CDbManager::ClearTable(int days) {
    const char* source = "CDbManager::ClearTable";
    if (!bNeedConnection(source, true)) return 0;
    const YL_CDate today = tToday();
    if (!today.IsValid()) {
        GenerateError(kBadArgument, source, "today's date is not valid");
        return 0;
    }
    // The first day kept; beyond the stored days' range the limit stops at its end.
    const std::int64_t first = today.DayNumber() - (static_cast<std::int64_t>(days) - 1);
    // Day texts compare as the days do only with four-digit years, so the limit has to stay
    // between 0100-01-01 and 9999-12-31. A huge number of days ends at the lower bound and deletes
    // no stored day.
    const std::int64_t lo = YL_CDate::FromYmd(YL_CDate::kFirstYear, 1, 1).DayNumber();
    const std::int64_t hi = YL_CDate::FromYmd(YL_CDate::kLastYear, 12, 31).DayNumber();
    const std::string limit = YL_CDate::FromDayNumber(std::clamp(first, lo, hi)).IsoDay();
    sqlite3* db = m_pConnection.get();
    bool ok = false;
    {
        Transaction tr(db);
        ok = tr.began();
        ok = ok && Statement(db, "DELETE FROM " + sManage(kYL_ManageTable) + " WHERE " +
                                     sManage(kYL_ManageDate) + " < ?1")
                       .bind(1, limit)
                       .run();
        ok = ok && Statement(db, "DELETE FROM " + sProduct(kYL_ProductTable) + " WHERE " +
                                     sProduct(kYL_ProductDate) + " < ?1")
                       .bind(1, limit)
                       .run();
        ok = ok && tr.commit();
        if (!ok) GenerateError(source);
    }
    return ok ? 1 : 0;
}

// ---- compaction -----------------------------------------------------------------------------------------

int CDbManager::CompactDatabase() {
    // The connection goes first, because the file is about to be replaced by name and an open
    // handle would go on with the old one. The early returns below leave the manager closed until
    // the next operation reopens it.
    CloseDb();
    YL_Sql::vClearError();
    if (m_strDbPath.empty()) return 0;
    const fs::path file(m_strDbPath);
    // The copy is made in the same folder, since rename works only within one file system. A bare
    // file name has no parent, hence the dot.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::path temp = folder / kTempName;
    std::error_code ec;
    // VACUUM INTO refuses a target that already has content, so a leftover would block later
    // compactions. For remove, a file that is not there is no error.
    fs::remove(temp, ec); // a copy an earlier compaction left
    if (ec) return 0;
    bool written = false;
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(m_strDbPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        std::shared_ptr<sqlite3> src(raw, [](sqlite3* p) { sqlite3_close_v2(p); });
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(raw, kBusyTimeoutMs);
            // VACUUM INTO writes a packed copy and leaves the source as it is, so a failure up to
            // the rename costs nothing but the temporary file.
            written = bSchemaMatches(raw) && Statement(raw, "VACUUM INTO ?1").bind(1, temp.string()).run();
        }
    }
    // The copy reaches the disk before it replaces the file, and the rename reaches it before the next open.
    written = written && bSyncPath(temp.string(), O_RDONLY) && !bFault(kYL_FaultCompactBeforeRename);
    // rename swaps the copy in as one step: whoever opens the path finds the old file or the new
    // one, not a part of one. When bFault answers true, the copy is removed and the old file
    // stays.
    if (!written || ::rename(temp.c_str(), m_strDbPath.c_str()) != 0) {
        fs::remove(temp, ec);
        return 0;
    }
    // The result is not used: the new file is in place by then, and InitDb decides the outcome by
    // running its checks on it.
    bSyncPath(folder.string(), O_RDONLY | O_DIRECTORY);
    return InitDb();
}

// ---- sample data and the debug print --------------------------------------------------------------------

int CDbManager::GenerateSampleDb(int year) {
    // Replaces a whole year in one transaction: success discards the year's earlier rows in both
    // tables, failure keeps them. Other years are not touched.
    const char* source = "CDbManager::GenerateSampleDb";
    if (!bNeedConnection(source, true)) return 0;
    const YL_CDate jan1 = YL_CDate::FromYmd(year, 1, 1);
    if (!jan1.IsValid()) {
        GenerateError(kBadArgument, source,
                      "the year " + std::to_string(year) + " is outside the stored days");
        return 0;
    }
    // The remainders below expect numbers of 0 and up, as std::rand gives them. A hook with a
    // fixed sequence repeats the same sample only while the order and number of draws stay the
    // same.
    auto r = [this] { return m_tHooks.random ? m_tHooks.random() : std::rand(); };
    sqlite3* db = m_pConnection.get();
    bool ok = false;
    {
        Transaction tr(db);
        ok = tr.began();
        const std::string from = jan1.IsoDay(), to = YL_CDate::FromYmd(year, 12, 31).IsoDay();
        ok = ok && Statement(db, "DELETE FROM " + sManage(kYL_ManageTable) + " WHERE " +
                                     sManage(kYL_ManageDate) + " BETWEEN ?1 AND ?2")
                       .bind(1, from)
                       .bind(2, to)
                       .run();
        ok = ok && Statement(db, "DELETE FROM " + sProduct(kYL_ProductTable) + " WHERE " +
                                     sProduct(kYL_ProductDate) + " BETWEEN ?1 AND ?2")
                       .bind(1, from)
                       .bind(2, to)
                       .run();
        const int days = YL_CDate::IsLeapYear(year) ? 366 : 365;
        constexpr int kDaySeconds = 86400;
        for (int d = 0; ok && d < days; ++d) {
            const std::string day = jan1.AddDays(d).IsoDay();
            std::int64_t num = 0, prTime = 0, runTime = 0;
            // 0 to 3, and the loop includes k: a day gets one to four model rows, so kSampleModels
            // needs at least four names.
            const int k = r() % 4;
            for (int j = 0; ok && j <= k; ++j) {
                r(); // drawn and not used, as the generator always did
                const int prPercent = r() % 10 + 70, runPercent = r() % 10 + 5;
                r();
                // A model runs 5 to 14 percent of the day, so four of them stay within 56 percent.
                // With 10 and 75 percent drawn, run is 8640 s and pr 6480 s.
                const int run = runPercent * kDaySeconds / 100;
                const int pr = run * prPercent / 100;
                const int count = r() % 50;
                Statement ins(db, "INSERT INTO " + sProduct(kYL_ProductTable) + " (" +
                                      sProduct(kYL_ProductDate) + ", " + sProduct(kYL_ProductModel) + ", " +
                                      sProduct(kYL_ProductPrNum) + ", " + sProduct(kYL_ProductPrTime) + ", " +
                                      sProduct(kYL_ProductRunTime) + ") VALUES (?1, ?2, ?3, ?4, ?5)");
                ok = ins.bind(1, day)
                         .bind(2, std::string(kSampleModels[j]))
                         .bind(3, std::int64_t{count})
                         .bind(4, std::int64_t{pr})
                         .bind(5, std::int64_t{run})
                         .run();
                num += count;
                prTime += pr;
                runTime += run;
            }
            const int stopPercent = r() % 10 + 70, alarmPercent = r() % 40 + 35, opPercent = r() % 20 + 80;
            // For a runTime of 8640 s with opPercent 90, alarmPercent 50 and stopPercent 75, op is
            // 7776, aw 432 (half of the remaining 864) and estop 324.
            const std::int64_t op = runTime * opPercent / 100;
            const std::int64_t aw = (runTime - op) * alarmPercent / 100;
            const std::int64_t estop = aw * stopPercent / 100;
            std::string cols;
            for (int c = kYL_ManageDate; c <= kYL_ManageAlarmTime; ++c)
                cols += (cols.empty() ? "" : ", ") + sManage(c);
            Statement ins(db, "INSERT INTO " + sManage(kYL_ManageTable) + " (" + cols +
                                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            // estop is computed from aw but bound before it, because estop_time precedes
            // alarmwarn_time in the column order.
            ok = ok && ins.bind(1, day)
                           .bind(2, num)
                           .bind(3, prTime)
                           .bind(4, runTime)
                           .bind(5, op)
                           .bind(6, estop)
                           .bind(7, aw)
                           .run();
        }
        ok = ok && tr.commit();
        if (!ok) GenerateError(source);
    }
    return ok ? 1 : 0;
}

// The first argument is not used. A wrong table number is reported, a database that cannot be
// opened is not.
int CDbManager::PrintDbTable(int, int which) {
    const char* source = "CDbManager::PrintDbTable";
    if (!bNeedConnection(source, false)) return 0;
    enum { kPrintManage = 1, kPrintProduct = 2 };
    if (which != kPrintManage && which != kPrintProduct) {
        GenerateError(kBadArgument, source, "no table " + std::to_string(which));
        return 0;
    }
    sqlite3* db = m_pConnection.get();
    std::string cols;
    const int last = which == kPrintManage ? int{kYL_ManageAlarmTime} : int{kYL_ProductRunTime};
    for (int c = 1; c <= last; ++c)
        cols += (cols.empty() ? "" : ", ") + (which == kPrintManage ? sManage(c) : sProduct(c));
    Statement st(db, "SELECT " + cols + " FROM " +
                         (which == kPrintManage ? sManage(kYL_ManageTable) : sProduct(kYL_ProductTable)));
    // Tested before any output, so a statement that could not be prepared prints no lone
    // separator.
    if (!st.ok()) {
        GenerateError(source);
        return 0;
    }
    if (which == kPrintProduct) std::printf("%s\n", kHyphens.c_str());
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const std::string day = YL_CDate::FromIsoDay(st.text(0)).SlashDay();
        if (which == kPrintManage)
            std::printf("%s, %d, %d, %d, %d, %d, %d\n", day.c_str(), static_cast<int>(st.i64(1)),
                        static_cast<int>(st.i64(2)), static_cast<int>(st.i64(3)), static_cast<int>(st.i64(4)),
                        static_cast<int>(st.i64(5)), static_cast<int>(st.i64(6)));
        else
            std::printf("%s, %s, %d, %d, %d\n", day.c_str(), st.text(1).c_str(), static_cast<int>(st.i64(2)),
                        static_cast<int>(st.i64(3)), static_cast<int>(st.i64(4)));
    }
    if (which == kPrintManage) std::printf("%s\n", kHyphens.c_str());
    std::fflush(stdout);
    // The loop ends on an error as well as after the last row; rows printed up to then stay
    // printed.
    if (rc != SQLITE_DONE) {
        GenerateError(source);
        return 0;
    }
    return 1;
}
