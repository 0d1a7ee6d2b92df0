#pragma once
// The app's shared state: the globals the app's modules share (the
// upper-case ones of the app, the start-up stage, the splash and the
// database handle) are members of one record, G. Start-up and account
// switches set it; screens read and write it directly. State private to a
// module lives in that module; resetAppState() (core/AppState.h) resets both.

#include "core/Colour.h"
#include "core/Stack.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tav::db {
class Database;
}
namespace tav {
class Image;
}

namespace tavrin {

class BootAnimation;

struct Globals {
    // --- release and diagnostics
    double APP_VERSION = 55;
    std::string APP_RELEASE_VERSION = "1.2";
    std::string APP_RELEASE_DATE = "October 28, 2015";
    std::string GOOGLE_ANALYTICS_APP_NAME = "Tavrin";
    std::string GOOGLE_ANALYTICS_APP_ID;
    std::string GOOGLE_ANALYTICS_TESTING_ID;
    bool DEBUG_PRINT_OUTPUT_MODE = false;
    std::string DEBUG_SETTING = "warning";

    // --- backend endpoints (root + path)
    std::string BACKEND_REQUEST_STRING;
    std::string BACKEND_REQUEST_SUMMARY;
    std::string BACKEND_REQUEST_SUMMARY_GUEST;
    std::string BACKEND_REQUEST_TOP_NEWS_STRING;
    std::string BACKEND_REQUEST_POPULAR_NEWS_STRING;
    std::string BACKEND_REQUEST_TOP_POPULAR_NEWS_STRING;
    std::string BACKEND_REQUEST_TOPIC;
    std::string BACKEND_REQUEST_MULTIPLE_TOPICS;
    std::string BACKEND_REQUEST_TIMELINE_ADD;
    std::string BACKEND_REQUEST_TIMELINE_REMOVE;
    std::string BACKEND_REQUEST_TIMELINE_LIST;
    std::string BACKEND_REQUEST_KG_RELATED;
    std::string BACKEND_REQUEST_KG_SOURCE_LOOKUP;
    std::string BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP;
    std::string BACKEND_REQUEST_RECORD_METRIC;
    std::string BACKEND_REQUEST_SOCIAL_STORE;
    std::string BACKEND_REQUEST_SOCIAL_LOAD;
    std::string BACKEND_CREATE_IMPLICIT_ACCOUNT;
    std::string LOGGING_ERROR_POST;
    std::string VERSION_REQUEST_LOOKUP;

    // --- outside services and file names
    std::string FACEBOOK_IMAGE_REQUEST_1;
    std::string FACEBOOK_IMAGE_REQUEST_2 = "/picture?type=large";
    std::string GEO_API_QUERY;
    std::string BACKEND_REQUEST_KG_SOURCE_LOOKUP_SUFFIX = "-kg-source.json";
    std::string BACKEND_REQUEST_KG_NEWS_ORG_LOOKUP_SUFFIX = "-kg-newsorg.json";
    std::string GUEST_LOG_FILE_TIMELINE = "guest-actions.log";

    // --- feed sizes
    double JSON_NUM_TO_REQUEST_RECOMMENDED = 100;
    double JSON_NUM_TO_REQUEST_HOT_NEWS = 50;
    double JSON_NUM_TO_REQUEST_TRENDING_ONLY = 70;
    double JSON_NUM_TO_REQUEST_HOTTEST = 80;
    double JSON_NUM_TO_REQUEST_TOPICS = 30;
    double JSON_NUM_TO_REQUEST_TOPIC_SEARCH = 50;
    double SEARCH_NUMBER_ITEMS_TO_REQUEST = 35;
    double TIMELINE_TOTAL_ARTICLES_TO_LOAD = 100;
    double KG_LOOKUP_NUMBER_OF_ITEMS = 13;

    // --- cache ages (minutes) and limits
    double JSON_CACHE_MINUTE_LIMIT = 10;
    double SEARCH_CACHE_MINUTE_LIMIT = 7;
    double JSON_KG_CACHE_MINUTE_LIMIT = 240;
    double BACKEND_REQUEST_KG_SOURCE_MINUTE_LIMIT = 720;
    double JSON_PROFILE_CACHE_MINUTE_LIMIT = 3;
    double JSON_USER_PROFILE_MINUTE_LIMIT = 5;
    double TIMELINE_CACHE_MINUTE_LIMIT = 3;
    double GEO_CACHE_MINUTE_LIMIT = 18;
    double GEO_LOCATION_MINUTE_LIMIT = 5;
    double IMAGE_CACHE_DAYS_TO_KEEP = 7;
    double IMAGE_CACHE_MAX_SIZE_BYTES = 78643200;

    // --- time-outs (seconds)
    double JSON_REQUEST_TIMEOUT = 5;
    double JSON_USER_PROFILE_TIMEOUT = 4;
    double BACKEND_REQUEST_KG_TIMEOUT = 5;
    double GEO_API_TIMEOUT = 4;
    double IMAGE_CDN_REQUEST_TIMEOUT = 7;

