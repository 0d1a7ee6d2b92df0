/*
 * Exercises the store of small settings files, the in-memory globals filled from it, and the
 * helpers for cached JSON, debug output and theme colours. A preference is one file named after
 * its key plus ".pref" in the documents directory. setDefaultVariablesWhenSwitchingUsers reads
 * those files into G, replaces values it cannot use, and in its "boot" mode also counts the start
 * and writes defaults that are absent. Constants come first, then preferences and device
 * detection, then colours, which depend on both. A restart is imitated by clearing the memory and
 * leaving the files alone.
 */
#include "CoreFixture.h"
#include "core/Accounts.h"

#include "core/AppState.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"
#include "core/Records.h"

#include <filesystem>

using namespace tavrin;
using tavrin::test::CoreFixture;

using Prefs = CoreFixture;

// Numbers are stored in their shortest form, so 5.0 becomes "5". Reading stops at the first line
// feed: of "first\nsecond" only "first" comes back, although the save itself succeeds.
TEST_F(Prefs, SaveWritesValueAndLineFeedAndReadsFirstLine) {
    // The result is an optional bool. value_or(false) makes a refused save fail the check just as
    // an unsuccessful one does.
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

// The results are optionals, so EXPECT_FALSE holds when they are empty, meaning that the save was
// refused before any write; a false held inside would not satisfy it.
TEST_F(Prefs, BadSavesWriteNothingAndKeepEarlierValue) {
    savePreference("k", "old");
    // The cast gives the null pointer the type of a text value, so that the call picks the text
    // form of savePreference.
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
    // The limit is in minutes and excludes its own value: 599 s is still under 10 minutes and is
    // read, while 600 s is exactly 10 and is refused.
    loop.advance(599'000);
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches, 10));
    loop.advance(1'000);
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 10));
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches));           // no age limit
    EXPECT_TRUE(std::filesystem::exists(*fs->path(Dir::Caches, "feed.json")));  // left in place
    // Zero is a real limit that this ten-minute-old file exceeds. It must not be taken for "no
    // limit", which is what leaving the argument out means.
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 0));

    // Stamped in the future: a little is clock skew, far is a fault.
    files::setModificationTime(Dir::Caches, "feed.json", clock.wallSeconds() + 30);
    EXPECT_TRUE(jsonReadFile("feed.json", Dir::Caches, 10));
    files::setModificationTime(Dir::Caches, "feed.json", clock.wallSeconds() + 3600);
    EXPECT_FALSE(jsonReadFile("feed.json", Dir::Caches, 10));
}

TEST_F(Prefs, CachedReplyNeedsHundredBytesAndValidJson) {
    // Two bytes open the text, 96 fill it and two close it, which puts it exactly on the minimum
    // of 100.
    std::string ok = "[\"" + std::string(96, 'x') + "\"]";  // 100 bytes
    files::writeAtomic(Dir::Caches, "a.json", ok);
    files::writeAtomic(Dir::Caches, "b.json", ok.substr(1));  // 99 bytes
    // Long enough at 121 bytes, but the object is never closed, so the parser has to turn it down.
    files::writeAtomic(Dir::Caches, "c.json", "{" + std::string(120, ' '));
    EXPECT_TRUE(readJsonFileOrDownload(std::string("a.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::string("b.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::string("c.json")));
    EXPECT_FALSE(readJsonFileOrDownload(std::nullopt));
    // Nesting no reply needs is refused, as on download.
    files::writeAtomic(Dir::Caches, "d.json", std::string(kMaxReplyDepth + 1, '[') + std::string(kMaxReplyDepth + 1, ']'));
    EXPECT_FALSE(readJsonFileOrDownload(std::string("d.json")));
}

// Covers two starts over the same files. The first finds nothing stored and writes the defaults;
// the second must keep what it finds and raise only the boot counter.
TEST_F(Prefs, FirstStartWritesDefaultsAndSecondStartCounts) {
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_TRUE(G.GUEST_INITIAL_STARTUP);
    EXPECT_EQ(G.USER_LOGGED_IN, "guest");
    EXPECT_EQ(readDoc("boot_counter.pref"), "1\n");
    EXPECT_EQ(readDoc("crash_counter.pref"), "0\n");
    EXPECT_EQ(readDoc("magic_slider_setting.pref"), "5\n");
    EXPECT_EQ(readDoc("news_view_template_3.pref"), "smart\n");
    EXPECT_EQ(readDoc("user_logged_in.pref"), "guest\n");
    // The id is drawn at random, so only its range can be checked here; the second start then has
    // to find the same id again.
    double id = std::stod(*getPreference("random_analytics_id"));
    EXPECT_GE(id, 100000001);
    EXPECT_LE(id, 1100000000);
    // Keys without a default stay absent.
    EXPECT_FALSE(std::filesystem::exists(docPath("fb_first_name.pref")));
    EXPECT_FALSE(std::filesystem::exists(docPath("user_name.pref")));

    // Stands for crashes counted between the two starts, which the next start must carry over
    // unchanged.
    savePreference("crash_counter", "3");
    // Clears everything held in memory while the files stay, as a restart of the process would.
    // The constants have to be set again before the preferences are loaded over them.
    resetAppState();
    setGlobalConstants();
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_FALSE(G.GUEST_INITIAL_STARTUP);
    EXPECT_EQ(G.BOOT_COUNTER, "2");
    EXPECT_EQ(G.CRASH_COUNTER, "3");
    EXPECT_EQ(G.RANDOM_ANALYTICS_ID, *getPreference("random_analytics_id"));
}

// The slider takes numbers from 1 to 10, fractions included. A value outside is not moved to the
// nearer end but replaced by the default: "11" gives 5, not 10. NaN deserves its row because it
// compares false with both bounds, so a check for "too small or too large" would let it through.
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
    // A usable count goes up by one with each start, from 7 to 8. With "7x" the whole text is
    // rejected, not just its tail, and counting begins again at 1.
    savePreference("boot_counter", "7");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(getPreference("boot_counter"), "8");
    savePreference("boot_counter", "7x");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(getPreference("boot_counter"), "1");
    savePreference("num_articles_read", "junk");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(G.NUM_ARTICLES_READ, 0);
    // The repaired value is written back too, so the file and G agree afterwards.
    EXPECT_EQ(getPreference("num_articles_read"), "0");
}

