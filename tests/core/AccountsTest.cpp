#include "core/Proposed.h"
#include "core/Accounts.h"

#include "AccountsFixture.h"

#include "core/Facebook.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/ScreenSwitch.h"

#include "platform/render/Capture.h"
#include "platform/text/Encoding.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace tavrin;
using tav::fs::Dir;
using tav::net::FakeReply;
using testing::ElementsAre;

namespace {

std::vector<std::string> fieldNames(const std::string& body) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= body.size()) {
        auto amp = body.find('&', start);
        auto pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        out.push_back(pair.substr(0, pair.find('=')));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

std::string fieldValue(const std::string& body, const std::string& name) {
    std::size_t start = 0;
    while (start <= body.size()) {
        auto amp = body.find('&', start);
        auto pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (pair.substr(0, pair.find('=')) == name) return tav::text::percentDecode(pair.substr(pair.find('=') + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return "<absent>";
}

// A recommendations reply: one story per rank.
std::string streamText(const std::vector<int>& ranks) {
    Json list = Json::array();
    int id = 500;
    for (int r : ranks) list.push_back({{"id", std::to_string(id++)}, {"title", "Story"}, {"rank", r}});
    return list.dump();
}

class AccountsTest : public test::AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        device.platformName = "Android";
        device.deviceName = "Kitchen Phone";
        device.model = "Nexus 5";
        device.architecture = "armeabi-v7a";
        device.platformVersion = "6.0.1";
        device.density = 480;
        device.pixelWidth = 1080;
        device.pixelHeight = 1920;
        applyDevice();
        G.DEVICE_TYPE = "android";
        G.USER_PROFILE = Json{{"subjects", {"science", "food & drink"}}};
    }

    void readArticles(int n) {
        for (int i = 0; i < n; ++i) accountCreationMasterController("increment articles read");
    }
    // Reads five articles and answers the creation with `mobileid`.
    void becomePending(const std::string& id = "acc 42") {
        transport->on(G.BACKEND_CREATE_IMPLICIT_ACCOUNT, FakeReply::ok(Json{{"status", 1}, {"mobileid", id}}.dump()));
        readArticles(5);
        loop.advance(1);
    }
    std::vector<double> timesOf(const std::string& path) {
        std::vector<double> out;
        for (auto* r : sent(path)) out.push_back(r->atMs);
        return out;
    }
};

TEST_F(AccountsTest, FirstFourArticlesCountDownAndTheFifthCreatesTheDeviceAccount) {
    transport->on(G.BACKEND_CREATE_IMPLICIT_ACCOUNT, FakeReply::never());
    readArticles(4);
    EXPECT_EQ(hookCallsOf("_redrawRecommendedDecrement").size(), 4u);
    EXPECT_EQ(hookCalls.front(), (test::HookCall{"_redrawRecommendedDecrement", "accountCreationMasterController", 1}));
    EXPECT_TRUE(sent("/api/user/createdeviceaccount").empty());
    readArticles(1);
    EXPECT_EQ(hookCallsOf("_redrawRecommendedDecrement").size(), 4u);
    EXPECT_EQ(getPreference("num_articles_read"), "5");
    auto posts = sent("/api/user/createdeviceaccount");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->method, "POST");
    EXPECT_THAT(fieldNames(posts[0]->body),
                ElementsAre("email", "sk", "os", "version", "model", "cpu", "build", "dpi", "width", "height"));
    EXPECT_EQ(fieldValue(posts[0]->body, "sk"), "test-device-key-0123456789abcdefghijklmn");
    EXPECT_EQ(fieldValue(posts[0]->body, "email"),
              "kitchenphone-nexus5-armeabi-v7a-601-v55-rel1.2@1767225600.devices.example");
    EXPECT_EQ(fieldValue(posts[0]->body, "os"), "android");
    EXPECT_EQ(fieldValue(posts[0]->body, "cpu"), "armeabi-v7a");
    EXPECT_EQ(fieldValue(posts[0]->body, "build"), "55");
    EXPECT_EQ(fieldValue(posts[0]->body, "dpi"), "480");
    EXPECT_EQ(fieldValue(posts[0]->body, "width"), "2.25");
    EXPECT_EQ(fieldValue(posts[0]->body, "height"), "4");
    EXPECT_EQ(posts[0]->header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(AccountsTest, SyntheticAddressPiecesByPlatform) {
    // iOS with a subtype, no device name: platform piece, subtype piece.
    device = tav::device::Profile{};
    device.platformName = "iPhone OS";
    device.deviceName = "unknown";
    device.model = "iPhone";
    device.platformVersion = "9.1";
    applyDevice();
    G.DEVICE_TYPE = "ios";
    G.DEVICE_SUBTYPE = "iPhone 6 Plus";
    EXPECT_EQ(deviceAccountEmail(), "iphoneos-iphone6plus-91-v55-rel1.2@1767225600.devices.example");
    // Unusable characters are dropped; the dash of each piece stays.
    device.deviceName = "!!!";
    applyDevice();
    G.DEVICE_TYPE = "os x";
    device.model = "???";
    device.architecture = "";
    device.platformVersion = "";
    applyDevice();
    EXPECT_EQ(deviceAccountEmail(), "--v55-rel1.2@1767225600.devices.example");
    auto form = deviceAccountForm();
    std::vector<std::string> names;
    for (auto& [n, v] : form) names.push_back(n);
    EXPECT_THAT(names, ElementsAre("email", "sk", "os", "model", "build")) << "no values, no fields; no dpi off Android";
}

TEST_F(AccountsTest, MissingKeySettingLeavesTheFieldOutAndNeverALiteral) {
    settings::setOverride(settings::kDeviceAccountKey, "");
    auto form = deviceAccountForm();
    for (auto& [n, v] : form) EXPECT_NE(n, "sk");
}

TEST_F(AccountsTest, CreationSendsTopicsUploadsTheLogAndChecksForRecommendations) {
    files::writeAtomic(Dir::Documents, "guest-actions.log",
                       "1767220000,read,1001\n1767220100,favorite,1002\nbroken,line\n1767220200,share,1003\n");
    transport->on(G.BACKEND_REQUEST_STRING + "/subjects/add", FakeReply::ok("{}"));
    transport->on(G.BACKEND_REQUEST_STRING + "/timeline/add", FakeReply::ok("{}"));
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::ok(streamText({3, 4})));
    becomePending("acc 42");
    const double t0 = 1;  // the creation reply arrived 1 ms in

    EXPECT_EQ(G.USER_LOGGED_IN, "pending");
    EXPECT_EQ(G.USER_NAME, "acc 42");
    EXPECT_EQ(getPreference("user_logged_in"), "pending");
    EXPECT_EQ(getPreference("user_name"), "acc 42");
    auto topics = sent("/subjects/add");
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(topics[0]->body, "mobileid=acc%2042&subject=science%7Cfood%20%26%20drink");
    EXPECT_EQ(hookCallsOf("_redrawRecommendedImplicit"),
              (std::vector<test::HookCall>{{"_redrawRecommendedImplicit", "accountCreationRecommendedListener", 0}}));
    EXPECT_THAT(events(), testing::Contains("System/implicit user account created"));

    loop.advance(1600);
    auto precached = this->precached();
    ASSERT_EQ(precached.size(), 2u);
    EXPECT_EQ(precached[0].topic, "science");
    EXPECT_DOUBLE_EQ(precached[0].atMs, t0 + 750);
    EXPECT_DOUBLE_EQ(precached[1].atMs, t0 + 1500);

    // One log line every 2 s, with the time written in the log; the broken line is skipped.
    loop.advance(8000);
    auto uploads = sent("/timeline/add");
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(timesOf("/timeline/add"), (std::vector<double>{t0 + 2000, t0 + 4000, t0 + 6000}));
    EXPECT_EQ(fieldValue(uploads[0]->body, "timestamp"), "1767220000");
    EXPECT_EQ(fieldValue(uploads[2]->body, "clusterid"), "1003");
    // The poll at 8 s finds the queue empty: forced profile downloads 2, 30 and 150 s later
    // (forced: a stored profile younger than 3 minutes does not hold them back).
    files::writeAtomic(Dir::Documents, "user-profile.json", "{}");
    loop.advance(160000);
    ASSERT_EQ(timesOf("/api/user/view"), (std::vector<double>{t0 + 10000, t0 + 38000, t0 + 158000}));
    EXPECT_NE(sent("/api/user/view")[0]->url.find("mobileid=acc%2042&"), std::string::npos);

    // Checks 30 s after creation, then every 60 s, while nothing reaches the threshold.
    auto checks = timesOf("/stream");
    ASSERT_GE(checks.size(), 3u);
    EXPECT_DOUBLE_EQ(checks[0], t0 + 30000);
    EXPECT_DOUBLE_EQ(checks[1], t0 + 90000);
    EXPECT_DOUBLE_EQ(checks[2], t0 + 150000);
    EXPECT_EQ(sent("/stream")[0]->url, G.BACKEND_REQUEST_STRING + "/stream?stop=100&json=1&mobileid=acc%2042");
    EXPECT_EQ(sent("/stream")[0]->timeoutMs, 5000);
    EXPECT_EQ(G.USER_LOGGED_IN, "pending");
    EXPECT_FALSE(native.alerts().showing());

    // Recommendations at the threshold: the alert, "user logged in", the reload and a profile 60 s later.
    transport->clearRules();
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::ok(streamText({4, 5})));
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    double before = loop.now();
    loop.advance(60000);
    ASSERT_TRUE(native.alerts().showing());
    EXPECT_EQ(native.alerts().current()->title, "Congratulations!");
    EXPECT_EQ(native.alerts().current()->message,
              "Tavrin News has begun to recommend articles for you. They're in your 'Recommended' tab.");
    EXPECT_EQ(native.alerts().current()->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
    EXPECT_EQ(getPreference("user_logged_in"), "user logged in");
    EXPECT_EQ(hookCallsOf("_redrawRecommendedCallback").size(), 1u);
    std::size_t profiles = sent("/api/user/view").size();
    loop.advance(60000);
    EXPECT_EQ(sent("/api/user/view").size(), profiles + 1);
    EXPECT_GT(sent("/api/user/view").back()->atMs, before + 60000);
    // No more checks once logged in.
    std::size_t n = sent("/stream").size();
    loop.advance(300000);
    EXPECT_EQ(sent("/stream").size(), n);
}

TEST_F(AccountsTest, WithoutAGuestLogTheFirstPollSchedulesTheProfileDownloads) {
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::never());
    becomePending();
    loop.advance(200000);
    EXPECT_TRUE(sent("/timeline/add").empty());
    EXPECT_EQ(timesOf("/api/user/view"), (std::vector<double>{1 + 4000, 1 + 32000, 1 + 152000}));
}

TEST_F(AccountsTest, FailedCreationsReportAndStayGuestUntilTheNextFifthArticle) {
    const struct {
        const char* name;
        FakeReply reply;
        const char* error;  // nullptr: silent
    } cases[] = {
        {"network error", FakeReply::failure(), nullptr},
        {"empty body", FakeReply::ok(""), "account creation nil response"},
        {"not json", FakeReply::ok("<html>"), "account creation nil json response"},
        {"exists", FakeReply::ok(R"({"status":-1})"), "account creation user already exists or other error"},
        {"other status", FakeReply::ok(R"({"status":3})"), "implicit account creation error 3"},
        {"no status", FakeReply::ok(R"({"mobileid":"x"})"), "implicit account creation error"},
        {"no id", FakeReply::ok(R"({"status":1,"mobileid":""})"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G.NUM_ARTICLES_READ = 0;
        test::clearRecordedAnalyticsErrors();
        transport->clearRules();
        transport->on(G.BACKEND_CREATE_IMPLICIT_ACCOUNT, c.reply);
        std::size_t before = sent("/api/user/createdeviceaccount").size();
        readArticles(5);
        loop.advance(10);
        EXPECT_EQ(G.USER_LOGGED_IN, "guest");
        EXPECT_TRUE(G.USER_NAME.empty());
        if (c.error) EXPECT_THAT(errors(), ElementsAre(c.error));
        else EXPECT_TRUE(test::recordedAnalyticsErrors().empty());
        readArticles(4);
        EXPECT_EQ(sent("/api/user/createdeviceaccount").size(), before + 1);
        readArticles(1);
        EXPECT_EQ(sent("/api/user/createdeviceaccount").size(), before + 2) << "the 10th article tries again";
        loop.advance(10);
    }
}

TEST_F(AccountsTest, ACreationReplyIsIgnoredOnceTheAccountIsNoLongerAGuest) {
    transport->on(G.BACKEND_CREATE_IMPLICIT_ACCOUNT,
                  FakeReply::ok(Json{{"status", 1}, {"mobileid", "late"}}.dump()).after(100));
    readArticles(5);
    G.USER_LOGGED_IN = "user logged in";
    G.USER_NAME = "loaded";
    loop.advance(200);
    EXPECT_EQ(G.USER_NAME, "loaded");
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
    EXPECT_TRUE(sent("/subjects/add").empty());
}

TEST_F(AccountsTest, APendingAccountChecksAtEveryFifthArticle) {
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::never());
    becomePending();
    EXPECT_TRUE(sent("/stream").empty());
    readArticles(4);
    EXPECT_TRUE(sent("/stream").empty());
    readArticles(1);
    EXPECT_EQ(sent("/stream").size(), 1u);
    EXPECT_TRUE(hookCallsOf("_redrawRecommendedDecrement").size() == 4u) << "only the guest's first four";
}

TEST_F(AccountsTest, RecommendationRepliesBelowTheThresholdsOrTooShortDoNotCount) {
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    becomePending();
    const struct {
        const char* name;
        double slider;
        std::string body;
        bool counts;
    } cases[] = {
        {"29 characters", 5, R"([{"id":"1","rank":9,"x":"a"}])", false},
        {"30 characters", 5, R"([{"id":"1","rank":9,"x":"ab"}])", true},
        {"rank below 5", 1, streamText({4, 4, 4}), false},
        {"below a higher slider", 8, streamText({5, 6, 7}), false},
        {"at a higher slider", 8, streamText({5, 8}), true},
        {"a list of nothing", 5, "[" + std::string(40, ' ') + "]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G.USER_LOGGED_IN = "pending";
        G.MAGIC_SLIDER_SETTING = c.slider;
        transport->clearRules();
        transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::ok(c.body));
        accountCreationMasterController("check for recommended");
        loop.advance(10);
        EXPECT_EQ(G.USER_LOGGED_IN, c.counts ? "user logged in" : "pending");
    }
}

TEST_F(AccountsTest, ConfirmRepairsASliderBelowOne) {
    G.MAGIC_SLIDER_SETTING = 0;
    EXPECT_TRUE(accountCreationMasterController("confirm account created"));
    EXPECT_EQ(G.MAGIC_SLIDER_SETTING, 5);
    EXPECT_EQ(getPreference("magic_slider_setting"), "5");
    EXPECT_FALSE(accountCreationMasterController("something else"));
}

// --- what the new account must not lose ------------------------------------

// A post of the guest's topics that fails is tried again; until it succeeds
// the downloaded profiles (the server's list lacks the topics) keep them.
TEST_F(AccountsTest, GuestTopicsSurviveAFailedPostAndTheProfilesWithoutThem) {
    const std::string root = G.BACKEND_REQUEST_STRING;
    int posts = 0;
    transport->on(root + "/subjects/add", FakeReply::ok(R"({"status":1})"));
    transport->on([&](const tav::net::FakeRequest& r) { return r.url == root + "/subjects/add" && ++posts == 1; },
                  FakeReply::failure());
    transport->on(root + "/api/user/view", FakeReply::ok(R"({"name":"New","subjects":[]})"));
    transport->on(root + "/stream", FakeReply::never());
    becomePending();
    // The poll finds no guest log: a profile download at 4 s brings the
    // server's empty list.
    loop.advance(5000);
    EXPECT_TRUE(errorSent("topic add network error"));
    ASSERT_EQ(sent("/api/user/view").size(), 1u);
    EXPECT_EQ(G.USER_PROFILE["name"], "New");
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json({"science", "food & drink"}));
    EXPECT_EQ(getPreference("user_profile_subject_count"), "2");

    loop.advance(6000);
    // Tried again 10 s after the failure came back (on the next frame).
    auto times = timesOf("/subjects/add");
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1] - times[0], 10000, 20);
    EXPECT_EQ(sent("/subjects/add")[1]->body, sent("/subjects/add")[0]->body);
    EXPECT_TRUE(guestTopicsToSend().empty()) << "sent";

    // From now on the server's list is the list.
    transport->on(root + "/api/user/view", FakeReply::ok(R"({"subjects":["science"]})"));
    downloadUserJsonProfile(G.USER_NAME, true);
    loop.advance(10);
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json({"science"}));
}

