#include "platform/input/Input.h"

#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace tav::input {

namespace {
Dispatcher* g_dispatcher = nullptr;

bool isUnder(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

// Collects the hit nodes under content point (x, y) front to back. A group
// is listed right after the hits among its children, so its listeners run
// after theirs and before anything below it.
void collectHits(Node* n, double x, double y, double parentAlpha, bool inheritedHitTestable,
                 std::vector<Node*>& out) {
    if (n->removed() || !n->visible()) return;
    const double alpha = parentAlpha * n->alpha();
    const bool hitTestable = inheritedHitTestable || n->hitTestable();
    auto inv = n->contentTransform().inverse();
    if (!inv) return;  // collapsed to a line or a point: nothing to hit
    const Point local = inv->apply({x, y});

    if (auto* g = dynamic_cast<Group*>(n)) {
        if (g->kind() == NodeKind::Container &&
            !static_cast<Container*>(g)->clipRect().contains(local.x, local.y))
            return;
        const std::size_t before = out.size();
        const auto& kids = g->children();
        // Iterate on a copy of the pointers: hit testing never mutates, but
        // keep the traversal independent of the vector's storage anyway.
        for (std::size_t i = kids.size(); i-- > 0;) collectHits(kids[i].get(), x, y, alpha, hitTestable, out);
        if (out.size() > before) out.push_back(n);
        return;
    }
    if (alpha <= 0 && !hitTestable) return;
    if (n->hitLocal(local.x, local.y)) out.push_back(n);
}

double distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
} // namespace

struct Dispatcher::Impl {
    Impl(Dispatcher& self, Stage& stage, Loop& loop) : self(self), stage(stage), loop(loop) {}

    struct Touch {
        bool active = false;
        double xStart = 0, yStart = 0;
        double x = 0, y = 0;
        std::weak_ptr<Node> focus;
        bool hasFocus = false;
        bool ending = false;  // its "ended" or "cancelled" is being delivered
        // Nodes whose listeners saw some phase of it (cancelled on hand-over).
        std::vector<std::weak_ptr<Node>> receivers;
    };
    struct Queued {
        TouchPhase phase;
        double x, y;
        int id;
    };

    Dispatcher& self;
    Stage& stage;
    Loop& loop;
    ListenerId hook = 0;
    std::map<int, Touch> touches;
    std::deque<Queued> queue;

    int nextListener = 1;
    std::map<int, std::function<bool(const KeyEvent&)>> keys;
    std::map<int, std::function<void(const SystemEvent&)>> systems;
    std::map<int, std::function<void()>> memory;
    std::map<int, std::function<void()>> resizes;
    std::map<int, std::function<void(const OrientationEvent&)>> orientations;
    std::map<int, std::function<void(const AccelerometerEvent&)>> accels;

    Node* root() const { return self.blocked() ? stage.top() : static_cast<Node*>(&stage); }

    bool reachable(const Node* n) const {
        if (!n || n->removed()) return false;
        if (self.blocked() && !isUnder(n, stage.top())) return false;
        return n->isOnStage();
    }

    std::vector<Node*> hits(double x, double y) const {
        std::vector<Node*> out;
        Node* r = root();
        if (!r) return out;
        // The layer's own parents (the stage above the top layer) are not
        // part of the blocked tree, so start from the root's own alpha.
        double alpha = 1;
        bool ht = false;
        for (const Node* p = r->parent(); p; p = p->parent()) {
            if (!p->visible()) return out;
            alpha *= p->alpha();
            ht = ht || p->hitTestable();
        }
        collectHits(r, x, y, alpha, ht, out);
        return out;
    }

    TouchEvent makeEvent(TouchPhase phase, const Touch& t, int id) const {
        TouchEvent e;
        e.phase = phase;
        e.x = t.x, e.y = t.y;
        e.xStart = t.xStart, e.yStart = t.yStart;
        e.id = id;
        e.time = loop.now();
        return e;
    }

    bool callTouch(Node* n, const TouchEvent& e) {
        bool handled = false;
        NodePtr keep = n->weak_from_this().lock();
        loop.guard([&] { handled = n->dispatchTouch(e); });
        return handled;
    }

    // One phase of touch `id`: to its focus holder, or front to back over
    // the nodes under the point until a listener stops it.
    void deliverTouch(TouchPhase phase, int id) {
        auto it = touches.find(id);
        if (it == touches.end()) return;
        TouchEvent e = makeEvent(phase, it->second, id);
        if (it->second.hasFocus) {
            NodePtr f = it->second.focus.lock();
            if (f && reachable(f.get())) callTouch(f.get(), e);
            return;
        }
        std::vector<std::weak_ptr<Node>> list;
        for (Node* n : hits(e.x, e.y)) list.push_back(n->weak_from_this());
        for (auto& w : list) {
            NodePtr n = w.lock();
            if (!n || n->removed() || !n->hasTouchListeners()) continue;
            auto& rec = touches[id].receivers;
            if (std::none_of(rec.begin(), rec.end(), [&](auto& r) { return r.lock() == n; })) rec.push_back(w);
            bool handled = callTouch(n.get(), e);
            auto t = touches.find(id);
            // A listener that took focus (or handed the touch on) owns it now.
            if (handled || t == touches.end() || t->second.hasFocus) return;
        }
    }

