/*
 * Tests reachability probes and network status reports, first on virtual time and then against
 * real sockets. In the virtual tests nothing is delivered until loop.advance() moves the clock, so
 * each one sets up state, advances, and then looks at what the callbacks stored. The probe tests
 * script the fake transport's answers and delays, while the status tests change connection and
 * host settings and count the reports. The last test uses curl on the loopback address and has to
 * wait in real time, draining the loop until both answers are in.
 */
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace tav::net {
namespace {

struct ReachFake : ::testing::Test {
    // Declaration order matters: members are built from top to bottom, the loop takes the clock,
    // and the fake and reach both take the loop.
    VirtualClock clock;
    Loop loop{clock};
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>(loop);
    Reachability reach{loop, fake};
};

TEST_F(ReachFake, AnswersFromTheFakeOnTheVirtualClock) {
    fake->setReachable("api.test", true, 0, 40);
    fake->setReachable("down.test", false, 0, 10);
    fake->setReachable("slow.test", true, 0, 1500);   // slower than the 1 s time-out
    fake->setReachable("api.test", false, 8443);      // port-specific
    std::optional<bool> up, down, slow, unknown, port;
    reach.probe("api.test", [&](bool r) { up = r; });
    reach.probe("down.test", [&](bool r) { down = r; });
    reach.probe("slow.test", [&](bool r) { slow = r; });
    // No answer is scripted for this host, so its false comes only from the 1000 ms time-out.
    reach.probe("nowhere.test", [&](bool r) { unknown = r; });
    reach.probe("api.test", [&](bool r) { port = r; }, 8443);

    ASSERT_EQ(fake->probes().size(), 5u);
    EXPECT_EQ(fake->probes()[0].port, 80);
    EXPECT_DOUBLE_EQ(fake->probes()[0].timeoutMs, 1000);

    loop.advance(30);
    // On an optional, EXPECT_FALSE checks that no answer has arrived, whereas EXPECT_EQ with false
    // needs an answer that says unreachable. At t = 30 the 40 ms answer is still pending and the
    // 10 ms one is in.
    EXPECT_FALSE(up);
    EXPECT_EQ(down, false);
    EXPECT_EQ(port, false);
    loop.advance(20);
    EXPECT_EQ(up, true);
    loop.advance(930);   // t = 980
    EXPECT_FALSE(slow);
    EXPECT_FALSE(unknown);
    // t = 30 + 20 + 930 + 40 = 1020, just past the time-out. The slow host's own answer, due at
    // 1500, comes too late to count.
    loop.advance(40);
    EXPECT_EQ(slow, false);
    EXPECT_EQ(unknown, false);
}

TEST_F(ReachFake, CancelledAndBadProbesNeverReportReachable) {
    fake->setReachable("api.test", true);
    int calls = 0;
    const RequestId id = reach.probe("api.test", [&](bool) { ++calls; });
    EXPECT_TRUE(reach.cancel(id));
    EXPECT_FALSE(reach.cancel(id));
    std::optional<bool> empty, badPort;
    reach.probe("", [&](bool r) { empty = r; });
    reach.probe("api.test", [&](bool r) { badPort = r; }, 70000);
    // A host that is not a bare name or address would change where the
    // connect goes ("a:9/" reaches port 9, "x@b" reaches b): refused unsent.
    std::vector<std::optional<bool>> oddHosts(5);
    // Scripted as reachable, so a false for this name cannot be put down to an unknown host.
    fake->setReachable("api.test:9/", true);
    const char* odd[] = {"api.test:9/", "user@api.test", "api.test/x", "api test", "api.test#"};
    const std::size_t probesBefore = fake->probes().size();
    // i is captured by value because the callback can run after the loop variable is gone.
    for (std::size_t i = 0; i < 5; ++i) reach.probe(odd[i], [&, i](bool r) { oddHosts[i] = r; });
    loop.advance(1100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(empty, false);
    EXPECT_EQ(badPort, false);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(oddHosts[i], false) << odd[i];
    EXPECT_EQ(fake->probes().size(), probesBefore);
}

TEST(NetworkStatus, ReportsRealChangesOnTheLoop) {
    VirtualClock clock;
    Loop loop(clock);
    NetworkStatus status(loop);
    EXPECT_TRUE(status.connected());
    EXPECT_FALSE(status.mobileData());
    std::vector<NetworkState> seen, bound;
    status.addListener([&](const NetworkState& v) { seen.push_back(v); });
    auto owner = makeOwnerToken();
    status.addListener([&](const NetworkState& v) { bound.push_back(v); }, owner);

    status.setConnected(true);   // no change
    status.setMobileData(true);
    EXPECT_TRUE(seen.empty()) << "listeners run on the loop, not inside set()";
    EXPECT_TRUE(status.mobileData());
    loop.advance(20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (NetworkState{true, true}));

    // Dropping the token ends the bound listener, so the next change reaches seen but bound stays
    // at one entry.
    owner.reset();
    status.setConnected(false);
    loop.advance(20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (NetworkState{false, true}));
    EXPECT_EQ(bound.size(), 1u);
}

TEST(NetworkStatus, HostReportsFollowTheConnectionAndHostSettings) {
    VirtualClock clock;
    Loop loop(clock);
    NetworkStatus status(loop);
    EXPECT_EQ(status.watchHost("api.test", [](const HostReport&) {}), 0u) << "no reports unless offered";

    status.setReportsAvailable(true);
    std::vector<HostReport> api, other;
    EXPECT_NE(status.watchHost("api.test", [&](const HostReport& r) { api.push_back(r); }), 0u);
    status.watchHost("other.test", [&](const HostReport& r) { other.push_back(r); });
    EXPECT_TRUE(api.empty());
    // A new watch gets a first report of the present state without any change being made.
    loop.advance(20);
    ASSERT_EQ(api.size(), 1u);
    EXPECT_TRUE(api[0].reachable);
    EXPECT_EQ(api[0].host, "api.test");

    status.setHostReachable("api.test", false);
    status.setHostReachable("api.test", false);   // no change, no report
    loop.advance(20);
    ASSERT_EQ(api.size(), 2u);
    EXPECT_FALSE(api[1].reachable);
    EXPECT_EQ(other.size(), 1u);

    // Connected was already true, so mobile data is the change. Both watched hosts are reported
    // again, and api.test keeps its own unreachable setting.
    status.set({true, true});
    loop.advance(20);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_TRUE(other[1].reachable);
    EXPECT_TRUE(other[1].viaMobileData);
    ASSERT_EQ(api.size(), 3u);
    EXPECT_FALSE(api[2].reachable);

    // Losing the connection overrides the host's own setting: other.test was never marked
    // unreachable, yet now reads so.
    status.setConnected(false);
    loop.advance(20);
    EXPECT_FALSE(other.back().reachable);
    EXPECT_FALSE(status.hostReachable("other.test"));
}

// --- the real probe ----------------------------------------------------------------

// A listening socket on 127.0.0.1 with an ephemeral port; closing it leaves a
// port that refuses connections.
struct LocalSocket {
    int fd = -1;
    int port = 0;
    LocalSocket() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        a.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    // Can be called twice, as the destructor calls it again; fd = -1 makes the second call do
    // nothing. port keeps its value so it can still be probed.
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~LocalSocket() { close(); }
};

// Pumps posted completions until `done` holds or `maxMs` of real time passed.
template <class Pred>
bool pumpUntil(Loop& loop, Pred done, int maxMs = 2000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        // Checked after done(), so a result that arrives in the last pass still counts.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loop.drainPosted();
    }
    return true;
}

TEST(ReachabilityReal, ConnectsToAListeningPortAndNotToAClosedOne) {
    WallClock clock;
    Loop loop(clock);
    auto transport = std::make_shared<CurlTransport>();
    Reachability reach(loop, transport);
    // Both sockets are open together before one is closed, which guarantees two different ports.
    LocalSocket open, closed;
    closed.close();

    std::optional<bool> toOpen, toClosed;
    reach.probe("127.0.0.1", [&](bool r) { toOpen = r; }, open.port);
    reach.probe("127.0.0.1", [&](bool r) { toClosed = r; }, closed.port);
    // The predicate asks whether both answers exist, not what they are. The ASSERT stops the test
    // before an empty optional is dereferenced.
    ASSERT_TRUE(pumpUntil(loop, [&] { return toOpen && toClosed; }));
    EXPECT_TRUE(*toOpen);
    EXPECT_FALSE(*toClosed);
}

} // namespace
} // namespace tav::net
