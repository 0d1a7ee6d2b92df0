/*
 * Answers reachability probes and passes on connection changes, with every listener run from a
 * task posted to the loop. Both classes keep their listeners in a map held by a shared_ptr, and
 * the posted tasks hold it weakly, so a task that outlives its object finds nothing and returns.
 * Tasks carry ids and look them up again on delivery, which skips a listener cancelled or removed
 * in the meantime.
 */
#include "platform/net/Reachability.h"

namespace tav::net {

namespace {
Reachability* g_reach = nullptr;
NetworkStatus* g_status = nullptr;

// A bare host name, IPv4 address or IPv6 literal (bracketed or not). Anything
// else ("a:9/", "x@b") would be read by a URL parser as another host or port.
bool plainHost(const std::string& host) {
    if (host.empty()) return false;
    std::string h = host;
    // "[::1]" is checked as "::1"; "[]" is too short to be stripped and fails on its bracket.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    const bool v6 = h.find(':') != std::string::npos;
    for (char c : h) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!(alnum || c == '.' || c == '-' || (!v6 && c == '_') || (v6 && c == ':'))) return false;
    }
    return true;
}
} // namespace

Reachability::Reachability(Loop& loop, std::shared_ptr<Transport> transport)
    : loop_(loop), transport_(std::move(transport)), state_(std::make_shared<State>()) {}

Reachability::~Reachability() {
    std::vector<RequestId> ids;
    // The ids are copied first because cancel() erases from the map this loop walks.
    for (const auto& [id, l] : state_->listeners) ids.push_back(id);
    for (RequestId id : ids) cancel(id);
    // Destroying an instance that is not the installed one leaves the installed one in place.
    if (g_reach == this) g_reach = nullptr;
}

Reachability* Reachability::current() { return g_reach; }
void Reachability::setCurrent(Reachability* r) { g_reach = r; }

void Reachability::deliverProbe(const std::weak_ptr<State>& weak, RequestId id, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    auto it = s->listeners.find(id);
    if (it == s->listeners.end()) return;
    // Moved out and erased before the call, so the listener may start or cancel probes without
    // disturbing the entry being used, and a second answer for the id finds nothing.
    auto fn = std::move(it->second);
    s->listeners.erase(it);
    if (fn) fn(ok);
}

RequestId Reachability::probe(const std::string& host, Listener listener, int port, double timeoutMs) {
    const RequestId id = newRequestId();
    state_->listeners.emplace(id, std::move(listener));
    std::weak_ptr<State> weak = state_;
    Loop* loop = &loop_;
    // A refused host or port (0 or 65536, say) still answers through the loop, so the caller has
    // the id before its listener runs.
    if (!plainHost(host) || port <= 0 || port > 65535) {
        loop->post([weak, id] { deliverProbe(weak, id, false); });
        return id;
    }
    // The callback may run on the transport's worker, so it only posts; the listener map is
    // touched in the posted task. A time-out of zero or less becomes kTimeoutMs.
    transport_->probe(id, host, port, timeoutMs > 0 ? timeoutMs : kTimeoutMs, [weak, loop, id](bool ok) {
        loop->post([weak, id, ok] { deliverProbe(weak, id, ok); });
    });
    return id;
}

bool Reachability::cancel(RequestId id) {
    // Erasing comes first: an answer already posted then finds no entry and is dropped. An id that
    // was answered or never existed returns false without reaching the transport.
    if (!state_->listeners.erase(id)) return false;
    transport_->cancel(id);
    return true;
}

// --- NetworkStatus ----------------------------------------------------------------

NetworkStatus::NetworkStatus(Loop& loop, Value initial)
    : loop_(loop), value_(initial), listeners_(std::make_shared<Entries>()) {}

NetworkStatus::~NetworkStatus() {
    if (g_status == this) g_status = nullptr;
}

NetworkStatus* NetworkStatus::current() { return g_status; }
void NetworkStatus::setCurrent(NetworkStatus* s) { g_status = s; }

