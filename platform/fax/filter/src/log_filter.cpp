// A small recursive-descent reader: the lexer turns the text into tokens with their offsets,
// the parser builds the SQL text with "?" where each value goes and collects the values.
#include "fax/log_filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fax {
namespace {

enum class Tok { End, Bad, Name, Text, Number, Op, Plus, Minus, LParen, RParen, And, Or, Not };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // name, text value, number digits or operator
    std::size_t pos = 0;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Token> LexUntilFault(std::string_view s, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (IsNameStart(c)) {
            while (i < s.size() && IsNameChar(s[i])) ++i;
            tokens.push_back({Tok::Name, std::string(s.substr(start, i - start)), start});
        } else if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
            while (i < s.size() && IsDigit(s[i])) ++i;
            if (i < s.size() && s[i] == '.' && i + 1 < s.size() && IsDigit(s[i + 1])) {
                ++i;
                while (i < s.size() && IsDigit(s[i])) ++i;
            }
            if (i < s.size() && IsNameChar(s[i]))
                throw FilterError("a number must not run into letters", i);
            tokens.push_back({Tok::Number, std::string(s.substr(start, i - start)), start});
        } else if (c == '.') {
            std::size_t j = i + 1;
            while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
            if (j == i + 1 || j >= s.size() || s[j] != '.')
                throw FilterError("expected .AND., .OR. or .NOT.", start);
            const std::string word = Upper(s.substr(i + 1, j - i - 1));
            Tok kind;
            if (word == "AND") kind = Tok::And;
            else if (word == "OR") kind = Tok::Or;
            else if (word == "NOT") kind = Tok::Not;
            else throw FilterError("unknown operator ." + Shown(word) + ".", start);
            tokens.push_back({kind, "." + word + ".", start});
            i = j + 1;
        } else if (c == '"') {
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) throw FilterError("a text has no closing quote", start);
            tokens.push_back({Tok::Text, std::string(s.substr(i + 1, close - i - 1)), start});
            i = close + 1;
        } else if (c == '=' ) {
            tokens.push_back({Tok::Op, "=", start});
            ++i;
        } else if (c == '<' || c == '>') {
            std::string op(1, c);
            ++i;
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) op += s[i++];
            tokens.push_back({Tok::Op, op, start});
        } else if (c == '(') {
            tokens.push_back({Tok::LParen, "(", start});
            ++i;
        } else if (c == ')') {
            tokens.push_back({Tok::RParen, ")", start});
            ++i;
        } else if (c == '+' || c == '-') {
            tokens.push_back({c == '+' ? Tok::Plus : Tok::Minus, std::string(1, c), start});
            ++i;
        } else {
            throw FilterError("unexpected character '" + Shown(s.substr(i, 1)) + "'", start);
        }
    }
    tokens.push_back({Tok::End, "", s.size()});
    return tokens;
}

// The tokens up to the first fault, which becomes a Bad token: the parser reports a fault of
// the text only when it reaches it, so an earlier fault of the syntax is reported first.
std::vector<Token> Lex(std::string_view s) {
    std::vector<Token> tokens;
    try {
        return LexUntilFault(s, tokens);
    } catch (const FilterError& e) {
        tokens.push_back({Tok::Bad, e.what(), e.position()});
        return tokens;
    }
}

// A day of the calendar and the day after it, as the store writes dates ("yyyy-mm-dd").
struct Day {
    std::string day, next;
};

