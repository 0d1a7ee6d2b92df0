/*
 * Drives an Analytics client on a virtual clock and reads back the JSON hits it recorded. Hits are
 * looked up either as the newest entry of hits() or by kind through log(). The order of calls
 * matters: init() picks the tracking id that later hits carry, and setLogFile() comes before
 * init() so that the init record lands in the file too.
 */
#include "platform/analytics/Analytics.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

using namespace tav;
using namespace tav::analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // The client is built without a clock or loop, so the fixture makes its own loop the current
    // one.
    void SetUp() override { Loop::setCurrent(&loop); }
    // Cleared before the members go away, otherwise the current pointer would outlive the loop.
    void TearDown() override { Loop::setCurrent(nullptr); }
    // The first id is used in normal runs and the second when debug is set. The empty braces are
    // the dimensions, which the loop fills with "d1" up to "d12".
    Config config(bool debug = false) {
        Config c{"UA-111-1", "UA-222-1", "Tavrin", "1.4.2", "cid-42", {}, debug};
        for (std::size_t i = 0; i < kDimensions; ++i) c.dimensions[i] = "d" + std::to_string(i + 1);
        return c;
    }
    // Declared before the loop, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    VirtualClock clock;
    Loop loop{clock};
    Analytics a;
};

} // namespace

TEST_F(AnalyticsTest, InitNeedsTheTrackingIdItUses) {
    Config c = config();
    c.productionId.clear();
    EXPECT_FALSE(a.init(c));
    c.debug = true;  // the test id is there
    // The same object is tried again, so a refused init() must leave the client usable.
    EXPECT_TRUE(a.init(c));
    EXPECT_EQ(a.trackingId(), "UA-222-1");
}

TEST_F(AnalyticsTest, EveryHitCarriesTheIdsAndTheTwelveDimensions) {
    ASSERT_TRUE(a.init(config()));
    loop.advance(250);
    a.screenView("scene1");
    a.event("Social", "Copied link");
    const auto& h = a.hits().back();
    EXPECT_EQ(h["call"], "event");
    EXPECT_EQ(h["tid"], "UA-111-1");
    EXPECT_EQ(h["cid"], "cid-42");
    // The count is a literal rather than kDimensions, so changing the constant makes this fail.
    ASSERT_EQ(h["cd"].size(), 12u);
    EXPECT_EQ(h["cd"][0], "d1");
    EXPECT_EQ(h["cd"][11], "d12");
    // An event without label or value still has both keys, set to null. Reading a missing key
    // through this const reference would be undefined.
    EXPECT_TRUE(h["label"].is_null());
    EXPECT_TRUE(h["value"].is_null());
    EXPECT_DOUBLE_EQ(h["time"].get<double>(), 250);
    EXPECT_EQ(a.log().last("screen")["name"], "scene1");
    EXPECT_EQ(a.log().last("init")["appName"], "Tavrin");
}

TEST_F(AnalyticsTest, HitShapes) {
    ASSERT_TRUE(a.init(config()));
    a.event("Social", "Twitter share", "example.com");
    a.event("Tabs", "tab selected", 3, 7);
    a.timing(1234.5, "Startup", "Startup summary requested", 1);
    a.timing(80, "Network", "Image download", std::string("thumbnail"));
    a.error("copy link nil url", false);
    a.error("embark unable to load topics", true);
    a.social("Twitter", "https://news.example/1", "share");

    // calls() keeps one kind in call order, so the indexes below count events, timings or errors
    // separately.
    auto events = a.log().calls("event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["label"], "example.com");
    // A numeric label stays a number and is not turned into the text "3".
    EXPECT_TRUE(events[1]["label"].is_number());
    EXPECT_DOUBLE_EQ(events[1]["label"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(events[1]["value"].get<double>(), 7);
    auto timings = a.log().calls("timing");
    EXPECT_DOUBLE_EQ(timings[0]["ms"].get<double>(), 1234.5);
    EXPECT_EQ(timings[0]["variable"], "Startup summary requested");
    EXPECT_EQ(timings[1]["label"], "thumbnail");
    auto errors = a.log().calls("error");
    EXPECT_FALSE(errors[0]["fatal"].get<bool>());
    EXPECT_TRUE(errors[1]["fatal"].get<bool>());
    auto social = a.log().last("social");
    EXPECT_EQ(social["network"], "Twitter");
    EXPECT_EQ(social["target"], "https://news.example/1");
    EXPECT_EQ(social["action"], "share");
}

TEST_F(AnalyticsTest, HitsBeforeInitAreKeptAndMarked) {
    a.error("early failure");
    EXPECT_FALSE(a.hits().back()["initialised"].get<bool>());
    // Without init() there is no id to send, so the field is present but empty.
    EXPECT_EQ(a.hits().back()["tid"], "");
    a.init(config(true));
    a.error("later");
    EXPECT_EQ(a.hits().back()["tid"], "UA-222-1");
}

TEST_F(AnalyticsTest, RunsAppendJsonLinesAndNonFiniteNumbersStayValidJson) {
    auto path = std::filesystem::path(TAVRIN_BINARY_DIR) / "analytics-test.jsonl";
    // The log is appended to, so lines left by an earlier run would spoil the count.
    std::filesystem::remove(path);
    a.setLogFile(path.string());
    a.init(config());
    // JSON has no NaN or infinity; written out raw, either would make its line unparsable.
    a.timing(std::nan(""), "c", "v");
    a.event("c", "a", Label{std::numeric_limits<double>::infinity()});
    std::ifstream in(path);
    int lines = 0;
    for (std::string l; std::getline(in, l); ++lines) {
        // With exceptions turned off, a bad line gives a discarded value, and the loop goes on to
        // report each one.
        auto j = nlohmann::json::parse(l, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << l;
    }
    // One line each for init, timing and event.
    EXPECT_EQ(lines, 3);
}

// Client ids used to be drawn from the current second, so every install
// started in the same second (every virtual-clock run) shared one.
TEST_F(AnalyticsTest, ClientIdSeedsComeFromTheSystemUnlessATestSeedsThem) {
    // clientIdSeed() is static and asks the current client; this one has no seed yet, so the draws
    // below come from the system.
    Analytics::setCurrent(&a);
    std::set<std::uint64_t> fresh;
    for (int i = 0; i < 8; ++i) fresh.insert(Analytics::clientIdSeed());
    EXPECT_EQ(fresh.size(), 8u) << "system seeds do not repeat";

    a.seedClientIds(7);
    // Braced initialisers run left to right, so first[0] is the first draw.
    std::vector<std::uint64_t> first = {Analytics::clientIdSeed(), Analytics::clientIdSeed()};
    Analytics other;
    other.seedClientIds(7);
    Analytics::setCurrent(&other);
    std::vector<std::uint64_t> again = {Analytics::clientIdSeed(), Analytics::clientIdSeed()};
    EXPECT_EQ(first, again) << "a seeded client gives the same sequence";
    EXPECT_NE(first[0], first[1]);

    // Detaches the local client before it is destroyed and sets up the case with no client.
    Analytics::setCurrent(nullptr);
    EXPECT_EQ(fresh.count(Analytics::clientIdSeed()), 0u) << "no client: system seeds";
}
