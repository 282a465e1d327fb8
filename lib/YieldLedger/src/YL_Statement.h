// A prepared statement on the history's connection, finalized when it goes, and a transaction that rolls
// back unless it was committed.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace YL_Sql {

// The first failure of an operation, kept until it is reported: a statement finalized or a transaction
// rolled back afterwards would replace the connection's own error text with its success.
struct Error {
    int code = SQLITE_OK;
    std::string message;
};
inline thread_local Error tLast;
inline void vClearError() {
    tLast = Error{};
}
inline void vNoteError(sqlite3* db, int rc) {
    if (tLast.code != SQLITE_OK || rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    tLast.code = db ? sqlite3_extended_errcode(db) : rc;
    tLast.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : m_db(db) {
        m_nRc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_st, nullptr);
        vNoteError(db, m_nRc);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_nRc == SQLITE_OK || m_nRc == SQLITE_ROW || m_nRc == SQLITE_DONE; }
    int rc() const { return m_nRc; }

    Statement& bind(int i, const std::string& text) {
        if (ok())
            m_nRc = sqlite3_bind_text(m_st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, std::int64_t v) {
        if (ok()) m_nRc = sqlite3_bind_int64(m_st, i, v);
        vNoteError(m_db, m_nRc);
        return *this;
    }
    // SQLITE_ROW: a row is there; SQLITE_DONE: no more rows; else the error.
    int step() {
        if (!ok()) return m_nRc;
        m_nRc = sqlite3_step(m_st);
        vNoteError(m_db, m_nRc);
        return m_nRc;
    }
    // Runs a statement without rows; true when it ran.
    bool run() { return step() == SQLITE_DONE; }
    bool isNull(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
    std::int64_t i64(int col) const { return sqlite3_column_int64(m_st, col); }
    double real(int col) const { return sqlite3_column_double(m_st, col); }
    std::string text(int col) const {
        const unsigned char* p = sqlite3_column_text(m_st, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(m_st, col)))
                 : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_nRc;
};

// Runs a statement text without parameters.
inline int nExec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

class Transaction {
public:
    // An immediate transaction: the write lock is taken at the start (waiting the busy time), so that no
    // reader turned writer can deadlock with another.
    explicit Transaction(sqlite3* db) : m_db(db) {
        m_nRc = nExec(db, "BEGIN IMMEDIATE");
        vNoteError(db, m_nRc);
    }
    ~Transaction() {
        if (m_nRc == SQLITE_OK && !m_bDone) nExec(m_db, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool began() const { return m_nRc == SQLITE_OK; }
    bool commit() {
        if (m_nRc != SQLITE_OK) return false;
        const int rc = nExec(m_db, "COMMIT");
        vNoteError(m_db, rc);
        if (rc == SQLITE_OK) m_bDone = true;
        return rc == SQLITE_OK; // a failed commit is rolled back when the transaction goes
    }

private:
    sqlite3* m_db;
    int m_nRc;
    bool m_bDone = false;
};

} // namespace YL_Sql