    void deliverTap(const TouchEvent& base) {
        std::vector<std::weak_ptr<Node>> list;
        for (Node* n : hits(base.x, base.y)) list.push_back(n->weak_from_this());
        TouchEvent e = base;
        e.phase = TouchPhase::Ended;
        e.isTap = true;
        e.numTaps = 1;
        for (auto& w : list) {
            NodePtr n = w.lock();
            if (!n || n->removed() || !n->hasTapListeners()) continue;
            bool handled = false;
            loop.guard([&] { handled = n->dispatchTap(e); });
            if (handled) return;
        }
    }

    template <class M, class... A>
    void callAll(const M& listeners, A&&... args) {
        std::vector<int> ids;
        for (auto& [id, fn] : listeners) ids.push_back(id);
        for (int id : ids) {
            auto it = listeners.find(id);
            if (it == listeners.end() || !it->second) continue;
            auto fn = it->second;  // the listener may remove itself
            loop.guard([&] { fn(args...); });
        }
    }
};

Dispatcher::Dispatcher(Stage& stage, Loop& loop) : impl_(std::make_unique<Impl>(*this, stage, loop)) {
    impl_->hook = loop.addPhaseHook(Phase::Input, [this] {
        // Touches queued while this batch runs wait for the next frame.
        auto batch = std::move(impl_->queue);
        impl_->queue.clear();
        for (auto& q : batch) {
            switch (q.phase) {
                case TouchPhase::Began: touchBegan(q.x, q.y, q.id); break;
                case TouchPhase::Moved: touchMoved(q.x, q.y, q.id); break;
                case TouchPhase::Ended: touchEnded(q.x, q.y, q.id); break;
                case TouchPhase::Cancelled: touchCancelled(q.id); break;
            }
        }
    });
}

Dispatcher::~Dispatcher() {
    impl_->loop.removePhaseHook(impl_->hook);
    if (g_dispatcher == this) g_dispatcher = nullptr;
}

Dispatcher* Dispatcher::current() { return g_dispatcher; }
void Dispatcher::setCurrent(Dispatcher* d) { g_dispatcher = d; }

void Dispatcher::touchBegan(double x, double y, int id) {
    // A finger that begins again without ending (a lost "ended" from the
    // window) first closes its earlier touch, so no holder waits forever.
    if (impl_->touches.count(id)) touchCancelled(id);
    Impl::Touch t;
    t.active = true;
    t.xStart = t.x = x;
    t.yStart = t.y = y;
    impl_->touches[id] = t;
    impl_->deliverTouch(TouchPhase::Began, id);
}

void Dispatcher::touchMoved(double x, double y, int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.x = x, it->second.y = y;
    impl_->deliverTouch(TouchPhase::Moved, id);
}

void Dispatcher::touchEnded(double x, double y, int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.x = x, it->second.y = y;
    TouchEvent tapEvent = impl_->makeEvent(TouchPhase::Ended, it->second, id);
    const bool isTap = distance(it->second.xStart, it->second.yStart, x, y) <= kTapSlop;
    it->second.ending = true;
    impl_->deliverTouch(TouchPhase::Ended, id);
    impl_->touches.erase(id);
    if (isTap) impl_->deliverTap(tapEvent);
}

void Dispatcher::touchCancelled(int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.ending = true;
    impl_->deliverTouch(TouchPhase::Cancelled, id);
    impl_->touches.erase(id);
}

void Dispatcher::tap(double x, double y) {
    // A free finger id, so a synthetic tap never ends a real touch.
    int id = 0;
    while (impl_->touches.count(id)) id++;
    touchBegan(x, y, id);
    touchEnded(x, y, id);
}

void Dispatcher::queueTouch(TouchPhase phase, double x, double y, int id) {
    impl_->queue.push_back({phase, x, y, id});
}

void Dispatcher::setBlocked(bool b) {
    if (b == blocked_) return;
    blocked_ = b;
    if (!b) return;
    // A touch in progress loses what blocking cuts off: its holders below the
    // top layer get "cancelled" now, since their "ended" could never reach
    // them (a pressed button would stay pressed after the transition).
    std::vector<int> ids;
    for (auto& [id, t] : impl_->touches) ids.push_back(id);
    for (int id : ids) {
        auto it = impl_->touches.find(id);
        // A touch whose last phase is on its way (a go-to from an "ended"
        // listener) is over already: nothing to cancel.
        if (it == impl_->touches.end() || it->second.ending) continue;
        auto& t = it->second;
        std::vector<std::weak_ptr<Node>> losers;
        auto cutOff = [&](const std::weak_ptr<Node>& w) {
            NodePtr n = w.lock();
            return n && !isUnder(n.get(), impl_->stage.top());
        };
        if (t.hasFocus) {
            if (cutOff(t.focus)) {
                losers.push_back(t.focus);
                t.focus.reset();
                t.hasFocus = false;
            }
        } else {
            for (auto& w : t.receivers)
                if (cutOff(w)) losers.push_back(w);
        }
        std::erase_if(t.receivers, cutOff);
        TouchEvent e = impl_->makeEvent(TouchPhase::Cancelled, t, id);
        for (auto& w : losers) {
            NodePtr n = w.lock();
            if (n && !n->removed()) impl_->callTouch(n.get(), e);
        }
    }
}

void Dispatcher::setFocus(Node* node, int id) {
    if (!node) {
        releaseFocus(id);
        return;
    }
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;  // focus lasts for one touch only
    it->second.focus = node->weak_from_this();
    it->second.hasFocus = true;
}

void Dispatcher::releaseFocus(int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.focus.reset();
    it->second.hasFocus = false;
}

void Dispatcher::handOver(Node* node, const TouchEvent& current) {
    const int id = current.id;
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) {
        // A touch the dispatcher does not know (a scripted one): adopt it.
        Impl::Touch t;
        t.active = true;
        t.xStart = current.xStart, t.yStart = current.yStart;
        it = impl_->touches.emplace(id, t).first;
    }
    it->second.x = current.x, it->second.y = current.y;

