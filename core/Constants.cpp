/*
 * Fills the global object G in three passes. setGlobalConstants builds the backend addresses from
 * the settings and restores the table constants, setDefaultVariablesWhenSwitchingUsers clears what
 * belongs to a user and loads the stored preferences, and loadThemeColors sets the palette. The
 * later passes read what the earlier ones leave: the slider check and the news-view templates use
 * constants, and the primary colour follows the stored dark-theme word. Most absent preferences
 * get their default written back to storage. The login state and the onboarding state are read
 * from storage only while they are empty in memory, so a caller that wants them reloaded has to
 * empty them first.
 */
#include "core/Constants.h"

#include "core/GuestLogQueue.h"
#include "core/StoredWords.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/Settings.h"

#include "platform/analytics/Analytics.h"
#include "platform/text/Number.h"

#include <cmath>
#include <random>

namespace tavrin {

void setGlobalConstants() {
    // Trailing slashes come off because each path below brings its own: a root ending in "//"
    // would otherwise give "//" plus "/crash". An empty root still yields addresses that are not
    // empty, such as "/crash".
    std::string root = settings::get(settings::kBackendRoot);
    while (!root.empty() && root.back() == '/') root.pop_back();
    G.BACKEND_REQUEST_STRING = root;
    // An address that ends in "=" is a prefix for a value, and one that ends in "?" is a prefix
    // for a whole query. Changing such an ending changes what has to be appended to it.
    G.BACKEND_REQUEST_SUMMARY = root + "/summary/user?json=1&mobileid=";
    G.BACKEND_REQUEST_SUMMARY_GUEST = root + "/summary/topics?json=1&topnews=1&topics=";
    G.BACKEND_REQUEST_TOP_NEWS_STRING = root + "/trending?json=1&type=1";
    G.BACKEND_REQUEST_POPULAR_NEWS_STRING = root + "/trending?json=1&type=2";
    G.BACKEND_REQUEST_TOP_POPULAR_NEWS_STRING = root + "/trending?json=1";
    G.BACKEND_REQUEST_TOPIC = root + "/topic?&json=1&topic=";
    G.BACKEND_REQUEST_MULTIPLE_TOPICS = root + "/topics?json=1&topics=";
    G.BACKEND_REQUEST_TIMELINE_ADD = root + "/timeline/add";
    G.BACKEND_REQUEST_TIMELINE_REMOVE = root + "/timeline/remove";
    G.BACKEND_REQUEST_TIMELINE_LIST = root + "/timeline";
    // "%7C" is the percent-encoded "|", so this part of the query is already encoded. Encoding the
    // whole address again would turn it into "%257C".
    G.BACKEND_REQUEST_KG_RELATED = root + "/egraph/subgraph?expand_on=destination%7Cdestination&num_hop=1&source=";
    G.BACKEND_REQUEST_KG_SOURCE_LOOKUP = root + "/egraph/lookup?relations=publish_about&sources=";
    G.BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP = root + "/egraph/lookup?relations=publish_about&destinations=";
    G.BACKEND_REQUEST_RECORD_METRIC = root + "/metric/record?";
    G.BACKEND_REQUEST_SOCIAL_STORE = root + "/api/user/social/register?";
    G.BACKEND_REQUEST_SOCIAL_LOAD = root + "/api/user/social/retrieve?";
    G.BACKEND_CREATE_IMPLICIT_ACCOUNT = root + "/api/user/createdeviceaccount";
    G.LOGGING_ERROR_POST = root + "/crash";
    G.VERSION_REQUEST_LOOKUP = root + "/static/version.json";

    // The user ID is appended straight to this address, so it must end in "/".
    G.FACEBOOK_IMAGE_REQUEST_1 = settings::get(settings::kFacebookGraph);
    // The test for empty has to come first, because back() on an empty string is undefined. An
    // empty setting ends up as "/".
    if (G.FACEBOOK_IMAGE_REQUEST_1.empty() || G.FACEBOOK_IMAGE_REQUEST_1.back() != '/') G.FACEBOOK_IMAGE_REQUEST_1 += '/';
    G.FACEBOOK_IMAGE_REQUEST_2 = "/picture?type=large";
    std::string geo = settings::get(settings::kGeocodeHost);
    while (!geo.empty() && geo.back() == '/') geo.pop_back();
    // The address stops at "latlng=", so the coordinates go straight after it. The host has lost
    // its trailing slashes just above, for the same reason as the backend root.
    G.GEO_API_QUERY = geo + "/maps/api/geocode/json?latlng=";
    G.GOOGLE_ANALYTICS_APP_ID = settings::get(settings::kAnalyticsId);
    G.GOOGLE_ANALYTICS_TESTING_ID = settings::get(settings::kAnalyticsTestId);

    // Every other constant has its value as the initializer of its Globals
    // member; copy them all, so a value changed later in a run (detection
    // lowers the pop-up time and the headline leading, the status-bar height
    // is measured) starts over from the table whenever this runs.
    const Globals fresh;
// Copies one member of the same name from the fresh object into G. A constant that is left out of
// the list below keeps its changed value when this function runs again, so a new constant in
// Globals needs an entry here too. The macro is undefined after the list to keep it out of the
// rest of the file.
#define TAVRIN_CONSTANT(name) G.name = fresh.name;
    TAVRIN_CONSTANT(APP_VERSION) TAVRIN_CONSTANT(APP_RELEASE_VERSION) TAVRIN_CONSTANT(APP_RELEASE_DATE)
    TAVRIN_CONSTANT(GOOGLE_ANALYTICS_APP_NAME) TAVRIN_CONSTANT(DEBUG_PRINT_OUTPUT_MODE) TAVRIN_CONSTANT(DEBUG_SETTING)
    TAVRIN_CONSTANT(BACKEND_REQUEST_KG_SOURCE_LOOKUP_SUFFIX) TAVRIN_CONSTANT(BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP_SUFFIX)
    TAVRIN_CONSTANT(GUEST_LOG_FILE_TIMELINE)
    TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_RECOMMENDED) TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_HOT_NEWS)
    TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_TRENDING_ONLY) TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_HOTTEST)
    TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_TOPICS) TAVRIN_CONSTANT(JSON_NUM_TO_REQUEST_TOPIC_SEARCH)
    TAVRIN_CONSTANT(SEARCH_NUMBER_ITEMS_TO_REQUEST) TAVRIN_CONSTANT(TIMELINE_TOTAL_ARTICLES_TO_LOAD)
    TAVRIN_CONSTANT(KG_LOOKUP_NUMBER_OF_ITEMS)
    TAVRIN_CONSTANT(JSON_CACHE_MINUTE_LIMIT) TAVRIN_CONSTANT(SEARCH_CACHE_MINUTE_LIMIT)
    TAVRIN_CONSTANT(JSON_KG_CACHE_MINUTE_LIMIT) TAVRIN_CONSTANT(BACKEND_REQUEST_KG_SOURCE_MINUTE_LIMIT)
    TAVRIN_CONSTANT(JSON_PROFILE_CACHE_MINUTE_LIMIT) TAVRIN_CONSTANT(JSON_USER_PROFILE_MINUTE_LIMIT)
    TAVRIN_CONSTANT(TIMELINE_CACHE_MINUTE_LIMIT) TAVRIN_CONSTANT(GEO_CACHE_MINUTE_LIMIT)
    TAVRIN_CONSTANT(GEO_LOCATION_MINUTE_LIMIT) TAVRIN_CONSTANT(IMAGE_CACHE_DAYS_TO_KEEP)
    TAVRIN_CONSTANT(IMAGE_CACHE_MAX_SIZE_BYTES)
    TAVRIN_CONSTANT(JSON_REQUEST_TIMEOUT) TAVRIN_CONSTANT(JSON_USER_PROFILE_TIMEOUT)
    TAVRIN_CONSTANT(BACKEND_REQUEST_KG_TIMEOUT) TAVRIN_CONSTANT(GEO_API_TIMEOUT)
    TAVRIN_CONSTANT(IMAGE_CDN_REQUEST_TIMEOUT)
    TAVRIN_CONSTANT(SCENE_SWITCH_SPEED) TAVRIN_CONSTANT(SCROLL_SPEED) TAVRIN_CONSTANT(SCENE_FADE_SPEED)
    TAVRIN_CONSTANT(SCENE_FORWARD_EFFECT) TAVRIN_CONSTANT(SCENE_BACK_EFFECT) TAVRIN_CONSTANT(POP_UP_MENU_SCROLL_SPEED)
    TAVRIN_CONSTANT(DELAY_TO_HIGHLIGHT_BOX_PRESS) TAVRIN_CONSTANT(SWIPE_MENU_MOVE_SPEED)
    TAVRIN_CONSTANT(OVERLAY_POPUP_OUT_ANIMATION_SPEED) TAVRIN_CONSTANT(OVERLAY_ALERT_FADE_SPEED)
    TAVRIN_CONSTANT(BUTTON_BLINK_TIME) TAVRIN_CONSTANT(BUTTON_FADE_TIME) TAVRIN_CONSTANT(BUTTON_WAIT_TIME)
    TAVRIN_CONSTANT(BUTTON_WAIT_TIME_SHORT) TAVRIN_CONSTANT(FAB_BLINK_TIME) TAVRIN_CONSTANT(LARGE_BUTTON_ANIMATE_TIME)
    TAVRIN_CONSTANT(NAV_BAR_OFFSET) TAVRIN_CONSTANT(STATUS_BAR_OFFSET) TAVRIN_CONSTANT(SWIPE_MENU_PERCENT)
    TAVRIN_CONSTANT(SETTINGS_MENU_NUM_FIXED_ITEMS) TAVRIN_CONSTANT(FLOATING_ACTION_BUTTON_X_OFFSET)
    TAVRIN_CONSTANT(FLOATING_ACTION_BUTTON_Y_OFFSET)
    TAVRIN_CONSTANT(HEADLINE_FONT) TAVRIN_CONSTANT(MAIN_HEADLINE_FONT) TAVRIN_CONSTANT(HEADLINE_FONT_MEDIUM)
    TAVRIN_CONSTANT(MAIN_HEADLINE_FONT_MEDIUM) TAVRIN_CONSTANT(BODY_TEXT_FONT) TAVRIN_CONSTANT(HEADLINE_FONT_MEDIUM_BOLD)
    TAVRIN_CONSTANT(HEADLINE_FONT_BOLD) TAVRIN_CONSTANT(HEADLINE_FONT_EXTRA_BOLD) TAVRIN_CONSTANT(HEADLINE_FONT_ULTRALIGHT)
    TAVRIN_CONSTANT(MAIN_HEADLINE_FONT_ULTRALIGHT) TAVRIN_CONSTANT(POP_UP_MENU_FONT)
    TAVRIN_CONSTANT(HEADLINE_FONT_LEADING) TAVRIN_CONSTANT(MAIN_TEXT_ALPHA) TAVRIN_CONSTANT(MAIN_SUBTEXT_ALPHA)
    TAVRIN_CONSTANT(MAIN_HINTTEXT_ALPHA)
    TAVRIN_CONSTANT(MAGIC_SLIDER_DEFAULT) TAVRIN_CONSTANT(MAGIC_SLIDER_MAX) TAVRIN_CONSTANT(NEWS_VIEW_DEFAULT)
    TAVRIN_CONSTANT(HTTP_CODE_USER_ACCOUNT_EXPIRED)
