#pragma once
// ScrollView: a clipped area whose content moves under the finger.
//
// Position. getContentPosition() is where the content's origin sits inside
// the view. y equals the top padding (0 unless set) at rest, gets smaller as
// the content scrolls down (negative once it scrolled further than the
// padding) and larger while the content is pulled past its top; x is 0 or
// negative. Reading, setContentPosition and scrollToPosition use the same
// measure. The resting range is [limits().yMin, limits().yMax] (and the
// same for x), worked out from the scroll width and height.
//
// A drag. Every phase (began, moved, ended, cancelled) goes to the
// listener. On "moved" the view applies the finger's move first and then
// calls the listener; a position the listener sets wins for that frame, is
// not clamped, and the next move continues from it without a jump. A
// bouncing view follows a pull past an end one to one; a view without
// bounce holds the content at its end.
//
// Lock stops scrolling by the user only: the listener still gets every
// phase and code can still set or animate the position.
//
// Limit events (ScrollEvent::limitReached), named by the finger's direction:
// "down" for the top, "up" for the bottom, "right" for the left edge and
// "left" for the right edge. One is sent, after the phase it belongs to,
// when a pull past an end is released, when a drag reaches the clamped end
// of a view that does not bounce (once per arrival), and when a glide runs
// into an end.
//
// Momentum. After release the content glides on the loop's enterFrame with
// the speed the content had over the drag's last 100 ms (so a position the
// listener or a lock held still does not glide), capped at maxVelocity (points
// per ms) per axis, keeping `friction` of its speed each 1000/60 ms; a
// bouncing view runs past the end and springs back. The listener gets no
// made-up "moved" phases while it glides. A new touch, a scroll-to or a set
// position stops a glide.
//
// takeFocus(event) takes over a touch from any node (through the input
// dispatcher's hand-over, so the old holder gets "cancelled") and carries on
// from the finger's current point: the listener gets "began" and the next
// move scrolls by the finger's movement from there.
//
// The content is a plain group inside the view's clip; insert() puts nodes
// there, in content coordinates. Nodes made with the view itself as their
// parent (Rect::create(view.get(), ...)) are moved into the content at the
// next frame, touch or position change; pass content() as the parent to
// have them there at once. Without a background colour the view stays hit-testable, so empty
// space still takes drags.

#include "platform/anim/Easing.h"
#include "platform/display/Events.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tav::ui {

class ScrollView;

constexpr double kDefaultScrollTime = 400;       // ms, scrollTo without a time
constexpr double kBounceBackTime = 300;          // ms, spring back into range
constexpr double kVelocityWindowMs = 100;        // finger speed is measured over this

struct ScrollEvent {
    std::string phase;         // "began", "moved", "ended", "cancelled"; empty for a limit event
    std::string limitReached;  // "down", "up", "left", "right"; empty for a phase
    TouchEvent touch;          // the finger (content points); for a glide's limit, the last one
    ScrollView* target = nullptr;
};
using ScrollListener = std::function<void(const ScrollEvent&)>;

enum class Axis { X, Y };

struct ScrollViewOptions {
    double x = 0, y = 0;
    double width = 320, height = 480;
    // 0 = measured from the content's extent each time it is needed.
    double scrollWidth = 0, scrollHeight = 0;
    double topPadding = 0, bottomPadding = 0;
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    bool isLocked = false;
    double friction = 0.972;   // share of the speed kept per 1000/60 ms
    double maxVelocity = 2;    // points per ms
    bool bounce = true;
    bool hideScrollBar = false;
    bool hideBackground = false;
    Color backgroundColor = Color::white();
    ScrollListener listener;
};

class ScrollView : public Container {
public:
    // Null when the size is not positive.
    static std::shared_ptr<ScrollView> create(Group* parent, const ScrollViewOptions& opts);
    explicit ScrollView(const ScrollViewOptions& opts);  // use create()

    // --- content -----------------------------------------------------------
    // Inserts into the scrolled content (not into the clip itself).
    void insert(const NodePtr& child);
    Group* content() const { return content_.get(); }

    // --- position ---------------------------------------------------------
    Point getContentPosition() const;
    // Sets the position at once, unclamped; stops a glide and a scroll-to.
    void setContentPosition(std::optional<double> x, std::optional<double> y);
    // Moves to the position over `time` ms with `easing` (unclamped); stops a
    // glide and an earlier scroll-to. onComplete runs on the frame that
    // reaches it (the next frame for time 0, whose position applies at once).
    void scrollToPosition(std::optional<double> x, std::optional<double> y, double time = kDefaultScrollTime,
                          anim::Easing easing = anim::Easing::OutQuad, std::function<void()> onComplete = {});
    void scrollToTop(double time = kDefaultScrollTime, std::function<void()> onComplete = {});
    void scrollToBottom(double time = kDefaultScrollTime, std::function<void()> onComplete = {});
    // The resting range of the position: x in [xMin, xMax], y in [yMin, yMax].
    Bounds limits() const;
    bool isTracking() const { return tracking_; }      // a finger drives it
    bool isGliding() const { return gliding_; }
    bool isAnimating() const { return anim_.has_value(); }
    Point velocity() const { return {vx_, vy_}; }        // points per ms while gliding

