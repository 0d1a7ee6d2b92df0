// The version policy: download and decode failures, forced and suggested
// upgrades, the upgrade alert's answers, the rating and early-release
// preferences.
#include "StartupFixture.h"

#include "core/BootAnimation.h"
#include "core/TextHelpers.h"
#include "core/VersionPolicy.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tavrin::test {
namespace {

// Feeds version policies to the handler and checks the screen change, alert, log entries and
// stored preferences that follow. Most tests call the handler directly through reply(); the first
// goes through requestVersionPolicy() and the fake transport. The expectations put the running
// build at 55, so 56 is the smallest version that triggers an upgrade. A policy is worked through
// in order: a forced upgrade ends it, then a suggested one does, and only after those do the
// early-release fields count. The tests share the global G and the fixture's recorders, so those
// that send several replies reset what they compare.
class VersionPolicyTest : public StartupFixture {
protected:
    // The base fixture has to be set up first. The "no" and "none" values are the baseline: a test
    // that finds them unchanged knows that the policy did not reach those fields.
    void SetUp() override {
        StartupFixture::SetUp();
        createScreenStacks();
        G.DEVICE_TYPE = "android";
        G.ASK_TO_RATE_ON_BOOT = "no";
        G.ASK_TO_RATE_URL = "none";
        G.EARLY_RELEASE_CANDIDATE = "no";
    }
    // Hands the policy over as text, the form a download has, so parsing is covered too but no
    // request or loop time is needed.
    void reply(const nlohmann::json& policy) { handleVersionPolicyReply(false, policy.dump()); }
    // Descriptions in logged order. Comparing the whole list also catches an error that is
    // reported twice.
    std::vector<std::string> errorTexts() const {
        std::vector<std::string> out;
        for (auto& h : hits("error")) out.push_back(h["description"]);
        return out;
    }
    const std::string kApple = "https://apps.example.com/ios/tavrin";
    const std::string kAndroid = "https://apps.example.com/android/tavrin";
};

TEST_F(VersionPolicyTest, RequestsThePolicyAndTreatsFailuresAsNoPolicy) {
    // A null error means that the reply is acceptable and nothing may be logged. The 503 carries a
    // policy that would force an upgrade (99 is above 55), so it shows that the status is checked
    // before the body is used. The array and the bare string are valid JSON but not objects, which
    // counts as undecodable.
    struct Case {
        tav::net::FakeReply reply;
        const char* error;
    } cases[] = {
        {tav::net::FakeReply::failure("timed out"), "unable to download version policy"},
        {tav::net::FakeReply::ok(R"({"limitVersion": 99, "limitString": "x"})", 503), "unable to download version policy"},
        {tav::net::FakeReply::ok("not json"), "unable to decode version policy"},
        {tav::net::FakeReply::ok("[56, \"upgrade\"]"), "unable to decode version policy"},
        {tav::net::FakeReply::ok("\"limitVersion\""), "unable to decode version policy"},
        {tav::net::FakeReply::ok("{}"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "empty policy");
        // Both resets keep the cases apart: the old rule could answer the new request, and old
        // errors would still be in the list.
        transport->clearRules();
        transport->on(G.VERSION_REQUEST_LOOKUP, c.reply);
        analytics.log().clear();
        requestVersionPolicy();
        // Gives the fake transport time to deliver the reply; the expectations below depend on it
        // having been handled.
        loop.advance(20);
        EXPECT_EQ(transport->last()->method, "GET");
        EXPECT_EQ(transport->last()->url, G.BACKEND_REQUEST_STRING + "/static/version.json");
        if (c.error) EXPECT_THAT(errorTexts(), ElementsAre(c.error));
        else EXPECT_THAT(errorTexts(), IsEmpty());
        EXPECT_THAT(gotos, IsEmpty());
        EXPECT_FALSE(native.alerts().showing());
        EXPECT_EQ(G.ASK_TO_RATE_ON_BOOT, "no");
    }
}

// A hostile reply nested far deeper than any policy is refused like any
// other undecodable one, before it is parsed or copied.
TEST_F(VersionPolicyTest, DeeplyNestedReplyIsUndecodable) {
    // The brackets balance, 200000 each way, so the text is well-formed JSON and its depth is the
    // only reason to refuse it.
    const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    handleVersionPolicyReply(false, deep);
    EXPECT_THAT(errorTexts(), ElementsAre("unable to decode version policy"));
    EXPECT_THAT(gotos, IsEmpty());
}

TEST_F(VersionPolicyTest, ForcedUpgradeOpensTheErrorPageAndStopsThere) {
    // The error page already exists here, so the test can see that the old one is removed before a
    // new one opens.
    build({"scene18-error"}, "scene3-search");
    // The other fields would all take effect if they were reached: threshold 1 is below the build
    // and warnVersion 60 is above it. That gives the unchanged values at the end their meaning.
    reply({{"limitVersion", 56}, {"limitString", "Please upgrade"}, {"upgradeLinkApple", kApple},
           {"upgradeLinkAndroid", kAndroid}, {"ratingBuildThreshold", "1"}, {"ratingBuildAction", "ask to rate"},
           {"earlyRelease", "yes"}, {"warnVersion", 60}, {"warnString", "soon"}});
    EXPECT_THAT(calls, ElementsAre("removeScreen scene18-error"));
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].name, "scene18-error");
    loop.advance(50);
    // 50 ms into a 200 ms fade is 50/200 = 0.25; the tolerance allows for whole frames.
    EXPECT_NEAR(screens->getScreen("scene18-error")->view()->alpha(), 0.25, 0.1)
        << "a cross-fade: the page comes in while the old screen goes";
    loop.advance(200);
    EXPECT_NEAR(gotos[0].timeMs, 200, tav::Loop::kFrameMs);
    // Compares the whole object, so an unexpected extra parameter fails as well.
    EXPECT_EQ(gotos[0].params, (nlohmann::json{{"alertType", "upgrade required"},
                                               {"alertText", "Please upgrade"},
                                               {"alertLink", kAndroid}}));
    // The stack holds the screen that was left, not the error page.
    EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene3-search"));
    auto events = hits("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["category"], "System");
    EXPECT_EQ(events[0]["action"], "upgrade required");
    EXPECT_EQ(events[0]["label"], 56);
    EXPECT_EQ(G.ASK_TO_RATE_ON_BOOT, "no") << "nothing after a forced upgrade";
    EXPECT_EQ(G.EARLY_RELEASE_CANDIDATE, "no");
    EXPECT_FALSE(G.MIN_APP_VERSION_SUGGESTED);
    EXPECT_FALSE(native.alerts().showing());
}

TEST_F(VersionPolicyTest, ForcedUpgradeLinkFollowsThePlatformAndMayBeAbsent) {
    G.DEVICE_TYPE = "os x";
    // The limit is text here and a number in the test above; both forms are accepted.
    reply({{"limitVersion", "56"}, {"limitString", "m"}, {"upgradeLinkApple", kApple}, {"upgradeLinkAndroid", kAndroid}});
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].params["alertLink"], kApple) << "every platform but Android uses the Apple link";
    EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene1")) << "no screen shown yet";

    // The second reply must be counted on its own.
    gotos.clear();
    G.DEVICE_TYPE = "android";
    reply({{"limitVersion", 56}, {"limitString", "m"}, {"upgradeLinkApple", kApple}});
    ASSERT_EQ(gotos.size(), 1u);
    // With no link for the platform the key is left out altogether; the Apple link does not stand
    // in for it.
    EXPECT_FALSE(gotos[0].params.contains("alertLink"));
}

