// A guest becomes a registered user against the sample backend over real
// HTTP: five articles, the device account, the topics, the uploaded guest
// log, the recommendations check with its alert, and the profile download.
// Everything runs in-process on the wall clock; every wait is bounded.
#include "E2eSupport.h"

#include "core/AppState.h"
#include "core/Accounts.h"
#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"
#include "core/Records.h"
#include "core/ScreenSwitch.h"
#include "core/Settings.h"

#include "platform/app/Runtime.h"
#include "platform/device/Device.h"
#include "platform/native/Native.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrin;
using tavrin::e2e::BackendProcess;

namespace {

constexpr const char* kKey = "e2e-device-key-0123456789abcdefghijklmnop";

class GuestToAccount : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(SAMPLE_BACKEND_BIN).empty() || !std::filesystem::exists(SAMPLE_BACKEND_BIN))
            GTEST_SKIP() << "sample backend not built";
        setenv("TAVRIN_DEVICE_ACCOUNT_KEY", kKey, 1);
        std::string error;
        ASSERT_TRUE(backend.start(error)) << error;
        root = "http://127.0.0.1:" + std::to_string(backend.port());

        tav::RuntimeOptions o;
        o.device = "android-phone";
        o.virtualTime = false;
        o.realNetwork = true;
        o.headless = true;
        o.pangoText = false;
        o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
        o.backend = root;
        runtime = std::make_unique<tav::Runtime>(o);

        resetAppState();
        settings::setOverride(settings::kBackendRoot, root);
        settings::setOverride(settings::kMailDomain, "devices.example");
        setGlobalConstants();
        detectDevice();
        setDefaultVariablesWhenSwitchingUsers("boot");
        guestLocalStorageMasterController("load");
        ASSERT_TRUE(initializeSQL());
        homeHooks()._redrawRecommendedDecrement = [this](const std::string&, double) { ++countdowns; };
        homeHooks()._redrawRecommendedImplicit = [this](const std::string&, double) { ++implicit; };
    }
    void TearDown() override {
        resetAppState();  // closes the database, drops the hooks and settings
        runtime.reset();
        unsetenv("TAVRIN_DEVICE_ACCOUNT_KEY");
    }

    // Runs the loop until `done` holds or `seconds` of wall time passed.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runtime->step(20);
        }
        return true;
    }
    // A GET of the backend, answered in memory.
    std::optional<Json> getJson(const std::string& path) {
        std::optional<Json> out;
        bool finished = false;
        runtime->http().request(root + path, "GET", [&](const tav::net::Completion& c) {
            finished = true;
            if (!c.isError && c.status == 200) out = parseReplyText(c.response);
        });
        waitFor([&] { return finished; }, 10);
        return out;
    }

    BackendProcess backend;
    std::string root;
    std::unique_ptr<tav::Runtime> runtime;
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
    ASSERT_TRUE(waitFor([] { return G.UPLOAD_GUEST_ACTION_QUEUE.empty() && G.GUEST_LOG_LINES.empty(); }, 20));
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
    auto* alert = runtime->native().alerts().current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Congratulations!");
    EXPECT_EQ(getPreference("user_logged_in"), "user logged in");
    EXPECT_TRUE(files::exists(tav::fs::Dir::Documents, kUserRecommendedFile));
}

} // namespace
