#pragma once
// Retained scene graph.
//
// Nodes are shared_ptr; a parent owns its children. Work bound to a node
// (tweens, bound timers, listeners) holds a weak_ptr and does nothing once
// the node is removed: removeSelf() marks the node and its subtree dead
// (isAlive() false) even if someone still holds a shared_ptr.
//
// Geometry: a node is placed by (x, y) of its anchor point, in its parent's
// coordinates. Anchors default to (0, 0): the top-left corner. Rotation (in
// degrees, clockwise) and scale apply about the anchor point. A Group has no
// size of its own, so its anchor is ignored: its origin is at (x, y).
// No geometry is rounded.
//
// Every setter that changes what is drawn bumps revision() so renderers can
// cache; setting a value to what it already is changes nothing.

#include "platform/display/Color.h"
#include "platform/display/Events.h"
#include "platform/loop/Bindable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class Group;
class Stage;

enum class NodeKind { Group, Container, Rect, RoundedRect, Circle, Line, Image, Text, EmbossedText };
const char* kindName(NodeKind k);

struct Point {
    double x = 0, y = 0;
};
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const;  // this after o
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    std::optional<Affine> inverse() const;
};

enum class FilterKind { None, Greyscale, Brightness, Pixelate, Blur };
struct Filter {
    FilterKind kind = FilterKind::None;
    double intensity = 0;  // brightness: 1 = white, 0 = unchanged
    double blockSize = 4;  // pixelate: block size in device pixels
    double blurSize = 4;   // blur radius in device pixels
    bool operator==(const Filter&) const = default;
};

enum class MaskKind { None, Bitmap, Circle };
struct Mask {
    MaskKind kind = MaskKind::None;
    std::string path;      // bitmap mask: resolved file path (white shows, black hides)
    double radius = 0;     // circle mask, in the node's points
    double x = 0, y = 0;   // offset of the mask centre from the node's centre
    double xScale = 1, yScale = 1;
    bool operator==(const Mask&) const = default;
};

using TouchListener = std::function<bool(const TouchEvent&)>;

class Node : public Bindable, public std::enable_shared_from_this<Node> {
public:
    explicit Node(NodeKind kind) : kind_(kind) {}
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return kind_; }
    std::shared_ptr<Node> ptr() { return shared_from_this(); }

    // --- identity ---------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- transform ----------------------------------------------------------
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y) { setX(x), setY(y); }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double v);
    void setYScale(double v);
    void setScale(double sx, double sy) { setXScale(sx), setYScale(sy); }
    double rotation() const { return rotation_; }
    void setRotation(double deg);
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    void setAnchor(double ax, double ay);

    // Size in the node's own points (before scale). Groups report the size
    // of their children's bounds; shapes their own size.
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }
    // Only sized nodes accept a size (rects, images, containers, text boxes).
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    void setSize(double w, double h) { setWidth(w), setHeight(h); }

    // --- look -----------------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const Color& fill() const { return fill_; }
    void setFill(const Color& c);
    void setFill(double r, double g, double b, double a = 1) { setFill(Color{r, g, b, a}); }
    const Color& stroke() const { return stroke_; }
    double strokeWidth() const { return strokeWidth_; }
    void setStroke(const Color& c, double width);
    // The filter slot holds one filter; setFilter replaces it, and
    // setFilterIntensity (what a tween of the intensity calls) changes only
    // its intensity. clearFilter empties the slot, not the greyscale layer.
    const Filter& filter() const { return filter_; }
    void setFilter(const Filter& f);
    void setFilterIntensity(double v);
    void clearFilter() { setFilter(Filter{}); }
    // A greyscale layer of its own beside the filter slot (a picture fading
    // in from white with brightness while the read look turns it grey):
    // 0 = none, 1 = fully grey, clamped, tweenable. The renderer turns the
    // node grey first, then applies the slot's filter; each can change or
    // be tweened while the other stays as it is.
    double greyscale() const { return greyscale_; }
    void setGreyscale(double amount);
    // True when the node is drawn through a filter (slot or greyscale layer).
    bool filtered() const { return filter_.kind != FilterKind::None || greyscale_ > 0; }
    const Mask& mask() const { return mask_; }
    void setMask(const Mask& m);
    // Hit-testable even at alpha 0 or invisible-by-alpha (not when !visible).
    bool hitTestable() const { return hitTestable_; }
    void setHitTestable(bool v) { hitTestable_ = v; }

    // --- tree ---------------------------------------------------------------------
    Group* parent() const { return parent_; }
    // Removes the node from its parent and marks it and its subtree dead.
    void removeSelf();
    bool isAlive() const override { return !removed_; }
    bool removed() const { return removed_; }
    // True while the node hangs (through its parents) from a live Stage.
    bool isOnStage() const;
    Stage* stage() const;
    void toFront();
    void toBack();

    // --- coordinates -------------------------------------------------------------
    // The transform from the node's own points to its parent's.
    Affine localTransform() const;
    // From the node's own points to content points (through all parents).
    Affine contentTransform() const;
    Point localToContent(double x, double y) const;
    Point contentToLocal(double x, double y) const;
    // The node's own box in its own points: (0,0)-(w,h) moved by the anchor.
    virtual Bounds localBounds() const;
    // Axis-aligned bounds in content points (groups: of their visible children).
    Bounds contentBounds() const;
    // Bounds in the parent's coordinates.
    Bounds parentBounds() const;
    // True when the point (in the node's own points) lies on the node's shape.
    virtual bool hitLocal(double lx, double ly) const;

    // --- listeners ----------------------------------------------------------------
    // Returns an id for removal. A listener returns true to stop the event.
    int addTapListener(TouchListener fn);
    int addTouchListener(TouchListener fn);
    void removeListener(int id);
    void removeAllListeners();
    bool hasTapListeners() const;
    bool hasTouchListeners() const;
    // Calls the node's listeners of one kind in order; true when one stopped it.
    bool dispatchTap(const TouchEvent& e);
    bool dispatchTouch(const TouchEvent& e);

    // --- change tracking --------------------------------------------------------------
    std::uint64_t revision() const { return revision_; }
    // Called with a node about to be marked dead (tweens and timers use the
    // weak binding; this is for owners that keep extra state).
    void onRemoved(std::function<void()> fn) { removedHooks_.push_back(std::move(fn)); }

