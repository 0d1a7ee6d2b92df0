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
    // The stored account the runs sign in with.
    void storeAccount() {
        sfs::create_directories(dir / "data" / "documents");
        for (const auto& [key, value] : {std::pair<const char*, const char*>{"user_name", kUser},
                                         {"user_logged_in", "user logged in"},
                                         {"embark_process_complete", "complete"}})
            std::ofstream(dir / "data" / "documents" / (std::string(key) + ".pref")) << value << "\n";
    }
    static constexpr const char* kUser = "0123456789abcdef0123456789abcdef";
};

TEST_F(HomeMenusRun, RealTapsOpenAndCloseEachMenuAndChangeLayoutAndReadingTime) {
    storeAccount();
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

// Where a person taps on each device: the tab icons (y and the x of tabs
// 2, 3 and 5), the arrow beside each tab's title (just after the title's
// last letter, which the title's width decides) and the menus' rows, 43
// high from 6 below the menu's top (20 below the status bar).
struct FilterRunCase {
    const char* device;
    double tabY, tabX2, tabX3, tabX5;
    double arrowY, arrow2, arrow3, arrow5;
    double row1, row3;
};

class HomeFilterMenusRun : public HomeMenusRun, public ::testing::WithParamInterface<FilterRunCase> {};

TEST_P(HomeFilterMenusRun, TabIconTapsThenEachTabsFilterMenuOpensAndCloses) {
    const auto& c = GetParam();
    storeAccount();
    // The account follows three topics (the backend keeps them in its
    // profile) and has read three stories, so Recommended has some.
    const std::string me = std::string("mobileid=") + kUser;
    ASSERT_TRUE(callBackend("/subjects/add", me + "&subject=world%20news%7Cscience%7Cspace%20exploration%20and%20astronomy"));
    std::string trending;
    ASSERT_TRUE(callBackend("/trending?json=1&stop=3", "", &trending));
    for (const auto& story : Json::parse(trending, nullptr, false))
        ASSERT_TRUE(callBackend("/timeline/add", me + "&action=read&clusterid=" + story.value("id", "")));
    const std::string out = TAVRIN_TEST_OUTPUT_DIR;
    sfs::create_directories(out);
    const std::string device = c.device;
    auto d = [&](const char* name) { return (dir / name).string(); };
    auto png = [&](const char* name) { return out + "/e2e-home-menu-" + name + "-" + device + ".png"; };
    auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    const std::string script =
        "wait 5000\n"
        // Recommended: "Lower Relevance" is chosen.
        "tap " + at(c.tabX2, c.tabY) + "\nwait 1000\ntap " + at(c.arrow2, c.arrowY) + "\nwait 800\nscreenshot " +
        png("relevance") + "\ndump " + d("relevance.json") + "\ntap " + at(std::max(20.0, c.arrow2 - 165) + 40, c.row3) +
        "\nwait 900\ndump " + d("relevance-chosen.json") +
        // Hot News: closed by a tap beside it.
        "\ntap " + at(c.tabX3, c.tabY) + "\nwait 1000\ntap " + at(c.arrow3, c.arrowY) + "\nwait 800\nscreenshot " +
        png("hot-news") + "\ndump " + d("hot-news.json") + "\ntap 10 550\nwait 400\ndump " + d("hot-news-closed.json") +
        // Topics: "Science" is chosen.
        "\ntap " + at(c.tabX5, c.tabY) + "\nwait 1500\ntap " + at(c.arrow5, c.arrowY) + "\nwait 800\nscreenshot " +
        png("topics") + "\ndump " + d("topics.json") + "\ntap " + at(std::max(20.0, c.arrow5 - 165) + 40, (c.row1 + c.row3) / 2) +
        "\nwait 900\nscreenshot " + png("topic-chosen") + "\ndump " + d("topic-chosen.json") + "\nquit\n";
    auto r = runApp("data", script, device);
    ASSERT_EQ(r.status, 0) << r.output;

    auto relevance = drawn("relevance.json");
    for (const char* row : {"Higher Relevance", "Normal Relevance", "Lower Relevance"})
        EXPECT_TRUE(has(relevance, row)) << row;
    auto relevanceChosen = drawn("relevance-chosen.json");
    EXPECT_FALSE(has(relevanceChosen, "Higher Relevance"));
    EXPECT_TRUE(has(relevanceChosen, "Changed relevance threshold to 1 of 10"));
    EXPECT_EQ(pref("data", "pull_down_relevance_pref"), "Lower Relevance\n");
    EXPECT_EQ(pref("data", "magic_slider_setting"), "1\n");

    auto hotNews = drawn("hot-news.json");
    for (const char* row : {"Top + Trending News", "Top News Only", "Trending News Only"})
        EXPECT_TRUE(has(hotNews, row)) << row;
    EXPECT_FALSE(has(drawn("hot-news-closed.json"), "Top News Only"));
    EXPECT_EQ(pref("data", "pull_down_hot_news_pref"), "Top + Trending News\n") << "nothing was chosen";

    // The drawer keeps the followed topics sorted; a long one is cut.
    auto topics = drawn("topics.json");
    for (const char* row : {"All Topics", "Science", "Space Exploratio...", "World News"})
        EXPECT_TRUE(has(topics, row)) << row;
    auto chosen = drawn("topic-chosen.json");
    EXPECT_FALSE(has(chosen, "Space Exploratio..."));
    EXPECT_TRUE(has(chosen, "Science")) << "the tab's title";
    bool asked = false;
    for (const auto& q : requests("/topic")) asked = asked || q["query"].value("topic", "") == "science";
    EXPECT_TRUE(asked) << "the Topics tab asks for the chosen topic";
}

INSTANTIATE_TEST_SUITE_P(Devices, HomeFilterMenusRun,
                         ::testing::Values(FilterRunCase{"iphone5", 101, 96, 160, 288, 47, 206, 159, 158, 67, 153},
                                           FilterRunCase{"android-tablet", 104, 240, 400, 720, 48, 212, 163, 163, 67,
                                                         153}),
                         [](const auto& info) {
                             std::string name = info.param.device;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
