/*
 * Drives the Facebook object through a fixture that gathers its events in one list. A call returns
 * at once and its answer comes through the loop, so the tests make their calls, advance the
 * virtual clock by 20 ms and then look at the list. Outcomes are scripted before the call they are
 * meant for. Events add up over a test unless it clears them, so later checks use an index or the
 * last entry.
 */
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/social/Facebook.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tav;
using namespace tav::social;

namespace {

class FacebookTest : public ::testing::Test {
protected:
    // gtest builds the fixture's members before SetUp and destroys them after TearDown, so the
    // current loop is set only while `loop` is alive.
    void SetUp() override { Loop::setCurrent(&loop); }
    void TearDown() override { Loop::setCurrent(nullptr); }
    FacebookListener listener() {
        return [this](const FacebookEvent& e) { events.push_back(e); };
    }
    bool loginNow() { return fb.login("app-1", listener(), {"email", "public_profile"}); }
    VirtualClock clock;
    // Built from clock, so clock has to be declared first: members are initialised in declaration
    // order.
    Loop loop{clock};
    Facebook fb;
    std::vector<FacebookEvent> events;
};

} // namespace

TEST_F(FacebookTest, LoginThenMeAnswersTheConfiguredUserLater) {
    fb.scriptLogin(LoginOutcome::Success, {{"id", "777"}, {"name", "Ada"}, {"email", "ada@example.org"}});
    ASSERT_TRUE(loginNow());
    EXPECT_TRUE(events.empty());  // never inside the call
    loop.advance(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "session");
    EXPECT_EQ(events[0].phase, "login");
    EXPECT_FALSE(events[0].isError);
    EXPECT_TRUE(fb.loggedIn());
    EXPECT_EQ(fb.grantedPermissions(), (std::vector<std::string>{"email", "public_profile"}));

    ASSERT_TRUE(fb.request("me"));
    loop.advance(20);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, "request");
    auto user = nlohmann::json::parse(events[1].response);
    EXPECT_EQ(user["id"], "777");
    EXPECT_EQ(user["email"], "ada@example.org");
    EXPECT_EQ(fb.log().last("login")["permissions"][1], "public_profile");
}

TEST_F(FacebookTest, ScriptedCancelAndFailure) {
    struct Case {
        LoginOutcome outcome;
        const char* phase;
        bool isError;
    };
    const Case cases[] = {{LoginOutcome::Cancel, "loginCancelled", false}, {LoginOutcome::Fail, "loginFailed", true}};
    for (const auto& c : cases) {
        // Without this the second round would find two events and fail the size check.
        events.clear();
        fb.scriptLogin(c.outcome);
        loginNow();
        loop.advance(20);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].phase, c.phase);
        EXPECT_EQ(events[0].isError, c.isError);
        EXPECT_FALSE(fb.loggedIn());
    }
    // Without a session "me" fails.
    fb.request("me");
    loop.advance(20);
    EXPECT_TRUE(events.back().isError);
    EXPECT_EQ(events.back().type, "request");
}

TEST_F(FacebookTest, FailedRequestLogoutAndUnavailable) {
    loginNow();
    loop.advance(20);
    // Event 0 is the login, so the two requests answer as events 1 and 2, and the armed failure is
    // used up by the first.
    fb.failNextRequest();
    fb.request("me");
    fb.request("me");
    loop.advance(20);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[1].isError);
    EXPECT_FALSE(events[2].isError);  // only once
    fb.logout();
    fb.logout();  // already out: nothing more
    loop.advance(20);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].phase, "logout");
    EXPECT_FALSE(fb.loggedIn());

    fb.setAvailable(false);
    EXPECT_FALSE(loginNow());
    EXPECT_FALSE(fb.request("me"));
    loop.advance(20);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(FacebookTest, PublishInstallReportsOnTheLoop) {
    std::vector<std::pair<bool, std::string>> results;
    auto done = [&](bool ok, const std::string& err) { results.emplace_back(ok, err); };
    fb.publishInstall("app-1", done);
    // Scripted after the first call but before the loop runs. That call still reports success, so
    // a result is fixed when the call is made, not when it is delivered.
    fb.scriptPublishInstall(false, "network down");
    fb.publishInstall("app-1", done);
    EXPECT_TRUE(results.empty());
    loop.advance(20);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].first);
    EXPECT_FALSE(results[1].first);
    EXPECT_EQ(results[1].second, "network down");
}

TEST_F(FacebookTest, NothingArrivesAfterTheStandInIsGone) {
    // On the heap, so that it can be destroyed between the call and the loop's next turn.
    auto* other = new Facebook;
    bool called = false;
    other->login("a", [&](const FacebookEvent&) { called = true; }, {});
    delete other;
    loop.advance(20);
    EXPECT_FALSE(called);
}
