#include "NativeFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::native;

TEST_F(NativeTest, OpenUrlAnswersPerScheme) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://news.example/a", true}, {"http://x", true},        {"mailto:help@example.org", true},
        {"app-settings:", true},          {"HTTPS://X", true},       {"googlechromes://x", false},
        {"googlechrome://x", false},      {"itms-apps://app", false}, {"no scheme", false},
        {":empty", false},                {"", false},
    };
    // The scheme alone decides here. Its case does not matter, and text without a scheme, or with
    // nothing before the colon, is refused.
    for (const auto& c : cases) EXPECT_EQ(native.urls().open(c.url), c.opened) << c.url;
    // Changes one scheme at run time: the same address was refused in the table above.
    native.urls().setScheme("googlechromes", true);
    EXPECT_TRUE(native.urls().open("googlechromes://x"));
    auto opened = native.urls().log().calls("openURL");
    // Refused calls leave a record too, so the 11 table rows and the call after setScheme make 12.
    // Entry 5 is the table's refused row, not the later success.
    ASSERT_EQ(opened.size(), std::size(cases) + 1);
    EXPECT_EQ(opened[0]["url"], "https://news.example/a");
    EXPECT_EQ(opened[5]["scheme"], "googlechromes");
    EXPECT_FALSE(opened[5]["opened"].get<bool>());
}

TEST_F(NativeTest, ExternalHandlerCanRefuseAnOpenableUrl) {
    std::vector<std::string> handed;
    // The handler has the last word on a URL whose scheme is allowed: its false becomes the result
    // of open(). A URL refused by scheme never gets this far.
    native.urls().setExternalHandler([&](const std::string& u) {
        handed.push_back(u);
        return false;
    });
    EXPECT_FALSE(native.urls().open("https://x"));
    EXPECT_FALSE(native.urls().open("googlechrome://x"));  // never handed over
    EXPECT_EQ(handed, (std::vector<std::string>{"https://x"}));
    // The desktop handler only launches a browser for http and https.
    auto desktop = UrlOpener::desktopHandler();
    // These count as opened although no browser is launched for them.
    EXPECT_TRUE(desktop("app-settings:"));
    EXPECT_TRUE(desktop("mailto:a@example.org"));
}

TEST_F(NativeTest, ClipboardCopiesAndReportsWhenThereIsNone) {
    Clipboard& c = native.clipboard();
    EXPECT_TRUE(c.exists());
    // An empty clipboard gives no value, which is different from an empty string.
    EXPECT_FALSE(c.paste().has_value());
    EXPECT_TRUE(c.copy("url", "https://news.example/1"));
    EXPECT_EQ(c.paste().value_or(""), "https://news.example/1");
    // The kind is checked too: "image" is refused even while the clipboard exists.
    EXPECT_FALSE(c.copy("image", "x"));
    // Switching the capability off also hides what was copied before, so paste() no longer returns
    // the address.
    native.capabilities().clipboard = false;
    EXPECT_FALSE(c.exists());
    EXPECT_FALSE(c.copy("string", "y"));
    EXPECT_FALSE(c.paste().has_value());
    auto copies = c.log().calls("copy");
    // One accepted copy and two refused ones: the unsupported kind at index 1 and the missing
    // clipboard at index 2.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_TRUE(copies[0]["ok"].get<bool>());
    EXPECT_FALSE(copies[2]["ok"].get<bool>());
}

TEST_F(NativeTest, SdlClipboardRefusesWithoutSdlVideo) {
    // The clipboard takes ownership of the new backend. The test depends on SDL video not running
    // in this process; the backend then refuses copies and yields no text.
    native.clipboard().setBackend(std::make_unique<SdlClipboard>());
    EXPECT_FALSE(native.clipboard().copy("string", "x"));
    EXPECT_FALSE(native.clipboard().paste().has_value());
}

