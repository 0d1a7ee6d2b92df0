#include "core/Preferences.h"

#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Records.h"

#include "platform/text/Number.h"

#include <cstdio>

namespace tavrin {

bool isDurablePreference(const std::string& key) {
    return key == "user_name" || key == "user_logged_in" || key == "embark_process_complete";
}

std::optional<bool> savePreference(const std::string& key, const std::string& value) {
    if (key.empty()) return std::nullopt;
    const auto sync = isDurablePreference(key) ? tav::fs::Sync::Durable : tav::fs::Sync::None;
    if (!files::writeAtomic(Dir::Documents, key + ".pref", value + "\n", sync)) return std::nullopt;
    return true;
}

std::optional<bool> savePreference(const std::string& key, double value) {
    return savePreference(key, tav::text::formatNumber(value));
}

std::optional<bool> savePreference(const std::string& key, const char* value) {
    if (!value) return std::nullopt;
    return savePreference(key, std::string(value));
}

std::optional<std::string> getPreference(const std::string& key) {
    if (key.empty()) return std::nullopt;
    auto content = files::read(Dir::Documents, key + ".pref");
    if (!content || content->empty()) return std::nullopt;
    auto nl = content->find('\n');
    return nl == std::string::npos ? *content : content->substr(0, nl);
}

bool file_exists(const std::optional<std::string>& name, Dir dir) {
    // A directory of that name is not a file that opens for reading.
    return name && files::exists(dir, *name) && !files::isDirectory(dir, *name);
}

std::optional<std::string> jsonReadFile(const std::string& name, Dir dir, std::optional<double> maxAgeMinutes) {
    if (maxAgeMinutes) {
        if (auto mtime = files::modificationTime(dir, name)) {
            double age = nowSeconds() - *mtime;
            // A time far in the future is a clock fault, not a fresh file.
            if (age < -60 || age >= *maxAgeMinutes * 60) return std::nullopt;
        }
    }
    return files::read(dir, name);
}

std::optional<nlohmann::json> readJsonFileOrDownload(const std::optional<std::string>& name, Dir dir,
                                                     std::optional<double> maxAgeMinutes) {
    if (!file_exists(name, dir)) return std::nullopt;
    auto text = jsonReadFile(*name, dir, maxAgeMinutes);
    if (!text || text->size() < 100) return std::nullopt;
    // The one reply parser: a stored download gets the same nesting guard
    // as the reply it came from.
    return parseReplyText(*text);
}

bool printf(const std::optional<std::string>& level, const std::optional<std::string>& text) {
    if (!level || !text) return false;
    if (!G.DEBUG_PRINT_OUTPUT_MODE) return true;
    static const char* order[] = {"error", "warning", "info", "debug"};
    int threshold = -1, lvl = -1;
    for (int i = 0; i < 4; ++i) {
        if (G.DEBUG_SETTING == order[i]) threshold = i;
        if (*level == order[i]) lvl = i;
    }
    if (threshold >= 0 && lvl >= 0 && lvl <= threshold) std::fprintf(stderr, "%s\t%s\n", level->c_str(), text->c_str());
    return true;
}

void debugPrint(const std::string& text) {
    if (G.DEBUG_PRINT_OUTPUT_MODE) std::fprintf(stderr, "%s\n", text.c_str());
}

double nowSecondsForSeed() { return nowSeconds(); }

bool platformCanShowReaderSheet() { return deviceFacts().readerSheet; }

} // namespace tavrin
