#include "platform/net/Reachability.h"

namespace tav::net {

namespace {
Reachability* g_reach = nullptr;
NetworkStatus* g_status = nullptr;
} // namespace

Reachability::Reachability(Loop& loop, std::shared_ptr<Transport> transport)
    : loop_(loop), transport_(std::move(transport)), state_(std::make_shared<State>()) {}

Reachability::~Reachability() {
    std::vector<RequestId> ids;
    for (const auto& [id, l] : state_->listeners) ids.push_back(id);
    for (RequestId id : ids) cancel(id);
    if (g_reach == this) g_reach = nullptr;
}

Reachability* Reachability::current() { return g_reach; }
void Reachability::setCurrent(Reachability* r) { g_reach = r; }

RequestId Reachability::probe(const std::string& host, Listener listener, int port, double timeoutMs) {
    const RequestId id = newRequestId();
    state_->listeners.emplace(id, std::move(listener));
    std::weak_ptr<State> weak = state_;
    Loop* loop = &loop_;
    if (host.empty() || port <= 0 || port > 65535) {
        loop->post([weak, id] {
            auto s = weak.lock();
            if (!s) return;
            auto it = s->listeners.find(id);
            if (it == s->listeners.end()) return;
            auto fn = std::move(it->second);
            s->listeners.erase(it);
            if (fn) fn(false);
        });
        return id;
    }
    transport_->probe(id, host, port, timeoutMs > 0 ? timeoutMs : kTimeoutMs, [weak, loop, id](bool ok) {
        loop->post([weak, id, ok] {
            auto s = weak.lock();
            if (!s) return;
            auto it = s->listeners.find(id);
            if (it == s->listeners.end()) return;
            auto fn = std::move(it->second);
            s->listeners.erase(it);
            if (fn) fn(ok);
        });
    });
    return id;
}

bool Reachability::cancel(RequestId id) {
    if (!state_->listeners.erase(id)) return false;
    transport_->cancel(id);
    return true;
}

// --- NetworkStatus ----------------------------------------------------------------

NetworkStatus::NetworkStatus(Loop& loop, Value initial)
    : loop_(loop), value_(initial), listeners_(std::make_shared<std::map<ListenerId, Entry>>()) {}

NetworkStatus::~NetworkStatus() {
    if (g_status == this) g_status = nullptr;
}

NetworkStatus* NetworkStatus::current() { return g_status; }
void NetworkStatus::setCurrent(NetworkStatus* s) { g_status = s; }

void NetworkStatus::set(Value v) {
    if (v == value_) return;
    value_ = v;
    std::weak_ptr<std::map<ListenerId, Entry>> weak = listeners_;
    loop_.post([weak, v] {
        auto map = weak.lock();
        if (!map) return;
        std::vector<Listener> run;
        for (const auto& [id, e] : *map)
            if (bindingAlive(e.bound, e.owner)) run.push_back(e.fn);
        for (auto& fn : run) fn(v);
    });
}

ListenerId NetworkStatus::addListener(Listener fn, std::weak_ptr<const Bindable> owner) {
    const ListenerId id = nextId_++;
    listeners_->emplace(id, Entry{std::move(fn), isBound(owner), std::move(owner)});
    return id;
}

void NetworkStatus::removeListener(ListenerId id) { listeners_->erase(id); }

} // namespace tav::net