std::string DayText(std::chrono::year_month_day d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

class Parser {
public:
    Parser(std::vector<Token> tokens, const FieldResolver& resolve)
        : tokens_(std::move(tokens)), resolve_(resolve) {}

    SqlCondition Run() {
        SqlCondition result;
        if (Peek().kind == Tok::End) return result;
        result.sql = Or();
        if (Peek().kind != Tok::End) {
            if (Peek().kind == Tok::RParen) throw FilterError("')' without '('", Peek().pos);
            throw FilterError("expected .AND., .OR. or the end of the filter", Peek().pos);
        }
        if (SqlDepth(result.sql) > kMaxSqlDepth) throw FilterError("the filter is nested too deeply", tokens_[0].pos);
        result.params = std::move(params_);
        return result;
    }

private:
    static constexpr int kMaxDepth = 64;
    // The store's SQL parser has a stack of a hundred entries, and each parenthesis of a
    // condition inside an AND or OR takes about three; a condition nested deeper than this is
    // refused here, where the fault can be named, rather than by the store.
    static constexpr int kMaxSqlDepth = 30;
    // The store compiles a condition in time that grows with the square of its comparisons (an
    // .OR. chain of 40,000 took it 15 s, one of 1,000 takes it under a tenth of a second); a
    // filter of more comparisons than a person or a program picking rows writes is refused
    // before it reaches the store.
    static constexpr int kMaxComparisons = 1000;

    static int SqlDepth(const std::string& sql) {
        int depth = 0, deepest = 0;
        for (char c : sql) {
            if (c == '(') deepest = std::max(deepest, ++depth);
            else if (c == ')') --depth;
        }
        return deepest;
    }

    const Token& Peek() const {
        const Token& t = tokens_[at_];
        if (t.kind == Tok::Bad) throw FilterError(t.text, t.pos);
        return t;
    }
    const Token& Take() { return tokens_[at_++]; }

    std::string Or() {
        std::vector<std::string> terms{And()};
        while (Peek().kind == Tok::Or) {
            Take();
            terms.push_back(And());
        }
        return Joined(terms, 0, terms.size(), " OR ");
    }

    std::string And() {
        std::vector<std::string> terms{Not()};
        while (Peek().kind == Tok::And) {
            Take();
            terms.push_back(Not());
        }
        return Joined(terms, 0, terms.size(), " AND ");
    }

    // A chain of one operator, grouped in halves: "(a AND b)", "((a AND b) AND c)",
    // "((a AND b) AND (c AND d))". The store's SQL parser takes a few dozen nested parentheses
    // at most and its expression trees a thousand levels, so a chain of a hundred terms
    // grouped one by one would be refused; halves nest only as deep as log2 of the terms.
    static std::string Joined(const std::vector<std::string>& terms, std::size_t begin, std::size_t end,
                              const char* op) {
        if (end - begin == 1) return terms[begin];
        const std::size_t middle = begin + (end - begin + 1) / 2;
        return "(" + Joined(terms, begin, middle, op) + op + Joined(terms, middle, end, op) + ")";
    }

    std::string Not() {
        const Token& t = Peek();
        if (t.kind == Tok::Not || t.kind == Tok::LParen) {
            if (++depth_ > kMaxDepth) throw FilterError("the filter is nested too deeply", t.pos);
            Take();
            std::string sql;
            if (t.kind == Tok::Not) {
                sql = "(NOT " + Not() + ")";
            } else {
                sql = Or();
                if (Peek().kind != Tok::RParen) throw FilterError("expected ')'", Peek().pos);
                Take();
            }
            if (SqlDepth(sql) > kMaxSqlDepth) throw FilterError("the filter is nested too deeply", t.pos);
            --depth_;
            return sql;
        }
        return Comparison();
    }

    std::string Comparison() {
        const Token& name = Peek();
        if (name.kind != Tok::Name) {
            throw FilterError(name.kind == Tok::End ? "the filter ends where a field name belongs"
                                                    : "expected a field name",
                              name.pos);
        }
        if (++comparisons_ > kMaxComparisons)
            throw FilterError("the filter has more than " + std::to_string(kMaxComparisons) + " comparisons",
                              name.pos);
        Take();
        const std::optional<FilterField> field = resolve_ ? resolve_(name.text) : std::nullopt;
        if (!field) throw FilterError("unknown field " + Shown(name.text), name.pos);
        const Token& op = Peek();
        if (op.kind != Tok::Op) throw FilterError("expected = <> < <= > or >= after " + name.text, op.pos);
        Take();
        switch (field->type) {
            case FilterField::Type::Text: return TextComparison(*field, op.text);
            case FilterField::Type::Number: return NumberComparison(*field, op.text);
            case FilterField::Type::Date: return DateComparison(*field, op.text);
        }
        return {};
    }

    std::string Compare(const FilterField& field, const std::string& op, SqlValue value) {
        params_.push_back(std::move(value));
        return "(" + field.sql_expr + " " + op + " ?)";
    }

    std::string TextComparison(const FilterField& field, const std::string& op) {
        const Token& v = Peek();
        if (v.kind != Tok::Text) throw FilterError("expected a text in double quotes", v.pos);
        Take();
        return Compare(field, op, v.text);
    }

    std::string NumberComparison(const FilterField& field, const std::string& op) {
        bool negative = false;
        const std::size_t start = Peek().pos;
        if (Peek().kind == Tok::Plus || Peek().kind == Tok::Minus) negative = Take().kind == Tok::Minus;
        const Token& v = Peek();
        if (v.kind != Tok::Number) throw FilterError("expected a number", v.pos);
        Take();
        const std::string digits = (negative ? "-" : "") + v.text;
        if (v.text.find('.') == std::string::npos) {
            std::int64_t n = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (ec != std::errc() || end != digits.data() + digits.size())
                throw FilterError("the number is out of range", start);
            return Compare(field, op, n);
        }
        double x = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), x);
        if (ec != std::errc() || !std::isfinite(x)) throw FilterError("the number is out of range", start);
        return Compare(field, op, x);
    }

    Day CtodDate() {
        const Token& fn = Peek();
        if (fn.kind != Tok::Name || Upper(fn.text) != "CTOD")
            throw FilterError("expected CTOD(\"mm/dd/yyyy\")", fn.pos);
        Take();
        if (Peek().kind != Tok::LParen) throw FilterError("expected '(' after CTOD", Peek().pos);
        Take();
        const Token& text = Peek();
        if (text.kind != Tok::Text) throw FilterError("expected a date in double quotes", text.pos);
        Take();
        const Day day = ReadDate(text);
        if (Peek().kind != Tok::RParen) throw FilterError("expected ')' after the date", Peek().pos);
        Take();
        return day;
    }

    // "mm/dd/yyyy": one or two digits of month and day, four of the year, "/" or "-" between.
    static Day ReadDate(const Token& text) {
        const std::string& s = text.text;
        unsigned parts[3] = {0, 0, 0};
        std::size_t i = 0;
        for (int part = 0; part < 3; ++part) {
            const std::size_t start = i;
            while (i < s.size() && IsDigit(s[i])) parts[part] = parts[part] * 10 + (s[i++] - '0');
            const std::size_t count = i - start;
            if (part < 2 ? (count < 1 || count > 2) : count != 4) break;
            if (part < 2) {
                if (i >= s.size() || (s[i] != '/' && s[i] != '-') || (part == 1 && s[i] != s[i - count - 1]))
                    break;
                ++i;
            } else if (i == s.size()) {
                const std::chrono::year_month_day d{std::chrono::year(static_cast<int>(parts[2])),
                                                    std::chrono::month(parts[0]),
                                                    std::chrono::day(parts[1])};
                if (!d.ok()) throw FilterError("no such date: " + Shown(s), text.pos);
                const std::chrono::year_month_day next{std::chrono::sys_days(d) + std::chrono::days(1)};
                return {DayText(d), DayText(next)};
            }
        }
        throw FilterError("a date is written mm/dd/yyyy, not " + Shown(s), text.pos);
    }

    // A date field holds a moment; a date compares whole days: = is from the day's start to the
    // next day's start, > starts at the next day, <= ends before it.
    std::string DateComparison(const FilterField& field, const std::string& op) {
        const Day d = CtodDate();
        const std::string& x = field.sql_expr;
        if (op == "=") {
            params_.push_back(d.day);
            params_.push_back(d.next);
            return "(" + x + " >= ? AND " + x + " < ?)";
        }
        if (op == "<>") {
            params_.push_back(d.day);
            params_.push_back(d.next);
            return "(" + x + " < ? OR " + x + " >= ?)";
        }
        if (op == "<") return Compare(field, "<", d.day);
        if (op == ">=") return Compare(field, ">=", d.day);
        if (op == ">") return Compare(field, ">=", d.next);
        return Compare(field, "<", d.next);  // <=
    }

    std::vector<Token> tokens_;
    const FieldResolver& resolve_;
    std::size_t at_ = 0;
    int depth_ = 0;
    int comparisons_ = 0;
    std::vector<SqlValue> params_;
};

}  // namespace

SqlCondition ParseLogFilter(std::string_view expression, const FieldResolver& resolve) {
    return Parser(Lex(expression), resolve).Run();
}

}  // namespace fax