// The defaults must arrive in both places, in G for this run and in the files for the next start.
TEST_F(Prefs, EmptyLoginStateCountsAsAbsent) {
    savePreference("user_logged_in", "");
    savePreference("embark_process_complete", "");
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(G.USER_LOGGED_IN, "guest");
    EXPECT_EQ(getPreference("user_logged_in"), "guest");
    EXPECT_EQ(G.EMBARK_PROCESS_COMPLETE, "not complete");
    EXPECT_EQ(getPreference("embark_process_complete"), "not complete");
}

// Without the "boot" argument the call handles a change of user during a run: it clears the name,
// but the login state belongs to the caller and is neither reset in memory nor written to the
// store.
TEST_F(Prefs, SwitchKeepsLoginStateInMemoryAndThemeFollowsPreference) {
    G.USER_NAME = "u";
    G.USER_LOGGED_IN = "user logged in";
    setDefaultVariablesWhenSwitchingUsers();
    EXPECT_EQ(G.USER_NAME, "");
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
    EXPECT_FALSE(getPreference("user_logged_in"));

    savePreference("dark_theme_enabled", "enabled");
    setDefaultVariablesWhenSwitchingUsers("boot");
    // Has to follow the load, because the colours are chosen by the theme setting that the load
    // has just put into G.
    loadThemeColors();
    EXPECT_EQ(G.PRIMARY_COLOR, (RGB{2 / 255.0, 136 / 255.0, 209 / 255.0}));
}

