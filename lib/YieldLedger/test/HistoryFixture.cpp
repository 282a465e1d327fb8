#include "HistoryFixture.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

HistoryFixture::HistoryFixture() {
    std::string tmpl = (fs::temp_directory_path() / "yl_test_XXXXXX").string();
    m_sDir = std::string(::mkdtemp(tmpl.data())) + "/";
}

HistoryFixture::~HistoryFixture() {
    std::error_code ec;
    fs::remove_all(m_sDir, ec);
}

std::string HistoryFixture::makeDb(const std::string& name, const std::string& extra, bool schema) const {
    const std::string path = m_sDir + name;
    std::string sql;
    if (schema) {
        std::ifstream f(YL_SCHEMA_FILE);
        std::stringstream s;
        s << f.rdbuf();
        sql = s.str();
        EXPECT_FALSE(sql.empty()) << YL_SCHEMA_FILE;
    }
    exec(path, sql + extra);
    return path;
}

void HistoryFixture::exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

Rows HistoryFixture::rows(const std::string& path, const std::string& sql) {
    Rows out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::string HistoryFixture::bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void HistoryFixture::open(CDbManager& m, const std::string& path) {
    CDbManager::Hooks h;
    h.today = [this] { return m_tToday; };
    h.report = [this](const std::string& text) { m_vReports.push_back(text); };
    m.SetHooks(h);
    m.SetDbPath(path);
}
