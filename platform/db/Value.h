#pragma once
// One SQLite value: null, 64-bit integer, double, text or blob. Values are
// always bound, never pasted into SQL. Integer literals become Integer
// (never double), so `Value(3)` binds 3 and `Value(3.0)` binds 3.0.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tav::db {

struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

class Value {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    // Sizes and counts; values above INT64_MAX wrap.
    Value(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(v ? std::string(v) : std::string()) {}
    Value(Blob v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Exact readers: nullopt when the value has another type.
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;
    std::optional<std::string> text() const;
    std::optional<std::string> blob() const;

    // Loose readers, the way SQLite converts: numbers read as numbers from
    // either numeric type (and from text that is a strict decimal number);
    // text reads from text and blobs, numbers as formatNumber writes them.
    std::optional<double> number() const;
    std::string asText() const;   // "" for null

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> v_;
};

} // namespace tav::db