TEST_F(AccountsTest, TopicPostsAreTriedABoundedNumberOfTimes) {
    transport->on(G.BACKEND_REQUEST_STRING + "/subjects/add", FakeReply::ok(R"({"status":-1,"error":"x"})"));
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::never());
    becomePending();
    loop.advance(600000);
    // 10, 20 and 30 s after each refusal came back.
    auto times = timesOf("/subjects/add");
    ASSERT_EQ(times.size(), static_cast<std::size_t>(kTopicPostAttempts));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 10000.0 * i, 20);
    auto texts = errors();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "topic add network error"), kTopicPostAttempts);
    EXPECT_TRUE(errorSent("topic add given up"));
    EXPECT_TRUE(guestTopicsToSend().empty());
}

// A guest-log line whose upload fails goes back into the queue and is sent
// again at the 2 s pace; one that keeps failing is given up after
// kGuestLogLineAttempts tries. The profile downloads wait for the last answer.
TEST_F(AccountsTest, FailedGuestLogLinesAreTriedAgainAtTheSamePace) {
    const std::string root = G.BACKEND_REQUEST_STRING;
    files::writeAtomic(Dir::Documents, "guest-actions.log", "1767220000,read,1001\n1767220100,share,1002\n");
    int uploads = 0;
    transport->on(root + "/subjects/add", FakeReply::ok("{}"));
    transport->on(root + "/timeline/add", FakeReply::ok("{}"));
    transport->on([&](const tav::net::FakeRequest& r) { return r.url == root + "/timeline/add" && ++uploads == 1; },
                  FakeReply::failure());
    transport->on(root + "/api/user/view", FakeReply::never());
    transport->on(root + "/stream", FakeReply::never());
    becomePending();
    const double t0 = 1;
    loop.advance(9000);
    EXPECT_EQ(timesOf("/timeline/add"), (std::vector<double>{t0 + 2000, t0 + 4000, t0 + 6000}));
    std::vector<std::string> ids;
    for (auto* r : sent("/timeline/add")) ids.push_back(fieldValue(r->body, "clusterid"));
    EXPECT_THAT(ids, ElementsAre("1001", "1002", "1001"));
    EXPECT_EQ(fieldValue(sent("/timeline/add")[2]->body, "timestamp"), "1767220000") << "the time in the log";
    EXPECT_TRUE(errorSent("unable to log timeline event, no error status"));
    EXPECT_FALSE(errorSent("guest log line upload given up"));
    loop.advance(2000);
    EXPECT_EQ(timesOf("/api/user/view"), std::vector<double>{t0 + 10000}) << "the poll at 8 s found nothing left";
}