#undef TAVRIN_CONSTANT
    G.NAV_BAR_EXTENDED_OFFSET = G.NAV_BAR_OFFSET + 50;
    // A quarter of the content width as the platform reports it at start.
    G.SWIPE_LEFT_RIGHT_TRIGGER = 0.25 * deviceFacts().contentWidth;

    G.CAPITALIZE_THESE_STRINGS = {
        "NSA", "NFL", "iOS", "iPad", "iPhone", "iPod", "iTunes", "NBC", "ABC", "CBS", "NBA", "CIA", "NASA", "BBC",
        "PBS", "CNN", "NPR", "FBI", "LG", "XL", "MTV", "AT&T", "HDMI", "MIT", "USB", "NHL", "LGBT", "HP", "AP",
        "OS", "IRS", "SEC", "CBC", "OECD", "ESPN", "HBO", "HTC", "US", "GOP", "BMW", "NCAA", "CDC", "CBO", "EEOC",
        "FCC", "FTC", "GAO", "IMF", "NATO", "OECD", "ROTC", "TVA", "USA", "VA", "USMC", "NYSE", "eBay", "UN",
        "UN Court", "IBM", "MLB", "DNA", "4G", "RPG", "AOL", "API", "FIFA", "ISP", "3G", "SMS", "SUVs", "SUV",
        "GPU", "AMD", "NASDAQ", "DirecTV", "PS3", "SSL", "CNET", "CNBC", "iOS SDK", "SDK", "FDA", "NASCAR", "3M",
        "MP3", "OLED", "IV", "III", "LTE", "Google's", "McLaren", "ISIS", "Smart TV", "Apple TV", "iCloud", "GM",
        "3D Printing", "JPMorgan", "URL", "AMC", "DoJ", "GCHQ", "OkCupid", "YouTube", "SpaceX", "LGBT", "iWatch",
        "BT", "EFF", "ACLU", "IoT", "AI", "MSNBC", "TSA", "ICANN", "Women's"};
    G.DO_NOT_CAPITALIZE_THESE_STRINGS = {"of", "de", "the", "and", "to", "by", "in", "for"};
    // The last entry comes from the settings, so one more place can be listed without touching
    // this table. It is added whatever the setting returns, an empty text included.
    G.GEO_BLACKLIST = {"Lincoln, NE", "Whoville Way, Seal Harbor, ME 04675, USA", "Nuremberg, Germany",
                       "Central Valley, Woodbury, NY, USA", settings::get(settings::kGeoBlacklistExtra)};
    G.GEO_WHITELIST_KNOWN_CITIES = {
        "San Francisco, CA", "Los Angeles, CA", "New York, NY", "Seattle, WA",   "Miami, FL",
        "Dallas, TX",        "Boston, MA",      "Baltimore, MD", "Philadelphia, PA", "San Diego, CA",
        "London, UK",        "Denver, CO",      "Chicago, IL",  "Houston, TX",   "Phoenix, AZ",
        "San Antonio, TX",   "San Jose, CA",    "Detroit, MI",  "Nashville, TN", "Atlanta, GA"};
}

