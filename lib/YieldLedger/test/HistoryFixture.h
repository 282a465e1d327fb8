// Small history databases for the tests: a fresh folder, a file made from the installation's schema text
// (with extra statements where a test needs a damaged or trapped file), and direct reads of its rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDbManager.h"

class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture();
    ~HistoryFixture() override;

    // The folder, ending with '/'.
    const std::string& dir() const { return m_sDir; }
    // A database file in the folder: the schema text, then the extra statements.
    std::string makeDb(const std::string& name = "Prohistory.mdb", const std::string& extra = "",
                       bool schema = true) const;
    // Runs statements on the file with a connection of the test's own.
    static void exec(const std::string& path, const std::string& sql);
    // The rows of a query, each column as text ("NULL" for none).
    static std::vector<std::vector<std::string>> rows(const std::string& path, const std::string& sql);
    static std::string bytes(const std::string& path);

    // A manager on the file, with today injected and the reports collected.
    void open(CDbManager& m, const std::string& path);
    YL_CDate m_tToday = YL_CDate::FromYmd(2024, 3, 31, 10, 30, 0);
    std::vector<std::string> m_vReports;

private:
    std::string m_sDir;
};

using Rows = std::vector<std::vector<std::string>>;
