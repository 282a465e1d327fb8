/*
 * Runs the generator that HDG_GEN names as a child process and checks its exit code and the files
 * it leaves. Each test works in its own temporary folder. The first reads the generated database
 * back through CDbManager, so schema and reader are checked against each other.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "CDbManager.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    Folder() {
        std::string t = (fs::temp_directory_path() / "hdg_test_XXXXXX").string();
        // mkdtemp fills in the X's in t's own buffer; the trailing slash lets tests append names
        // directly.
        path = std::string(::mkdtemp(t.data())) + "/";
    }
    ~Folder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

int run(const std::string& schema, const std::string& out) {
    const std::string cmd =
        std::string(std::getenv("HDG_GEN")) + " '" + schema + "' '" + out + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // A generator ended by a signal gives -1, which no exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing database fails here instead of being created empty.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(HistoryDbGen, WritesAnEmptyHistoryOnlyWhereNoneIs) {
    Folder d;
    const std::string out = d.path + "AEData/Prohistory.mdb";
    ASSERT_EQ(run(HDG_SCHEMA_FILE, out), 0);
    CDbManager m;
    m.SetDbPath(out);
    ASSERT_EQ(m.InitDb(), 1);
    DataItemQue q;
    ASSERT_EQ(m.GetDataFromDb(YL_CDate::FromYmd(2024, 3, 13), kYL_QueryMonth, q, ""), 1);
    EXPECT_TRUE(q.empty());
    ASSERT_EQ(m.GetNCProgHistoryFromDb(), 1);
    EXPECT_EQ(m.m_nProgCount, 0);
    m.CloseDb();

    // A second build keeps the rows.
    exec(out, "INSERT INTO manage_history VALUES ('2024-03-13',1,2,3,4,5,6);");
    ASSERT_EQ(run(HDG_SCHEMA_FILE, out), 0);
    ASSERT_EQ(m.GetDataFromDb(YL_CDate::FromYmd(2024, 3, 13), kYL_QueryMonth, q, ""), 1);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].m_nAWTime, 6);
    EXPECT_FALSE(fs::exists(out + ".new"));
}

TEST(HistoryDbGen, ABadSchemaLeavesNoFile) {
    Folder d;
    const std::string bad = d.path + "bad.sql", out = d.path + "Prohistory.mdb";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // generator reads it. The first table is valid and only the second fails.
    std::ofstream(bad) << "CREATE TABLE manage_history (production_date TEXT);\nCREATE TABLE oops (;\n";
    EXPECT_EQ(run(bad, out), 2);
    EXPECT_EQ(run(d.path + "missing.sql", out), 2);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".new"));
}