TEST_F(Prefs, DebugOutputLevels) {
    // The result says whether the call was well formed, not whether anything was printed: both
    // arguments must be present, and the calls further down return true even when their line is
    // held back.
    EXPECT_FALSE(tavrin::printf(std::nullopt, std::string("x")));
    EXPECT_FALSE(tavrin::printf(std::string("info"), std::nullopt));
    // Each setting lets through its own level and the graver ones, so "warning" prints errors and
    // warnings but no info. A setting that is not a known level, such as "verbose", lets no level
    // through, and a message of the unknown level "other" is dropped under every setting.
    struct Case {
        bool on;
        const char* setting;
        const char* printed;
    } cases[] = {
        {false, "debug", ""},
        {true, "error", "error\te\n"},
        {true, "warning", "error\te\nwarning\tw\n"},
        {true, "info", "error\te\nwarning\tw\ninfo\ti\n"},
        {true, "debug", "error\te\nwarning\tw\ninfo\ti\ndebug\td\n"},
        {true, "verbose", ""},
    };
    for (auto& c : cases) {
        G.DEBUG_PRINT_OUTPUT_MODE = c.on;
        G.DEBUG_SETTING = c.setting;
        // Capturing starts and ends within each row, since GoogleTest allows one capture of stderr
        // at a time and the text must belong to this row alone.
        testing::internal::CaptureStderr();
        for (auto [level, text] : {std::pair{"error", "e"}, {"warning", "w"}, {"info", "i"}, {"debug", "d"},
                                   {"other", "o"}})
            EXPECT_TRUE(tavrin::printf(std::string(level), std::string(text)));
        // The plain form looks at the on/off switch only and not at the setting, so it still
        // appears under "verbose".
        debugPrint("plain");
        std::string expected = std::string(c.printed) + (c.on ? "plain\n" : "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.setting;
    }
}

#include "core/TextHelpers.h"

#include <map>
#include <set>

namespace {
// Every key a first start stores, with its default, on any platform.
const std::map<std::string, std::string> kCommonDefaults = {
    {"embark_scene13_shown", "not shown"},
    {"show_summary_overlay", "enable overlay"},
    {"pull_down_relevance_pref", "Normal Relevance"},
    {"pull_down_hot_news_pref", "Top + Trending News"},
    {"num_articles_read", "0"},
    {"device_location_requested", "not requested"},
    {"user_logged_in", "guest"},
    {"embark_process_complete", "not complete"},
    {"news_view_last_topic", "All Topics"},
    {"cache_directory_size", "0"},
    {"user_profile_subject_count", "0"},
    {"use_larger_fonts", "normal"},
    {"magic_slider_setting", "5"},
    {"news_view_template_1", "smart"},
    {"news_view_template_2", "smart"},
    {"news_view_template_3", "smart"},
    {"news_view_template_4", "smart"},
    {"news_view_template_5", "smart"},
    {"tab1_displayed", "not displayed"},
    {"tab2_displayed", "not displayed"},
    {"tab3_displayed", "not displayed"},
    {"tab4_displayed", "not displayed"},
    {"tab5_displayed", "not displayed"},
    {"summary_minute_pref", "1"},
    {"no_prepend_app_name", "allow prepend"},
    {"refresh_on_resume", "refresh"},
    {"topic_shake_enabled", "shake disabled"},
    {"allow_bookmark_export", "disable export"},
    {"glow_effect_enabled", "enabled"},
    {"sound_effects_enabled", "enabled"},
    {"facebook_logged_in", "not logged in"},
    {"facebook_logged_in_origin", "not logged in"},
    {"facebook_user_id", "none"},
    {"fb_full_name", "none"},
    {"fb_email", "none"},
    {"fb_sync_time", "none"},
    {"hot_news_enabled", "enabled"},
    {"boot_counter", "1"},
    {"crash_counter", "0"},
    {"dislike_action_happened", "no"},
    {"recommended_menu_action_happened", "no"},
    {"topic_filter_action_happened", "no"},
    {"time_print_mode_enabled", "disabled"},
    {"journo_mode", "inactive"},
    {"scene1_left_right_swiped", "no"},
    {"scene1_layout_mode_changed", "no"},
    {"scene1_search_icon_tapped", "no"},
    {"scene1_left_menu_shown", "no"},
    {"ask_to_rate_on_boot", "no"},
    {"ask_to_rate_url", "none"},
    {"ask_to_rate_already", "no"},
    {"early_release_candidate", "no"},
    {"battery_saver_enabled", "disabled"},
    {"readability_enabled", "disabled"},
    {"dark_theme_enabled", "disabled"},
    {"force_text_only", "graphics enabled"},
};
} // namespace

// The start-up steps that touch the store, in their start-up order.
static void bootSequence() {
    // Colours come last because they use the theme setting loaded in the first step and the
    // platform found by detection; run earlier, they would be picked from stale values.
    setDefaultVariablesWhenSwitchingUsers("boot");
    createScreenStacks();
    detectDevice();
    setDefaultVariablesOnBoot();
    loadThemeColors();
}

// The files are compared as a complete set, so this fails for a key that is absent as well as for
// one that should not be there. A new preference with a default therefore needs a row in the
// common table or in a platform's extras, and one stored without a default must not show up after
// a first start.
TEST_F(Prefs, FreshStartWritesExactlyTheDefaultedKeys) {
    // The extras hold the keys whose presence or value depends on the platform. "safari_view_ios"
    // is in all three rows, but is "enabled" only where the device offers the reader sheet.
    struct Platform {
        const char* name;
        bool readerSheet;
        std::map<std::string, std::string> extra;
    } platforms[] = {
        {"Android", false, {{"open_links_in_browser", "browser"}, {"safari_view_ios", "disabled"}}},
        {"iPhone OS",
         true,
         {{"device_location_permitted", "pending"},
          {"ios_sharing_panel", "normal sharing panel"},
          {"safari_view_ios", "enabled"}}},
        {"Mac OS X", false, {{"safari_view_ios", "disabled"}}},
    };
    for (auto& p : platforms) {
        // Every platform has to begin as a first start; files left by the previous one would be
        // taken as the user's own settings and keep their values.
        for (auto& name : files::list(Dir::Documents)) files::remove(Dir::Documents, name);
        resetAppState();
        setGlobalConstants();
        device.platformName = p.name;
        device.capabilities.readerSheet = p.readerSheet;
        applyDevice();
        bootSequence();

        auto expected = kCommonDefaults;
        // Inserting into a map leaves existing keys as they are. An extra that repeats a common
        // key would be ignored, so keys that differ by platform must stay out of the common table.
        expected.insert(p.extra.begin(), p.extra.end());
        std::set<std::string> want;
        for (auto& [key, value] : expected) want.insert(key + ".pref");
        // Only the name is expected, not the content, because the id is random.
        want.insert("random_analytics_id.pref");
        auto listed = files::list(Dir::Documents);
        // Copying the listing into a set makes the order in which the directory returns its
        // entries irrelevant.
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), want) << p.name;
        for (auto& [key, value] : expected) EXPECT_EQ(readDoc(key + ".pref"), value + "\n") << p.name << " " << key;
        EXPECT_TRUE(G.GUEST_INITIAL_STARTUP);
        EXPECT_EQ(G.NEWS_VIEW_SELECTION, "Summary");
    }
}

