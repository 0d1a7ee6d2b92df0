#pragma once
// Shared set-up for the network tests: a loop on a virtual clock, a file
// system under a fresh temporary data directory, and helpers to look at the
// files there.

#include "platform/fs/FileSystem.h"
#include "platform/loop/Loop.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tav::net::testing {

// A data directory that exists for the length of one test.
struct TempDataDir {
    std::string path;
    TempDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tav-net-XXXXXX").string();
        path = ::mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names in a directory, sorted (to catch left-over temporary files).
inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Collects what a listener receives.
struct Recorder {
    std::vector<Completion> events;
    Listener listener() {
        return [this](const Completion& c) { events.push_back(c); };
    }
    std::size_t ended() const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [](const Completion& c) { return c.phase == "ended"; }));
    }
    const Completion& last() const { return events.back(); }
};

} // namespace tav::net::testing