TEST_F(NativeTest, PopupsFollowTheirCapabilities) {
    Popups& p = native.popups();
    native.capabilities().sms = false;
    // Posting is allowed per service, so this blocks one service and leaves the other social rows
    // as they were. Unknown services and unknown popup names are refused.
    native.capabilities().postingServices["sinaWeibo"] = false;
    struct Case {
        const char* name;
        const char* service;
        bool can;
    };
    const Case cases[] = {
        {"mail", "", true},           {"sms", "", false},          {"activity", "", true},
        {"androidShare", "", true},   {"rateApp", "", true},       {"social", "twitter", true},
        {"social", "facebook", true}, {"social", "sinaWeibo", false}, {"social", "tencentWeibo", true},
        {"social", "myspace", false}, {"fax", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(p.canShow(c.name, c.service), c.can) << c.name << " " << c.service;
    // A refused popup is not left open, so there is nothing to answer.
    EXPECT_FALSE(p.show("sms", {{"body", "hi"}}));
    EXPECT_FALSE(p.isOpen());
}

TEST_F(NativeTest, APostingSheetIsRecordedAndAnsweredOnce) {
    Popups& p = native.popups();
    std::vector<std::string> actions;
    nlohmann::json opts = {{"service", "twitter"}, {"message", "via Tavrin News"}, {"url", {"https://n.example/1"}}};
    ASSERT_TRUE(p.show("social", opts, [&](const PopupEvent& e) { actions.push_back(e.name + ":" + e.action); }));
    EXPECT_EQ(p.openPopup()["options"]["service"], "twitter");
    // The sheet stays open until it is answered. The first answer closes it and calls the
    // callback; the second finds no open sheet and must not call it again.
    EXPECT_TRUE(p.answer("cancelled"));
    EXPECT_FALSE(p.answer("sent"));
    EXPECT_EQ(actions, (std::vector<std::string>{"social:cancelled"}));
    // The record outlives the sheet and keeps the options as they were passed.
    auto shown = p.log().last("showPopup");
    EXPECT_EQ(shown["options"]["message"], "via Tavrin News");
    EXPECT_TRUE(shown["shown"].get<bool>());
}

TEST_F(NativeTest, MailWithAttachmentPhotoSaveAndBackground) {
    Popups& p = native.popups();
    // Saving succeeds for a file that exists and fails for a missing path, so a real file is
    // written first. Its content is just the text "png", so the check does not depend on a valid
    // image.
    auto file = std::filesystem::path(TAVRIN_BINARY_DIR) / "native-photo-test.png";
    { std::ofstream(file) << "png"; }
    nlohmann::json mail = {{"to", {"support@example.org"}}, {"subject", "Bug"}, {"body", "..."},
                           {"attachment", {{"baseDir", "temporary"}, {"filename", "capture.png"}}}};
    // This test never creates the attachment's file; the popup is accepted and its description
    // recorded as given.
    EXPECT_TRUE(p.show("mail", mail));
    EXPECT_EQ(p.log().last("showPopup")["options"]["attachment"]["filename"], "capture.png");
    EXPECT_TRUE(p.saveToPhotoLibrary(file.string()));
    EXPECT_FALSE(p.saveToPhotoLibrary(file.string() + ".missing"));
    // The same existing file is now refused, so the capability counts as well as the path.
    native.capabilities().photoLibrary = false;
    EXPECT_FALSE(p.saveToPhotoLibrary(file.string()));

    int handled = 0;
    p.setBackgroundHandler([&] { ++handled; });
    // One request is counted and also handed to the handler.
    p.sendToBackground();
    EXPECT_EQ(p.backgroundRequests(), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(p.storeRatingAvailable());
    native.capabilities().storeRatingPopup = false;
    EXPECT_FALSE(p.storeRatingAvailable());
}

TEST_F(NativeTest, StatusBarStylesAndActivityIndicator) {
    StatusBar& s = native.statusBar();
    EXPECT_TRUE(s.setStyle("translucent"));
    EXPECT_TRUE(s.translucent());
    EXPECT_FALSE(s.setStyle("purple"));
    EXPECT_TRUE(s.setStyle("hidden"));
    EXPECT_TRUE(s.hidden());
    s.setHeight(24);
    EXPECT_DOUBLE_EQ(s.height(), 24);
    // Three styles were tried and two accepted. The refused "purple" and the setHeight() call add
    // no record of this kind.
    EXPECT_EQ(s.log().count("setStatusBar"), 2u);

    ActivityIndicator& a = native.activity();
    a.set(true);
    // Setting it again while it is on shows nothing new, so timesShown() stays at 1.
    a.set(true);
    ASSERT_NE(a.node(), nullptr);
    EXPECT_EQ(a.node()->parent(), stage->top());
    EXPECT_EQ(a.timesShown(), 1);
    // Keeps the node alive past set(false), so its removal from the stage can be checked.
    auto n = a.node()->ptr();
    a.set(false);
    EXPECT_FALSE(n->isOnStage());
    EXPECT_EQ(a.node(), nullptr);
}

TEST_F(NativeTest, RecordsAreAppendedAsJsonLinesInRuns) {
    auto dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "native-log-test";
    // Records are appended to existing files, so lines left by an earlier run would spoil the
    // count of 2 below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    native.setLogDirectory(dir.string());
    native.urls().open("https://a/report?name=Ann%20Lee&email=ann%40x.example#top");
    native.alerts().show("T", "M", {"OK"});
    native.alerts().answer(1);
    // Read while Native is still alive, so each record must reach the file when it is made and not
    // at shutdown.
    std::ifstream in(dir / "native-alerts.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "showAlert");
    EXPECT_EQ(lines[1]["call"], "alertAnswered");
    // Addresses keep their query in memory but not on disk.
    std::ifstream urls(dir / "native-urls.jsonl");
    std::string urlLine;
    ASSERT_TRUE(std::getline(urls, urlLine));
    // The cut starts at the question mark and takes the fragment with it, so neither the name nor
    // the mail address is written.
    EXPECT_EQ(nlohmann::json::parse(urlLine)["url"], "https://a/report?(withheld)");
    EXPECT_EQ(urlLine.find("Ann"), std::string::npos);
    EXPECT_EQ(native.urls().log().last("openURL")["url"],
              "https://a/report?name=Ann%20Lee&email=ann%40x.example#top");
}

TEST(Capabilities, PerPlatformDefaults) {
    struct Case {
        const char* platform;
        // The rows below are filled by position, so a new flag must be added at the same place
        // here and in each row.
        bool androidShare, shareSheet, reader, twitter, mail, sms, rating, appSettings;
    };
    const Case cases[] = {
        {"ios", false, true, true, true, true, true, true, true},
        {"android", true, false, false, false, true, true, true, true},
        {"macos", false, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        auto caps = Capabilities::forPlatform(c.platform);
        EXPECT_EQ(caps.androidShare, c.androidShare) << c.platform;
        EXPECT_EQ(caps.shareSheet, c.shareSheet) << c.platform;
        EXPECT_EQ(caps.readerSheet, c.reader) << c.platform;
        // at() throws when the key is absent, so a platform has to list the service even where it
        // is switched off. The same holds for the URL scheme below.
        EXPECT_EQ(caps.postingServices.at("twitter"), c.twitter) << c.platform;
        EXPECT_EQ(caps.mail, c.mail) << c.platform;
        EXPECT_EQ(caps.sms, c.sms) << c.platform;
        EXPECT_EQ(caps.storeRatingPopup, c.rating) << c.platform;
        EXPECT_EQ(caps.urlSchemes.at("app-settings"), c.appSettings) << c.platform;
        // Expected on all three platforms, so it has no column in the table.
        EXPECT_TRUE(caps.clipboard) << c.platform;
    }
}

// Puts up an alert, a reader sheet and the activity indicator, then frees the stage beneath them.
// Native must still accept answers, and its destructor must cope with an indicator whose stage is
// gone.
TEST(NativeLifetime, OverlaysOutlivingTheStageAreDroppedSafely) {
    VirtualClock clock;
    Loop loop(clock);
    Loop::setCurrent(&loop);
    auto stage = Stage::create(320, 480);
    Stage::setCurrent(stage.get());
    {
        Native native;
        native.alerts().show("t", "m", {"OK", "Cancel"});
        native.reader().show("https://x", false, false, {});
        native.activity().set(true);
        // Cleared before the stage is freed, so the global pointer never refers to a destroyed
        // stage.
        Stage::setCurrent(nullptr);
        stage.reset();
        // Answering after the stage is gone still works and draws nothing.
        EXPECT_TRUE(native.alerts().answer(2));
        EXPECT_TRUE(native.reader().done());
    }  // the indicator is dropped here
    // One more turn after Native is gone, so that work still waiting in the loop runs without it.
    loop.advance(20);
    // The loop is a local variable, so the global pointer is cleared before it goes out of scope.
    Loop::setCurrent(nullptr);
}