namespace {

// Loads a key into `target`, writing the default back when absent.
void loadWithDefault(const std::string& key, std::string& target, const std::string& def) {
    // Only an absent preference takes the default; a stored empty text is loaded as it is. Because
    // the default is written back, the key is present from then on, so changing a default in the
    // tables below reaches only installs that have not stored that key yet.
    auto v = getPreference(key);
    if (v) {
        target = *v;
    } else {
        target = def;
        savePreference(key, def);
    }
}

// An absent key empties the target instead of leaving it alone, so a name loaded for the previous
// user does not stay in memory after an account switch.
void loadNoDefault(const std::string& key, std::string& target) {
    auto v = getPreference(key);
    target = v.value_or("");
}

// A counter: a whole number that a double holds exactly (|n| <= 2^53), so
// adding one stays exact and nothing overflows on the way.
bool isWholeNumber(const std::string& s, double& out) {
    // `out` is written only on success, so the caller's start value survives a failure. "7"
    // passes; "7.5" fails because floor gives 7. A value that is not a number fails as well, since
    // it compares unequal to itself. Negative whole numbers pass.
    auto n = tav::text::parseNumber(s);
    if (!n || std::fabs(*n) > 9007199254740992.0 || std::floor(*n) != *n) return false;
    out = *n;
    return true;
}

// A stored word and the member of G it loads into. With a default, an
// absent preference takes it and stores it; without one (nullptr) an absent
// preference reads as "" and nothing is written.
struct StoredWord {
    const char* key;
    // A pointer to a string member of Globals, applied as G.*field. It lets a table row name its
    // target, so adding a stored word takes one row and no new code. Only std::string members fit.
    std::string Globals::*field;
    const char* fallback;
};

// Onboarding and the pull-down choices.
constexpr StoredWord kOnboardingWords[] = {
    {"embark_scene13_shown", &Globals::EMBARK_SCENE13_SHOWN, "not shown"},
    {"show_summary_overlay", &Globals::SHOW_SUMMARY_OVERLAY, "enable overlay"},
    {"pull_down_relevance_pref", &Globals::PULL_DOWN_RELEVANCE_PREF, "Normal Relevance"},
    {"pull_down_hot_news_pref", &Globals::PULL_DOWN_HOT_NEWS_PREF, "Top + Trending News"},
};
// The location request.
constexpr StoredWord kLocationWords[] = {
    {"device_location_requested", &Globals::DEVICE_LOCATION_REQUESTED, "not requested"},
};
// The news view and caches.
constexpr StoredWord kViewWords[] = {
    {"news_view_last_topic", &Globals::NEWS_VIEW_LAST_TOPIC, "All Topics"},
    {"cache_directory_size", &Globals::CACHE_DIRECTORY_SIZE, "0"},
    {"user_profile_subject_count", &Globals::USER_PROFILE_SUBJECT_COUNT, "0"},
    {"use_larger_fonts", &Globals::USE_LARGER_FONTS, "normal"},
};
// Settings and the Facebook link.
constexpr StoredWord kSettingsWords[] = {
    {"summary_minute_pref", &Globals::SUMMARY_MINUTE_PREF, "1"},
    {"no_prepend_app_name", &Globals::NO_PREPEND_APP_NAME, "allow prepend"},
    {"refresh_on_resume", &Globals::REFRESH_ON_RESUME, "refresh"},
    {"topic_shake_enabled", &Globals::TOPIC_SHAKE_ENABLED, "shake disabled"},
    {"allow_bookmark_export", &Globals::ALLOW_BOOKMARK_EXPORT, "disable export"},
    {"glow_effect_enabled", &Globals::GLOW_EFFECT_ENABLED, "enabled"},
    {"sound_effects_enabled", &Globals::SOUND_EFFECTS_ENABLED, "enabled"},
    {"facebook_logged_in", &Globals::FACEBOOK_LOGGED_IN, "not logged in"},
    {"facebook_logged_in_origin", &Globals::FACEBOOK_LOGGED_IN_ORIGIN, "not logged in"},
    {"facebook_user_id", &Globals::FACEBOOK_USER_ID, "none"},
    {"fb_full_name", &Globals::FB_FULL_NAME, "none"},
    {"fb_first_name", &Globals::FB_FIRST_NAME, nullptr},
    {"fb_last_name", &Globals::FB_LAST_NAME, nullptr},
    {"fb_email", &Globals::FB_EMAIL, "none"},
    {"fb_sync_time", &Globals::FB_SYNC_TIME, "none"},
    {"hot_news_enabled", &Globals::HOT_NEWS_ENABLED, "enabled"},
};
// What the user has already seen or done.
constexpr StoredWord kSeenWords[] = {
    {"dislike_action_happened", &Globals::DISLIKE_ACTION_HAPPENED, "no"},
    {"recommended_menu_action_happened", &Globals::RECOMMENDED_MENU_ACTION_HAPPENED, "no"},
    {"topic_filter_action_happened", &Globals::TOPIC_FILTER_ACTION_HAPPENED, "no"},
    {"time_print_mode_enabled", &Globals::TIME_PRINT_MODE_ENABLED, "disabled"},
    {"journo_mode", &Globals::JOURNO_MODE, "inactive"},
    {"scene1_left_right_swiped", &Globals::SCENE1_LEFT_RIGHT_SWIPED, "no"},
    {"scene1_layout_mode_changed", &Globals::SCENE1_LAYOUT_MODE_CHANGED, "no"},
    {"scene1_search_icon_tapped", &Globals::SCENE1_SEARCH_ICON_TAPPED, "no"},
    {"scene1_left_menu_shown", &Globals::SCENE1_LEFT_MENU_SHOWN, "no"},
    {"ask_to_rate_on_boot", &Globals::ASK_TO_RATE_ON_BOOT, "no"},
    {"ask_to_rate_url", &Globals::ASK_TO_RATE_URL, "none"},
    {"ask_to_rate_already", &Globals::ASK_TO_RATE_ALREADY, "no"},
    {"early_release_candidate", &Globals::EARLY_RELEASE_CANDIDATE, "no"},
    {"battery_saver_enabled", &Globals::BATTERY_SAVER_ENABLED, "disabled"},
};
// Reading and theme.
constexpr StoredWord kThemeWords[] = {
    {"readability_enabled", &Globals::READABILITY_ENABLED, "disabled"},
    {"dark_theme_enabled", &Globals::DARK_THEME_ENABLED, "disabled"},
};

// The table is taken by reference to an array, so its length N is deduced and cannot disagree with
// the rows. A plain pointer would lose the length and the range loop would not compile.
template <std::size_t N>
void loadAll(const StoredWord (&table)[N]) {
    for (const auto& w : table) {
        if (w.fallback) loadWithDefault(w.key, G.*w.field, w.fallback);
        else loadNoDefault(w.key, G.*w.field);
    }
}

} // namespace

