/*
 * Reads a Value back out of its variant: the exact readers answer only for the stored type, while
 * the loose ones convert.
 */
#include "platform/db/Value.h"

#include "platform/text/Number.h"

namespace tav::db {

std::optional<std::int64_t> Value::integer() const {
    if (auto* p = std::get_if<std::int64_t>(&v_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::real() const {
    if (auto* p = std::get_if<double>(&v_)) return *p;
    return std::nullopt;
}

std::optional<std::string> Value::text() const {
    if (auto* p = std::get_if<std::string>(&v_)) return *p;
    return std::nullopt;
}

std::optional<std::string> Value::blob() const {
    if (auto* p = std::get_if<Blob>(&v_)) return p->bytes;
    return std::nullopt;
}

// Integers beyond 2^53 can lose precision as doubles: 9007199254740993 comes back as
// 9007199254740992. Blobs give nullopt.
std::optional<double> Value::number() const {
    if (auto* p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    if (auto* p = std::get_if<double>(&v_)) return *p;
    if (auto* p = std::get_if<std::string>(&v_)) return text::parseNumber(*p);
    return std::nullopt;
}

std::string Value::asText() const {
    // type() is the variant's index, so the enum must keep the variant's order; otherwise std::get
    // here would throw.
    switch (type()) {
        case Type::Null: return "";
        case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Type::Real: return text::formatNumber(std::get<double>(v_));
        case Type::Text: return std::get<std::string>(v_);
        case Type::Blob: return std::get<Blob>(v_).bytes;
    }
    return "";
}

} // namespace tav::db