TEST_F(VersionPolicyTest, NoForcedUpgradeAtTheLimitOrWithoutAMessageOrANumber) {
    // In turn: 55 equals the build and is not above it, the message is missing, the text is no
    // number, a boolean does not count as one, and a message must be text.
    for (const auto& policy : {nlohmann::json{{"limitVersion", 55}, {"limitString", "m"}},
                               nlohmann::json{{"limitVersion", 56}},
                               nlohmann::json{{"limitVersion", "fifty-six"}, {"limitString", "m"}},
                               nlohmann::json{{"limitVersion", true}, {"limitString", "m"}},
                               nlohmann::json{{"limitVersion", 56}, {"limitString", 7}}}) {
        SCOPED_TRACE(policy.dump());
        reply(policy);
        EXPECT_THAT(gotos, IsEmpty());
    }
}

TEST_F(VersionPolicyTest, SuggestedUpgradeShowsTheAlertAndItsAnswers) {
    reply({{"warnVersion", "56"}, {"warnString", "A newer version"}, {"upgradeLinkApple", kApple},
           {"earlyRelease", "yes"}});
    // The version came as the text "56" and is kept as a number.
    EXPECT_EQ(G.MIN_APP_VERSION_SUGGESTED, 56);
    const auto* a = native.alerts().current();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "Warning");
    EXPECT_EQ(a->message, "A newer version");
    EXPECT_THAT(a->buttons, ElementsAre("Upgrade", "I'll upgrade soon"));
    EXPECT_EQ(hits("event").at(0)["action"], "upgrade suggested");
    EXPECT_EQ(G.EARLY_RELEASE_CANDIDATE, "no") << "the alert ends the policy";

    // Android with only the Apple link: no link to open.
    native.alerts().answer(1);
    // Answers are numbered from 1 in button order, so 1 is "Upgrade".
    EXPECT_EQ(messageBarText(), "Please upgrade in the Google Play Store");
    EXPECT_DOUBLE_EQ(messageBarSeconds(loop), 2.5);
    EXPECT_THAT(errorTexts(), ElementsAre("unable to find upgrade link"));
    EXPECT_THAT(native.urls().log().records(), IsEmpty());

    // iOS opens its link; "I'll upgrade soon" does nothing.
    G.DEVICE_TYPE = "ios";
    // The alert has already been answered, so the handler is called directly. It picks the link by
    // the device type at the time of the answer, from the links of the reply above.
    handleUpgradePromptAnswer(1);
    ASSERT_EQ(native.urls().log().records().size(), 1u);
    EXPECT_EQ(native.urls().log().records()[0].value("url", ""), kApple);
    handleUpgradePromptAnswer(2);
    EXPECT_EQ(native.urls().log().records().size(), 1u);
    EXPECT_EQ(messageBarText(), "") << "no second message";
}

