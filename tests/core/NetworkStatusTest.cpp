/*
 * Drives the tracker that decides when to tell the user that the network is gone. Failed downloads
 * are counted, and from the third on a failure probes a first host and then a fallback; if neither
 * answers, a banner is shown and the probes repeat every 30 s. Where the platform sends
 * reachability reports, an "unavailable" report replaces the probe and a later "available" one
 * hides the banner. A good download hides it too and resets the count. Time moves only through the
 * loop, so the tests place each probe and each animation step at an exact moment.
 */
#include "core/NetworkStatus.h"

#include "TopLayerFixture.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/text/Encoding.h"

#include <algorithm>
#include <filesystem>

namespace tavrin::test {
namespace {

using networkstatus::Tracker;
using networkstatus::TrackerPtr;

// Names under .test are reserved and belong to no real host, so a probe that slipped past the fake
// transport would reach nobody.
constexpr const char* kFirst = "first.probe.test";
constexpr const char* kSecond = "second.probe.test";
const std::string kUnavailable = "User/network connection unavailable";
const std::string kAvailable = "User/network connection available";

class NetworkStatusTest : public TopLayerFixture {
protected:
    // The host overrides and the icon are in place before a test calls initialize, so the tracker
    // works with these two hosts and finds its picture.
    void SetUp() override {
        TopLayerFixture::SetUp();
        settings::setOverride(settings::kReachabilityHost, kFirst);
        settings::setOverride(settings::kReachabilityFallbackHost, kSecond);
        // The warning icon, a 1 x 1 picture drawn at 96 x 96.
        const auto icons = root / "res" / "art" / "icons";
        // An ofstream creates the file but not its directories, so these come first.
        std::filesystem::create_directories(icons);
        std::ofstream(icons / "ic_warning_amber_.png", std::ios::binary)
            << *tav::text::base64Decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    }
    // Marks both hosts as refusing, which answers a probe at once. A host left unset stays silent
    // instead, and its probe ends only at the time-out.
    void unreachable() {
        transport->setReachable(kFirst, false);
        transport->setReachable(kSecond, false);
    }
    long count(const std::string& event) const {
        // The list is fetched once, so that begin and end belong to the same vector.
        const auto all = events();
        return std::count(all.begin(), all.end(), event);
    }
    std::vector<std::string> probedHosts() const {
        std::vector<std::string> out;
        for (const auto& p : transport->probes()) out.push_back(p.host);
        return out;
    }
    // Registers the failures back to back without advancing the loop, so no probe can answer in
    // between.
    void fail(const TrackerPtr& t, int n) {
        for (int i = 0; i < n; ++i) t->registerFail();
    }
    // Fails three times on an unreachable network and lets the probes answer;
    // shownAt is the frame in which the banner was made.
    TrackerPtr shownBanner() {
        // The wait below goes frame by frame and stops at the first frame with a banner, which
        // makes shownAt usable as the zero point for later times. It gives up after 5000 ms, and
        // the caller's own check then fails.
        unreachable();
        auto t = networkstatus::initialize();
        fail(t, 3);
        while (!t->bannerShown() && loop.now() < 5000) loop.advance(tav::Loop::kFrameMs);
        shownAt = loop.now();
        return t;
    }
    double shownAt = 0;
};

TEST_F(NetworkStatusTest, TwoFailuresNeverProbeTheThirdDoes) {
    auto t = networkstatus::initialize();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->status(), "unknown");
    fail(t, 2);
    // Five seconds would bring out a probe that was merely delayed, not withheld.
    loop.advance(5000);
    EXPECT_TRUE(transport->probes().empty());
    EXPECT_FALSE(t->bannerShown());
    t->registerFail();
    // The probe starts inside registerFail itself; the loop has not moved since the call.
    ASSERT_EQ(transport->probes().size(), 1u);
    const auto& p = transport->probes()[0];
    EXPECT_EQ(p.host, kFirst);
    EXPECT_EQ(p.port, 80);
    EXPECT_DOUBLE_EQ(p.timeoutMs, 1000);
    EXPECT_EQ(t->failCount(), 3);
}

// A refusal moves on to the second host at once, silence only after the 1000 ms time-out. That is
// why secondAtMs is 0 or 1000, checked within 40 ms to allow for whole frames.
TEST_F(NetworkStatusTest, SecondHostIsProbedOnlyWhenTheFirstCannotBeReached) {
    struct Case {
        const char* what;
        std::optional<bool> first, second;  // nullopt: no answer within the time-out
        std::vector<std::string> hosts;
        double secondAtMs;                  // when the second probe started
        bool banner;
    } cases[] = {
        {"first answers", true, false, {kFirst}, 0, false},
        {"first refuses, second answers", false, true, {kFirst, kSecond}, 0, false},
        {"first silent, second answers", std::nullopt, true, {kFirst, kSecond}, 1000, false},
        {"both refuse", false, false, {kFirst, kSecond}, 0, true},
        {"both silent", std::nullopt, std::nullopt, {kFirst, kSecond}, 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own transport and probe service, so the probe list starts empty. Both
        // are local to the loop body, hence the fixture's own must be put back before the row
        // ends.
        auto fresh = std::make_shared<tav::net::FakeTransport>(loop);
        transport = fresh.get();
        tav::net::Reachability r(loop, fresh);
        tav::net::Reachability::setCurrent(&r);
        if (c.first) transport->setReachable(kFirst, *c.first);
        if (c.second) transport->setReachable(kSecond, *c.second);
        auto t = networkstatus::initialize();
        const double t0 = loop.now();
        fail(t, 3);
        EXPECT_TRUE(t->probing());
        // Long enough for the slowest row: two silent hosts take 2 x 1000 ms.
        loop.advance(2100);
        std::vector<std::string> hosts = probedHosts();
        hosts.resize(std::min(hosts.size(), c.hosts.size()));  // re-probes follow a shown banner
        EXPECT_EQ(hosts, c.hosts);
        if (c.hosts.size() == 2) {
            EXPECT_NEAR(transport->probes()[1].atMs - t0, c.secondAtMs, 40);
        }
        EXPECT_EQ(t->bannerShown(), c.banner);
        EXPECT_EQ(count(kUnavailable), c.banner ? 1 : 0);
        analytics.log().clear();
        // The tracker goes first, while the probe service it was using still exists.
        t.reset();
        tav::net::Reachability::setCurrent(&reach);
        transport = rt->fakeTransport();
    }
}

TEST_F(NetworkStatusTest, BannerComesIntoViewAfterItsDelay) {
    G.DEVICE_TYPE = "ios";
    auto t = shownBanner();
    ASSERT_TRUE(t->bannerShown());
    auto rect = t->bannerRect();
    auto text = std::dynamic_pointer_cast<tav::Text>(t->bannerText());
    auto icon = t->bannerIcon();
    ASSERT_TRUE(rect && text && icon);
    for (auto& n : {rect, tav::NodePtr(text), icon}) EXPECT_EQ(n->parent(), stage->top());
    EXPECT_DOUBLE_EQ(rect->width(), W);
    EXPECT_DOUBLE_EQ(rect->height(), 40);
    EXPECT_NEAR(rect->fill().r, 0.925, 1e-9);
    EXPECT_EQ(text->text(), "Network is unreachable. Using local data.");
    EXPECT_EQ(text->font(), G.MAIN_HEADLINE_FONT);
    EXPECT_DOUBLE_EQ(text->fontSize(), fontSizeAdjustForDevice(13));
    EXPECT_DOUBLE_EQ(text->alpha(), G.MAIN_SUBTEXT_ALPHA);
    EXPECT_DOUBLE_EQ(text->x(), 40);
    EXPECT_DOUBLE_EQ(icon->xScale(), 0.2);
    // Drawn 96 wide at scale 0.2, the icon covers 19.2 units; centred on 22 it spans 12.4 to 31.6
    // and ends before the text at 40.
    EXPECT_DOUBLE_EQ(icon->contentBounds().xMin + icon->contentBounds().width() / 2, 22);
    EXPECT_EQ(events(), std::vector<std::string>{kUnavailable});

    // Up to this moment all three parts wait at or below the content height, out of view.
    at(shownAt + 3299);
    EXPECT_DOUBLE_EQ(rect->y(), H);
    EXPECT_DOUBLE_EQ(text->y(), H + 10.4);
    EXPECT_DOUBLE_EQ(icon->y(), H + 10);
    // The bar rises 39 of its 40 units, leaving one below the edge, while text and icon each
    // travel 40: from H + 10.4 to H - 29.6, and from H + 10 to H - 30.
    at(shownAt + 3520);
    EXPECT_DOUBLE_EQ(rect->y(), H - 39);
    EXPECT_NEAR(text->y(), H - 29.6, 1e-9);
    EXPECT_DOUBLE_EQ(icon->y(), H - 30);

    fail(t, 5);  // further failures while shown change nothing
    EXPECT_EQ(t->bannerRect(), rect);
    EXPECT_EQ(events().size(), 1u);

    // On hide all three parts slide to the content height together: at any
    // moment they have covered the same share of their way down.
    t->registerSuccess();
    loop.advance(100);
    ASSERT_TRUE(rect->isAlive());
    // Share of the bar's way down already covered. At 0.5 the bar would be at H - 19.5, the text
    // at H - 14.8 and the icon at H - 15, since each part covers its own distance to H in the same
    // time.
    const double share = (rect->y() - (H - 39)) / 39;
    EXPECT_GT(share, 0.3);
    EXPECT_LT(share, 1);
    EXPECT_NEAR(text->y(), H - 29.6 + 29.6 * share, 1e-9);
    EXPECT_NEAR(icon->y(), H - 30 + 30 * share, 1e-9);
    loop.advance(60);
    EXPECT_FALSE(text->isAlive());
    EXPECT_FALSE(icon->isAlive());
}

// Probes 0 and 1 raise the banner, 2 and 3 are the re-probe made at once, and 4 and 5 the round at
// 30 s. The checks fall between rounds, at 2.5 s and 32.5 s after the banner, so a count is never
// read in mid-round.
TEST_F(NetworkStatusTest, ReprobesEvery30sUntilTheNetworkAnswers) {
    auto t = shownBanner();
    ASSERT_TRUE(t->reprobing());
    // The at-once re-probe (both hosts), then one round every 30 s.
    loop.advance(2500);
    ASSERT_EQ(transport->probes().size(), 4u);
    EXPECT_DOUBLE_EQ(transport->probes()[2].atMs, shownAt);
    loop.advance(30000);
    ASSERT_EQ(transport->probes().size(), 6u);
    EXPECT_NEAR(transport->probes()[4].atMs, shownAt + 30000, 1e-6);
    auto rect = t->bannerRect();
    EXPECT_TRUE(rect->isAlive());

    transport->setReachable(kFirst, true);
    at(shownAt + 60000 + 50);
    EXPECT_EQ(transport->probes().size(), 7u);  // the first host answered: no second
    EXPECT_FALSE(t->bannerShown());
    EXPECT_FALSE(t->reprobing());
    // The tracker lets go of its nodes as soon as it hides the banner; the pointer taken earlier
    // is what allows the slide to be watched to its end.
    EXPECT_EQ(t->bannerRect(), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{kUnavailable, kAvailable}));
    at(shownAt + 60000 + 100);
    EXPECT_TRUE(rect->isAlive());  // sliding away
    EXPECT_GT(rect->y(), H - 39);
    at(shownAt + 60000 + 220);
    EXPECT_FALSE(rect->isAlive());
    // Three further periods pass without a probe, so the timer has really stopped.
    loop.advance(90000);
    EXPECT_EQ(transport->probes().size(), 7u);
    // The count stays up until a good download: the next failure probes again.
    t->registerFail();
    EXPECT_EQ(transport->probes().size(), 8u);
}

TEST_F(NetworkStatusTest, GoodDownloadHidesTheBannerBeforeItIsSeenAndResetsTheCount) {
    auto t = shownBanner();
    auto rect = t->bannerRect();
    loop.advance(1000);
    t->registerSuccess();
    EXPECT_FALSE(t->bannerShown());
    EXPECT_FALSE(t->reprobing());
    EXPECT_FALSE(t->probing());
    EXPECT_EQ(t->failCount(), 0);
    // The bar may live on for a while after the hide, so every remaining frame is checked, with a
    // bound of 300 frames in case it never goes away.
    for (int i = 0; i < 300 && rect->isAlive(); ++i) {
        EXPECT_GE(rect->y(), H);  // never slid into view
        loop.advance(tav::Loop::kFrameMs);
    }
    EXPECT_FALSE(rect->isAlive());
    EXPECT_EQ(events(), (std::vector<std::string>{kUnavailable, kAvailable}));
    const auto probes = transport->probes().size();
    // Two periods of the timer would fit in here. The two failures after it stay below three
    // because the success set the count to zero.
    loop.advance(60000);
    EXPECT_EQ(transport->probes().size(), probes);
    fail(t, 2);
    EXPECT_EQ(transport->probes().size(), probes);
}

TEST_F(NetworkStatusTest, GoodDownloadDuringTheFirstProbeKeepsTheBannerDown) {
    unreachable();
    auto t = networkstatus::initialize();
    fail(t, 3);
    ASSERT_TRUE(t->probing());
    // Both refusals are still on their way at this point. They must find the attempt called off,
    // or a banner would follow a good download.
    t->registerSuccess();
    loop.advance(5000);
    EXPECT_FALSE(t->bannerShown());
    EXPECT_TRUE(events().empty());
}

TEST_F(NetworkStatusTest, ReachabilityReportsDecideWhereThePlatformSendsThem) {
    network.setReportsAvailable(true);
    auto t = networkstatus::initialize();
    // The first report is delivered through the loop; until then the status would still read
    // "unknown".
    loop.advance(20);
    EXPECT_EQ(t->status(), "available");
    // Still "available": the third failure probes.
    transport->setReachable(kFirst, true);
    // An "available" report does not settle the matter: downloads may fail on a network that
    // claims to be up, so the hosts are probed all the same.
    fail(t, 3);
    EXPECT_EQ(transport->probes().size(), 1u);
    loop.advance(20);
    EXPECT_FALSE(t->bannerShown());

    // A report alone raises nothing. The banner waits for the next failed download, which then
    // needs no probe, and no timer runs because a later report will announce the recovery.
    network.setHostReachable(kFirst, false);
    loop.advance(20);
    EXPECT_EQ(t->status(), "unavailable");
    t->registerFail();
    EXPECT_TRUE(t->bannerShown());             // no probe needed
    EXPECT_EQ(transport->probes().size(), 1u);
    EXPECT_FALSE(t->reprobing());

    network.setHostReachable(kFirst, true);
    loop.advance(20);
    EXPECT_EQ(t->status(), "available");
    EXPECT_FALSE(t->bannerShown());
    EXPECT_EQ(events(), (std::vector<std::string>{kUnavailable, kAvailable}));
}

TEST_F(NetworkStatusTest, ShowRightAfterAHideBuildsAFreshBanner) {
    network.setReportsAvailable(true);
    network.setHostReachable(kFirst, false);
    auto t = networkstatus::initialize();
    loop.advance(20);
    fail(t, 3);
    auto old = t->bannerRect();
    ASSERT_TRUE(old);
    network.setHostReachable(kFirst, true);
    loop.advance(20);
    network.setHostReachable(kFirst, false);
    loop.advance(20);  // the old banner is still sliding away
    ASSERT_TRUE(old->isAlive());
    // One failure is enough, since hiding after a report leaves the count at three or more.
    t->registerFail();
    ASSERT_TRUE(t->bannerShown());
    ASSERT_TRUE(t->bannerRect());
    EXPECT_NE(t->bannerRect(), old);
    // The old banner finishes its slide in this time, and its removal must not take the new nodes
    // with it.
    loop.advance(200);
    EXPECT_FALSE(old->isAlive());
    EXPECT_TRUE(t->bannerRect()->isAlive());
}

// Leaving the owner keeps the tracker working; destroying it (removing the
// owner node, or dropping the tracker) ends the timer, the probes, the
// listener and the banner.
TEST_F(NetworkStatusTest, TrackerEndsWithItsOwner) {
    for (bool byNode : {true, false}) {
        SCOPED_TRACE(byNode ? "owner node removed" : "tracker dropped");
        // Declared before the owner and the tracker so that it outlives both; the fixture's object
        // is made current again before the row ends.
        tav::net::NetworkStatus net(loop);
        net.setReportsAvailable(true);
        tav::net::NetworkStatus::setCurrent(&net);
        unreachable();
        auto owner = tav::Group::create(stage->screens());
        auto t = networkstatus::initialize(owner);
        ASSERT_TRUE(t);
        loop.advance(20);
        fail(t, 3);  // probes: the report says the host is reachable (connected)
        loop.advance(50);
        ASSERT_TRUE(t->bannerShown());
        // Reports say connected while the probes fail, so the timer is needed here, unlike after
        // an "unavailable" report.
        ASSERT_TRUE(t->reprobing());
        owner->setVisible(false);  // left, not destroyed
        // Crosses one full period with the owner hidden.
        loop.advance(31000);
        EXPECT_TRUE(t->bannerRect()->isAlive());
        // These copies keep the node objects in memory, so that isAlive can still be asked after
        // the tracker has removed them.
        auto parts = {t->bannerRect(), t->bannerText(), t->bannerIcon()};
        const auto probes = transport->probes().size();

        // Shows whether dropping the last pointer frees the tracker. A timer or listener that held
        // a strong reference would keep it from expiring.
        std::weak_ptr<Tracker> weak = t;
        if (byNode) owner->removeSelf();
        else t.reset();
        for (const auto& n : parts) EXPECT_FALSE(n->isAlive());
        net.setHostReachable(kFirst, false);
        loop.advance(100000);
        EXPECT_EQ(transport->probes().size(), probes);
        if (byNode) {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->status(), "available");  // no longer hears reports
            t->registerFail();
            EXPECT_FALSE(t->bannerShown());
        } else {
            EXPECT_TRUE(weak.expired());
        }
        // Ending the tracker removes the banner without claiming that the network has come back.
        EXPECT_EQ(count(kAvailable), 0);
        analytics.log().clear();
        tav::net::NetworkStatus::setCurrent(&network);
    }
    EXPECT_EQ(networkstatus::initialize(nullptr), nullptr);
}

