// The read side of the history: weeks, months and years of day rows, monthly sums and averages, and the
// names of the models that ran.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "CDbManager.h"
#include "YL_Records.h"
#include "YL_Statement.h"

using YL_Sql::Statement;

namespace {

// A stored sum or average as a 32-bit counter: a fraction rounded to the nearest, a half to the even
// neighbour; a value beyond the counter's range stops at its end.
std::int32_t nCounter(double v) {
    const double r = std::nearbyint(v); // the default rounding mode rounds a half to even
    constexpr double lo = std::numeric_limits<std::int32_t>::min(),
                     hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, because converting a double outside the 32-bit range is undefined:
    // a sum of 3000000000 becomes 2147483647. The rounding gives 2 for 2.5 and 4 for 3.5.
    return static_cast<std::int32_t>(std::clamp(r, lo, hi));
}

// A stored counter read into a row record: a NULL is 0 with its status.
void vReadCounter(const Statement& st, int col, std::int32_t& value, std::int32_t& status) {
    status = st.isNull(col) ? kYL_FieldNull : kYL_FieldOk;
    value = static_cast<std::int32_t>(st.i64(col));
}

void vReadDate(const Statement& st, int col, double& value, std::int32_t& status) {
    const YL_CDate d = YL_CDate::FromIsoDay(st.text(col));
    value = d.Value();
    // NULL is tested first, so that a missing date is told apart from a text that is no day.
    status = st.isNull(col) ? kYL_FieldNull : d.IsValid() ? kYL_FieldOk : kYL_FieldBad;
}

// The model name into the record's buffer, cut at a character boundary.
void vReadModel(const Statement& st, int col, char (&buf)[kYL_ModelNameBytes], std::int32_t& status) {
    const std::string s = st.text(col);
    // 29 bytes at most, leaving room for the zero. A byte of the form 10xxxxxx continues a UTF-8
    // character, so the cut moves back to that character's first byte: a three-byte character at
    // offsets 27 to 29 is dropped whole and 27 bytes remain.
    std::size_t n = std::min(s.size(), kYL_ModelNameBytes - 1);
    while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    status = st.isNull(col) ? kYL_FieldNull : n < s.size() ? kYL_FieldTruncated : kYL_FieldOk;
}

} // namespace

int CDbManager::GetDataFromDb(YL_CDate date, int kind, DataItemQue& que, const std::string& model) {
    // The list carries its query, so the other overload can run it again from the list alone.
    que.SetQuery(date, kind);
    return GetDataFromDb(que, model);
}

