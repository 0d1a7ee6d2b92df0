#pragma once
// Small text and format helpers that turn backend data into display text:
// topic labels, follow messages, story ages, place names, HTML clean-up,
// recommendation reasons, derived colours and the device-name cleaner.
// None of them fails loudly: bad input gives an empty or neutral result.
// Texts are UTF-8 byte strings; lengths and cuts count bytes, but a cut never
// splits a character.

#include "core/Colour.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Pieces between separators, empty ones included ("a,,b" -> "a", "", "b").
std::vector<std::string> split(const std::string& text, const std::string& separator);
// The same pieces appended to `into`, which is returned.
std::vector<std::string>& split(const std::string& text, const std::string& separator,
                                std::vector<std::string>& into);
std::string convertStringToInitialCaps(const std::optional<std::string>& text);
std::optional<std::string> fixSubjectFormattingAmpersands(const std::optional<std::string>& topic);
std::optional<std::string> truncateTopicForSnackbox(const std::string& mode, const std::string& topic);
// A topic's display form (ampersands fixed, initial capitals); past `over`
// bytes it is cut to `keep` bytes and "..." is appended.
std::string shortTopicLabel(const std::string& topic, std::size_t over, std::size_t keep);
RGB generateColorFromString(const std::optional<std::string>& storyId);
RGB convertColorsForColorBox(const std::optional<std::string>& colour, const std::optional<std::string>& mode,
                             const std::optional<std::string>& storyId);
std::string prettyPrintLocation(const std::optional<std::string>& address);
// `now` is seconds since 1970; defaults to the app clock.
std::string prettyPrintTimestamp(double time, bool shortForm = false, std::optional<double> now = std::nullopt);
std::string globalTextLint(const std::optional<std::string>& text, const std::string& fallback);
std::optional<std::vector<std::string>> extractWhyRecommended(const nlohmann::json& record);
std::string stripControlAndExtendedCodes(const std::string& text);
std::string allowOnlyWhitelistedChars(const std::string& text);
void createScreenStacks();

// Cuts to at most `maxBytes`, backing off to the last whole character.
std::string cutBytes(const std::string& text, std::size_t maxBytes);
// Bytes as mebibytes with two decimals ("3.00"), independent of the C
// locale; anything not a positive finite count reads "0.00".
std::string megabytes(double bytes);

namespace tavrinutils {
std::optional<int> wordCount(const std::optional<std::string>& text);
std::string cleanString(const std::optional<std::string>& text, const std::optional<std::string>& fallback);
} // namespace tavrinutils

} // namespace tavrin
