#pragma once
// JSON through nlohmann-json, never throwing.
//  - parseJson: nullopt for anything that is not one complete JSON text.
//    Ill-formed UTF-8 inside the text (it comes from outside: files,
//    replies) is replaced by U+FFFD before parsing, so such strings survive.
//    Texts nested deeper than kMaxJsonDepth are refused: the value's copy,
//    compare and dump recurse, and a deep enough one overflows the stack. A
//    caller may ask for a smaller limit (the app's backend replies: 64).
//  - dumpJson: compact (indent < 0) or indented text; ill-formed UTF-8 in
//    string values is written as U+FFFD. Never throws.
//  - Small typed readers for objects that may lack a member or hold the
//    wrong type: they answer the fallback instead of throwing.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tav::text {

using Json = nlohmann::json;

inline constexpr int kMaxJsonDepth = 256;

std::optional<Json> parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
std::string dumpJson(const Json& value, int indent = -1);

// Member `key` of an object, when the value is an object and has it.
const Json* jsonMember(const Json& object, const std::string& key);
std::string jsonString(const Json& object, const std::string& key, const std::string& fallback = "");
// A number member, or a string member that parseNumber accepts.
std::optional<double> jsonNumber(const Json& object, const std::string& key);

} // namespace tav::text