int CDbManager::GetDataFromDb(DataItemQue& que, const std::string& model) {
    const char* source = "CDbManager::GetDataFromDb";
    que.clear();
    const YL_CDate q = que.m_dtQuery;
    switch (que.m_nQueryType) {
    case kYL_QueryWeek: {
        // For Wednesday 2024-03-13, d is 4, so the range goes back 3 days to Sunday the 10th and
        // forward 3 to Saturday the 16th.
        const int d = q.DayOfWeek();
        que.m_dtStart = q.AddDays(-(d - 1));
        que.m_dtEnd = q.AddDays(7 - d);
        break;
    }
    case kYL_QueryMonth:
        que.m_dtStart = YL_CDate::FromYmd(q.Year(), q.Month(), 1);
        que.m_dtEnd = YL_CDate::FromYmd(q.Year(), q.Month(), YL_CDate::DaysInMonth(q.Year(), q.Month()));
        break;
    case kYL_QueryYearSums:
    case kYL_QueryYearAverages: {
        que.m_dtStart = YL_CDate::FromYmd(q.Year(), 1, 1);
        que.m_dtEnd = YL_CDate::FromYmd(q.Year(), 12, 31);
        // Twelve records exist whatever the months hold, and the result is 1 in any case:
        // GetMonthData's answers are not looked at, so a month without rows shows as zeros under
        // its first day.
        que.resize(12);
        for (int month = 1; month <= 12; ++month)
            GetMonthData(que[static_cast<std::size_t>(month - 1)], que.m_dtStart.Year(), month,
                         que.m_nQueryType == kYL_QueryYearAverages, model);
        return 1;
    }
    default:
        // For a kind not listed above, the caller has to set m_dtStart and m_dtEnd before the
        // call.
        break; // the range as it stands
    }
    if (!bNeedConnection(source, true)) return 0;
    sqlite3* db = m_pConnection.get();
    // An empty model name asks for the machine table; a name picks that model's rows from the
    // product table.
    const bool machine = model.empty();
    std::string sql;
    if (machine) {
        sql = "SELECT " + sManage(kYL_ManageDate);
        for (int c = kYL_ManagePrNum; c <= kYL_ManageAlarmTime; ++c)
            sql += ", " + sManage(c);
        sql +=
            " FROM " + sManage(kYL_ManageTable) + " WHERE " + sManage(kYL_ManageDate) + " BETWEEN ?1 AND ?2";
    } else {
        sql = "SELECT " + sProduct(kYL_ProductDate) + ", " + sProduct(kYL_ProductModel);
        for (int c = kYL_ProductPrNum; c <= kYL_ProductRunTime; ++c)
            sql += ", " + sProduct(c);
        sql += " FROM " + sProduct(kYL_ProductTable) + " WHERE " + sProduct(kYL_ProductDate) +
               " BETWEEN ?1 AND ?2 AND " + sProduct(kYL_ProductModel) + " = ?3";
    }
    Statement st(db, sql);
    st.bind(1, que.m_dtStart.IsoDay()).bind(2, que.m_dtEnd.IsoDay());
    if (!machine) st.bind(3, model);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        DataItem item;
        if (machine) {
            ManageHistoryRec rec{};
            vReadDate(st, 0, rec.m_dtDate, rec.m_lStatus[0]);
            // Pointers in SELECT order: v[c] takes result column c + 1, since column 0 is the
            // date. The model branch has two columns in front of its counters, hence c + 2 there.
            std::int32_t* v[] = {&rec.m_nPrNum,  &rec.m_nPrTime,  &rec.m_nRunTime,
                                 &rec.m_nOpTime, &rec.m_nEMGTime, &rec.m_nAWTime};
            for (int c = 0; c < 6; ++c)
                vReadCounter(st, c + 1, *v[c], rec.m_lStatus[c + 1]);
            // A row whose date is NULL or no day is still returned, with the date marked invalid
            // and its counters in place.
            item.m_dtDate = YL_CDate(rec.m_dtDate,
                                     rec.m_lStatus[0] == kYL_FieldOk ? YL_CDate::kValid : YL_CDate::kInvalid);
            item.m_nPrNum = rec.m_nPrNum;
            item.m_nPrTime = rec.m_nPrTime;
            item.m_nRunTime = rec.m_nRunTime;
            item.m_nOpTime = rec.m_nOpTime;
            item.m_nEMGTime = rec.m_nEMGTime;
            item.m_nAWTime = rec.m_nAWTime;
        } else {
            ProductHistoryRec rec{};
            vReadDate(st, 0, rec.m_dtDate, rec.m_lStatus[0]);
            vReadModel(st, 1, rec.m_szModel, rec.m_lStatus[1]);
            std::int32_t* v[] = {&rec.m_nPrNum, &rec.m_nPrTime, &rec.m_nRunTime};
            for (int c = 0; c < 3; ++c)
                vReadCounter(st, c + 2, *v[c], rec.m_lStatus[c + 2]);
            item.m_dtDate = YL_CDate(rec.m_dtDate,
                                     rec.m_lStatus[0] == kYL_FieldOk ? YL_CDate::kValid : YL_CDate::kInvalid);
            // The model's name stays empty in the record: the query names it.
            item.m_nModPrNum = rec.m_nPrNum;
            item.m_nModPrTime = rec.m_nPrTime;
            item.m_nModRunTime = rec.m_nRunTime;
        }
        que.push_back(std::move(item));
    }
    // Rows read before a failing step stay in the list, so after this 0 its content may be
    // partial.
    if (rc != SQLITE_DONE) {
        GenerateError(source);
        return 0;
    }
    return 1;
}

