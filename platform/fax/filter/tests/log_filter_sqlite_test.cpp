// The conditions run as they are meant to: on a real SQLite table of log rows, each filter
// selects exactly the rows it should, and hostile texts select nothing and harm nothing.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <stdexcept>

#include "fax/log_filter.h"
#include "log_fields_fixture.h"

namespace {

class LogTable {
public:
    LogTable() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
        Exec(R"(CREATE TABLE logs (id INTEGER PRIMARY KEY, log_kind INTEGER, from_line TEXT,
                dest_name TEXT, to_company TEXT, dest_fax TEXT, sent_at TEXT, send_at TEXT,
                duration INTEGER, retry_count INTEGER, priority INTEGER))");
        Exec(R"(INSERT INTO logs VALUES
            (1, 1,  'Ann', 'Bob',      'Acme',      '555-1234', NULL,                  '2026-12-15 09:00:00', 0, 0, 1),
            (2, 4,  'Ann', 'Carla',    'Acme',      '555-9999', '2026-12-15 23:59:59', '2026-12-15 23:50:00', 3, 2, 0),
            (3, 8,  'Dan', 'O"Brien',  'Bolt & Co', '555-1234', NULL,                  '2026-12-14 00:00:00', 1, 3, 0),
            (4, 16, '',    '',         '',          '',         '2026-12-08 00:00:00', '2026-12-08 00:00:00', 5, 0, 0),
            (5, 4,  'Eve', 'Bob',      'Acme',      '555-1234', '2026-12-07 23:59:59', '2026-12-07 10:00:00', 2, 1, 1),
            (6, 8,  'Ann', 'Bob',      'Zed',       '555-0000', NULL,                  '2026-12-15 00:00:00', 0, 2, 0))");
    }
    ~LogTable() { sqlite3_close(db_); }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    std::set<int> Ids(const fax::SqlCondition& cond) {
        const std::string sql =
            "SELECT id FROM logs" + (cond.sql.empty() ? std::string() : " WHERE " + cond.sql);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_) + (": " + sql));
        EXPECT_EQ(sqlite3_bind_parameter_count(stmt), static_cast<int>(cond.params.size()));
        for (std::size_t i = 0; i < cond.params.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int64_t>) sqlite3_bind_int64(stmt, at, v);
                    else if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(stmt, at, v);
                    else sqlite3_bind_text(stmt, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                },
                cond.params[i]);
        }
        std::set<int> ids;
        while (sqlite3_step(stmt) == SQLITE_ROW) ids.insert(sqlite3_column_int(stmt, 0));
        sqlite3_finalize(stmt);
        return ids;
    }

    int RowCount() { return static_cast<int>(Ids({}).size()); }

private:
    sqlite3* db_ = nullptr;
};