// Clears the memory of the previous user first, then loads the preferences group by group. The
// order matters in two places: USER_NAME must be settled before step 4, which decides the login
// state from it, and the theme words must be loaded before the last step looks at the dark theme.
// On an account switch the name is empty by then, so an empty login state is resolved as a
// guest's.
void setDefaultVariablesWhenSwitchingUsers(const std::string& mode) {
    // 1. Per-user in-memory state.
    G.TIMELINE_TABLE = nlohmann::json::object();
    // The two timeline tables have different shapes: this one is a flat array of entries, the
    // other an object with lists under names such as "favorite". isClusterMarkedAsSaved checks for
    // exactly these shapes and skips a table that has another one.
    G.TIMELINE_LOCAL_TABLE = nlohmann::json::array();
    // At boot the name has to survive, because step 4 uses it to tell a stored account with a lost
    // state from an install that has no account.
    if (mode != "boot") G.USER_NAME.clear();
    G.USER_PROFILE = nullptr;
    // Step 4 sets this again, but only when there is neither an account name nor a stored login
    // state.
    G.GUEST_INITIAL_STARTUP = false;
    // Emptying the list also lets loadCachedSubjects fill it again, since that function leaves a
    // catalogue of more than 10 names alone.
    G.AVAILABLE_CUSTOM_SUBJECTS.clear();
    dropGuestLogUpload();
    // -999 lies outside the ranges of latitude (-90 to 90) and longitude (-180 to 180), so it
    // cannot be confused with a measured position. Zero would not do, because it is a real
    // coordinate.
    G.LAST_RECORDED_LATITUDE = G.LAST_RECORDED_LONGITUDE = -999;
    G.LAST_RECORDED_TRUNCATED_LAT = G.LAST_RECORDED_TRUNCATED_LON = -999;
    G.LAST_RECORDED_FORMATTED_LOCATION.clear();

    // 2. Analytics id.
    {
        auto v = getPreference("random_analytics_id");
        // A stored "-1" counts as absent and is replaced by a new id. Any other stored text is
        // used unchanged, so the id stays the same over later starts and account switches.
        if (!v || *v == "-1") {
            std::mt19937_64 rng(tav::analytics::Analytics::clientIdSeed());
            std::uniform_int_distribution<long long> dist(1, 1000000000);
            // The draw runs from 1 to 1000000000 and the offset moves it to 100000001 to
            // 1100000000. The id therefore has nine or ten digits: a draw of 1 gives 100000001.
            long long id = dist(rng) + 100000000;
            G.RANDOM_ANALYTICS_ID = std::to_string(id);
            savePreference("random_analytics_id", G.RANDOM_ANALYTICS_ID);
        } else {
            G.RANDOM_ANALYTICS_ID = *v;
        }
    }
    // 3.
    loadAll(kOnboardingWords);
    {
        // Text that does not parse is treated like an absent count: it restarts at 0 and the zero
        // is stored. A readable count is only loaded, not written back.
        auto v = getPreference("num_articles_read");
        auto n = v ? tav::text::parseNumber(*v) : std::nullopt;
        if (n) {
            G.NUM_ARTICLES_READ = *n;
        } else {
            G.NUM_ARTICLES_READ = 0;
            savePreference("num_articles_read", 0.0);
        }
    }
    loadAll(kLocationWords);
    // 4.
    if (G.USER_LOGGED_IN.empty()) {
        // With an account name, a known stored word is kept and anything else becomes pending.
        // Without a name the result is a guest even if storage says otherwise. If nothing, or an
        // empty text, is stored either, this is a first start.
        auto v = getPreference("user_logged_in");
        // An empty stored text would read as "nothing in memory" here and
        // as a registered user elsewhere; it counts as absent.
        const bool known = v && (*v == words::kGuest || *v == words::kPending || *v == words::kUserLoggedIn);
        if (!G.USER_NAME.empty()) {
            // A stored account whose state was lost (a torn, missing or
            // foreign file) would start as a guest and soon be replaced by a
            // new device account; pending is checked again by the backend.
            G.USER_LOGGED_IN = known ? *v : words::kPending;
            // Storage is written only when the stored word was not usable, so memory and storage
            // agree afterwards and the next start finds a known word.
            if (!known) savePreference("user_logged_in", G.USER_LOGGED_IN);
        } else if (v && !v->empty()) {
            // Without an account only a guest can go on (and create one).
            G.USER_LOGGED_IN = words::kGuest;
            if (*v != words::kGuest) savePreference("user_logged_in", G.USER_LOGGED_IN);
        } else {
            // An empty stored text also ends up here, because the branch above asks for a text
            // that is not empty. Besides the guest state, this branch picks the summary view and
            // marks the first start.
            G.USER_LOGGED_IN = words::kGuest;
            savePreference("user_logged_in", words::kGuest);
            G.NEWS_VIEW_SELECTION = "Summary";
            G.GUEST_INITIAL_STARTUP = true;
        }
    }
    // 5.
    if (G.EMBARK_PROCESS_COMPLETE.empty()) {
        loadWithDefault("embark_process_complete", G.EMBARK_PROCESS_COMPLETE, "not complete");
        if (G.EMBARK_PROCESS_COMPLETE.empty()) {  // as above: an empty text is no state
            G.EMBARK_PROCESS_COMPLETE = "not complete";
            savePreference("embark_process_complete", G.EMBARK_PROCESS_COMPLETE);
        }
    }
    // 6.
    loadAll(kViewWords);
    // 7.
    {
        auto v = getPreference("magic_slider_setting");
        auto n = v ? tav::text::parseNumber(*v) : std::nullopt;
        // Accepts 1 up to MAGIC_SLIDER_MAX, fractions included; 0.5 is rejected. The test for a
        // missing number comes first because the others dereference it. A value above the maximum
        // goes back to the default, not to the maximum, so lowering the maximum resets the users
        // who were above it.
        if (!n || *n == 0 || *n < 1 || *n > G.MAGIC_SLIDER_MAX) {
            G.MAGIC_SLIDER_SETTING = G.MAGIC_SLIDER_DEFAULT;
            savePreference("magic_slider_setting", G.MAGIC_SLIDER_DEFAULT);
        } else {
            G.MAGIC_SLIDER_SETTING = *n;
        }
    }
    // 8.
    for (int i = 1; i <= 5; ++i)
        loadWithDefault("news_view_template_" + std::to_string(i), G.NEWS_VIEW_TEMPLATE[i], G.NEWS_VIEW_DEFAULT);
    // The index is part of the key and starts at 1: i = 3 loads "tab3_displayed" into
    // TAB_DISPLAYED[3]. Index 0 is not loaded here, and the same goes for the templates above.
    for (int i = 1; i <= 5; ++i)
        loadWithDefault("tab" + std::to_string(i) + "_displayed", G.TAB_DISPLAYED[i], "not displayed");
    loadAll(kSettingsWords);
    // 9.
    {
        // Counts this call: a stored "41" becomes "42". An absent or unusable count starts at "1",
        // not "0", because the present start is already included. The function also runs at an
        // account switch, which adds one as well.
        auto v = getPreference("boot_counter");
        double n = 0;
        if (!v || !isWholeNumber(*v, n)) G.BOOT_COUNTER = "1";
        else G.BOOT_COUNTER = tav::text::formatNumber(n + 1);
        savePreference("boot_counter", G.BOOT_COUNTER);
    }
    // 10.
    {
        // Only loaded here, not raised; the crash reporter adds to it when an error arrives. A
        // usable count keeps its stored text. Once this block has run the counter is not empty,
        // which the reporter takes as the sign that it may count.
        auto v = getPreference("crash_counter");
        double n = 0;
        if (!v || !isWholeNumber(*v, n)) {
            G.CRASH_COUNTER = "0";
            savePreference("crash_counter", G.CRASH_COUNTER);
        } else {
            G.CRASH_COUNTER = *v;
        }
    }
    // 11.
    loadAll(kSeenWords);
    // 12.
    {
        // The default depends on the device, so it cannot be a fixed row in the tables above. The
        // answer is stored, so the platform is not asked again while the preference exists.
        auto v = getPreference("safari_view_ios");
        if (v) {
            G.SAFARI_VIEW_IOS = *v;
        } else {
            G.SAFARI_VIEW_IOS = platformCanShowReaderSheet() ? "enabled" : "disabled";
            savePreference("safari_view_ios", G.SAFARI_VIEW_IOS);
        }
    }
    // 13.
    loadAll(kThemeWords);
    // 14.
    if (G.DARK_THEME_ENABLED == "enabled") tavrinutils::setDefaultColors();
}

