// The production-history database: one SQLite file with a row a day for the machine (manage_history)
// and a row a day and model (product_history). The shell adds the increments of each period
// (UpdateIncrement), trims old days (ClearTable) and the read side lists weeks, months and years.
//
// How the file stays whole:
// - The library never creates the file or its tables: InitDb opens an existing file read-write and
//   checks that both tables hold their columns in order; anything else fails the open.
// - Every open sets the rollback journal (journal_mode = DELETE) and synchronous = FULL: a commit is on the
//   disk when it returns, and a write cut off by a crash leaves a hot journal beside the file that the next
//   open rolls back, so the file holds each write whole or not at all.
// - Every write is one transaction (both tables of an increment, both deletes of a trim, all of a sample
//   year), rolled back on any failure; a locked file is waited for a bounded time, then fails.
// - Every value enters a statement as a bound parameter; table and column names come only from the
//   manager's own name lists.
// - Compaction writes a compacted copy beside the file and renames it over the file only once it is on
//   the disk; until then the original stays as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "DataItem.h"
#include "DataItemQue.h"
#include "YL_CDate.h"

struct sqlite3;

// The steps of an operation where a test may make it fail.
enum YL_EFaultPoint : int {
    kYL_FaultCompactBeforeRename = 1, // the compacted copy is written and synced, not yet renamed
};

// Positions in the name lists.
enum YL_EManageName : int {
    kYL_ManageTable = 0,
    kYL_ManageDate,
    kYL_ManagePrNum,
    kYL_ManagePrTime,
    kYL_ManageRunTime,
    kYL_ManageOpTime,
    kYL_ManageEstopTime,
    kYL_ManageAlarmTime,
    kYL_ManageNames
};
enum YL_EProductName : int {
    kYL_ProductTable = 0,
    kYL_ProductDate,
    kYL_ProductModel,
    kYL_ProductPrNum,
    kYL_ProductPrTime,
    kYL_ProductRunTime,
    kYL_ProductNames
};

class CDbManager {
public:
    static constexpr int kProgNames = 100; // capacity of the model-name list
    static constexpr const char* kTempName = "TempHistory.mdb";
    // How long a locked database is waited for before the operation fails, ms.
    static constexpr int kBusyTimeoutMs = 3000;

    struct Hooks {
        std::function<YL_CDate()> today;                // "now" of the trim; default the system clock
        std::function<int()> random;                    // the sample generator, 0..32767; default rand()
        std::function<void(const std::string&)> report; // a database error's text; default standard error
        std::function<bool(YL_EFaultPoint)> fault;      // true: the step fails (tests)
    };

    CDbManager();
    CDbManager(const CDbManager& other);
    CDbManager& operator=(const CDbManager& other);
    virtual ~CDbManager();

    void SetHooks(Hooks hooks);
    int SetDbPath(const std::string& path);
    const std::string& GetDbPath() const { return m_strDbPath; }
    int InitDb();
    int CloseDb();
    bool IsOpen() const { return m_pConnection != nullptr; }

    int ClearTable();
    int ClearTable(int days);
    int UpdateIncrement(DataItem& item);
    int CompactDatabase();
    int GenerateSampleDb(int year);
    int PrintDbTable(int first, int which);

    // Queries.
    int GetDataFromDb(YL_CDate date, int kind, DataItemQue& que, const std::string& model);
    int GetDataFromDb(DataItemQue& que, const std::string& model);
    int GetMonthData(DataItem& item, int year, int month, int average, const std::string& model);
    int GetNCProgHistoryFromDb();

    std::array<std::string, kProgNames> m_strProgName;
    std::int32_t m_nProgCount = 0;

    // The sample generator's model names.
    static constexpr const char* kSampleModels[4] = {"1002", "부프로그램", "Face", "QV-Bracket"};

protected:
    std::string GetDbConnStr() const;
    // Reports a database error: the extended result code, its meaning, the operation and the description.
    void GenerateError(int code, const std::string& source, const std::string& description) const;
    void GenerateError(const std::string& source) const; // from the connection's last error

    std::string m_strDbPath;
    std::shared_ptr<sqlite3> m_pConnection;
    std::array<std::string, kYL_ManageNames> m_strManage;
    std::array<std::string, kYL_ProductNames> m_strProduct;

private:
    bool bFault(YL_EFaultPoint p) const { return m_tHooks.fault && m_tHooks.fault(p); }
    bool bNeedConnection(const char* source, bool report);
    std::string sManage(int i) const;
    std::string sProduct(int i) const;
    bool bSchemaMatches(sqlite3* db) const;
    bool bAddIncrement(const DataItem& item);
    YL_CDate tToday() const;

    Hooks m_tHooks;
};
