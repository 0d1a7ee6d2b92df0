// tavrin-news headless on an iPhone 5 against the sample backend with a
// stored account: the real taps open and close the home screen's pop-up
// menus (a card's three-dot icon, the layout icon in the app bar, the arrow
// beside the Home title), a layout and the reading time are changed, and
// pictures of the open menus and the new layout are kept.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef TAVRIN_TEST_OUTPUT_DIR
#define TAVRIN_TEST_OUTPUT_DIR "test-output"
#endif

namespace {

namespace sfs = std::filesystem;
using Json = nlohmann::json;
using namespace tavrin::e2e;

class HomeMenusRun : public HeadlessAppRun {
protected:
    HomeMenusRun() : HeadlessAppRun("tavrin-home-menus-e2e") {}

    std::vector<std::string> drawn(const std::string& dump) const {
        std::vector<std::string> out;
        drawnTexts(Json::parse(slurp(dir / dump), nullptr, false)["root"], out);
        return out;
    }
    static bool has(const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(HomeMenusRun, RealTapsOpenAndCloseEachMenuAndChangeLayoutAndReadingTime) {
    sfs::create_directories(dir / "data" / "documents");
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"user_name", "0123456789abcdef0123456789abcdef"},
                                     {"user_logged_in", "user logged in"},
                                     {"embark_process_complete", "complete"}})
        std::ofstream(dir / "data" / "documents" / (std::string(key) + ".pref")) << value << "\n";
    const std::string out = TAVRIN_TEST_OUTPUT_DIR;
    sfs::create_directories(out);
    auto d = [&](const char* name) { return (dir / name).string(); };
    auto png = [&](const char* name) { return out + "/e2e-home-menu-" + name + ".png"; };
    // iPhone 5 points: the first card's three-dot icon, the layout icon and
    // the arrow beside "Home"; menus open 20 below the status bar (y 40),
    // rows 43 high after a margin of 6.
    std::string script = "wait 5000\n"
                         "tap 303 502\nwait 800\nscreenshot " + png("item") + "\ndump " + d("item.json") +
                         "\ntap 10 550\nwait 400\ndump " + d("item-closed.json") +
                         "\ntap 248 48\nwait 800\nscreenshot " + png("layout") + "\ndump " + d("layout.json") +
                         // "Compact layout", the second row of the menu at x 83.
                         "\ntap 123 109\nwait 900\nscreenshot " + png("compact-layout") + "\ndump " +
                         d("compact.json") +
                         "\ntap 127 46\nwait 800\nscreenshot " + png("reading-time") + "\ndump " + d("reading.json") +
                         // "3 Minute Read Time", the third row of the menu at x 20.
                         "\ntap 60 152\nwait 900\ndump " + d("done.json") + "\nquit\n";
    auto r = runApp("data", script);
    ASSERT_EQ(r.status, 0) << r.output;

    auto item = drawn("item.json");
    for (const char* row : {"Bookmark", "Related topics", "Share", "Report a problem"}) EXPECT_TRUE(has(item, row)) << row;
    EXPECT_FALSE(has(drawn("item-closed.json"), "Bookmark")) << "a tap beside the rows closes it";

    auto layout = drawn("layout.json");
    for (const char* row : {"Normal layout", "Compact layout", "Big photo layout", "Card layout", "Headlines only"})
        EXPECT_TRUE(has(layout, row)) << row;
    auto compact = drawn("compact.json");
    EXPECT_FALSE(has(compact, "Compact layout"));
    EXPECT_TRUE(has(compact, "Changed Home screen layout"));
    EXPECT_EQ(pref("data", "news_view_template_1"), "smart compact\n");

    auto reading = drawn("reading.json");
    for (const char* row : {"1 Minute Read Time", "2 Minute Read Time", "3 Minute Read Time"})
        EXPECT_TRUE(has(reading, row)) << row;
    EXPECT_FALSE(has(drawn("done.json"), "1 Minute Read Time"));
    EXPECT_EQ(pref("data", "summary_minute_pref"), "3\n");
}

} // namespace