TEST_F(AccountsTest, AGuestLogLineThatKeepsFailingIsGivenUp) {
    const std::string root = G.BACKEND_REQUEST_STRING;
    files::writeAtomic(Dir::Documents, "guest-actions.log", "1767220000,read,1001\n");
    transport->on(root + "/subjects/add", FakeReply::ok("{}"));
    // Each failure takes 3 s to arrive: the chain waits for it.
    transport->on(root + "/timeline/add", FakeReply::ok("busy", 503).after(3000));
    transport->on(root + "/api/user/view", FakeReply::never());
    transport->on(root + "/stream", FakeReply::never());
    becomePending();
    const double t0 = 1;
    loop.advance(15000);
    EXPECT_EQ(timesOf("/timeline/add"), (std::vector<double>{t0 + 2000, t0 + 6000, t0 + 10000}));
    auto texts = errors();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "unable to log timeline event, error 503"),
              kGuestLogLineAttempts);
    EXPECT_TRUE(errorSent("guest log line upload given up"));
    EXPECT_TRUE(sent("/api/user/view").empty());
    loop.advance(2000);
    // Given up at 13 s; the poll at 14 s finds nothing left or waiting.
    EXPECT_EQ(timesOf("/api/user/view"), std::vector<double>{t0 + 16000});
    loop.advance(60000);
    EXPECT_EQ(sent("/timeline/add").size(), 3u);
}