// Loads stored values over a memory full of another user's data. Preferences have to arrive in G,
// and everything tied to a person, from profile and timeline to guest log and location, has to be
// emptied.
TEST_F(Prefs, InMemoryCopiesAndPerUserResetOnSwitch) {
    savePreference("journo_mode", "active");
    savePreference("fb_first_name", "Ada");
    savePreference("num_articles_read", "12");
    savePreference("random_analytics_id", "-1");
    savePreference("user_logged_in", "guest");
    // Set on purpose to the wrong value, so that the load must actively clear it.
    G.GUEST_INITIAL_STARTUP = true;
    G.USER_NAME = "u1";
    G.USER_PROFILE = nlohmann::json{{"subjects", 1}};
    G.TIMELINE_TABLE["x"] = 1;
    G.TIMELINE_LOCAL_TABLE.push_back(1);
    G.AVAILABLE_CUSTOM_SUBJECTS = {"a"};
    // A guest log read for upload: one line kept and queued.
    files::writeAtomic(tav::fs::Dir::Documents, G.GUEST_LOG_FILE_TIMELINE, "1,read,2\n");
    readGuestLogForUpload();
    // A log line is split at its commas and kept under its first field, "1,read,2" becoming the
    // key "1" with three texts. The same field is queued as the number 1. Both asserts make sure
    // there is something to clear before the reset is tested.
    ASSERT_EQ(guestLogLinesKept(), (nlohmann::json{{"1", {"1", "read", "2"}}}));
    ASSERT_EQ(queuedGuestLogLines(), std::vector<double>{1});
    // Any value other than -999 would do; it only has to differ from what the reset leaves behind.
    G.LAST_RECORDED_LATITUDE = G.LAST_RECORDED_TRUNCATED_LON = 12;
    G.LAST_RECORDED_FORMATTED_LOCATION = "Here";
    setDefaultVariablesWhenSwitchingUsers("boot");
    EXPECT_EQ(G.USER_NAME, "u1");  // the boot mode keeps it
    EXPECT_EQ(G.JOURNO_MODE, "active");
    EXPECT_EQ(G.FB_FIRST_NAME, "Ada");
    EXPECT_EQ(G.NUM_ARTICLES_READ, 12);
    EXPECT_EQ(G.BOOT_COUNTER, "1");  // held as the text stored
    EXPECT_NE(G.RANDOM_ANALYTICS_ID, "-1");  // "-1" draws a new id
    EXPECT_EQ(getPreference("random_analytics_id"), G.RANDOM_ANALYTICS_ID);
    EXPECT_TRUE(G.USER_PROFILE.is_null());
    // In this JSON library a null value counts as empty as well. The type checks make sure that
    // the table is an object and the local list an array, whereas the profile above really does
    // become null.
    EXPECT_TRUE(G.TIMELINE_TABLE.empty() && G.TIMELINE_TABLE.is_object());
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty() && G.TIMELINE_LOCAL_TABLE.is_array());
    EXPECT_TRUE(G.AVAILABLE_CUSTOM_SUBJECTS.empty());
    EXPECT_TRUE(guestLogLinesKept().empty());
    EXPECT_TRUE(queuedGuestLogLines().empty());
    // The reset value lies outside the range of any latitude or longitude, so it cannot be
    // mistaken for a place; zero could.
    EXPECT_EQ(G.LAST_RECORDED_LATITUDE, -999);
    EXPECT_EQ(G.LAST_RECORDED_TRUNCATED_LON, -999);
    EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "");
    EXPECT_FALSE(G.GUEST_INITIAL_STARTUP);  // not a first run: user_logged_in is stored
}

// With a rename, a reader or an interruption finds either the old file or the new one, not a
// half-written mixture. Both files have to be on the same file system for that, so a temporary
// file beside the target would be a trace to look for, and the loop at the end does so.
TEST_F(Prefs, WritesReplaceTheFileByRename) {
    savePreference("journo_mode", "inactive");
    // A second name for the old file: an in-place rewrite would change what
    // it holds, a replacement by rename leaves it as it was.
    std::filesystem::create_hard_link(docPath("journo_mode.pref"), docPath("old-copy"));
    savePreference("journo_mode", "active");
    EXPECT_EQ(readDoc("journo_mode.pref"), "active\n");
    // The second name still leads to the old data, because the rename gave "journo_mode.pref" a
    // different file and left the linked one alone.
    EXPECT_EQ(readDoc("old-copy"), "inactive\n");
    // No temporary file is left behind.
    for (auto& e : std::filesystem::directory_iterator(root / "documents"))
        EXPECT_TRUE(e.path().filename() == "journo_mode.pref" || e.path().filename() == "old-copy") << e.path();
}

