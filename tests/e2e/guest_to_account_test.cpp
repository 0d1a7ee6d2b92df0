// A guest becomes a registered user against the sample backend over real
// HTTP: five articles, the device account, the topics, the uploaded guest
// log, the recommendations check with its alert, and the profile download.
// Everything runs in-process on the wall clock; every wait is bounded.
#include "LiveCoreFixture.h"

#include "core/Accounts.h"
#include "core/Activity.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"
#include "core/ScreenSwitch.h"

#include "platform/native/Native.h"

#include <cstdlib>

using namespace tavrin;

namespace {

constexpr const char* kKey = "e2e-device-key-0123456789abcdefghijklmnop";

class GuestToAccount : public tavrin::e2e::LiveCoreFixture {
protected:
    void SetUp() override {
        // The backend process takes the device-account key from its environment.
        setenv("TAVRIN_DEVICE_ACCOUNT_KEY", kKey, 1);
        LiveCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        guestLocalStorageMasterController("load");
        homeHooks()._redrawRecommendedDecrement = [this](const std::string&, double) { ++countdowns; };
        homeHooks()._redrawRecommendedImplicit = [this](const std::string&, double) { ++implicit; };
    }
    void TearDown() override {
        LiveCoreFixture::TearDown();
        unsetenv("TAVRIN_DEVICE_ACCOUNT_KEY");
    }

    int countdowns = 0, implicit = 0;
};

TEST_F(GuestToAccount, FiveArticlesMakeADeviceAccountThatEndsLoggedIn) {
    ASSERT_EQ(G.USER_LOGGED_IN, "guest");
    auto topics = getJson("/subjects");
    ASSERT_TRUE(topics && topics->is_array() && topics->size() >= 2);
    G.USER_PROFILE["subjects"] = Json::array({(*topics)[0], (*topics)[1]});
    auto trending = getJson("/trending?json=1");
    ASSERT_TRUE(trending);
    auto stories = decodeClusterList(*trending);
    ASSERT_TRUE(stories && stories->size() >= 5);

    // A guest reads five articles: each is logged and counted 1.1 s after it opens.
    for (int i = 0; i < 5; ++i) {
        const Json& story = (*stories)[static_cast<std::size_t>(i)];
        ASSERT_TRUE(prepareScreen2Switch(story) != std::optional<std::string>("error"));
        timelineLogEvent(std::string("read"), textField(story, "id"), story);
        ASSERT_TRUE(waitFor([&] { return G.NUM_ARTICLES_READ == i + 1; }, 5));
    }
    EXPECT_EQ(countdowns, 4);

    // The device account: "pending" with the backend's id.
    ASSERT_TRUE(waitFor([] { return G.USER_LOGGED_IN == "pending"; }, 10));
    EXPECT_EQ(G.USER_NAME.size(), 32u);
    EXPECT_EQ(implicit, 1);

    // The guest log goes up one line every 2 s; the backend then holds five reads.
    ASSERT_TRUE(waitFor([] { return queuedGuestLogLines().empty() && guestLogLinesKept().empty(); }, 20));
    std::optional<Json> timeline;
    ASSERT_TRUE(waitFor(
        [&] {
            timeline = getJson("/timeline?mobileid=" + G.USER_NAME + "&nbitems=100");
            return timeline && (*timeline)["read"].size() == 5;
        },
        15));

    // The followed topics reached the account.
    downloadUserJsonProfile(G.USER_NAME, true);
    ASSERT_TRUE(waitFor(
        [&] {
            return G.USER_PROFILE.is_object() && G.USER_PROFILE.contains("subjects") &&
                   G.USER_PROFILE["subjects"] == Json::array({(*topics)[0], (*topics)[1]});
        },
        10));

    // A pending account's tenth article asks for recommendations at once.
    for (int i = 0; i < 5; ++i) accountCreationMasterController("increment articles read");
    ASSERT_TRUE(waitFor([] { return G.USER_LOGGED_IN == "user logged in"; }, 15));
    auto* alert = native.alerts().current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Congratulations!");
    EXPECT_EQ(getPreference("user_logged_in"), "user logged in");
    EXPECT_TRUE(files::exists(tav::fs::Dir::Documents, kUserRecommendedFile));
}

} // namespace