    // --- animation and tap timings (ms)
    double SCENE_SWITCH_SPEED = 325;
    double SCROLL_SPEED = 180;
    double SCENE_FADE_SPEED = 200;
    std::string SCENE_FORWARD_EFFECT = "fromBottom";
    std::string SCENE_BACK_EFFECT = "slideDown";
    double POP_UP_MENU_SCROLL_SPEED = 350;
    double DELAY_TO_HIGHLIGHT_BOX_PRESS = 325;
    double SWIPE_MENU_MOVE_SPEED = 200;
    double OVERLAY_POPUP_OUT_ANIMATION_SPEED = 275;
    double OVERLAY_ALERT_FADE_SPEED = 360;
    double BUTTON_BLINK_TIME = 180;
    double BUTTON_FADE_TIME = 190;
    double BUTTON_WAIT_TIME = 420;
    double BUTTON_WAIT_TIME_SHORT = 185;
    double FAB_BLINK_TIME = 225;
    double LARGE_BUTTON_ANIMATE_TIME = 350;

    // --- layout (content points)
    double NAV_BAR_OFFSET = 55;
    double NAV_BAR_EXTENDED_OFFSET = 105;
    double STATUS_BAR_OFFSET = 0;
    double SWIPE_MENU_PERCENT = 0.84375;
    double SWIPE_LEFT_RIGHT_TRIGGER = 0;
    double SETTINGS_MENU_NUM_FIXED_ITEMS = 7;
    double FLOATING_ACTION_BUTTON_X_OFFSET = 51;
    double FLOATING_ACTION_BUTTON_Y_OFFSET = 46;

    // --- text
    std::string HEADLINE_FONT = "Roboto-Light";
    std::string MAIN_HEADLINE_FONT = "Roboto-Light";
    std::string HEADLINE_FONT_MEDIUM = "Roboto-Regular";
    std::string MAIN_HEADLINE_FONT_MEDIUM = "Roboto-Regular";
    std::string BODY_TEXT_FONT = "Roboto-Regular";
    std::string HEADLINE_FONT_MEDIUM_BOLD = "Roboto-Medium";
    std::string HEADLINE_FONT_BOLD = "Roboto-Bold";
    std::string HEADLINE_FONT_EXTRA_BOLD = "Roboto-Black";
    std::string HEADLINE_FONT_ULTRALIGHT = "Roboto-Thin";
    std::string MAIN_HEADLINE_FONT_ULTRALIGHT = "Roboto-Thin";
    std::string POP_UP_MENU_FONT = "Roboto-Thin";
    double HEADLINE_FONT_LEADING = -2.5;
    double MAIN_TEXT_ALPHA = 0.87;
    double MAIN_SUBTEXT_ALPHA = 0.54;
    double MAIN_HINTTEXT_ALPHA = 0.26;

    // --- behaviour
    double MAGIC_SLIDER_DEFAULT = 5;
    double MAGIC_SLIDER_MAX = 10;
    std::string NEWS_VIEW_DEFAULT = "smart";
    double HTTP_CODE_USER_ACCOUNT_EXPIRED = 417;

    // --- word lists
    std::vector<std::string> CAPITALIZE_THESE_STRINGS;
    std::vector<std::string> DO_NOT_CAPITALIZE_THESE_STRINGS;
    std::vector<std::string> GEO_BLACKLIST;
    std::vector<std::string> GEO_WHITELIST_KNOWN_CITIES;

    // --- theme colours
    RGB PRIMARY_COLOR{0.012, 0.663, 0.957};
    RGB ACCENT_COLOR{1, 1, 1};
    RGB ACCENT_COLOR_SECOND{0.012, 0.663, 0.957};
    RGB OFFSET_COLOR{0.325, 0.427, 0.996};
    RGB DARK_OFFSET_COLOR{0.008, 0.533, 0.82};
    RGB APP_BAR_HIGHLIGHT_COLOR{0.004, 0.341, 0.608};
    RGB OVERLAY_BOX_COLOR{0.459, 0.459, 0.459};
    RGB OVERLAY_BOX_SUMMARY{207 / 255.0, 216 / 255.0, 220 / 255.0};
    RGB TAP_BOX_HIGHLIGHT_COLOR{0.114, 0.914, 0.714};
    RGB TROPHY_BOX_COLOR{0.702, 0.898, 0.988};
    RGB ALERT_COLOR{0.957, 0.263, 0.211};
    RGB STATUS_BAR{2 / 255.0, 136 / 255.0, 209 / 255.0};

    // --- device (detection and boot defaults)
    std::string DEVICE_TYPE = "unknown";
    std::string DEVICE_SUBTYPE = "unknown";
    bool IS_RETINA_DEVICE = false;
    bool DEVICE_IS_OVERSIZED = false;
    bool DEVICE_IS_TABLET = false;
    bool IS_SLOW_DEVICE = false;
    bool APP_IS_BOOTING = false;
    std::string OPEN_LINKS_IN_BROWSER;
    std::string DEVICE_LOCATION_PERMITTED;
    std::string IOS_SHARING_PANEL;
    std::string FORCE_TEXT_ONLY;
    double SCENE_2_MAIN_IMAGE_HEIGHT = 0;
    std::string NEWS_VIEW_SELECTION;
    double INTRO_FOOTER_BUTTONS = 0;

