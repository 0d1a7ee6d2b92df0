#pragma once
// Touch, tap, key and system-event dispatch.
//
// Taps and touches are separate events with separate propagation: a node that
// handles touches does not stop a tap, and the other way round.
// Hit testing goes front to back over visible nodes with alpha above 0 (or
// marked hit-testable at alpha 0), and respects clipping (what a Container
// cuts away takes no hits). A listener on a group receives events whose point
// lies on any of its visible children; it is called after the children's own
// listeners and before the nodes below the group. A listener that returns
// false passes the event on; true stops it.
// A tap is a touch that ended within 10 points of where it began; it is sent
// right after that touch's "ended".
// Focus: a node can take focus for a touch and then receives every later
// phase of it directly; focus can be released or handed to another node, and
// the node that lost it receives "cancelled".

#include "platform/display/Events.h"
#include "platform/display/Node.h"
#include "platform/loop/Loop.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav {
class Stage;
}

namespace tav::input {

constexpr double kTapSlop = 10.0;

struct KeyEvent {
    std::string keyName;   // "back", "menu", "volumeUp", ...
    std::string phase;     // "down" or "up"
};

struct SystemEvent {
    // "applicationStart", "applicationSuspend", "applicationResume",
    // "applicationExit", "applicationOpen"
    std::string type;
    std::string url;       // applicationOpen
};

struct OrientationEvent {
    std::string type;      // "portrait", "landscapeLeft", "landscapeRight", "portraitUpsideDown", "faceUp"
};

struct AccelerometerEvent {
    double x = 0, y = 0, z = 0;
    bool isShake = false;
};

class Dispatcher {
public:
    Dispatcher(Stage& stage, Loop& loop);
    ~Dispatcher();
    static Dispatcher* current();
    static void setCurrent(Dispatcher* d);

    // --- touches (content points). Delivered at once, under the loop's guard.
    void touchBegan(double x, double y, int id = 0);
    void touchMoved(double x, double y, int id = 0);
    void touchEnded(double x, double y, int id = 0);
    void touchCancelled(int id = 0);
    // A whole tap: began + ended at one point.
    void tap(double x, double y);
    // Queued variants for the runner: delivered in the next frame's input phase.
    void queueTouch(TouchPhase phase, double x, double y, int id = 0);

    // While blocked (a screen transition runs), touches and taps reach only
    // nodes under the top layer. Blocking cancels a touch in progress for
    // the nodes it cuts off: they get "cancelled" at once.
    void setBlocked(bool blocked);
    bool blocked() const { return blocked_; }

    // --- focus
    void setFocus(Node* node, int id = 0);        // node receives every later phase of touch id
    void releaseFocus(int id = 0);
    // Hands touch `id` to `node`; the previous holder (focus owner, or the
    // nodes that were receiving it) gets "cancelled". `node` then receives
    // the following phases, starting from the finger's current point.
    void handOver(Node* node, const TouchEvent& current);
    Node* focus(int id = 0) const;
    bool touchActive(int id = 0) const;

    // Front-to-back list of nodes under a content point (hit-testable only).
    std::vector<Node*> hitTest(double x, double y) const;

    // --- keys and system events. A key listener returns true when it
    // consumed the key (the Android back key then does not leave the app).
    // Key listeners are asked newest first and the first true stops the key;
    // every other kind of listener is called in the order it was added.
    int addKeyListener(std::function<bool(const KeyEvent&)> fn);
    bool sendKey(const std::string& keyName, const std::string& phase);
    int addSystemListener(std::function<void(const SystemEvent&)> fn);
    void sendSystem(const SystemEvent& e);
    int addMemoryWarningListener(std::function<void()> fn);
    void sendMemoryWarning();
    int addResizeListener(std::function<void()> fn);
    void sendResize();
    int addOrientationListener(std::function<void(const OrientationEvent&)> fn);
    void sendOrientation(const OrientationEvent& e);
    int addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn);
    void sendAccelerometer(const AccelerometerEvent& e);
    void removeListener(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool blocked_ = false;
};

} // namespace tav::input
