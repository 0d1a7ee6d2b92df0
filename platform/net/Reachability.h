#pragma once
// Reachability probes and the device's connection state.
//
// Reachability::probe opens a TCP connection to host:port (port 80 unless
// given) with a 1 s time-out on the transport's worker, closes it, and tells
// the listener on the loop thread whether it connected. With a FakeTransport
// the answers come from FakeTransport::setReachable on the virtual clock.
//
// NetworkStatus is the connection state the device reports (connected, over
// mobile data). Tests and the script driver set it; listeners hear of each
// change on the next pass of the loop. Where the device profile offers them,
// it also pushes reachability reports for watched hosts (a host follows the
// connection unless a test or script marks it otherwise).

#include "platform/loop/Bindable.h"
#include "platform/loop/Loop.h"
#include "platform/net/Transport.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tav::net {

class Reachability {
public:
    static constexpr int kDefaultPort = 80;
    static constexpr double kTimeoutMs = 1000;

    using Listener = std::function<void(bool reachable)>;

    Reachability(Loop& loop, std::shared_ptr<Transport> transport);
    ~Reachability();   // cancels running probes; their listeners are not called
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    static Reachability* current();
    static void setCurrent(Reachability* r);

    RequestId probe(const std::string& host, Listener listener, int port = kDefaultPort,
                    double timeoutMs = kTimeoutMs);
    bool cancel(RequestId id);

private:
    struct State {
        std::map<RequestId, Listener> listeners;
    };
    // Hands a probe's answer to its listener once, on the loop thread.
    static void deliverProbe(const std::weak_ptr<State>& weak, RequestId id, bool ok);
    Loop& loop_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<State> state_;
};

struct NetworkState {
    bool connected = true;
    bool mobileData = false;
    bool operator==(const NetworkState&) const = default;
};

// What a platform that pushes host reachability reports tells its listeners.
struct HostReport {
    std::string host;
    bool reachable = false;
    bool viaMobileData = false;
};

class NetworkStatus {
public:
    using Value = NetworkState;
    using Listener = std::function<void(const Value&)>;
    using HostListener = std::function<void(const HostReport&)>;

    explicit NetworkStatus(Loop& loop, Value initial = Value());
    ~NetworkStatus();

    static NetworkStatus* current();
    static void setCurrent(NetworkStatus* s);

    const Value& value() const { return value_; }
    bool connected() const { return value_.connected; }
    bool mobileData() const { return value_.mobileData; }

    // Listeners run only when the value really changes.
    void set(Value v);
    void setConnected(bool c) { set({c, value_.mobileData}); }
    void setMobileData(bool m) { set({value_.connected, m}); }

    ListenerId addListener(Listener fn, std::weak_ptr<const Bindable> owner = {});
    void removeListener(ListenerId id);

    // --- host reports (only where the device offers them) ---------------------
    bool reportsAvailable() const { return reportsAvailable_; }
    void setReportsAvailable(bool on) { reportsAvailable_ = on; }
    // A host is reachable while connected, unless set otherwise here.
    void setHostReachable(const std::string& host, bool reachable);
    bool hostReachable(const std::string& host) const;
    // Reports for `host`: one on the next pass of the loop, then one each
    // time the connection or that host's setting changes. Returns 0 and never
    // reports when the device offers no reports.
    ListenerId watchHost(const std::string& host, HostListener fn, std::weak_ptr<const Bindable> owner = {});

private:
    struct Entry {
        Listener fn;
        HostListener hostFn;
        std::string host;
        bool bound;
        std::weak_ptr<const Bindable> owner;
    };
    using Entries = std::map<ListenerId, Entry>;
    HostReport reportFor(const std::string& host) const;
    // Posts host reports to the watchers of `host` (every watcher when empty).
    void reportHosts(const std::string* host);

    Loop& loop_;
    Value value_;
    bool reportsAvailable_ = false;
    std::map<std::string, bool> hostOverrides_;
    std::shared_ptr<Entries> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace tav::net