TEST_F(NetworkStatusTest, ProbePortComesFromTheSettings) {
    struct Case {
        const char* value;
        // A port must be a whole number from 1 to 65535; 70000 lies beyond that and falls back to
        // 80, like "junk" and "0".
        int port;
    } cases[] = {{"8080", 8080}, {"443", 443}, {"junk", 80}, {"0", 80}, {"70000", 80}, {"", 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        settings::setOverride(settings::kReachabilityPort, c.value);
        auto t = networkstatus::initialize();
        fail(t, 3);
        // The probe log runs on across the rows, so the newest entry is the one to read. The loop
        // stands still, hence only the first host has been probed.
        EXPECT_EQ(transport->probes().back().port, c.port);
        t.reset();
    }
}

TEST_F(NetworkStatusTest, WithoutAProbeServiceTheNetworkCountsAsDown) {
    tav::net::Reachability::setCurrent(nullptr);
    tav::Stage::setCurrent(nullptr);  // and without a stage nothing is drawn
    auto t = networkstatus::initialize();
    fail(t, 3);
    loop.advance(50);
    // The shown state and both events are independent of drawing: they change even though no node
    // could be made.
    EXPECT_TRUE(t->bannerShown());
    EXPECT_EQ(t->bannerRect(), nullptr);
    t->registerSuccess();
    EXPECT_FALSE(t->bannerShown());
    EXPECT_EQ(events(), (std::vector<std::string>{kUnavailable, kAvailable}));
}

} // namespace
} // namespace tavrin::test