TEST_F(AccountsTest, AnUnreadableCountRestartsAtOne) {
    G.NUM_ARTICLES_READ = std::nan("");
    readArticles(1);
    EXPECT_EQ(G.NUM_ARTICLES_READ, 1);
    EXPECT_TRUE(hookCalls.empty());
}

class AccountResetTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        ASSERT_TRUE(initializeSQL());
        ASSERT_TRUE(tavrinutils::tableInsertRow("cluster_tapped", std::string("777")));
        savePreference("user_name", "old");
        savePreference("fb_full_name", "Old Name");
        files::writeAtomic(Dir::Documents, "guest-actions.log", "1,read,1\n");
        files::writeAtomic(Dir::Documents, "user-timeline.json", "{}");
        files::writeAtomic(Dir::Caches, "123.png", "png");
        files::writeAtomic(Dir::Caches, "science.json", "[]");
        files::writeAtomic(Dir::Documents, "data.db-journal", "j");
        G.USER_LOGGED_IN = "pending";
        G.USER_NAME = "old";
    }
};

TEST_F(AccountResetTest, ResetWipesFilesCancelsRequestsAndStartsTheNewAccountWithAnEmptyDatabase) {
    // The old account's guest log, read for upload and not sent yet.
    readGuestLogForUpload();
    ASSERT_EQ(queuedGuestLogLines(), std::vector<double>{1});
    transport->on(G.BACKEND_REQUEST_STRING + "/timeline", FakeReply::ok(std::string(200, ' ')).after(1000));
    downloadUserJsonTimeline(G.USER_NAME);
    auto oldRequest = transport->last()->id;
    transport->on(G.BACKEND_REQUEST_STRING + "/api/user/view", FakeReply::never());
    // Every screen built for the old account is built afresh for the new one.
    const std::vector<std::string> perAccount = {
        "scene2", "scene2a", "scene3-search", "scene4-add-subject-search", "scene8-webview", "scene11-user-profile",
        "scene12-addsubjects", "scene15-map", "scene16-sourcesubjects", "scene18-error", "scene24-facebook-save"};
    for (const auto& name : perAccount) {
        if (!screens->isRegistered(name))
            screens->registerScreen(name, [this] { return std::make_shared<test::EntryRecorder>(&entries); });
        screens->gotoScreen(name);
        ASSERT_TRUE(screens->exists(name)) << name;
    }
    screens->gotoScreen("scene1");

    ASSERT_TRUE(resetAccountWithNewId(std::string("new id"), std::nullopt, std::nullopt, nullptr, std::nullopt,
                                      std::string("123456789")));
    EXPECT_EQ(transport->find(oldRequest)->state, tav::net::FakeRequest::State::Cancelled);
    EXPECT_EQ(G.USER_NAME, "new id");
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
    EXPECT_EQ(G.EMBARK_PROCESS_COMPLETE, "complete");
    EXPECT_EQ(getPreference("user_name"), "new id");
    EXPECT_EQ(getPreference("user_logged_in"), "user logged in");
    EXPECT_EQ(getPreference("embark_process_complete"), "complete");
    EXPECT_EQ(getPreference("random_analytics_id"), "123456789");
    EXPECT_EQ(getPreference("magic_slider_setting"), "5");
    EXPECT_EQ(getPreference("fb_full_name"), "none") << "old preferences are gone";
    EXPECT_EQ(G.USER_PROFILE, (Json{{"subjects", Json::array()}}));
    EXPECT_TRUE(guestLogLinesKept().empty());
    EXPECT_TRUE(queuedGuestLogLines().empty());
    EXPECT_THAT(events(), testing::Contains("User/user account sync"));
    for (const auto& name : perAccount) EXPECT_FALSE(screens->exists(name)) << name;
    EXPECT_TRUE(screens->exists("scene1")) << "the screen shown stays until the switch";

    // Only what the reset writes again: preferences and the new database.
    for (auto& name : files::list(Dir::Documents))
        EXPECT_TRUE(name == "data.db" || name.ends_with(".pref")) << name;
    EXPECT_TRUE(files::list(Dir::Caches).empty());
    ASSERT_TRUE(G.db);
    EXPECT_TRUE(tavrinutils::tableLookup("cluster_tapped", {"777"}).empty());

    // The forced profile download for the new ID went out.
    ASSERT_FALSE(sent("/api/user/view").empty());
    EXPECT_NE(sent("/api/user/view").back()->url.find("mobileid=new%20id&"), std::string::npos);
    loop.advance(2000);
    EXPECT_FALSE(files::exists(Dir::Documents, "user-timeline.json"));
}

