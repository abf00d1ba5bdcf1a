// Any text as a filter of the fax log, read with the engine's field names. A text it cannot
// read is a FilterError whose position lies inside the text (or at its end). A condition it
// reads holds only the store's column expressions, operators, AND, OR, NOT and one "?" per
// value; the engine's own store runs it on one fixed entry without an error, a slice of the
// log agrees with the whole, and ".NOT.(filter)" selects the entry exactly when the filter
// does not (every field of the entry has a value, so no comparison is unknown).
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "fax/engine/engine_error.h"
#include "fax/engine/log_fields.h"
#include "fax/engine/log_store.h"
#include "fax/log_filter.h"

namespace {

fax::LogStore& store() {
    static fax::LogStore* const s = [] {
        auto* made = new fax::LogStore(":memory:");
        fax::engine::LogEntry e;
        e.state = fax::LogState::Completed;
        e.recipient_name = "Bob O\"Brien";
        e.recipient_company = "Acme";
        e.recipient_fax = "555-1234";
        e.sender_name = "Ann";
        e.sender_company = "Bolt & Co";
        e.sender_voice = "555-0101";
        e.sender_fax = "555-0102";
        e.comments = "two pages; see you";
        e.cover_page = "/covers/plain.pg";
        e.files = {"/faxes/a.tif"};
        e.resolution = 1;
        e.send_date = "2026-12-15 09:30:00";
        e.sent_date = "2026-12-15 09:31:10";
        e.duration_seconds = 70;
        e.retries = 3;
        e.retry_count = 1;
        e.priority = 1;
        e.pages = 2;
        e.pages_done = 2;
        e.port = 1;
        e.queue = 0;
        e.remote_id = "555 0102";
        e.connect_speed = 14400;
        e.result = "OK";
        e.station_id = "555-0101";
        made->add_log(e, "");
        return made;
    }();
    return *s;
}

// Every word of the SQL is a column of the store, AND, OR or NOT; every other character an
// operator, a parenthesis, a blank or "?", one "?" a value.
bool only_the_store_and_marks(std::string sql, std::size_t marks) {
    std::set<std::string> words = {"AND", "OR", "NOT"};
    for (const char* name : {"Comments", "CoverPage", "Resolution", "Speed", "StationID"})
        words.insert(fax::log_field_resolver()(name)->sql_expr);
    for (const fax::engine::LogColumn& column : fax::log_columns()) {
        const std::string& expr = column.field.sql_expr;
        if (expr.front() == '(') {  // a computed column: taken out whole
            for (std::size_t at; (at = sql.find(expr)) != std::string::npos;) sql.replace(at, expr.size(), " ");
        } else {
            words.insert(expr);
        }
    }
    std::size_t questions = 0;
    std::string word;
    for (std::size_t i = 0; i <= sql.size(); ++i) {
        const char c = i < sql.size() ? sql[i] : ' ';
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
            continue;
        }
        if (!word.empty() && !words.count(word)) return false;
        word.clear();
        if (c == '?') ++questions;
        else if (std::string_view("()<>= ").find(c) == std::string_view::npos) return false;
    }
    return questions == marks;
}

std::size_t selected(const fax::SqlCondition& condition) {
    try {
        const std::size_t whole = store().logs(condition).size();
        if (store().logs_after(condition, 0, 10).size() != whole) __builtin_trap();
        return whole;
    } catch (const fax::EngineError& e) {
        std::fprintf(stderr, "the store refused the condition %s: %s\n", condition.sql.c_str(), e.what());
        __builtin_trap();  // a condition the filter reader made must run
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fax::FieldResolver fields = fax::log_field_resolver();
    fax::SqlCondition condition;
    try {
        condition = fax::ParseLogFilter(text, fields);
    } catch (const fax::FilterError& e) {
        if (e.position() > text.size() || std::string_view(e.what()).empty()) __builtin_trap();
        return 0;
    }
    if (!only_the_store_and_marks(condition.sql, condition.params.size())) __builtin_trap();
    const std::size_t chosen = selected(condition);
    if (chosen > 1) __builtin_trap();
    if (condition.sql.empty()) {
        if (chosen != 1) __builtin_trap();
        return 0;
    }
    try {
        const fax::SqlCondition negated = fax::ParseLogFilter(".NOT.(" + text + ")", fields);
        if (selected(negated) + chosen != 1) __builtin_trap();
    } catch (const fax::FilterError& e) {
        // Only the depth limit may refuse what the filter alone passed.
        if (std::string_view(e.what()) != "the filter is nested too deeply") __builtin_trap();
    }
    return 0;
}
