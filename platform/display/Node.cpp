/*
 * Keeps a tree of drawable nodes: setters that count changes, edits that move nodes between
 * parents, geometry worked out through the parent chain, and delivery of taps and touches to
 * listeners. Tree edits keep a group's child list and the child's parent pointer in step and touch
 * the group, but a change to a child's own properties raises just that child's revision.
 * Transforms and bounds are computed afresh at each call. Removal is final: a removed node can't
 * be inserted again or take new listeners.
 */
#include "platform/display/Node.h"

#include "platform/display/Stage.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace tav {

const char* kindName(NodeKind k) {
    switch (k) {
        case NodeKind::Group: return "group";
        case NodeKind::Container: return "container";
        case NodeKind::Rect: return "rect";
        case NodeKind::RoundedRect: return "roundedRect";
        case NodeKind::Circle: return "circle";
        case NodeKind::Line: return "line";
        case NodeKind::Image: return "image";
        case NodeKind::Text: return "text";
        case NodeKind::EmbossedText: return "embossedText";
    }
    return "?";
}

const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// Order matters: with a move by (10, 0) and a scale by 2, move * scale takes (1, 0) to (12, 0),
// while scale * move takes it to (22, 0).
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

std::optional<Affine> Affine::inverse() const {
    double det = a * d - b * c;
    // The determinant is xScale * yScale for a single node, so a scale of 0 on either axis leaves
    // nothing to invert.
    if (std::fabs(det) < 1e-12) return std::nullopt;
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted a to d set just above, so it must come after them.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Node::~Node() = default;

// The return leaves the whole setter, so code placed after TAV_SET is skipped when the value is
// unchanged.
#define TAV_SET(field, v) \
    do {                  \
        if (field == (v)) return; \
        field = (v);      \
        touch();          \
    } while (0)

void Node::setX(double v) { TAV_SET(x_, v); }
void Node::setY(double v) { TAV_SET(y_, v); }
void Node::setXScale(double v) { TAV_SET(xScale_, v); }
void Node::setYScale(double v) { TAV_SET(yScale_, v); }
void Node::setRotation(double v) { TAV_SET(rotation_, v); }
void Node::setAlpha(double v) {
    // Clamped before the comparison, so setting 1.5 on an opaque node doesn't touch it.
    v = std::clamp(v, 0.0, 1.0);
    TAV_SET(alpha_, v);
}
void Node::setVisible(bool v) { TAV_SET(visible_, v); }
void Node::setFill(const Color& c) { TAV_SET(fill_, c); }
void Node::setFilter(const Filter& f) { TAV_SET(filter_, f); }
void Node::setFilterIntensity(double v) {
    if (filter_.intensity == v) return;
    filter_.intensity = v;
    touch();
}
void Node::setGreyscale(double amount) {
    amount = amount > 0 ? std::min(amount, 1.0) : 0;  // NaN: none
    TAV_SET(greyscale_, amount);
}
void Node::setMask(const Mask& m) { TAV_SET(mask_, m); }
void Node::setAnchor(double ax, double ay) {
    if (anchorX_ == ax && anchorY_ == ay) return;
    anchorX_ = ax, anchorY_ = ay;
    touch();
}
void Node::setStroke(const Color& c, double w) {
    if (stroke_ == c && strokeWidth_ == w) return;
    stroke_ = c, strokeWidth_ = w;
    touch();
}
void Node::setWidth(double w) {
    // A node without a size of its own, such as a plain Group, ignores the call silently.
    if (!sized_) return;
    TAV_SET(width_, w);
}
void Node::setHeight(double h) {
    if (!sized_) return;
    TAV_SET(height_, h);
}
#undef TAV_SET

void Node::markRemoved() {
    if (removed_) return;
    // Set before the hooks run, so a hook sees removed() as true and a nested removeSelf() returns
    // at once.
    removed_ = true;
    // Moved out first, so a hook that registers another hook doesn't alter the list being walked.
    auto hooks = std::move(removedHooks_);
    removedHooks_.clear();
    for (auto& h : hooks)
        if (h) h();
    listeners_.clear();
    if (auto* g = dynamic_cast<Group*>(this))
        for (auto& c : g->children_) c->markRemoved();
}

void Node::removeSelf() {
    if (removed_) return;
    // The parent's list may hold the last reference; without this one the erase could destroy the
    // node before markRemoved() runs. A node not owned by a shared_ptr throws here and goes on
    // without it.
    NodePtr keep;
    try {
        keep = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const NodePtr& p) { return p.get() == this; }), v.end());
        parent_->touch();
        parent_ = nullptr;
    }
    // Runs after the detach, so hooks of this node find parent() null. Its descendants keep their
    // parent pointers.
    markRemoved();
}