    // --- extent --------------------------------------------------------------
    // The view's own size (its clip and background); rows and the bar follow.
    void setWidth(double w) override;
    void setHeight(double h) override;
    void setScrollWidth(double w);    // 0 = measured
    void setScrollHeight(double h);   // 0 = measured
    double scrollWidth() const;
    double scrollHeight() const;
    void setTopPadding(double p) { topPadding_ = p; }
    double topPadding() const { return topPadding_; }
    void setBottomPadding(double p) { bottomPadding_ = p; }
    double bottomPadding() const { return bottomPadding_; }

    // --- behaviour ---------------------------------------------------------
    void setLocked(bool locked);            // both axes
    void setLocked(Axis axis, bool locked);
    bool isLocked(Axis axis) const { return axis == Axis::X ? lockX_ : lockY_; }
    bool isLocked() const { return lockX_ && lockY_; }
    void setScrollDisabled(Axis axis, bool disabled);
    bool scrollDisabled(Axis axis) const { return axis == Axis::X ? disabledX_ : disabledY_; }
    void setFriction(double f) { friction_ = f; }
    double friction() const { return friction_; }
    void setMaxVelocity(double v) { maxVelocity_ = v; }
    double maxVelocity() const { return maxVelocity_; }
    void setBounce(bool b) { bounce_ = b; }
    bool bounce() const { return bounce_; }
    void setScrollBarHidden(bool hidden);
    Node* scrollBar() const { return bar_.get(); }
    // nullopt = no background (the view still takes touches).
    void setBackgroundColor(std::optional<Color> c);
    Node* background() const { return background_.get(); }
    void setListener(ScrollListener fn) { listener_ = std::move(fn); }

    // --- touches -------------------------------------------------------------
    // Takes the touch over from whoever holds it, from its current point.
    void takeFocus(const TouchEvent& e);
    // The view's own touch listener (also callable directly).
    bool handleTouch(const TouchEvent& e);

protected:
    void init();
    // A fixed scroll height, 0 included (lists whose rows are not all drawn).
    void setFixedScrollHeight(double h) { scrollH_ = std::max(0.0, h); }
    // Called after every change of the content position.
    virtual void contentMoved() {}
    // Called every frame on the loop's enterFrame, after the view's own step.
    virtual void frameStep(double /*nowMs*/) {}
    // Finger hooks for subclasses, called before the listener.
    virtual void fingerBegan(const TouchEvent& /*e*/, bool /*handedOver*/) {}
    virtual void fingerMoved(const TouchEvent& /*e*/) {}
    virtual void fingerEnded(const TouchEvent& /*e*/, bool /*cancelled*/) {}
    double now() const;
    // Stops a glide and a scroll-to (a finger keeps tracking).
    void stopMotion();
    void notify(const TouchEvent& e, const std::string& phase, const std::string& limit);

private:
    struct Anim {
        double x0, y0, x1, y1;
        double start, time;
        anim::Easing easing;
        std::function<void()> onComplete;
    };
    struct Sample {
        double t, x, y;
    };

    void place(double x, double y);  // moves the content, updates the bar
    void beginTracking(const TouchEvent& e, bool handedOver);
    void moveTracking(const TouchEvent& e);
    void endTracking(const TouchEvent& e, bool cancelled);
    void onFrame();
    void stepGlide(double dt);
    void settle();  // springs back into range when outside it
    void updateBar();
    Point fingerDelta(const TouchEvent& e);
    void sample();  // the content's position now, for the release speed
    void adoptStrays();

    GroupPtr content_;
    std::shared_ptr<Rect> background_;
    std::shared_ptr<RoundedRect> bar_;
    ScrollListener listener_;

    std::optional<double> scrollW_, scrollH_;  // nullopt: measured
    double topPadding_ = 0, bottomPadding_ = 0;
    bool disabledX_ = false, disabledY_ = false;
    bool lockX_ = false, lockY_ = false;
    double friction_ = 0.972, maxVelocity_ = 2;
    bool bounce_ = true;
    bool barHidden_ = false;

    bool tracking_ = false;
    int touchId_ = 0;
    double lastFingerX_ = 0, lastFingerY_ = 0;
    std::deque<Sample> samples_;
    TouchEvent lastTouch_;
    // A no-bounce drag sends each end's limit once per arrival.
    bool heldTop_ = false, heldBottom_ = false, heldLeft_ = false, heldRight_ = false;

    bool gliding_ = false;
    double vx_ = 0, vy_ = 0;
    bool overX_ = false, overY_ = false;  // a glide ran past an end
    double lastStep_ = 0;
    std::optional<Anim> anim_;
    double lastMoveAt_ = -1e9;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

} // namespace tav::ui