void NetworkStatus::set(Value v) {
    if (v == value_) return;
    value_ = v;
    // The ids are fixed at the moment of the change, so a listener added before the task runs does
    // not hear of it. The value is captured too: two quick changes deliver two values, not the
    // latest one twice.
    std::vector<ListenerId> ids;
    for (const auto& [id, e] : *listeners_)
        if (e.fn) ids.push_back(id);
    std::weak_ptr<Entries> weak = listeners_;
    loop_.post([weak, ids, v] {
        for (ListenerId id : ids) {
            // Locked anew for each id because a listener may destroy this object; the remaining
            // ones are then not called.
            auto map = weak.lock();
            if (!map) return;
            auto it = map->find(id);
            if (it == map->end() || !bindingAlive(it->second.bound, it->second.owner)) continue;
            // Called through a copy, since the listener may remove its own entry while it runs.
            auto fn = it->second.fn;
            fn(v);
        }
    });
    // Needs the new value_, from which each host report is computed.
    reportHosts(nullptr);
}

ListenerId NetworkStatus::addListener(Listener fn, std::weak_ptr<const Bindable> owner) {
    const ListenerId id = nextId_++;
    // Braces evaluate left to right, so isBound() reads owner before it is moved from.
    listeners_->emplace(id, Entry{std::move(fn), nullptr, "", isBound(owner), std::move(owner)});
    return id;
}

// Ends host watches as well: both kinds share one map and one id counter.
void NetworkStatus::removeListener(ListenerId id) { listeners_->erase(id); }

void NetworkStatus::setHostReachable(const std::string& host, bool reachable) {
    auto it = hostOverrides_.find(host);
    // The first setting for a host is reported even if it matches the default: marking an unlisted
    // host reachable changes nothing it reads, yet its watchers get a report.
    if (it != hostOverrides_.end() && it->second == reachable) return;
    hostOverrides_[host] = reachable;
    reportHosts(&host);
}

bool NetworkStatus::hostReachable(const std::string& host) const {
    // The connection outranks the host's own setting: offline, a host marked reachable still reads
    // false.
    if (!value_.connected) return false;
    auto it = hostOverrides_.find(host);
    return it == hostOverrides_.end() || it->second;
}

HostReport NetworkStatus::reportFor(const std::string& host) const {
    const bool up = hostReachable(host);
    return HostReport{host, up, up && value_.mobileData};
}

ListenerId NetworkStatus::watchHost(const std::string& host, HostListener fn, std::weak_ptr<const Bindable> owner) {
    // Ids start at 1, so 0 cannot be mistaken for a real watch.
    if (!reportsAvailable_ || !fn) return 0;
    const ListenerId id = nextId_++;
    listeners_->emplace(id, Entry{nullptr, std::move(fn), host, isBound(owner), std::move(owner)});
    std::weak_ptr<Entries> weak = listeners_;
    // Computed now rather than on delivery, so a change before the next pass adds a second report
    // and leaves this one as it was.
    HostReport report = reportFor(host);
    loop_.post([weak, id, report] {
        auto map = weak.lock();
        if (!map) return;
        auto it = map->find(id);
        if (it == map->end() || !bindingAlive(it->second.bound, it->second.owner)) return;
        auto fn = it->second.hostFn;
        fn(report);
    });
    return id;
}

void NetworkStatus::reportHosts(const std::string* host) {
    std::vector<std::pair<ListenerId, HostReport>> due;
    for (const auto& [id, e] : *listeners_)
        if (e.hostFn && (!host || e.host == *host)) due.emplace_back(id, reportFor(e.host));
    if (due.empty()) return;
    std::weak_ptr<Entries> weak = listeners_;
    loop_.post([weak, due] {
        for (const auto& [id, report] : due) {
            auto map = weak.lock();
            if (!map) return;
            auto it = map->find(id);
            if (it == map->end() || !bindingAlive(it->second.bound, it->second.owner)) continue;
            auto fn = it->second.hostFn;
            fn(report);
        }
    });
}

} // namespace tav::net