TEST_F(AccountResetTest, FacebookResetStoresTheLinkAndTheUserInfo) {
    G.DEVICE_IS_TABLET = true;
    Json info = {{"name", "Ann Lee"}, {"email", "ann@example.com"}, {"first_name", "Ann"}, {"verified", true}};
    ASSERT_TRUE(resetAccountWithNewId(std::string("fbacc"), std::string("facebook logged in"), std::string("10001"),
                                      info, std::string("loaded"), std::nullopt));
    EXPECT_EQ(G.FACEBOOK_LOGGED_IN, "logged in");
    EXPECT_EQ(getPreference("facebook_user_id"), "10001");
    EXPECT_EQ(getPreference("fb_full_name"), "Ann Lee");
    EXPECT_EQ(G.FB_FULL_NAME, "Ann Lee");
    EXPECT_EQ(getPreference("fb_first_name"), "Ann");
    EXPECT_EQ(getPreference("fb_verified"), std::nullopt) << "not a text";
    EXPECT_EQ(getPreference("facebook_logged_in_origin"), "loaded");
    EXPECT_THAT(events(), testing::Contains("User/facebook account sync"));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(getPreference("news_view_template_" + std::to_string(i)), "small card");
}

TEST_F(AccountResetTest, NoUserIdChangesNothing) {
    EXPECT_FALSE(resetAccountWithNewId(std::nullopt));
    EXPECT_FALSE(resetAccountWithNewId(std::string()));
    EXPECT_EQ(G.USER_NAME, "old");
    EXPECT_TRUE(files::exists(Dir::Caches, "123.png"));
}

