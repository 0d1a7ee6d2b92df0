#pragma once
// What a stand-in was asked to do, as JSON records.
//
// Every stand-in keeps one CallLog: tests read records() in memory; a run
// sets a log file and each record is also appended to it as one JSON line
// (the file is opened per record, so a crash loses nothing already logged).
// Each record carries a "call" field naming the request. Header-only so
// the service stand-ins outside platform/native can share it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class CallLog {
public:
    void setLogFile(std::string path) { path_ = std::move(path); }
    const std::string& logFile() const { return path_; }

    void add(nlohmann::json record) {
        if (!path_.empty()) {
            std::ofstream f(path_, std::ios::app);
            if (f) f << forFile(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        records_.push_back(std::move(record));
    }

    // What a record looks like on disk: addresses lose their query and
    // fragment, which may carry personal data (a help-desk report carries
    // the user's name and e-mail). Tests read the full records in memory.
    static nlohmann::json forFile(const nlohmann::json& record) {
        if (!record.is_object()) return record;
        nlohmann::json out = record;
        for (auto it = out.begin(); it != out.end(); ++it) {
            if (!it.value().is_string()) continue;
            const std::string& k = it.key();
            if (k != "url" && k != "address" && k != "link") continue;
            std::string v = it.value().get<std::string>();
            auto cut = v.find_first_of("?#");
            if (cut != std::string::npos) it.value() = v.substr(0, cut) + "?(withheld)";
        }
        return out;
    }

    const std::vector<nlohmann::json>& records() const { return records_; }
    void clear() { records_.clear(); }

    // Records whose "call" is `call`.
    std::vector<nlohmann::json> calls(const std::string& call) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : records_)
            if (r.value("call", "") == call) out.push_back(r);
        return out;
    }
    std::size_t count(const std::string& call) const { return calls(call).size(); }
    // The last record of `call`, or null when there is none.
    nlohmann::json last(const std::string& call) const {
        for (auto it = records_.rbegin(); it != records_.rend(); ++it)
            if (it->value("call", "") == call) return *it;
        return nullptr;
    }

private:
    std::string path_;
    std::vector<nlohmann::json> records_;
};

} // namespace tav