    // --- preferences held in memory (the key in upper case)
    std::string USER_NAME;
    std::string USER_LOGGED_IN;           // empty = nothing in memory yet
    std::string EMBARK_PROCESS_COMPLETE;  // empty = nothing in memory yet
    std::string RANDOM_ANALYTICS_ID;
    std::string EMBARK_SCENE13_SHOWN, SHOW_SUMMARY_OVERLAY, PULL_DOWN_RELEVANCE_PREF, PULL_DOWN_HOT_NEWS_PREF;
    double NUM_ARTICLES_READ = 0;
    std::string DEVICE_LOCATION_REQUESTED;
    std::string NEWS_VIEW_LAST_TOPIC, CACHE_DIRECTORY_SIZE, USER_PROFILE_SUBJECT_COUNT, USE_LARGER_FONTS;
    double MAGIC_SLIDER_SETTING = 5;
    std::string NEWS_VIEW_TEMPLATE[6];  // 1..5
    std::string TAB_DISPLAYED[6];       // 1..5
    std::string SUMMARY_MINUTE_PREF, NO_PREPEND_APP_NAME, REFRESH_ON_RESUME, TOPIC_SHAKE_ENABLED,
        ALLOW_BOOKMARK_EXPORT, GLOW_EFFECT_ENABLED, SOUND_EFFECTS_ENABLED, FACEBOOK_LOGGED_IN,
        FACEBOOK_LOGGED_IN_ORIGIN, FACEBOOK_USER_ID, FB_FULL_NAME, FB_FIRST_NAME, FB_LAST_NAME, FB_EMAIL,
        FB_SYNC_TIME, HOT_NEWS_ENABLED;
    std::string BOOT_COUNTER, CRASH_COUNTER;
    std::string DISLIKE_ACTION_HAPPENED, RECOMMENDED_MENU_ACTION_HAPPENED, TOPIC_FILTER_ACTION_HAPPENED,
        TIME_PRINT_MODE_ENABLED, JOURNO_MODE, SCENE1_LEFT_RIGHT_SWIPED, SCENE1_LAYOUT_MODE_CHANGED,
        SCENE1_SEARCH_ICON_TAPPED, SCENE1_LEFT_MENU_SHOWN, ASK_TO_RATE_ON_BOOT, ASK_TO_RATE_URL,
        ASK_TO_RATE_ALREADY, EARLY_RELEASE_CANDIDATE, BATTERY_SAVER_ENABLED, SAFARI_VIEW_IOS,
        READABILITY_ENABLED, DARK_THEME_ENABLED;

    // --- per-user state
    nlohmann::json TIMELINE_TABLE = nlohmann::json::object();
    nlohmann::json TIMELINE_LOCAL_TABLE = nlohmann::json::array();
    nlohmann::json USER_PROFILE;  // null = cleared
    bool GUEST_INITIAL_STARTUP = false;
    std::vector<std::string> AVAILABLE_CUSTOM_SUBJECTS;
    double LAST_RECORDED_LATITUDE = -999, LAST_RECORDED_LONGITUDE = -999;
    double LAST_RECORDED_TRUNCATED_LAT = -999, LAST_RECORDED_TRUNCATED_LON = -999;
    std::string LAST_RECORDED_FORMATTED_LOCATION;

    // --- lifecycle
    std::optional<double> MIN_APP_VERSION_SUGGESTED;
    std::optional<double> APP_SUSPENDED_TIME;
    bool RESUME_FROM_SUSPEND = false;

    // --- start-up, splash, crash reporter, version policy (core/Main.h,
    // core/BootAnimation.h, core/CrashReporter.h, core/VersionPolicy.h)
    // Last start-up step reached; the crash record's screen until one exists.
    std::string bootStage = "initialBoot";
    // Set once: after start-up opened the first screen, or by the watchdog.
    bool firstScreenChosen = false;
    // The boot splash while it is shown.
    std::shared_ptr<BootAnimation> loadScreenAnimation;

    // --- screens
    std::shared_ptr<Stack> SCREEN_STACK;
    std::shared_ptr<Stack> SCREEN_STACK_TOPIC;
    double NUM_ARTICLES_READ_THRESHOLD = 5;
    double ACTIVE_TAB = 0;

    // --- local database (core/Database.h): the shared handle of "data.db",
    // opened by initializeSQL; null until then and after closeSQL.
    std::shared_ptr<tav::db::Database> db;

    // --- the article view (core/ScreenSwitch.h)
    // The capture shown behind the article view while it is pulled down.
    std::shared_ptr<tav::Image> pixellatedBackgroundRect;
};

extern Globals G;
// Puts every member of G back to its initial value (part of resetAppState).
void resetGlobals();

} // namespace tavrin