TEST_F(AccountResetTest, AnOldPollChainStopsAfterTheSwitch) {
    transport->on("", FakeReply::never());
    readGuestLogForUpload();
    resetAccountWithNewId(std::string("new"));
    std::size_t before = transport->requests().size();
    loop.advance(200000);
    EXPECT_TRUE(sent("/timeline/add").empty());
    EXPECT_EQ(transport->requests().size(), before) << "no profile downloads from the old chain";
}

TEST_F(AccountsTest, SwitchRebuildsTheHomeScreenInEmbarkMode) {
    int removed = 0;
    homeHooks()._removeItemsBeforeSceneDeletion = [&] { ++removed; };
    screens->gotoScreen("scene1");
    entries.clear();
    switchAccountWithNewId();
    // "fromBottom" over 325 ms: the new home screen rises from below.
    loop.advance(160);
    ASSERT_TRUE(screens->transitioning());
    auto* view = screens->getScreen("scene1")->view();
    EXPECT_GT(view->y(), 0);
    EXPECT_EQ(view->alpha(), 1);
    loop.advance(155);
    EXPECT_TRUE(screens->transitioning());
    loop.advance(25);
    EXPECT_FALSE(screens->transitioning());
    EXPECT_EQ(view->y(), 0);
    loop.advance(60);
    EXPECT_EQ(removed, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].screen, "scene1");
    EXPECT_EQ(entries[0].params, (Json{{"mode", "embark"}}));
    EXPECT_EQ(test::messageBarText(), "Using loaded Tavrin News account");
    EXPECT_NEAR(test::messageBarSeconds(loop), 2.5 - 0.4, 1e-9) << "shown for 2.5 s, 400 ms of which have passed";
}

