/*
 * Puts nlohmann-json behind functions that answer with an empty optional, a null pointer or a
 * fallback when the input does not fit. Parsing goes in three steps: a depth scan over the raw
 * text, repair of the encoding, then the parser itself. The typed readers look members up through
 * jsonMember and test the type before they read.
 */
#include "platform/text/Json.h"

#include "platform/text/Number.h"
#include "platform/text/Utf8.h"

#include <algorithm>

namespace tav::text {

namespace {
// Whether the array/object nesting of a text, counting brackets outside
// strings only, stays within `limit`; stops at the first bracket past it.
bool withinDepth(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The flag covers exactly one character after a backslash, so an escaped quote does
            // not end the string, but a quote after two backslashes does.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets can take the depth below zero; refusing them is left to the
            // parser.
            --depth;
        }
    }
    return true;
}
} // namespace

std::optional<Json> parseJson(std::string_view text, int maxDepth) {
    // A caller can lower the limit but not raise it past kMaxJsonDepth.
    if (!withinDepth(text, std::min(maxDepth, kMaxJsonDepth))) return std::nullopt;
    try {
        std::string clean = isValidUtf8(text) ? std::string(text) : replaceInvalidUtf8(text);
        Json j = Json::parse(clean, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (...) {
        return std::nullopt;
    }
}

std::string dumpJson(const Json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return "null";
    }
}

const Json* jsonMember(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string jsonString(const Json& object, const std::string& key, const std::string& fallback) {
    const Json* m = jsonMember(object, key);
    if (!m || !m->is_string()) return fallback;
    // get_ref throws on a type mismatch, so the is_string test has to come first.
    return m->get_ref<const std::string&>();
}

std::optional<double> jsonNumber(const Json& object, const std::string& key) {
    const Json* m = jsonMember(object, key);
    if (!m) return std::nullopt;
    if (m->is_number()) return m->get<double>();
    if (m->is_string()) return parseNumber(m->get_ref<const std::string&>());
    return std::nullopt;
}

} // namespace tav::text
