#include "CoreFixture.h"

#include "core/FileUtil.h"
#include "core/Preferences.h"

#include <filesystem>

using namespace tavrin;
using tavrin::test::CoreFixture;

using Prefs = CoreFixture;

TEST_F(Prefs, SaveWritesValueAndLineFeedAndReadsFirstLine) {
    EXPECT_TRUE(savePreference("journo_mode", "active").value_or(false));
    EXPECT_EQ(readDoc("journo_mode.pref"), "active\n");
    EXPECT_EQ(getPreference("journo_mode"), "active");
    savePreference("n", 5.0);
    EXPECT_EQ(getPreference("n"), "5");
    savePreference("f", 2.5);
    EXPECT_EQ(getPreference("f"), "2.5");
    savePreference("two", "first\nsecond");
    EXPECT_EQ(getPreference("two"), "first");
    savePreference("empty", "");
    EXPECT_EQ(getPreference("empty"), "");
}

TEST_F(Prefs, BadSavesWriteNothingAndKeepEarlierValue) {
    savePreference("k", "old");
    EXPECT_FALSE(savePreference("k", static_cast<const char*>(nullptr)));
    EXPECT_FALSE(savePreference("", "x"));
    EXPECT_FALSE(savePreference("../escape", "x"));  // a key never leaves the documents directory
    EXPECT_EQ(getPreference("k"), "old");
    writeFile(Dir::Documents, "blank.pref", "");
    EXPECT_FALSE(getPreference("blank"));
    EXPECT_FALSE(getPreference("missing"));
}

TEST_F(Prefs, JsonReadFileAgesOnTheAppClock) {
    files::writeAtomic(Dir::Caches, "feed.json", "[1]");
    loop.advance(599'000);
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches, 10));
    loop.advance(1'000);
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 10));
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches));           // no age limit
    EXPECT_TRUE(std::filesystem::exists(*fs->path(Dir::Caches, "feed.json")));  // left in place
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 0));

    // Stamped in the future: a little is clock skew, far is a fault.
    files::setModificationTime(Dir::Caches, "feed.json", clock.wallSeconds() + 30);
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches, 10));
    files::setModificationTime(Dir::Caches, "feed.json", clock.wallSeconds() + 3600);
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 10));
}

TEST_F(Prefs, CachedReplyNeedsHundredBytesAndValidJson) {
    std::string ok = "[\"" + std::string(96, 'x') + "\"]";  // 100 bytes
    files::writeAtomic(Dir::Caches, "a.json", ok);
    files::writeAtomic(Dir::Caches, "b.json", ok.substr(1));  // 99 bytes
    files::writeAtomic(Dir::Caches, "c.json", "{" + std::string(120, ' '));
    EXPECT_TRUE(readJsonFileOrDownload(std::string("a.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::string("b.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::string("c.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::nullopt));
}

TEST_F(Prefs, FirstStartWritesDefaultsAndSecondStartCounts) {
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_TRUE(G.GUEST_INITIAL_STARTUP);
    EXPECT_EQ(G.USER_LOGGED_IN, "guest");
    EXPECT_EQ(readDoc("boot_counter.pref"), "1\n");
    EXPECT_EQ(readDoc("crash_counter.pref"), "0\n");
    EXPECT_EQ(readDoc("magic_slider_setting.pref"), "5\n");
    EXPECT_EQ(readDoc("news_view_template_3.pref"), "smart\n");
    EXPECT_EQ(readDoc("user_logged_in.pref"), "guest\n");
    double id = std::stod(*getPreference("random_analytics_id"));
    EXPECT_GE(id, 100000001);
    EXPECT_LE(id, 1100000000);
    // Keys without a default stay absent.
    EXPECT_FALSE(std::filesystem::exists(docPath("fb_first_name.pref")));
    EXPECT_FALSE(std::filesystem::exists(docPath("user_name.pref")));

    savePreference("crash_counter", "3");
    resetGlobals();
    setGlobalConstants();
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_FALSE(G.GUEST_INITIAL_STARTUP);
    EXPECT_EQ(G.BOOT_COUNTER, "2");
    EXPECT_EQ(G.CRASH_COUNTER, "3");
    EXPECT_EQ(G.RANDOM_ANALYTICS_ID, *getPreference("random_analytics_id"));
}

TEST_F(Prefs, SliderAndCounterRules) {
    struct Case {
        const char* stored;
        double loaded;
    } cases[] = {{"0", 5}, {"11", 5}, {"-3", 5}, {"abc", 5}, {"nan", 5}, {"2.5", 2.5}, {"10", 10}, {"1", 1}};
    for (auto& c : cases) {
        savePreference("magic_slider_setting", c.stored);
        setDefaultVariablesWhenSwitchingUsers("boot");
        EXPECT_EQ(G.MAGIC_SLIDER_SETTING, c.loaded) << c.stored;
    }
    savePreference("boot_counter", "7");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(getPreference("boot_counter"), "8");
    savePreference("boot_counter", "7x");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(getPreference("boot_counter"), "1");
    savePreference("num_articles_read", "junk");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(G.NUM_ARTICLES_READ, 0);
    EXPECT_EQ(getPreference("num_articles_read"), "0");
}

TEST_F(Prefs, SwitchKeepsLoginStateInMemoryAndThemeFollowsPreference) {
    G.USER_NAME = "u";
    G.USER_LOGGED_IN = "user logged in";
    setDefaultVariablesWhenSwitchingUsers();
    EXPECT_EQ(G.USER_NAME, "");
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
    EXPECT_FALSE(getPreference("user_logged_in"));

    savePreference("dark_theme_enabled", "enabled");
    setDefaultVariablesWhenSwitchingUsers("boot");
    loadThemeColors();
    EXPECT_EQ(G.PRIMARY_COLOR, (RGB{2 / 255.0, 136 / 255.0, 209 / 255.0}));
}

TEST_F(Prefs, DebugOutputLevels) {
    EXPECT_FALSE(tavrin::printf(std::nullopt, std::string("x")));
    EXPECT_TRUE(tavrin::printf(std::string("info"), std::string("x")));
    G.DEBUG_PRINT_OUTPUT_MODE = true;
    testing::internal::CaptureStderr();
    tavrin::printf(std::string("error"), std::string("e1"));
    tavrin::printf(std::string("warning"), std::string("w1"));
    tavrin::printf(std::string("info"), std::string("i1"));
    tavrin::printf(std::string("debug"), std::string("d1"));
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "error\te1\nwarning\tw1\n");
}
