/*
 * Checks the problem-report features end to end: the salted account hash, the query string of the
 * report page built from the global state and the device facts, and the bug-report mail with its
 * optional screen capture. The fixture fills the globals with a guest on an Android phone, and a
 * test then switches user, device, network or stage before it calls the code. Results are read
 * back from recorders for opened screens, native calls, analytics hits and errors. Work that may
 * be delayed runs on a virtual clock, so several tests advance the loop before they look.
 */
#include "UtilsFixture.h"

#include "core/MessageBar.h"
#include "core/Reports.h"

#include "platform/display/Text.h"
#include "platform/text/Encoding.h"

#include <cstdlib>
#include <fstream>

using namespace tavrin;
using namespace tavrin::tavrinutils;

namespace {

// The hash below belongs to exactly this ID and salt, so changing either one means computing it
// again. The salt is 18 characters long, the one length the hash accepts.
constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";
constexpr const char* kSalt = "pepper-and-salt-18";
// SHA-1 of kUserId followed by kSalt, computed outside the app.
constexpr const char* kHash = "0125c7cc5ed67131ee56527eae3657c7bf133777";

using Query = std::vector<std::pair<std::string, std::string>>;

// Splits the query into pairs in the order they appear and keeps duplicates, so tests can check
// order as well as content. Values are percent-decoded, keys are not. An address without '?' gives
// an empty list.
Query parseQuery(const std::string& url) {
    Query q;
    auto start = url.find('?');
    if (start == std::string::npos) return q;
    std::string rest = url.substr(start + 1);
    std::size_t pos = 0;
    // The bound includes rest.size() so that an empty piece at the end still counts: "x=1&" gives
    // {x, 1} and then a pair of empty strings. The loop leaves through the break once no '&'
    // remains.
    while (pos <= rest.size()) {
        auto amp = rest.find('&', pos);
        std::string pair = rest.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        auto eq = pair.find('=');
        // Splitting comes before decoding, so an encoded '&' or '=' inside a value cannot be taken
        // for a separator. In a piece without '=', eq + 1 wraps round to 0 and the whole text
        // becomes both key and value.
        q.emplace_back(pair.substr(0, eq), tav::text::percentDecode(pair.substr(eq + 1)));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return q;
}

std::vector<std::string> keys(const Query& q) {
    std::vector<std::string> out;
    for (const auto& [k, v] : q) out.push_back(k);
    return out;
}

// Returns the first match. The marker for a missing key differs from "", because a key sent with
// an empty value and a key left out are separate results here.
std::string valueOf(const Query& q, const std::string& key) {
    for (const auto& [k, v] : q)
        if (k == key) return v;
    return "(absent)";
}

// Starts each test as a guest on first start-up. Tests about accounts call registeredUser() first,
// and the expected addresses and mail texts below spell out the values set here.
class Reports : public test::UtilsFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the assignments below have the last word on the values a
        // test starts with.
        UtilsFixture::SetUp();
        settings::setOverride(settings::kReportSalt, kSalt);
        G.SCREEN_STACK = Stack::Create();
        G.USER_LOGGED_IN = "guest";
        G.FB_FULL_NAME = "none";
        G.FB_EMAIL = "none";
        G.FACEBOOK_LOGGED_IN = "not logged in";
        G.DEVICE_LOCATION_REQUESTED = "not requested";
        G.BOOT_COUNTER = "3";
        G.NUM_ARTICLES_READ = 2;
        G.CACHE_DIRECTORY_SIZE = "12345";
        G.USER_PROFILE_SUBJECT_COUNT = "4";
        G.MAGIC_SLIDER_SETTING = 5;
        G.GUEST_INITIAL_STARTUP = true;
        dev->setTextureMemoryBytes(13107200);  // 12.5 MB
        // 2048.5 / 1024 is 2.0005, which the reports print as 2.00 with two decimals.
        dev->setAppMemoryKb(2048.5);
    }
    // Turns the guest into an account holder. The name and mail address contain a space, an
    // apostrophe, a two-byte letter, '+' and '@', so that encoding is put to the test. The slider
    // moves from 5 to 7 and the start-up flag flips, which shows that reports read the current
    // values.
    void registeredUser() {
        G.USER_NAME = kUserId;
        G.USER_LOGGED_IN = "user logged in";
        G.FB_FULL_NAME = "Zoë O'Neil";
        G.FB_EMAIL = "zoe+news@example.org";
        G.FACEBOOK_LOGGED_IN = "logged in";
        G.DEVICE_LOCATION_REQUESTED = "requested";
        G.GUEST_INITIAL_STARTUP = false;
        G.MAGIC_SLIDER_SETTING = 7;
    }
};