int CDbManager::GetMonthData(DataItem& item, int year, int month, int average, const std::string& model) {
    item.m_dtDate = YL_CDate::FromYmd(year, month, 1);
    // Done before the checks: a failed open leaves the first of the month and zeros, not the
    // values of an earlier use.
    item.ClearData();
    const int last = YL_CDate::DaysInMonth(year, month);
    if (!item.m_dtDate.IsValid() || !bNeedConnection("CDbManager::GetMonthData", false)) return 0;
    sqlite3* db = m_pConnection.get();
    // AVG divides by the rows found, not by the month's length: 3000 pieces over 10 stored days
    // give 300, also in a month of 31.
    const std::string fn = average ? "AVG(" : "SUM(";
    const std::string from = YL_CDate::FromYmd(year, month, 1).IsoDay(),
                      to = YL_CDate::FromYmd(year, month, last).IsoDay();
    // The sums and averages of no rows are NULL: the month has no value.
    {
        std::string sql;
        for (int c = kYL_ManagePrNum; c <= kYL_ManageAlarmTime; ++c)
            sql += (sql.empty() ? "SELECT " : ",") + fn + sManage(c) + ")";
        sql +=
            " FROM " + sManage(kYL_ManageTable) + " WHERE " + sManage(kYL_ManageDate) + " BETWEEN ?1 AND ?2";
        Statement st(db, sql);
        st.bind(1, from).bind(2, to);
        // An aggregate without GROUP BY returns one row even when nothing matches, so the NULL in
        // column 0 is what shows an empty month. The model counters then stay 0.
        if (st.step() != SQLITE_ROW || st.isNull(0)) return 0;
        std::int32_t* v[] = {&item.m_nPrNum,  &item.m_nPrTime,  &item.m_nRunTime,
                             &item.m_nOpTime, &item.m_nEMGTime, &item.m_nAWTime};
        for (int c = 0; c < 6; ++c)
            *v[c] = nCounter(st.real(c));
    }
    {
        std::string sql;
        for (int c = kYL_ProductPrNum; c <= kYL_ProductRunTime; ++c)
            sql += (sql.empty() ? "SELECT " : ",") + fn + sProduct(c) + ")";
        sql += " FROM " + sProduct(kYL_ProductTable) + " WHERE " + sProduct(kYL_ProductDate) +
               " BETWEEN ?1 AND ?2 AND " + sProduct(kYL_ProductModel) + " = ?3";
        Statement st(db, sql);
        st.bind(1, from).bind(2, to).bind(3, model);
        // A 0 from here does not undo the machine counters set above, so a model that did not run
        // still leaves the machine's month in item.
        if (st.step() != SQLITE_ROW || st.isNull(0)) return 0;
        std::int32_t* v[] = {&item.m_nModPrNum, &item.m_nModPrTime, &item.m_nModRunTime};
        for (int c = 0; c < 3; ++c)
            *v[c] = nCounter(st.real(c));
    }
    return 1;
}

int CDbManager::GetNCProgHistoryFromDb() {
    const char* source = "CDbManager::GetNCProgHistoryFromDb";
    if (!bNeedConnection(source, true)) return 0;
    Statement st(m_pConnection.get(), "SELECT " + sProduct(kYL_ProductModel) + " FROM " +
                                          sProduct(kYL_ProductTable) + " ORDER BY rowid");
    // Reset only once the connection is there; a failed open keeps the earlier list.
    m_nProgCount = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const std::string name = st.text(0);
        // The search covers only the names found in this run, not leftovers beyond the count. Rows
        // A, B, A, C give the list A, B, C.
        const auto end = m_strProgName.begin() + m_nProgCount;
        // The list holds kProgNames names: the names found after it is full are left out.
        if (std::find(m_strProgName.begin(), end, name) == end && m_nProgCount < kProgNames)
            m_strProgName[static_cast<std::size_t>(m_nProgCount++)] = name;
    }
    if (rc != SQLITE_DONE) {
        GenerateError(source);
        return 0;
    }
    return 1;
}