// Sync reaches the topic, proposed-topic and message-bar modules themselves.
TEST_F(AccountsTest, SyncReachesTheTopicProposedAndMessageBarModules) {
    transport->on(G.BACKEND_REQUEST_STRING + "/subjects/add", FakeReply::ok("{}"));
    transport->on(G.BACKEND_REQUEST_STRING + "/stream", FakeReply::never());
    becomePending();
    loop.advance(1600);
    EXPECT_EQ(transport->matching(G.BACKEND_REQUEST_TOPIC + "science&").size(), 1u);
    EXPECT_EQ(transport->matching(G.BACKEND_REQUEST_TOPIC + "food%20%26%20drink&").size(), 1u);

    files::writeAtomic(Dir::Documents, kUserProfileFile,
                       Json{{"subjects", {"science"}}, {"proposed_subjects", {"space"}}}.dump());
    ASSERT_TRUE(loadStoredUserProfile());
    EXPECT_EQ(tavrinutils::proposedPending(), std::vector<std::string>{"space"});

    switchAccountWithNewId();
    ASSERT_NE(snackboxText(), nullptr);
}

// --- the article-view bookkeeping ---------------------------------------------

TEST_F(AccountsTest, PhotoDecisionByPictureSize) {
    G.SCENE_2_MAIN_IMAGE_HEIGHT = 320 / 1.5;
    const struct {
        const char* name;
        Json story;
        std::optional<std::string> decision;
    } cases[] = {
        {"600x400", {{"id", "1"}, {"image_width", 600}, {"image_height", 400}}, "download image"},
        {"200x200", {{"id", "1"}, {"image_width", 200}, {"image_height", 200}}, "no image"},
        {"ratio 2.5", {{"id", "1"}, {"image_width", 500}, {"image_height", 200}}, "download image"},
        {"ratio 0.9", {{"id", "1"}, {"image_width", 270}, {"image_height", 300}}, "no image"},
        {"too flat", {{"id", "1"}, {"image_width", 600}, {"image_height", 140}}, "no image"},
        {"logo", {{"id", "1"}, {"image_width", 600}, {"image_height", 400}, {"image_is_logo", 1}}, "no image"},
        {"cached", {{"id", "42"}, {"image_width", 600}, {"image_height", 400}}, std::nullopt},
        {"not a record", Json::array(), "error"},
    };
    files::writeAtomic(Dir::Caches, "42.png", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(photoDecision(c.story), c.decision);
    }
}

TEST_F(AccountsTest, PrepareCapturesTheTopBandUniquelyAndCountsAGuestsArticle) {
    transport->on("", FakeReply::never());
    Json story = {{"id", "9"}, {"image_width", 600}, {"image_height", 400}};
    G.SCENE_2_MAIN_IMAGE_HEIGHT = 320 / 1.5;
    EXPECT_EQ(prepareScreen2Switch(story), "download image");
    auto first = G.pixellatedBackgroundRect;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 320);
    EXPECT_EQ(first->height(), 100);
    prepareScreen2Switch(story);
    EXPECT_TRUE(first->removed());
    auto names = files::list(Dir::Temporary);
    EXPECT_EQ(names.size(), 2u) << "two captures in one second keep separate files";
    for (auto& n : names) EXPECT_TRUE(n.starts_with("temp1767225600-")) << n;

    EXPECT_EQ(G.NUM_ARTICLES_READ, 0);
    loop.advance(1099);
    EXPECT_EQ(G.NUM_ARTICLES_READ, 0);
    loop.advance(1);
    EXPECT_EQ(G.NUM_ARTICLES_READ, 2);
    EXPECT_EQ(prepareScreen2Switch("not a story"), "error");
}

TEST_F(AccountsTest, RegisteredUsersArticlesAreNotCountedHere) {
    G.USER_LOGGED_IN = "user logged in";
    prepareScreen2Switch(Json{{"id", "9"}});
    loop.advance(2000);
    EXPECT_EQ(G.NUM_ARTICLES_READ, 0);
}

// --- Facebook -------------------------------------------------------------------

class FacebookPhotoTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        G.FACEBOOK_IMAGE_REQUEST_1 = "http://graph.test/";
        parent = tav::Group::create(stage.get());
        auto bmp = tav::Bitmap::make(100, 50);
        png = (root / "pic.png").string();
        ASSERT_TRUE(tav::writePng(*bmp, png));
    }
    std::string pngBytes() {
        std::ifstream in(png, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::shared_ptr<tav::Group> parent;
    std::string png;
};

TEST_F(FacebookPhotoTest, DownloadsThenDrawsInACircleScaled) {
    G.FACEBOOK_USER_ID = "10001";
    transport->on("http://graph.test/", FakeReply::ok(pngBytes()));
    EXPECT_EQ(tavrinutils::drawFacebookPhoto(nullptr, 10.0, 50.0, parent.get(), std::string("left"), 0.5), nullptr);
    EXPECT_EQ(transport->last()->url, "http://graph.test/10001/picture?type=large");
    loop.advance(10);
    ASSERT_EQ(parent->numChildren(), 1u);
    auto img = std::dynamic_pointer_cast<tav::Image>(parent->child(0));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 160);
    EXPECT_EQ(img->height(), 80);
    EXPECT_EQ(img->xScale(), 0.5);
    EXPECT_EQ(img->x(), 10);
    EXPECT_EQ(img->y(), 50);
    EXPECT_NE(img->mask().kind, tav::MaskKind::None);

    // Stored now: drawn at once, centred, scale 0 means 0.7.
    auto again = tavrinutils::drawFacebookPhoto(nullptr, 10.0, 50.0, parent.get(), std::string("center"), 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x(), 160);
    EXPECT_DOUBLE_EQ(again->xScale(), 0.7);
    EXPECT_EQ(transport->requests().size(), 1u);
}

TEST_F(FacebookPhotoTest, UnsafeIdsAndBadArgumentsFetchNothing) {
    for (const std::string& id : std::vector<std::string>{"../../x", "a b", std::string(65, '1'), "", "none"}) {
        SCOPED_TRACE(id);
        G.FACEBOOK_USER_ID = id;
        EXPECT_EQ(tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::string("left")), nullptr);
    }
    G.FACEBOOK_USER_ID = "ok_id-1";
    EXPECT_EQ(tavrinutils::drawFacebookPhoto(nullptr, std::nullopt, 1.0, parent.get(), std::string("left")), nullptr);
    EXPECT_EQ(tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, nullptr, std::string("left")), nullptr);
    EXPECT_EQ(tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::nullopt), nullptr);
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(FacebookPhotoTest, DownloadFailuresAndAGoneParentAreReported) {
    G.FACEBOOK_USER_ID = "10001";
    transport->on("http://graph.test/", FakeReply::failure());
    tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::string("left"));
    loop.advance(10);
    EXPECT_TRUE(errorSent("facebook image download failed"));
    transport->clearRules();
    transport->on("http://graph.test/", FakeReply::ok("", 404));
    tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::string("left"));
    loop.advance(10);
    EXPECT_TRUE(errorSent("facebook image filename expected"));
    test::clearRecordedAnalyticsErrors();
    transport->clearRules();
    transport->on("http://graph.test/", FakeReply::ok("<html>not a picture</html>"));
    tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::string("left"));
    loop.advance(10);
    EXPECT_TRUE(errorSent("facebook image filename expected"));
    EXPECT_FALSE(files::exists(Dir::Documents, "10001.png")) << "a page is never cached as the picture";
    transport->clearRules();
    transport->on("http://graph.test/", FakeReply::ok(pngBytes()).after(100));
    tavrinutils::drawFacebookPhoto(nullptr, 1.0, 1.0, parent.get(), std::string("left"));
    parent->removeSelf();
    loop.advance(200);
    EXPECT_TRUE(errorSent("missing facebook image parent group"));
}

TEST_F(AccountsTest, SaveFacebookDataStoresTextFieldsOnly) {
    EXPECT_FALSE(tavrinutils::saveFacebookData(Json::array(), std::string("saved")));
    EXPECT_FALSE(tavrinutils::saveFacebookData(Json::object(), std::nullopt));
    Json info = {{"name", "Ann"}, {"email", 5}, {"locale", "en_GB"}, {"timezone", 1}};
    ASSERT_TRUE(tavrinutils::saveFacebookData(info, std::string("saved")));
    EXPECT_EQ(getPreference("fb_full_name"), "Ann");
    EXPECT_EQ(getPreference("fb_email"), std::nullopt);
    EXPECT_EQ(getPreference("fb_locale"), "en_GB");
    EXPECT_EQ(getPreference("fb_timezone"), std::nullopt);
    EXPECT_EQ(getPreference("fb_sync_time"), "1767225600");
    EXPECT_EQ(getPreference("facebook_logged_in_origin"), "saved");
}

} // namespace
