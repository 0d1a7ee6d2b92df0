#pragma once
// The preference store and the file helpers every screen uses.
// A preference is one file "<key>.pref" in the documents directory holding
// the value and a line feed; reading gives the first line back as text.
// Writes are atomic (temporary file + rename), so a crash mid-write never
// leaves a half-written value.

#include "platform/fs/FileSystem.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tavrin {

using tav::fs::Dir;

// The keys that identify the account ("user_name", "user_logged_in",
// "embark_process_complete"): written durably (flushed to disk before the
// rename), since losing one to a power cut loses or replaces the account.
bool isDurablePreference(const std::string& key);

// True when stored; nothing when the key is empty or the file cannot be written.
std::optional<bool> savePreference(const std::string& key, const std::string& value);
std::optional<bool> savePreference(const std::string& key, double value);
std::optional<bool> savePreference(const std::string& key, const char* value);
std::optional<std::string> getPreference(const std::string& key);

bool file_exists(const std::optional<std::string>& name, Dir dir);
// The whole file, or nothing. With a maximum age (minutes, 0 included) a file
// whose age has reached it counts as missing; so does one stamped more than
// 60 s in the future.
std::optional<std::string> jsonReadFile(const std::string& name, Dir dir = Dir::Documents,
                                        std::optional<double> maxAgeMinutes = std::nullopt);
// A cached reply decoded, or nothing (missing, too old, under 100 bytes,
// undecodable). Never downloads.
std::optional<nlohmann::json> readJsonFileOrDownload(const std::optional<std::string>& name, Dir dir = Dir::Caches,
                                                     std::optional<double> maxAgeMinutes = std::nullopt);

// Levelled debug output ("error", "warning", "info", "debug"), silent unless
// DEBUG_PRINT_OUTPUT_MODE is on.
bool printf(const std::optional<std::string>& level, const std::optional<std::string>& text);
void debugPrint(const std::string& text);

// Seconds since 1970 used to seed the analytics id draw.
double nowSecondsForSeed();
// Whether the platform can show the in-app reader-view sheet.
bool platformCanShowReaderSheet();

} // namespace tavrin
