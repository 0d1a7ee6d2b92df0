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
// change on the next pass of the loop.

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
    Loop& loop_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<State> state_;
};

struct NetworkState {
    bool connected = true;
    bool mobileData = false;
    bool operator==(const NetworkState&) const = default;
};

class NetworkStatus {
public:
    using Value = NetworkState;
    using Listener = std::function<void(const Value&)>;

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

private:
    struct Entry {
        Listener fn;
        bool bound;
        std::weak_ptr<const Bindable> owner;
    };
    Loop& loop_;
    Value value_;
    std::shared_ptr<std::map<ListenerId, Entry>> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace tav::net
