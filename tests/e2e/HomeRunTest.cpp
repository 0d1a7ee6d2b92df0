// tavrin-news headless against the sample backend with a stored account and a
// location fix, on a phone and a tablet: Home shows the launch summary's
// stories, and a tapped tab (Hot News on the phone, Local News on the
// tablet) shows its own live stories.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace sfs = std::filesystem;
using Json = nlohmann::json;
using namespace tavrin::e2e;

// The titles of the stories a reply file holds (Home: through its sections).
std::vector<std::string> titles(const Json& reply) {
    std::vector<std::string> out;
    for (const auto& item : reply) {
        if (item.is_array())
            for (const auto& c : item) out.push_back(c.value("title", ""));
        else if (item.is_object())
            out.push_back(item.value("title", ""));
    }
    return out;
}

// A headline may be wrapped over several text lines: look for it in the
// drawn texts joined by blanks.
bool shows(const std::vector<std::string>& drawn, const std::string& title) {
    std::string all;
    for (const auto& t : drawn) all += t + " ";
    return all.find(title) != std::string::npos;
}

struct HomeRunCase {
    const char* device;
    double tabX, tabY;          // a tap on the tab's label
    const char* tabFile;        // where that tab's reply is stored
};

class HomeRun : public ::testing::TestWithParam<HomeRunCase> {
protected:
    void SetUp() override {
        if (std::string(SAMPLE_BACKEND_BIN).empty() || !sfs::exists(SAMPLE_BACKEND_BIN))
            GTEST_SKIP() << "sample backend not built";
        dir = sfs::temp_directory_path() / ("tavrin-home-e2e-" + std::to_string(::getpid()) + "-" +
                                            GetParam().device);
        sfs::remove_all(dir);
        sfs::create_directories(dir / "data" / "documents");
        std::string error;
        ASSERT_TRUE(backend.start(error, (dir / "backend.jsonl").string())) << error;
    }
    void TearDown() override {
        if (!HasFailure()) sfs::remove_all(dir);
    }
    void storePref(const std::string& key, const std::string& value) {
        std::ofstream(dir / "data" / "documents" / (key + ".pref")) << value << "\n";
    }
    std::string p(const std::string& name) const { return (dir / name).string(); }
    Json json(const sfs::path& path) const { return Json::parse(slurp(path), nullptr, false); }

    BackendProcess backend;
    sfs::path dir;
};

TEST_P(HomeRun, HomeAndASwitchedToTabShowLiveStories) {
    const auto& c = GetParam();
    storePref("user_name", "0123456789abcdef0123456789abcdef");
    storePref("user_logged_in", "user logged in");
    storePref("embark_process_complete", "complete");
    storePref("device_location_permitted", "enabled");
    std::ofstream(dir / "script.txt") << "wait 1500\nlocation 45.5 -73.57\nwait 4000\ndump " << p("home.json")
                                      << "\nscreenshot " << p("home.png") << "\ntap " << c.tabX << " " << c.tabY
                                      << "\nwait 1000\ndump " << p("tab.json") << "\nscreenshot " << p("tab.png")
                                      << "\nquit\n";
    auto r = shell(std::string("env LSAN_OPTIONS=suppressions=") + TAVRIN_SOURCE_DIR +
                   "/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1 TAVRIN_GEOCODE_HOST=" + backend.root() + " " +
                   TAVRIN_NEWS_BIN + " --resources " + TAVRIN_SOURCE_DIR +
                   "/resources --headless --virtual-time --device " + c.device + " --backend " + backend.root() +
                   " --data-dir " + (dir / "data").string() + " --script " + (dir / "script.txt").string());
    ASSERT_EQ(r.status, 0) << r.output;

    Json home = json(dir / "home.json");
    ASSERT_EQ(home.value("screen", ""), "scene1");
    std::vector<std::string> drawn;
    drawnTexts(home["root"], drawn);
    auto summary = titles(json(dir / "data" / "documents" / "user-summary.json"));
    ASSERT_FALSE(summary.empty());
    EXPECT_TRUE(shows(drawn, summary.front())) << summary.front();

    std::vector<std::string> tabDrawn;
    drawnTexts(json(dir / "tab.json")["root"], tabDrawn);
    auto tab = titles(json(dir / "data" / "documents" / c.tabFile));
    ASSERT_FALSE(tab.empty()) << c.tabFile;
    EXPECT_TRUE(shows(tabDrawn, tab.front())) << tab.front();
}

INSTANTIATE_TEST_SUITE_P(Devices, HomeRun,
                         ::testing::Values(HomeRunCase{"iphone6", 160, 120, "toppopularnews.json"},
                                           HomeRunCase{"android-tablet", 560, 110, "localnews.json"}),
                         [](const auto& info) {
                             std::string n = info.param.device;
                             for (auto& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

} // namespace