// The primary colour depends on the theme and is left to setDefaultColors; the others here are the
// same in the light and the dark theme. Call this again, or at least setDefaultColors, after the
// dark-theme word changes.
void loadThemeColors() {
    tavrinutils::setDefaultColors();
    G.ACCENT_COLOR = {1, 1, 1};
    G.ACCENT_COLOR_SECOND = {0.012, 0.663, 0.957};
    G.OFFSET_COLOR = {0.325, 0.427, 0.996};
    G.DARK_OFFSET_COLOR = {0.008, 0.533, 0.82};
    G.APP_BAR_HIGHLIGHT_COLOR = {0.004, 0.341, 0.608};
    G.OVERLAY_BOX_COLOR = {0.459, 0.459, 0.459};
    // Components run from 0 to 1, so 8-bit values are divided by 255.0. The decimal point matters:
    // 207 / 255.0 is about 0.812, while 207 / 255 in integers is 0 and would turn the colour
    // black.
    G.OVERLAY_BOX_SUMMARY = {207 / 255.0, 216 / 255.0, 220 / 255.0};
    G.TAP_BOX_HIGHLIGHT_COLOR = {0.114, 0.914, 0.714};
    G.TROPHY_BOX_COLOR = {0.702, 0.898, 0.988};
    G.ALERT_COLOR = {0.957, 0.263, 0.211};
    if (isAndroid()) G.STATUS_BAR = {35 / 255.0, 180 / 255.0, 255 / 255.0};
    else G.STATUS_BAR = {2 / 255.0, 136 / 255.0, 209 / 255.0};
}

namespace tavrinutils {
// Reads the theme word at the moment of the call and does not follow later changes. Any word other
// than "enabled" gives the light theme's colour. The dark value, about (0.008, 0.533, 0.82), is
// the same shade as DARK_OFFSET_COLOR, and the light one equals ACCENT_COLOR_SECOND.
void setDefaultColors() {
    if (G.DARK_THEME_ENABLED == "enabled") G.PRIMARY_COLOR = {2 / 255.0, 136 / 255.0, 209 / 255.0};
    else G.PRIMARY_COLOR = {0.012, 0.663, 0.957};
}
} // namespace tavrinutils

} // namespace tavrin