// Null when the topmost ancestor isn't a Stage. Removed flags aren't looked at here, unlike in
// isOnStage().
Stage* Node::stage() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    auto* s = dynamic_cast<const Stage*>(n);
    return const_cast<Stage*>(s);
}

bool Node::isOnStage() const {
    if (removed_) return false;
    const Node* n = this;
    while (n->parent_) {
        n = n->parent_;
        if (n->removed_) return false;
    }
    return dynamic_cast<const Stage*>(n) != nullptr;
}

void Node::toFront() { restack(true); }
void Node::toBack() { restack(false); }

void Node::restack(bool front) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](const NodePtr& p) { return p.get() == this; });
    if (it == v.end()) return;
    // Keeps the node alive between the erase and the insert. The last child in the list is the
    // front one.
    NodePtr keep = *it;
    v.erase(it);
    v.insert(front ? v.end() : v.begin(), keep);
    parent_->touch();
}

// Scales first, then rotates, then moves. At x = 10, y = 0, rotation 90 and scale 2, the local
// point (1, 0) lands on (10, 2). The anchor is absent because localBounds() already places the box
// around it.
Affine Node::localTransform() const {
    const double rad = rotation_ * M_PI / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    t.a = cs * xScale_;
    t.b = sn * xScale_;
    t.c = -sn * yScale_;
    t.d = cs * yScale_;
    t.tx = x_;
    t.ty = y_;
    return t;
}

Affine Node::contentTransform() const {
    Affine t = localTransform();
    // Each parent goes on the left, so the node's own transform is applied first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

Point Node::localToContent(double lx, double ly) const { return contentTransform().apply({lx, ly}); }

Point Node::contentToLocal(double cx, double cy) const {
    auto inv = contentTransform().inverse();
    // Without an inverse, as at scale 0, the answer is the local origin.
    if (!inv) return {0, 0};
    return inv->apply({cx, cy});
}

// A 100 x 50 node with anchor (0.5, 0.5) spans (-50, -25) to (50, 25).
Bounds Node::localBounds() const {
    const double w = width(), h = height();
    return {-anchorX_ * w, -anchorY_ * h, (1 - anchorX_) * w, (1 - anchorY_) * h};
}

namespace {
Bounds transformBounds(const Affine& t, const Bounds& b) {
    // All four corners are needed, since rotation can make any of them the extreme: the box (0,
    // 0)-(10, 10) turned by 90 degrees spans x from -10 to 0.
    Point pts[4] = {t.apply({b.xMin, b.yMin}), t.apply({b.xMax, b.yMin}), t.apply({b.xMax, b.yMax}),
                    t.apply({b.xMin, b.yMax})};
    Bounds r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (auto& p : pts) {
        r.xMin = std::min(r.xMin, p.x), r.yMin = std::min(r.yMin, p.y);
        r.xMax = std::max(r.xMax, p.x), r.yMax = std::max(r.yMax, p.y);
    }
    return r;
}

// The union of boundsOf(child) over the visible children; nullopt when none is visible.
template <class F>
std::optional<Bounds> unionOfVisible(const std::vector<NodePtr>& children, F boundsOf) {
    // Starts empty rather than as a zero box, which would pull the point (0, 0) into the union.
    std::optional<Bounds> r;
    for (auto& c : children) {
        if (!c->visible()) continue;
        Bounds b = boundsOf(*c);
        if (!r) {
            r = b;
            continue;
        }
        r->xMin = std::min(r->xMin, b.xMin), r->yMin = std::min(r->yMin, b.yMin);
        r->xMax = std::max(r->xMax, b.xMax), r->yMax = std::max(r->yMax, b.yMax);
    }
    return r;
}
} // namespace

Bounds Node::contentBounds() const {
    // A plain group joins its children's content bounds, which can be tighter under rotation than
    // transforming its local box. A Container has another kind and reports its clip rectangle
    // instead. With no visible child, the result is a zero-size box at the group's origin.
    if (auto* g = dynamic_cast<const Group*>(this); g && kind_ == NodeKind::Group) {
        if (auto r = unionOfVisible(g->children(), [](const Node& c) { return c.contentBounds(); })) return *r;
        Point p = localToContent(0, 0);
        return {p.x, p.y, p.x, p.y};
    }
    return transformBounds(contentTransform(), localBounds());
}

Bounds Node::parentBounds() const { return transformBounds(localTransform(), localBounds()); }

bool Node::hitLocal(double lx, double ly) const { return localBounds().contains(lx, ly); }

int Node::addTapListener(TouchListener fn) {
    // Ids start at 1, so 0 tells the caller that nothing was added. Tap and touch listeners share
    // the counter, so removeListener() needs no kind.
    if (removed_ || !fn) return 0;
    listeners_.push_back({nextListener_, true, std::move(fn)});
    return nextListener_++;
}
int Node::addTouchListener(TouchListener fn) {
    if (removed_ || !fn) return 0;
    listeners_.push_back({nextListener_, false, std::move(fn)});
    return nextListener_++;
}
void Node::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.id == id; }),
                     listeners_.end());
}
void Node::removeAllListeners() { listeners_.clear(); }
bool Node::hasTapListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](auto& l) { return l.tap; });
}
bool Node::hasTouchListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](auto& l) { return !l.tap; });
}