    std::vector<std::weak_ptr<Node>> losers;
    if (it->second.hasFocus) losers.push_back(it->second.focus);
    else losers = it->second.receivers;
    // Take the touch first, so a holder that reacts to "cancelled" by
    // asking for focus again cannot steal it back mid-hand-over.
    if (node) {
        it->second.focus = node->weak_from_this();
        it->second.hasFocus = true;
    } else {
        it->second.focus.reset();
        it->second.hasFocus = false;
    }
    it->second.receivers.clear();

    TouchEvent e = impl_->makeEvent(TouchPhase::Cancelled, it->second, id);
    for (auto& w : losers) {
        NodePtr n = w.lock();
        if (!n || n.get() == node || n->removed()) continue;
        impl_->callTouch(n.get(), e);
    }
}

Node* Dispatcher::focus(int id) const {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end() || !it->second.hasFocus) return nullptr;
    NodePtr n = it->second.focus.lock();
    return n && !n->removed() ? n.get() : nullptr;
}

bool Dispatcher::touchActive(int id) const { return impl_->touches.count(id) > 0; }

std::vector<Node*> Dispatcher::hitTest(double x, double y) const { return impl_->hits(x, y); }

// ------------------------------------------------------------- keys, system

int Dispatcher::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->keys[id] = std::move(fn);
    return id;
}

bool Dispatcher::sendKey(const std::string& keyName, const std::string& phase) {
    KeyEvent e{keyName, phase};
    std::vector<int> ids;
    for (auto& [id, fn] : impl_->keys) ids.push_back(id);
    // Newest first: the screen shown last gets the back key before the app.
    std::reverse(ids.begin(), ids.end());
    for (int id : ids) {
        auto it = impl_->keys.find(id);
        if (it == impl_->keys.end()) continue;
        auto fn = it->second;
        bool consumed = false;
        impl_->loop.guard([&] { consumed = fn(e); });
        if (consumed) return true;
    }
    return false;
}

int Dispatcher::addSystemListener(std::function<void(const SystemEvent&)> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->systems[id] = std::move(fn);
    return id;
}
void Dispatcher::sendSystem(const SystemEvent& e) { impl_->callAll(impl_->systems, e); }

int Dispatcher::addMemoryWarningListener(std::function<void()> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->memory[id] = std::move(fn);
    return id;
}
void Dispatcher::sendMemoryWarning() { impl_->callAll(impl_->memory); }

int Dispatcher::addResizeListener(std::function<void()> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->resizes[id] = std::move(fn);
    return id;
}
void Dispatcher::sendResize() { impl_->callAll(impl_->resizes); }

int Dispatcher::addOrientationListener(std::function<void(const OrientationEvent&)> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->orientations[id] = std::move(fn);
    return id;
}
void Dispatcher::sendOrientation(const OrientationEvent& e) { impl_->callAll(impl_->orientations, e); }

int Dispatcher::addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn) {
    if (!fn) return 0;
    int id = impl_->nextListener++;
    impl_->accels[id] = std::move(fn);
    return id;
}
void Dispatcher::sendAccelerometer(const AccelerometerEvent& e) { impl_->callAll(impl_->accels, e); }

void Dispatcher::removeListener(int id) {
    impl_->keys.erase(id);
    impl_->systems.erase(id);
    impl_->memory.erase(id);
    impl_->resizes.erase(id);
    impl_->orientations.erase(id);
    impl_->accels.erase(id);
}

} // namespace tav::input
