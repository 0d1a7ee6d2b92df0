#pragma once
// The network banner: a light strip at the bottom of the stage's top layer,
// "Network is unreachable. Using local data.", raised after repeated failed
// feed downloads while the backend's hosts cannot be reached.
//
// A Tracker counts failed feed downloads. From the third failure on (while
// no banner is shown) it decides whether the network is down:
//   - where the platform pushes reachability reports (for the first probe
//     host), a status of "unavailable" shows the banner at once;
//   - otherwise it probes: a TCP connect (1 s time-out) to the first probe
//     host and, only when that fails, to the second. Both fail: the banner
//     shows and the tracker probes again at once and then every 30 s until
//     a probe connects, which hides it.
// A good download hides the banner, stops probing and resets the count; a
// report that the host is reachable hides it too. Probes run on the network
// worker; their answers arrive on the loop, so nothing waits.
// The banner comes into view 3300 ms after it is made (sliding up in
// 200 ms) and slides away in 150 ms when hidden. Showing and hiding send the
// analytics events "User" / "network connection unavailable" and
// "... available".
//
// Hosts and port are settings (reachability_host, reachability_fallback_host,
// reachability_port). A tracker lives as long as its owner: destroying the
// tracker, or removing the owner node it was made for, cancels its probes
// and re-probe timer, drops its reachability listener and removes its banner.

#include "platform/display/Node.h"
#include "platform/loop/Loop.h"
#include "platform/net/Transport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrin::networkstatus {

class Tracker : public std::enable_shared_from_this<Tracker> {
public:
    static constexpr int kFailThreshold = 3;
    static constexpr double kReprobeMs = 30000;
    static constexpr double kShowDelayMs = 3300;

    // Use initialize(); the tracker keeps a reference to the loop.
    explicit Tracker(tav::Loop& loop);
    ~Tracker();
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    void registerFail();
    void registerSuccess();

    // "unknown" until the platform reports, then "available" or "unavailable".
    const std::string& status() const { return status_; }
    int failCount() const { return fails_; }
    bool bannerShown() const { return shown_; }
    bool probing() const { return probeId_ != 0; }
    bool reprobing() const { return reprobeTimer_ != 0; }
    // The banner's parts while it exists (null otherwise); the icon may be
    // null when its picture cannot be loaded.
    tav::NodePtr bannerRect() const { return rect_; }
    tav::NodePtr bannerText() const { return text_; }
    tav::NodePtr bannerIcon() const { return icon_; }

    // Stops everything and removes the banner now; later calls do nothing.
    void destroy();

private:
    friend std::shared_ptr<Tracker> initialize();
    void watchReports();
    void onReport(bool reachable);
    void probe(std::function<void(bool reachable)> done);
    void cancelProbe();
    void startReprobing();
    void stopReprobing();
    void reprobe();
    void show();
    void hide();
    void removeBanner();

    tav::Loop& loop_;
    tav::OwnerToken token_;   // binds the tracker's timers and listener to its life
    bool dead_ = false;
    std::string status_ = "unknown";
    int fails_ = 0;
    bool shown_ = false;
    tav::net::RequestId probeId_ = 0;
    tav::TimerId reprobeTimer_ = 0;
    tav::ListenerId reportListener_ = 0;
    void* reportSource_ = nullptr;   // the NetworkStatus the listener is on
    tav::NodePtr rect_, text_, icon_;
    std::vector<tav::NodePtr> leaving_;   // parts sliding away after a hide
};

using TrackerPtr = std::shared_ptr<Tracker>;

// A new tracker; null without a loop. It listens to reachability reports
// when the platform offers them. With an owner node, removing that node
// destroys the tracker's work (the tracker object stays, inert).
TrackerPtr initialize();
TrackerPtr initialize(const tav::NodePtr& owner);

} // namespace tavrin::networkstatus