protected:
    void touch() { ++revision_; }
    double width_ = 0, height_ = 0;
    bool sized_ = false;  // accepts setWidth/setHeight

private:
    friend class Group;
    void markRemoved();
    // Moves the node to the top (front) or the bottom of its parent's children.
    void restack(bool front);

    NodeKind kind_;
    std::string name_;
    double x_ = 0, y_ = 0, xScale_ = 1, yScale_ = 1, rotation_ = 0;
    double anchorX_ = 0, anchorY_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool hitTestable_ = false;
    Color fill_ = Color::white();
    Color stroke_ = Color::none();
    double strokeWidth_ = 0;
    Filter filter_;
    double greyscale_ = 0;
    Mask mask_;
    Group* parent_ = nullptr;
    bool removed_ = false;
    std::uint64_t revision_ = 0;
    struct Listener {
        int id;
        bool tap;
        TouchListener fn;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    std::vector<std::function<void()>> removedHooks_;
};

using NodePtr = std::shared_ptr<Node>;

class Group : public Node {
public:
    Group() : Node(NodeKind::Group) {}
    static std::shared_ptr<Group> create(Group* parent = nullptr);

    // Inserts (or moves) child at the end or at index (0 = bottom).
    void insert(const NodePtr& child);
    void insert(std::size_t index, const NodePtr& child);
    bool remove(Node* child);  // removeSelf() of child
    std::size_t numChildren() const { return children_.size(); }
    const NodePtr& child(std::size_t i) const { return children_.at(i); }
    const std::vector<NodePtr>& children() const { return children_; }
    // Removes every child (each marked dead).
    void removeAll();
    int indexOf(const Node* child) const;

    double width() const override;
    double height() const override;
    Bounds localBounds() const override;
    bool hitLocal(double, double) const override { return false; }

protected:
    explicit Group(NodeKind k) : Node(k) {}

private:
    friend class Node;
    std::vector<NodePtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

// A group clipped to a rectangle of width x height placed by its anchor
// (default top-left). Children are placed in the container's coordinates,
// whose origin is the rectangle's anchor point; what lies outside the
// rectangle is neither drawn nor hit.
class Container : public Group {
public:
    Container(double w, double h);
    static std::shared_ptr<Container> create(Group* parent, double w, double h);
    double width() const override { return width_; }
    double height() const override { return height_; }
    Bounds localBounds() const override;
    // The clip rectangle in the container's own points.
    Bounds clipRect() const;
};

// Template helper: make a node, insert it into a parent when given.
template <class T, class... A>
std::shared_ptr<T> makeNode(Group* parent, A&&... args) {
    auto n = std::make_shared<T>(std::forward<A>(args)...);
    if (parent) parent->insert(n);
    return n;
}

} // namespace tav