// --- the account key -----------------------------------------------------------

TEST_F(Reports, HashIsSha1OfUserIdAndSalt) {
    registeredUser();
    EXPECT_EQ(userNameHash(), kHash);
    // A "pending" account has an ID too and gets the same hash; the status itself is not part of
    // the hashed text.
    G.USER_LOGGED_IN = "pending";
    EXPECT_EQ(userNameHash(), kHash);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Reports, HashSaltComesFromTheEnvironmentOrTheSettingsFile) {
    registeredUser();
    // Drops the override made in SetUp. With the environment variable removed as well, no salt is
    // left and the hash must come back empty with an error.
    settings::reset();
    const char* outer = std::getenv("TAVRIN_REPORT_SALT");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment changes. After this, outer only tells whether the variable existed.
    std::string saved = outer ? outer : "";
    ::unsetenv("TAVRIN_REPORT_SALT");
    EXPECT_EQ(userNameHash(), "");
    EXPECT_EQ(errors(), std::vector<std::string>{"invalid hash salt"});

    std::string file = (root / "settings.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFile reads it. The text also covers a comment line and spaces around '='.
    std::ofstream(file) << "# ours\nreport_salt = " << kSalt << "\n";
    ASSERT_TRUE(settings::loadFile(file));
    EXPECT_EQ(userNameHash(), kHash);

    // Forgets the value loaded from the file, so the next hash can only get its salt from the
    // environment.
    settings::reset();
    ::setenv("TAVRIN_REPORT_SALT", kSalt, 1);
    EXPECT_EQ(userNameHash(), kHash);
    // The environment belongs to the whole process, so the earlier state is put back for the tests
    // that follow, including the state of not being set.
    if (outer) ::setenv("TAVRIN_REPORT_SALT", saved.c_str(), 1);
    else ::unsetenv("TAVRIN_REPORT_SALT");
}

// Each row spoils one input and leaves the others valid. The salts have 17 and 19 characters, then
// 18 with a tab among them, so the right length alone is not enough.
TEST_F(Reports, HashRefusesGuestsMissingIdsAndBadSalts) {
    struct Case {
        const char* user;
        const char* status;
        const char* salt;
        const char* error;
    } cases[] = {
        {kUserId, "guest", kSalt, "invalid hash target"},
        {"", "user logged in", kSalt, "invalid hash target"},
        {kUserId, "user logged in", "seventeen-chars-x", "invalid hash salt"},
        {kUserId, "user logged in", "nineteen-characters", "invalid hash salt"},
        {kUserId, "user logged in", "eighteen\tchars-xyz", "invalid hash salt"},
    };
    for (const auto& c : cases) {
        // Without this, errors from earlier rows would pile up and the comparison with a single
        // error would fail from the second row on.
        test::clearRecordedAnalyticsErrors();
        G.USER_NAME = c.user;
        G.USER_LOGGED_IN = c.status;
        settings::setOverride(settings::kReportSalt, c.salt);
        EXPECT_EQ(userNameHash(), "") << c.user << " " << c.status << " " << c.salt;
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        for (const auto& [text, fatal] : test::recordedAnalyticsErrors()) {
            EXPECT_FALSE(fatal);
            // The error may say that the salt is bad but must not repeat it, since the text goes
            // to analytics.
            EXPECT_EQ(text.find(c.salt), std::string::npos);
        }
    }
}

// --- the report page address ------------------------------------------------------

TEST_F(Reports, GuestAddressOnAndroid) {
    // The stored "none" for name and mail becomes an empty username and email, while hashedId and
    // lastCluster are missing altogether for a guest without a story. Texture memory is 13107200 /
    // 1048576 = 12.50.
    EXPECT_EQ(reportProblemAddress("scene9-settings", std::nullopt),
              settings::get(settings::kBackendRoot) +
                  "/zendesk/app_report?username=&email=&appVersion=1.2&appBuild=55"
                  "&appDate=October%2028%2C%202015&deviceType=android&deviceSubtype=Nexus%205"
                  "&currentScene=scene9-settings&userStatus=guest&facebookSync=no&locationRequested=no"
                  "&locationPermitted=enabled&bootCounter=3&articlesRead=2&cacheSize=12345&subjectCount=4"
                  "&magicSlider=5&deviceModel=Nexus%205&devicePlatform=Android&deviceBuild=2026.3412"
                  "&deviceArchitecture=armeabi-v7a&deviceScreen=360x640&devicePixels=1080x1920"
                  "&textureMemory=12.50MB&memoryUsed=2.00MB&isRetina=yes&initialBoot=yes"
                  "&networkStatus=available-WiFi");
    // Asking for a guest's hash would record "invalid hash target", so an empty list shows that
    // the address is built without asking.
    EXPECT_TRUE(errors().empty());
}

TEST_F(Reports, RegisteredUserAddressCarriesHashStoryAndEncodedPersonalData) {
    useDevice("iphone6");
    registeredUser();
    dev->setNetwork({true, true});
    dev->setOrientation(tav::device::Orientation::LandscapeLeft);
    std::string url = reportProblemAddress("scene2", std::string("4711 & more"));
    // Looks at the raw address because parseQuery would undo the encoding. The two-byte letter
    // becomes %C3%AB, and '+' must become %2B, since many form decoders read a bare '+' as a
    // space.
    EXPECT_NE(url.find("?username=Zo%C3%AB%20O%27Neil&email=zoe%2Bnews%40example.org&hashedId=" + std::string(kHash) +
                       "&appVersion="),
              std::string::npos)
        << url;
    Query q = parseQuery(url);
    // Compared with the guest's address, hashedId joins after email and lastCluster after
    // magicSlider. The comparison covers order too, so a new key has to be added here in its
    // place.
    EXPECT_EQ(keys(q), (std::vector<std::string>{
                           "username", "email", "hashedId", "appVersion", "appBuild", "appDate", "deviceType",
                           "deviceSubtype", "currentScene", "userStatus", "facebookSync", "locationRequested",
                           "locationPermitted", "bootCounter", "articlesRead", "cacheSize", "subjectCount",
                           "magicSlider", "lastCluster", "deviceModel", "devicePlatform", "deviceBuild",
                           "deviceArchitecture", "deviceScreen", "devicePixels", "textureMemory", "memoryUsed",
                           "isRetina", "initialBoot", "networkStatus"}));
    // An unencoded '&' would have cut this value short at "4711 ".
    EXPECT_EQ(valueOf(q, "lastCluster"), "4711 & more");
    EXPECT_EQ(valueOf(q, "deviceSubtype"), "iPhone 6");
    EXPECT_EQ(valueOf(q, "deviceArchitecture"), "iPhone7,2");
    EXPECT_EQ(valueOf(q, "deviceScreen"), "667x375");  // content follows the rotation, pixels stay portrait
    EXPECT_EQ(valueOf(q, "devicePixels"), "750x1334");
    EXPECT_EQ(valueOf(q, "facebookSync"), "yes");
    EXPECT_EQ(valueOf(q, "locationRequested"), "yes");
    EXPECT_EQ(valueOf(q, "locationPermitted"), "pending");
    EXPECT_EQ(valueOf(q, "magicSlider"), "7");
    EXPECT_EQ(valueOf(q, "initialBoot"), "no");
    EXPECT_EQ(valueOf(q, "networkStatus"), "available-mobile");
}

TEST_F(Reports, UnsetValuesLeaveTheirKeysOut) {
    G.USER_LOGGED_IN = "";
    G.FB_FULL_NAME = "";
    G.FB_EMAIL = "";
    G.FACEBOOK_LOGGED_IN = "";
    G.DEVICE_LOCATION_REQUESTED = "";
    G.DEVICE_LOCATION_PERMITTED = "";
    G.BOOT_COUNTER = "";
    G.CACHE_DIRECTORY_SIZE = "";
    G.USER_PROFILE_SUBJECT_COUNT = "";
    G.DEVICE_SUBTYPE = "";
    G.APP_RELEASE_DATE = "";
    // Only the current-device pointer is cleared; the object behind dev still exists and is used
    // on the next line.
    tav::device::Device::setCurrent(nullptr);  // no platform, model, memory or build reports
    dev->setNetwork({false, false});
    Query q = parseQuery(reportProblemAddress("", std::nullopt));
    // Empty globals do not all act alike. userStatus, bootCounter and cacheSize disappear,
    // username and email stay with empty values, and the two yes/no answers fall back to "no".
    // Without a device textureMemory goes, but memoryUsed is still sent as zero.
    EXPECT_EQ(keys(q), (std::vector<std::string>{"username", "email", "appVersion", "appBuild", "deviceType",
                                                 "currentScene", "facebookSync", "locationRequested", "articlesRead",
                                                 "magicSlider", "deviceScreen", "devicePixels", "memoryUsed",
                                                 "isRetina", "initialBoot", "networkStatus"}));
    EXPECT_EQ(valueOf(q, "currentScene"), "");
    EXPECT_EQ(valueOf(q, "facebookSync"), "no");
    EXPECT_EQ(valueOf(q, "locationRequested"), "no");
    EXPECT_EQ(valueOf(q, "memoryUsed"), "0.00MB");
    EXPECT_EQ(valueOf(q, "networkStatus"), "unavailable");
}

// --- opening the page ----------------------------------------------------------------

TEST_F(Reports, AndroidOpensTheSystemBrowserWithoutLoggingTheAddress) {
    // A registered user with debug output switched on is the case with the most to give away:
    // there is personal data, and logging is enabled.
    registeredUser();
    G.DEBUG_PRINT_OUTPUT_MODE = true;
    G.DEBUG_SETTING = "debug";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    reportProblem(std::string("scene1"), std::string("42"));
    // Runs inside the capture so that output from delayed work is searched as well.
    loop.advance(1000);
    std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

    auto opened = native.urls().log().calls("openURL");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], reportProblemAddress("scene1", std::string("42")));
    EXPECT_EQ(events(), std::vector<std::string>{"User/android bug report request"});
    // The local list of openURL calls hides the fixture's member of the same name, hence this->,
    // which means the screens opened inside the app.
    EXPECT_TRUE(this->opened.empty());
    EXPECT_EQ(G.SCREEN_STACK->getn(), 0u);
    EXPECT_EQ(out.find("zoe"), std::string::npos) << out;
    EXPECT_EQ(out.find("zendesk"), std::string::npos) << out;
    EXPECT_EQ(out.find(kSalt), std::string::npos) << out;
    // The same rule holds for analytics: the hits may say that a report was requested but carry no
    // part of the mail address.
    for (const auto& h : analytics.hits()) EXPECT_EQ(h.dump().find("zoe"), std::string::npos);
}

