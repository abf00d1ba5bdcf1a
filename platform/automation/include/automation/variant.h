// A value passed through automation: arguments, results, properties and event parameters.
// Texts are UTF-8 std::string throughout the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace automation {

class Dispatch;

// Types of values, plus two that only declarations use: Variant (any value) and Void (no
// result).
enum class VarType : uint8_t {
    Empty,
    Null,
    Bool,
    I2,
    I4,
    R8,
    Date,
    String,
    Dispatch,
    ByRef,
    Variant,
    Void,
};

// "I4", "BSTR", "VARIANT" ...: the names a type library would show.
const char* type_name(VarType type);

// An OLE DATE: days since 30 December 1899; the fraction is the time of day.
struct Date {
    double value = 0.0;
    friend bool operator==(Date, Date) = default;
};

// The Null value (a value known to be missing), as opposed to Empty (never set).
struct Null {
    friend bool operator==(Null, Null) = default;
};

class Variant {
public:
    Variant() = default;
    Variant(Null) : value_(Null{}) {}
    Variant(bool v) : value_(v) {}
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(Date v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::string_view v) : value_(std::string(v)) {}
    Variant(const char* v) : value_(std::string(v ? v : "")) {}
    Variant(std::shared_ptr<Dispatch> v) : value_(std::move(v)) {}
    template <class T>
        requires(!std::is_same_v<T, Dispatch> &&
                 std::is_convertible_v<std::shared_ptr<T>, std::shared_ptr<Dispatch>>)
    Variant(std::shared_ptr<T> v) : value_(std::shared_ptr<Dispatch>(std::move(v))) {}

    // A by-reference value: reads and set_referenced() go to `target`, which must outlive it.
    // `type` is what the reference holds, as a parameter declares it: answers are coerced to
    // it; VarType::Variant takes any value.
    static Variant ref(Variant& target, VarType type = VarType::Variant);

    VarType type() const { return static_cast<VarType>(value_.index()); }
    bool is_empty() const { return type() == VarType::Empty; }
    bool is_null() const { return type() == VarType::Null; }
    bool is_by_ref() const { return type() == VarType::ByRef; }

    // The value itself, following by-reference values to their target.
    const Variant& deref() const;
    Variant& deref();

    // Coercions with the usual automation rules; they look through references and through an
    // object's default value (member 0). Failures raise Error 13 (type mismatch) or 6
    // (overflow).
    bool to_bool() const;
    int16_t to_i2() const;
    int32_t to_i4() const;
    double to_r8() const;
    Date to_date() const;
    std::string to_string() const;
    std::shared_ptr<Dispatch> to_dispatch() const;

    // This value coerced to `type`; VarType::Variant gives the dereferenced value unchanged.
    Variant converted(VarType type) const;

    // Stores `value` where this by-reference value points, coerced to the reference's type.
    // On a plain value, replaces it. A failed coercion leaves the target unchanged.
    void set_referenced(const Variant& value);

    // Raw access without coercion; only valid for the matching type().
    bool bool_value() const { return std::get<bool>(value_); }
    int16_t i2_value() const { return std::get<int16_t>(value_); }
    int32_t i4_value() const { return std::get<int32_t>(value_); }
    double r8_value() const { return std::get<double>(value_); }
    Date date_value() const { return std::get<Date>(value_); }
    const std::string& string_value() const { return std::get<std::string>(value_); }
    const std::shared_ptr<Dispatch>& dispatch_value() const {
        return std::get<std::shared_ptr<Dispatch>>(value_);
    }

    // Same type and same value (references compare by their targets' values).
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct Reference {
        Variant* target;
        VarType type;
        friend bool operator==(Reference, Reference) = default;
    };
    // Alternatives in the order of VarType.
    std::variant<std::monostate, Null, bool, int16_t, int32_t, double, Date, std::string,
                 std::shared_ptr<Dispatch>, Reference>
        value_;
};

}  // namespace automation