TEST_F(VersionPolicyTest, UpgradeAnswerWithoutLinkNamesThePlatformsStore) {
    // An empty policy supplies no links, so each platform falls back to its text.
    reply(nlohmann::json::object());
    for (auto [type, text] : {std::pair{"ios", "Please upgrade in the App Store"},
                              std::pair{"android", "Please upgrade in the Google Play Store"},
                              std::pair{"os x", "Please upgrade Tavrin News now"}}) {
        G.DEVICE_TYPE = type;
        handleUpgradePromptAnswer(1);
        // No time passes between the cases, so a new message has to replace the one still showing.
        EXPECT_EQ(messageBarText(), text);
    }
}

TEST_F(VersionPolicyTest, AtTheSuggestedBuildTheRestOfThePolicyApplies) {
    reply({{"warnVersion", 55}, {"warnString", "w"}, {"earlyRelease", "yes"}});
    // The suggested version is recorded even when the build already meets it; only the alert
    // depends on being below it.
    EXPECT_EQ(G.MIN_APP_VERSION_SUGGESTED, 55);
    EXPECT_FALSE(native.alerts().showing());
    EXPECT_EQ(G.EARLY_RELEASE_CANDIDATE, "yes");
    EXPECT_EQ(readDoc("early_release_candidate.pref"), "yes\n");
    // The splash of the next start shows the early-release title.
    auto splash = BootAnimation::create();
    EXPECT_EQ(splash->title()->text(), "Tavrin News early release");
}

TEST_F(VersionPolicyTest, RatingFieldsNeedATextThresholdReachedByTheBuild) {
    // The threshold stays JSON so that "50" and 50 differ: only text is accepted, unlike
    // limitVersion. "55" shows that an equal build is enough, while "0" and "abc" are no usable
    // thresholds. On "os x" the action is set but there is no rating link.
    struct Case {
        nlohmann::json threshold;
        const char* platform;
        const char* action;
        const char* url;
    } cases[] = {
        {"50", "android", "ask to rate", "https://r.example/android"},
        {"55", "ios", "ask to rate", "https://r.example/ios"},
        {"50", "os x", "ask to rate", "none"},
        {"60", "android", "no", "none"},
        {50, "android", "no", "none"},
        {"0", "android", "no", "none"},
        {"abc", "android", "no", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold.dump() + " " + c.platform);
        G.ASK_TO_RATE_ON_BOOT = "no";
        G.ASK_TO_RATE_URL = "none";
        // A file left by an earlier case would look like a write by this one.
        std::filesystem::remove(docPath("ask_to_rate_on_boot.pref"));
        G.DEVICE_TYPE = c.platform;
        reply({{"ratingBuildThreshold", c.threshold}, {"ratingBuildAction", "ask to rate"},
               {"ratingUrlAndroid", "https://r.example/android"}, {"ratingUrlApple", "https://r.example/ios"}});
        EXPECT_EQ(G.ASK_TO_RATE_ON_BOOT, c.action);
        EXPECT_EQ(G.ASK_TO_RATE_URL, c.url);
        // When nothing is stored the file is absent and reads as empty. The std::string makes this
        // a comparison of text, not of pointers.
        EXPECT_EQ(readDoc("ask_to_rate_on_boot.pref"), std::string(c.action) == "no" ? "" : "ask to rate\n");
    }
}

} // namespace
} // namespace tavrin::test