TEST_F(Reports, ElsewhereOpensTheHtmlPageScreenFresh) {
    useDevice("iphone5");
    // Builds the web page screen once before the report, so that the test can tell a reused
    // instance from a new one. The entries from both visits are then cleared.
    screens->gotoScreen("scene8-webview");
    screens->gotoScreen("scene9-settings");
    opened.clear();

    reportProblem(std::string("scene9-settings"));
    loop.advance(1000);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "scene8-webview");
    EXPECT_EQ(opened[0].params, (nlohmann::json{{"webTarget", "remote"},
                                                {"webUrl", reportProblemAddress("scene9-settings", std::nullopt)},
                                                {"shortName", "support"},
                                                {"fullName", "Tavrin Support"}}));
    EXPECT_EQ(builds["scene8-webview"], 2);  // the earlier instance was discarded
    // The screen the user came from is on the stack, so going back from the report page returns
    // there.
    EXPECT_EQ(G.SCREEN_STACK->list(), std::vector<std::string>{"scene9-settings"});
    EXPECT_FALSE(native.alerts().showing());
    EXPECT_TRUE(native.urls().log().calls("openURL").empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(Reports, LandscapeTipDoesNotHoldUpThePage) {
    useDevice("ipad-air");
    dev->setOrientation(tav::device::Orientation::LandscapeRight);
    reportProblem(std::string("scene1"));
    // The tip is up before the clock moves. The page then opens while the tip is still unanswered,
    // and answering it later must not open the page a second time.
    ASSERT_TRUE(native.alerts().showing());
    const auto* a = native.alerts().current();
    EXPECT_EQ(a->title, "A quick tip...");
    EXPECT_EQ(a->message, "Please rotate your device to portrait orientation to leave us feedback.");
    EXPECT_EQ(a->buttons, std::vector<std::string>{"Got it"});
    loop.advance(1000);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "scene8-webview");
    EXPECT_TRUE(native.alerts().answer(1));
    EXPECT_EQ(opened.size(), 1u);
}

