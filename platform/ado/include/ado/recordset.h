// The rows of a statement run on a connection, read forward. The fields of the current row are
// read whole when the row is reached: Fields::item(k) gives its name and its value as an
// automation::Variant (whole numbers I4, floating numbers R8, bit columns Bool, everything else
// the driver's text; a NULL is a null Variant, which does not convert to text).
#pragma once

#include <sql.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace ado {

class Connection;

enum class CursorType : long { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType : long { ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

class Field {
public:
    Field(std::string name, automation::Variant value) : name_(std::move(name)), value_(std::move(value)) {}
    const std::string& name() const { return name_; }
    const automation::Variant& value() const { return value_; }

private:
    std::string name_;
    automation::Variant value_;
};

class Fields {
public:
    long count() const { return static_cast<long>(fields_.size()); }
    // Error(ItemNotFound) for an index outside 0 .. count() - 1.
    const Field& item(long index) const;

private:
    friend class Recordset;
    std::vector<Field> fields_;
};

class Recordset {
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The connection must outlive the recordset's use of it.
    void set_active_connection(Connection& connection) { connection_ = &connection; }

    // Runs the statement exactly as given and moves to its first row. The cursor and lock
    // types are accepted and read forward only. Error(AlreadyOpen) while open; driver failures
    // are Error(ProviderError) with the driver's message.
    void open(std::string_view source, CursorType cursor = CursorType::ForwardOnly,
              LockType lock = LockType::ReadOnly, long options = -1);
    void close();  // Error(NotOpen) when closed
    bool is_open() const { return statement_ != nullptr; }

    // True when there is no current row (an empty result, or past the last row).
    bool eof() const;
    void move_next();
    // The current row's fields (names only at EOF; item values there are empty).
    const Fields& fields() const;

private:
    // The statement's handle, shared with a driver call left late (its connection frees it).
    struct Statement;

    void fetch();
    void require_open() const;
    // A driver call on the connection's thread; after a time-out the statement is left to the
    // late call.
    template <class Call>
    auto run(Call call);
    void forget();

    Connection* connection_ = nullptr;
    std::shared_ptr<Statement> statement_;
    std::vector<std::string> names_;
    std::vector<SQLSMALLINT> types_;
    Fields fields_;
    bool eof_ = true;
};

}  // namespace ado
