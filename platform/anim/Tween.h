#pragma once
// Tweens of node properties on the loop's clock.
//
// A tween is bound to its node: once the node is removed (or destroyed) the
// tween stops and its onComplete never runs. Start values are read when the
// tween starts (after its delay). Values are computed from the clock, and
// tweens step in creation order, so the last write to a property wins.
// A tween of time 0 sets its value at its delay; with delay 0 it applies at
// once, inside to(). onComplete runs after the final value is set, on the
// tween step (never inside to()).
// cancelAll() cancels the app's tweens, never the system ones (screen
// transitions are system tweens).

#include "platform/anim/Easing.h"
#include "platform/display/Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tav {
class Loop;
}

namespace tav::anim {

// FilterIntensity: the filter slot's intensity; Greyscale: the greyscale layer.
enum class Prop { X, Y, Alpha, XScale, YScale, Rotation, Width, Height, FilterIntensity, Greyscale };
const char* propName(Prop p);

using TweenId = std::uint64_t;

struct TweenSpec {
    std::vector<std::pair<Prop, double>> to;
    double time = 500;
    double delay = 0;
    Easing easing = Easing::Linear;
    std::function<void()> onStart;
    // Called each step with the eased progress (0..1) after properties are
    // set; colour tweens and other custom properties are built on it.
    std::function<void(double eased)> onStep;
    std::function<void()> onComplete;
    bool system = false;   // screen transitions: immune to cancelAll()
    std::string tag;       // cancel or pause a set of tweens by tag
};

class Tweens {
public:
    explicit Tweens(Loop& loop);
    ~Tweens();
    static Tweens* current();
    static void setCurrent(Tweens* t);

    TweenId to(const NodePtr& node, TweenSpec spec);
    // Sets the given values now and tweens back to the current ones.
    TweenId from(const NodePtr& node, TweenSpec spec);
    // A tween with no node: only onStep/onComplete (bound to `owner` if set).
    TweenId custom(TweenSpec spec, std::weak_ptr<const Bindable> owner = {});

    bool cancel(TweenId id);
    std::size_t cancelNode(const Node* node);
    std::size_t cancelTag(const std::string& tag);
    std::size_t cancelAll();  // app tweens only
    void pauseTag(const std::string& tag);
    void resumeTag(const std::string& tag);
    bool running(TweenId id) const;
    std::size_t count() const;
    std::size_t countFor(const Node* node) const;

    // Advances every tween to the loop's time (the loop calls this each frame).
    void step();

private:
    struct Tw;
    void apply(Tw& t, double now);
    Loop& loop_;
    std::vector<std::shared_ptr<Tw>> tweens_;
    std::uint64_t nextId_ = 1;
    std::uint64_t hook_ = 0;
};

double getProp(const Node& n, Prop p);
void setProp(Node& n, Prop p, double v);

} // namespace tav::anim