// An absent screen name stops the report before any address is opened. This differs from an empty
// name, which reportProblemAddress accepts and sends as an empty currentScene.
TEST_F(Reports, MissingScreenNameIsReportedToTheUser) {
    reportProblem(std::nullopt);
    EXPECT_EQ(errors(), std::vector<std::string>{"missing reportProblem target params"});
    EXPECT_EQ(test::messageBarText(), "Unable to report problem");
    EXPECT_DOUBLE_EQ(test::messageBarSeconds(loop), 2.5);
    EXPECT_TRUE(native.urls().log().calls("openURL").empty());
    EXPECT_TRUE(opened.empty());
}

// --- the bug-report mail ----------------------------------------------------------------

TEST_F(Reports, MailBodyForARegisteredAndroidUser) {
    // The mail carries the hash but neither the name nor the mail address of the user. Its format
    // differs from the address in details such as "12.50 MB" with a space, so the two texts are
    // checked separately.
    registeredUser();
    EXPECT_EQ(bugReportBody(std::string("scene1"), std::string("tab 2")),
              "Bug report from www.tavrin-news.example: please describe the problem below (and thank you!): [ "
              "network available/WiFi | not initial startup | internal app version 1.2 | internal app build 55 | "
              "user account status: user logged in | recommended preference set to 7 | October 28, 2015 version | "
              "android | " + std::string(kHash) + " | Nexus 5 | Android | 6.0.1 | 2026.3412 build | armeabi-v7a | "
              "360x640 | 1080x1920 | 12.50 MB texture memory used | 2.00 MB RAM used | facebook: yes | "
              "location: enabled | retina: yes | scene1 is active | tab 2 | ### ]");
}