namespace {
// Takes the listeners by value, so one may add or remove listeners during the call. The changes
// count from the next event on: a listener removed midway is still called in this round.
template <class V>
bool dispatchTo(Node* self, V listeners, bool tap, const TouchEvent& e) {
    TouchEvent ev = e;
    ev.target = self;
    for (auto& l : listeners) {
        if (l.tap != tap) continue;
        // If an earlier listener removed the node, the rest are skipped and the event counts as
        // stopped.
        if (self->removed()) return true;
        if (l.fn(ev)) return true;
    }
    return false;
}
} // namespace

bool Node::dispatchTap(const TouchEvent& e) {
    if (removed_) return false;
    // A listener may drop the last outside reference to the node, which the loop still reads
    // afterwards. Unlike shared_from_this(), this gives null rather than throwing when no
    // shared_ptr owns the node.
    auto keep = weak_from_this().lock();
    return dispatchTo(this, listeners_, true, e);
}
bool Node::dispatchTouch(const TouchEvent& e) {
    if (removed_) return false;
    auto keep = weak_from_this().lock();
    return dispatchTo(this, listeners_, false, e);
}

// ---------------------------------------------------------------- Group

std::shared_ptr<Group> Group::create(Group* parent) { return makeNode<Group>(parent); }

void Group::insert(const NodePtr& child) { insert(children_.size(), child); }

void Group::insert(std::size_t index, const NodePtr& child) {
    // Refused inserts are silent, so a caller that must know has to check the child's parent().
    if (!child || child.get() == this || child->removed() || removed()) return;
    for (const Node* p = this; p; p = p->parent()) // no cycles
        if (p == child.get()) return;
    NodePtr keep = child;
    if (Group* old = child->parent_) {
        auto& v = old->children_;
        // A child moved within its group ends at the index asked for.
        auto it = std::find(v.begin(), v.end(), child);
        if (it != v.end()) v.erase(it);
        old->touch();
    }
    // Clamped after the erase, so the index counts the list without the child: in A, B, C,
    // inserting A at 2 gives B, C, A.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    child->parent_ = this;
    touch();
}

bool Group::remove(Node* child) {
    if (!child || child->parent() != this) return false;
    child->removeSelf();
    return true;
}

void Group::removeAll() {
    // removeSelf() erases from children_, so the loop walks a copy.
    auto copy = children_;
    for (auto& c : copy) c->removeSelf();
}

int Group::indexOf(const Node* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

Bounds Group::localBounds() const {
    // A child group's localBounds are its children's, so parentBounds covers groups too.
    return unionOfVisible(children_, [](const Node& c) { return c.parentBounds(); }).value_or(Bounds{});
}

// Measures the visible children, not the distance from the origin: a lone child at x = 20 that is
// 30 wide gives 30. The Group override of localBounds() must stay, as Node's version calls width()
// and would recurse.
double Group::width() const { return localBounds().width(); }
double Group::height() const { return localBounds().height(); }

// ---------------------------------------------------------------- Container

Container::Container(double w, double h) : Group(NodeKind::Container) {
    // Being sized lets setWidth() and setHeight() change the clip rectangle, whatever the children
    // measure.
    width_ = w, height_ = h, sized_ = true;
}

std::shared_ptr<Container> Container::create(Group* parent, double w, double h) {
    return makeNode<Container>(parent, w, h);
}

// Names Node's version explicitly to get the box from size and anchor rather than Group's union of
// children.
Bounds Container::clipRect() const { return Node::localBounds(); }
Bounds Container::localBounds() const { return clipRect(); }

} // namespace tav