// Counters must be plain decimal integers from the first character to the last. The rejected forms
// are ones that a lenient strtod would accept at least in part: a number with a tail, nan and inf,
// hexadecimal, fractions, exponents and a leading blank. A bad boot counter restarts at 1, as this
// start counts; a bad crash counter goes to 0.
TEST_F(Prefs, CountersAcceptOnlyWholeNumbers) {
    struct Case {
        const char* storedBoot;
        const char* bootAfter;
        const char* storedCrash;
        const char* crashAfter;
    } cases[] = {
        {"7", "8", "3", "3"},       {"7x", "1", "3x", "0"},     {"nan", "1", "inf", "0"},
        {"0x10", "1", "0x10", "0"}, {"2.5", "1", "2.5", "0"},   {"1e400", "1", "1e400", "0"},
        {"1e300", "1", "", "0"},    {" 7", "1", "-1", "-1"},
    };
    // The crash counter is only checked here and not raised, so "3" stays "3" and even "-1", a
    // proper whole number, is kept.
    for (auto& c : cases) {
        savePreference("boot_counter", c.storedBoot);
        savePreference("crash_counter", c.storedCrash);
        setDefaultVariablesWhenSwitchingUsers("boot");
        EXPECT_EQ(getPreference("boot_counter"), c.bootAfter) << c.storedBoot;
        EXPECT_EQ(G.BOOT_COUNTER, c.bootAfter) << c.storedBoot;
        EXPECT_EQ(getPreference("crash_counter"), c.crashAfter) << c.storedCrash;
    }
}

// Two independent choices are crossed: the primary colour follows the theme alone and the status
// bar the platform alone. That is why Android with the dark theme keeps its own status bar, and
// the iPhone with the light theme still has the dark one.
TEST_F(Prefs, ThemeColours) {
    // Colours are compared exactly, so the fractions are written as divisions by 255. The rounded
    // 0.008, 0.533, 0.82 used for DARK_OFFSET_COLOR look the same on screen but are not equal to
    // this dark.
    const RGB light{0.012, 0.663, 0.957}, dark{2 / 255.0, 136 / 255.0, 209 / 255.0};
    struct Case {
        const char* theme;
        const char* platform;
        RGB primary;
        RGB statusBar;
    } cases[] = {
        {"disabled", "Android", light, {35 / 255.0, 180 / 255.0, 1}},
        {"enabled", "Android", dark, {35 / 255.0, 180 / 255.0, 1}},
        {"disabled", "iPhone OS", light, dark},
        {"enabled", "Mac OS X", dark, dark},
    };
    for (auto& c : cases) {
        resetAppState();
        setGlobalConstants();
        // Stored before the boot steps, which read it. Files outlive resetAppState, so each row
        // overwrites the theme left by the one before.
        savePreference("dark_theme_enabled", c.theme);
        device.platformName = c.platform;
        applyDevice();
        bootSequence();
        EXPECT_EQ(G.PRIMARY_COLOR, c.primary) << c.theme << c.platform;
        EXPECT_EQ(G.STATUS_BAR, c.statusBar) << c.platform;
        EXPECT_EQ(G.ACCENT_COLOR, (RGB{1, 1, 1}));
        EXPECT_EQ(G.ACCENT_COLOR_SECOND, light);
        EXPECT_EQ(G.OFFSET_COLOR, (RGB{0.325, 0.427, 0.996}));
        EXPECT_EQ(G.DARK_OFFSET_COLOR, (RGB{0.008, 0.533, 0.82}));
        EXPECT_EQ(G.APP_BAR_HIGHLIGHT_COLOR, (RGB{0.004, 0.341, 0.608}));
        EXPECT_EQ(G.OVERLAY_BOX_COLOR, (RGB{0.459, 0.459, 0.459}));
        EXPECT_EQ(G.OVERLAY_BOX_SUMMARY, (RGB{207 / 255.0, 216 / 255.0, 220 / 255.0}));
        EXPECT_EQ(G.TAP_BOX_HIGHLIGHT_COLOR, (RGB{0.114, 0.914, 0.714}));
        EXPECT_EQ(G.TROPHY_BOX_COLOR, (RGB{0.702, 0.898, 0.988}));
        EXPECT_EQ(G.ALERT_COLOR, (RGB{0.957, 0.263, 0.211}));
    }
    // A theme change takes effect at the next call only.
    G.DARK_THEME_ENABLED = "disabled";
    // The last row ran with the dark theme, so its colour is still in place although the setting
    // has changed; the colours are computed once and not looked up on each use.
    EXPECT_EQ(G.PRIMARY_COLOR, dark);
    tavrinutils::setDefaultColors();
    EXPECT_EQ(G.PRIMARY_COLOR, light);
}