TEST_F(Reports, MailBodyForAGuestWithoutSceneOrTab) {
    // The memory figures set in SetUp do not survive this switch, which is why the expected text
    // shows 0.00 MB twice. A test that needs them must set them after choosing the device.
    useDevice("iphone6");
    dev->setNetwork({false, false});
    settings::setOverride(settings::kAppWebAddress, "news.example.net");
    G.USER_NAME = kUserId;  // a guest's ID is never hashed
    EXPECT_EQ(bugReportBody(std::nullopt, std::nullopt),
              "Bug report from news.example.net: please describe the problem below (and thank you!): [ "
              "network unavailable | initial startup | internal app version 1.2 | internal app build 55 | "
              "user account status: guest | recommended preference set to 5 | October 28, 2015 version | ios | "
              "iPhone | iPhone OS | 12.5.7 | 2026.3412 build | iPhone7,2 | 375x667 | 750x1334 | "
              "0.00 MB texture memory used | 0.00 MB RAM used | facebook: no | location: pending | retina: yes | "
              "no scene specified | no active tab specified | ### ]");
    // The hash entry is simply missing from a guest's text, and no hash error is recorded for it.
    EXPECT_TRUE(errors().empty());
}

TEST_F(Reports, AndroidMailCarriesAContentSizedCapture) {
    // At scale 3 the 360x640 content covers 1080x1920 pixels, so a capture taken at device
    // resolution would show up in the size check below.
    stage->setPixelScale(3);
    auto fab = tav::Rect::create(stage->screens(), 280, 560, 56, 56);
    submitBugReport(std::string("scene3-search"), std::nullopt, fab);

    EXPECT_EQ(test::messageBarText(), "Preparing bug report");
    EXPECT_DOUBLE_EQ(test::messageBarSeconds(loop), 2.5);
    EXPECT_EQ(liftableFor(fab)->isAnimating, false) << "the bar's end step settles the control it was given";

    auto path = fs->path(tav::fs::Dir::Caches, "bugreport.png");
    ASSERT_TRUE(path);
    std::ifstream png(*path, std::ios::binary);
    // 24 bytes reach just past the picture size: an 8-byte signature, the 4-byte length and 4-byte
    // type of the first chunk, then width at offset 16 and height at 20.
    std::string head(24, '\0');
    ASSERT_TRUE(png.read(head.data(), 24));
    // Starts at 1 because the first byte of a PNG signature is not a letter.
    EXPECT_EQ(head.substr(1, 3), "PNG");
    // PNG stores numbers with the high byte first: 00 00 02 80 is 640. The cast to unsigned char
    // comes before widening because 0x80 in a signed char would extend to 0xFFFFFF80 and spoil the
    // higher bytes.
    auto be32 = [&](int at) {
        return (unsigned(static_cast<unsigned char>(head[at])) << 24) |
               (unsigned(static_cast<unsigned char>(head[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(head[at + 2])) << 8) | unsigned(static_cast<unsigned char>(head[at + 3]));
    };
    EXPECT_EQ(be32(16), 360u);  // content points, not the 1080 device pixels
    EXPECT_EQ(be32(20), 640u);

    // The capture is also handed to the photo library, from the same file that the mail attaches.
    auto saved = native.popups().log().calls("saveToPhotoLibrary");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["path"], *path);
    EXPECT_EQ(saved[0]["ok"], true);

    nlohmann::json mail = native.popups().openPopup();
    EXPECT_EQ(mail["name"], "mail");
    const auto& o = mail["options"];
    EXPECT_EQ(o["to"], nlohmann::json::array({settings::get(settings::kSupportAddress)}));
    EXPECT_EQ(o["subject"], "Bug report");
    EXPECT_EQ(o["body"], bugReportBody(std::string("scene3-search"), std::nullopt));
    EXPECT_EQ(o["isBodyHtml"], false);
    EXPECT_EQ(o["attachment"],
              (nlohmann::json{{"baseDir", "caches"}, {"filename", "bugreport.png"}, {"type", "image/png"}}));
    EXPECT_EQ(events(), std::vector<std::string>{"User/bug report submitted"});
}

// Off Android no capture is taken at all: no file, no photo library call and no attachment key,
// while the submitted event is the same.
TEST_F(Reports, MailElsewhereHasNoAttachment) {
    useDevice("iphone6");
    submitBugReport(std::string("scene1"));
    EXPECT_FALSE(fs->exists(tav::fs::Dir::Caches, "bugreport.png"));
    EXPECT_TRUE(native.popups().log().calls("saveToPhotoLibrary").empty());
    nlohmann::json mail = native.popups().openPopup();
    EXPECT_EQ(mail["name"], "mail");
    EXPECT_FALSE(mail["options"].contains("attachment"));
    EXPECT_EQ(events(), std::vector<std::string>{"User/bug report submitted"});
}

TEST_F(Reports, AndroidMailWithoutAStageStillOpens) {
    // With no stage there is nothing to capture. The failure is recorded, but the mail must still
    // open, only without its attachment.
    tav::Stage::setCurrent(nullptr);
    submitBugReport(std::string("scene1"));
    EXPECT_EQ(errors(), std::vector<std::string>{"bug report capture failed"});
    nlohmann::json mail = native.popups().openPopup();
    EXPECT_EQ(mail["name"], "mail");
    EXPECT_FALSE(mail["options"].contains("attachment"));
    // Puts the fixture's stage back as the current one, so that whatever runs after the test finds
    // it again.
    tav::Stage::setCurrent(stage.get());
}

} // namespace

namespace {

// Looks at the bar's own objects instead of going through the text helper, and follows the bar
// until it is gone.
TEST_F(Reports, MessagesGoToTheAppsMessageBar) {
    reportProblem(std::nullopt);
    ASSERT_TRUE(snackboxBar());
    auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Unable to report problem");
    // Covers the 2500 ms on show, the fade and 50 ms to spare, after which the bar must have
    // removed itself.
    loop.advance(2500 + G.OVERLAY_ALERT_FADE_SPEED + 50);
    EXPECT_FALSE(snackboxBar());
}

} // namespace