TEST(LogFilterOnSqlite, EachFilterSelectsItsRows) {
    LogTable table;
    const auto resolve = fax_test::LogFields().resolver();
    const struct {
        const char* filter;
        std::set<int> ids;
    } cases[] = {
        {"LOG>=1", {1, 2, 3, 4, 5, 6}},
        {"LOG=4", {2, 5}},
        {"LOG=16", {4}},
        {"FromLine=\"Ann\"", {1, 2, 6}},
        {"DestName=\"Bob\"", {1, 5, 6}},
        {"ToCompany=\"Bolt & Co\"", {3}},
        {"DestFax=\"555-1234\"", {1, 3, 5}},
        {"SentDate=CTOD(\"12/15/2026\")", {2}},               // the day's last second counts
        {"SentDate>=CTOD(\"12/08/2026\")", {2, 4}},           // rows without a date never match
        {"SentDate<CTOD(\"12/08/2026\")", {5}},
        {"SendDate=CTOD(\"12/15/2026\")", {1, 2, 6}},
        {"SendDate>=CTOD(\"12/08/2026\")", {1, 2, 3, 4, 6}},
        {"SendDate<CTOD(\"12/08/2026\")", {5}},
        {"SendDate=CTOD(\"12/15/2026\") .AND. Log=8", {6}},
        {"SendDate>=CTOD(\"12/08/2026\") .AND. Log=8", {3, 6}},
        {"SendDate>CTOD(\"12/14/2026\")", {1, 2, 6}},
        {"SendDate<=CTOD(\"12/14/2026\")", {3, 4, 5}},
        {"SendDate<>CTOD(\"12/15/2026\")", {3, 4, 5}},
        {"Duration>2", {2, 4}},
        {"RetryCount>1", {2, 3, 6}},
        {"Priority=1", {1, 5}},
        {".NOT. (LOG=4 .OR. LOG=8)", {1, 4}},
        {"destname=\"\"", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(table.Ids(fax::ParseLogFilter(c.filter, resolve)), c.ids);
    }
}

TEST(LogFilterOnSqlite, HostileTextsAreValuesOrErrors) {
    LogTable table;
    const auto resolve = fax_test::LogFields().resolver();
    // Inside a text, SQL is just characters: they match no row and change none.
    for (const char* filter : {"DestName=\"x' OR '1'='1\"", "DestName=\"'; DELETE FROM logs; --\"",
                               "ToCompany=\"Acme') OR 1=1 --\""}) {
        SCOPED_TRACE(filter);
        EXPECT_TRUE(table.Ids(fax::ParseLogFilter(filter, resolve)).empty());
    }
    // A double quote typed into a recipient field ends the text: the filter is refused.
    EXPECT_THROW(fax::ParseLogFilter("DestName=\"O\"Brien\"", resolve), fax::FilterError);
    EXPECT_THROW(fax::ParseLogFilter("LOG=1; DELETE FROM logs", resolve), fax::FilterError);
    EXPECT_THROW(fax::ParseLogFilter("LOG=1 OR 1=1", resolve), fax::FilterError);
    EXPECT_EQ(table.RowCount(), 6);
}

// Long filters, as a program writes them for the rows a user picked (the fuzz target found the
// first: 86 terms joined by .AND.), run on the store: a chain of terms up to the limit on
// comparisons is never refused for its nesting, and nesting beyond what the store's SQL parser
// takes is refused by the filter reader as too deep, never left to fail in the store.
TEST(LogFilterOnSqlite, LongChainsRunAndDeepNestingIsAFilterError) {
    LogTable table;
    const auto resolve = fax_test::LogFields().resolver();
    const struct {
        const char* term;
        const char* join;
        int count;
        std::set<int> ids;
    } chains[] = {
        {"LOG=3", " .OR. ", 300, {}},                     // ... then .OR. LOG=16 below
        {"Priority<5", " .AND. ", 1000, {1, 2, 3, 4, 5, 6}},
        {"DestFax<>\"555-0000\"", " .and. ", 86, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : chains) {
        std::string filter = c.term;
        for (int i = 1; i < c.count; ++i) filter += c.join + std::string(c.term);
        std::set<int> ids = c.ids;
        if (std::string(c.join) == " .OR. ") {
            filter += " .OR. LOG=16";
            ids = {4};
        }
        SCOPED_TRACE(std::string(c.term) + " x " + std::to_string(c.count));
        EXPECT_EQ(table.Ids(fax::ParseLogFilter(filter, resolve)), ids);
    }
    // A right-nested filter, each level a term and a parenthesis: shallow ones run, deep ones
    // are refused at the parenthesis where they become too deep.
    const auto nested = [](int levels) {
        std::string filter;
        for (int i = 0; i < levels; ++i) filter += i % 2 ? "LOG=4 .AND. (" : "LOG=8 .OR. (";
        filter += "Priority=1";
        return filter + std::string(static_cast<std::size_t>(levels), ')');
    };
    EXPECT_EQ(table.Ids(fax::ParseLogFilter(nested(10), resolve)), (std::set<int>{3, 5, 6}));
    try {
        fax::ParseLogFilter(nested(40), resolve);
        ADD_FAILURE() << "a filter nested 40 deep was read";
    } catch (const fax::FilterError& e) {
        EXPECT_STREQ(e.what(), "the filter is nested too deeply");
        EXPECT_EQ(nested(40)[e.position()], '(');
    }
}

}  // namespace