TEST_F(Prefs, FileExists) {
    files::writeAtomic(Dir::Caches, "a.json", "x");
    std::filesystem::create_directory(root / "caches" / "sub");
    EXPECT_TRUE(file_exists(std::string("a.json"), Dir::Caches));
    EXPECT_FALSE(file_exists(std::string("a.json"), Dir::Documents));
    // A directory does not count as a file, even though the path exists.
    EXPECT_FALSE(file_exists(std::string("sub"), Dir::Caches));
    // Taken literally, this path leads from the documents directory to the file created above. It
    // is refused for leaving its directory, not because nothing is there.
    EXPECT_FALSE(file_exists(std::string("../caches/a.json"), Dir::Documents));
    EXPECT_FALSE(file_exists(std::nullopt, Dir::Caches));
    EXPECT_FALSE(jsonReadFile("missing.json"));
}

// Pins every listed constant to its value, with the service addresses replaced by test hosts.
// Changing a constant on purpose means changing its row here as well.
TEST_F(Prefs, GlobalConstants) {
    // The trailing slash is deliberate: it has to be dropped, as the expected addresses below add
    // their own and would otherwise contain a double one.
    settings::setOverride(settings::kBackendRoot, "https://api.example.test/");
    settings::setOverride(settings::kFacebookGraph, "https://graph.example.test");
    settings::setOverride(settings::kGeocodeHost, "https://geo.example.test");
    settings::setOverride(settings::kGeoBlacklistExtra, "1 Test Road, Ottawa, ON, Canada");
    device.contentWidth = 320;
    applyDevice();
    // Values detection and measuring change later start over here.
    G.OVERLAY_POPUP_OUT_ANIMATION_SPEED = 60;
    G.HEADLINE_FONT_LEADING = -0.5;
    G.STATUS_BAR_OFFSET = 20;
    // Each of the three values set above differs from its row in the table: 60 against 275, -0.5
    // against -2.5 and 20 against 0. One that survived this call would therefore be caught.
    setGlobalConstants();

    // A pointer to member lets one loop check all the rows, and N makes the printed name from the
    // same word as the member, so the two cannot drift apart. Only members of type double fit in
    // this table. The size limit 78643200 is 75 x 1024 x 1024, a whole number that a double holds
    // exactly.
    struct Num {
        const char* name;
        double Globals::*member;
        double value;
    } nums[] = {
#define N(name, v) {#name, &Globals::name, v}
        N(APP_VERSION, 55), N(JSON_NUM_TO_REQUEST_RECOMMENDED, 100), N(JSON_NUM_TO_REQUEST_HOT_NEWS, 50),
        N(JSON_NUM_TO_REQUEST_TRENDING_ONLY, 70), N(JSON_NUM_TO_REQUEST_HOTTEST, 80),
        N(JSON_NUM_TO_REQUEST_TOPICS, 30), N(JSON_NUM_TO_REQUEST_TOPIC_SEARCH, 50),
        N(SEARCH_NUMBER_ITEMS_TO_REQUEST, 35), N(TIMELINE_TOTAL_ARTICLES_TO_LOAD, 100),
        N(KG_LOOKUP_NUMBER_OF_ITEMS, 13), N(JSON_CACHE_MINUTE_LIMIT, 10), N(SEARCH_CACHE_MINUTE_LIMIT, 7),
        N(JSON_KG_CACHE_MINUTE_LIMIT, 240), N(BACKEND_REQUEST_KG_SOURCE_MINUTE_LIMIT, 720),
        N(JSON_PROFILE_CACHE_MINUTE_LIMIT, 3), N(JSON_USER_PROFILE_MINUTE_LIMIT, 5),
        N(TIMELINE_CACHE_MINUTE_LIMIT, 3), N(GEO_CACHE_MINUTE_LIMIT, 18), N(GEO_LOCATION_MINUTE_LIMIT, 5),
        N(IMAGE_CACHE_DAYS_TO_KEEP, 7), N(IMAGE_CACHE_MAX_SIZE_BYTES, 78643200), N(JSON_REQUEST_TIMEOUT, 5),
        N(JSON_USER_PROFILE_TIMEOUT, 4), N(BACKEND_REQUEST_KG_TIMEOUT, 5), N(GEO_API_TIMEOUT, 4),
        N(IMAGE_CDN_REQUEST_TIMEOUT, 7), N(SCENE_SWITCH_SPEED, 325), N(SCROLL_SPEED, 180),
        N(SCENE_FADE_SPEED, 200), N(POP_UP_MENU_SCROLL_SPEED, 350), N(DELAY_TO_HIGHLIGHT_BOX_PRESS, 325),
        N(SWIPE_MENU_MOVE_SPEED, 200), N(OVERLAY_POPUP_OUT_ANIMATION_SPEED, 275), N(OVERLAY_ALERT_FADE_SPEED, 360),
        N(BUTTON_BLINK_TIME, 180), N(BUTTON_FADE_TIME, 190), N(BUTTON_WAIT_TIME, 420),
        N(BUTTON_WAIT_TIME_SHORT, 185), N(FAB_BLINK_TIME, 225), N(LARGE_BUTTON_ANIMATE_TIME, 350),
        N(NAV_BAR_OFFSET, 55), N(NAV_BAR_EXTENDED_OFFSET, 105), N(STATUS_BAR_OFFSET, 0),
        N(SWIPE_MENU_PERCENT, 0.84375), N(SWIPE_LEFT_RIGHT_TRIGGER, 80), N(SETTINGS_MENU_NUM_FIXED_ITEMS, 7),
        N(FLOATING_ACTION_BUTTON_X_OFFSET, 51), N(FLOATING_ACTION_BUTTON_Y_OFFSET, 46),
        N(HEADLINE_FONT_LEADING, -2.5), N(MAIN_TEXT_ALPHA, 0.87), N(MAIN_SUBTEXT_ALPHA, 0.54),
        N(MAIN_HINTTEXT_ALPHA, 0.26), N(MAGIC_SLIDER_DEFAULT, 5), N(MAGIC_SLIDER_MAX, 10),
        N(HTTP_CODE_USER_ACCOUNT_EXPIRED, 417),
#undef N
    };
    for (auto& n : nums) EXPECT_EQ(G.*n.member, n.value) << n.name;

    // Hides the fixture's directory of the same name for the rest of this test; here it is the
    // backend address without its slash.
    const std::string root = "https://api.example.test";
    // Same scheme for text members. Many addresses end in "=" or "?" so that a value or a query
    // can be appended directly; "%7C" in the related-items address is an already encoded "|" and
    // must not be encoded again. Device type and subtype are back at "unknown" although
    // applyDevice ran earlier, which is why detection has to come after the constants.
    struct Str {
        const char* name;
        std::string Globals::*member;
        std::string value;
    } strs[] = {
#define S(name, v) {#name, &Globals::name, v}
        S(APP_RELEASE_VERSION, "1.2"), S(APP_RELEASE_DATE, "October 28, 2015"),
        S(GOOGLE_ANALYTICS_APP_NAME, "Tavrin"), S(DEBUG_SETTING, "warning"), S(BACKEND_REQUEST_STRING, root),
        S(BACKEND_REQUEST_SUMMARY, root + "/summary/user?json=1&mobileid="),
        S(BACKEND_REQUEST_SUMMARY_GUEST, root + "/summary/topics?json=1&topnews=1&topics="),
        S(BACKEND_REQUEST_TOP_NEWS_STRING, root + "/trending?json=1&type=1"),
        S(BACKEND_REQUEST_POPULAR_NEWS_STRING, root + "/trending?json=1&type=2"),
        S(BACKEND_REQUEST_TOP_POPULAR_NEWS_STRING, root + "/trending?json=1"),
        S(BACKEND_REQUEST_TOPIC, root + "/topic?&json=1&topic="),
        S(BACKEND_REQUEST_MULTIPLE_TOPICS, root + "/topics?json=1&topics="),
        S(BACKEND_REQUEST_TIMELINE_ADD, root + "/timeline/add"),
        S(BACKEND_REQUEST_TIMELINE_REMOVE, root + "/timeline/remove"),
        S(BACKEND_REQUEST_TIMELINE_LIST, root + "/timeline"),
        S(BACKEND_REQUEST_KG_RELATED,
          root + "/egraph/subgraph?expand_on=destination%7Cdestination&num_hop=1&source="),
        S(BACKEND_REQUEST_KG_SOURCE_LOOKUP, root + "/egraph/lookup?relations=publish_about&sources="),
        S(BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP, root + "/egraph/lookup?relations=publish_about&destinations="),
        S(BACKEND_REQUEST_RECORD_METRIC, root + "/metric/record?"),
        S(BACKEND_REQUEST_SOCIAL_STORE, root + "/api/user/social/register?"),
        S(BACKEND_REQUEST_SOCIAL_LOAD, root + "/api/user/social/retrieve?"),
        S(BACKEND_CREATE_IMPLICIT_ACCOUNT, root + "/api/user/createdeviceaccount"),
        S(LOGGING_ERROR_POST, root + "/crash"), S(VERSION_REQUEST_LOOKUP, root + "/static/version.json"),
        S(FACEBOOK_IMAGE_REQUEST_1, "https://graph.example.test/"),
        S(FACEBOOK_IMAGE_REQUEST_2, "/picture?type=large"),
        S(GEO_API_QUERY, "https://geo.example.test/maps/api/geocode/json?latlng="),
        S(BACKEND_REQUEST_KG_SOURCE_LOOKUP_SUFFIX, "-kg-source.json"),
        S(BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP_SUFFIX, "-kg-newsorg.json"),
        S(GUEST_LOG_FILE_TIMELINE, "guest-actions.log"), S(SCENE_FORWARD_EFFECT, "fromBottom"),
        S(SCENE_BACK_EFFECT, "slideDown"), S(HEADLINE_FONT, "Roboto-Light"), S(MAIN_HEADLINE_FONT, "Roboto-Light"),
        S(HEADLINE_FONT_MEDIUM, "Roboto-Regular"), S(MAIN_HEADLINE_FONT_MEDIUM, "Roboto-Regular"),
        S(BODY_TEXT_FONT, "Roboto-Regular"), S(HEADLINE_FONT_MEDIUM_BOLD, "Roboto-Medium"),
        S(HEADLINE_FONT_BOLD, "Roboto-Bold"), S(HEADLINE_FONT_EXTRA_BOLD, "Roboto-Black"),
        S(HEADLINE_FONT_ULTRALIGHT, "Roboto-Thin"), S(MAIN_HEADLINE_FONT_ULTRALIGHT, "Roboto-Thin"),
        S(POP_UP_MENU_FONT, "Roboto-Thin"), S(NEWS_VIEW_DEFAULT, "smart"), S(DEVICE_TYPE, "unknown"),
        S(DEVICE_SUBTYPE, "unknown"),
#undef S
    };
    for (auto& s : strs) EXPECT_EQ(G.*s.member, s.value) << s.name;
    EXPECT_FALSE(G.DEBUG_PRINT_OUTPUT_MODE);
    EXPECT_FALSE(G.IS_RETINA_DEVICE);
    EXPECT_FALSE(G.GUEST_INITIAL_STARTUP);
    EXPECT_FALSE(G.MIN_APP_VERSION_SUGGESTED);
    EXPECT_FALSE(G.APP_SUSPENDED_TIME);
    EXPECT_FALSE(G.RESUME_FROM_SUSPEND);
    // Analytics ids come from the settings: "UA-", a property number, "-1".
    for (auto* id : {&G.GOOGLE_ANALYTICS_APP_ID, &G.GOOGLE_ANALYTICS_TESTING_ID}) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the id begins with the prefix.
        EXPECT_EQ(id->rfind("UA-", 0), 0u) << *id;
        EXPECT_EQ(id->substr(id->size() - 2), "-1") << *id;
    }

    const auto& caps = G.CAPITALIZE_THESE_STRINGS;
    // An assert and not an expectation, because front and back on an empty vector are undefined.
    ASSERT_EQ(caps.size(), 117u);
    EXPECT_EQ(caps.front(), "NSA");
    EXPECT_EQ(caps.back(), "Women's");
    // Both entries are meant to occur twice and are included in the 117; removing the repeats
    // would break the size and the comparison of the whole list.
    EXPECT_EQ(std::count(caps.begin(), caps.end(), "OECD"), 2);
    EXPECT_EQ(std::count(caps.begin(), caps.end(), "LGBT"), 2);
    // The whole list, in its order.
    EXPECT_EQ(caps, (std::vector<std::string>{
        "NSA", "NFL", "iOS", "iPad", "iPhone", "iPod", "iTunes", "NBC", "ABC", "CBS", "NBA", "CIA", "NASA", "BBC",
        "PBS", "CNN", "NPR", "FBI", "LG", "XL", "MTV", "AT&T", "HDMI", "MIT", "USB", "NHL", "LGBT", "HP", "AP", "OS",
        "IRS", "SEC", "CBC", "OECD", "ESPN", "HBO", "HTC", "US", "GOP", "BMW", "NCAA", "CDC", "CBO", "EEOC", "FCC",
        "FTC", "GAO", "IMF", "NATO", "OECD", "ROTC", "TVA", "USA", "VA", "USMC", "NYSE", "eBay", "UN", "UN Court",
        "IBM", "MLB", "DNA", "4G", "RPG", "AOL", "API", "FIFA", "ISP", "3G", "SMS", "SUVs", "SUV", "GPU", "AMD",
        "NASDAQ", "DirecTV", "PS3", "SSL", "CNET", "CNBC", "iOS SDK", "SDK", "FDA", "NASCAR", "3M", "MP3", "OLED",
        "IV", "III", "LTE", "Google's", "McLaren", "ISIS", "Smart TV", "Apple TV", "iCloud", "GM", "3D Printing",
        "JPMorgan", "URL", "AMC", "DoJ", "GCHQ", "OkCupid", "YouTube", "SpaceX", "LGBT", "iWatch", "BT", "EFF",
        "ACLU", "IoT", "AI", "MSNBC", "TSA", "ICANN", "Women's"}));
    EXPECT_EQ(G.DO_NOT_CAPITALIZE_THESE_STRINGS,
              (std::vector<std::string>{"of", "de", "the", "and", "to", "by", "in", "for"}));
    // Four entries come before the extra address from the settings, which is added at the end. The
    // assert protects the index 4 in the next check.
    ASSERT_EQ(G.GEO_BLACKLIST.size(), 5u);
    EXPECT_EQ(G.GEO_BLACKLIST[4], "1 Test Road, Ottawa, ON, Canada");
    ASSERT_EQ(G.GEO_WHITELIST_KNOWN_CITIES.size(), 20u);
    EXPECT_EQ(G.GEO_WHITELIST_KNOWN_CITIES[0], "San Francisco, CA");
    EXPECT_EQ(G.GEO_WHITELIST_KNOWN_CITIES[19], "Atlanta, GA");
}
