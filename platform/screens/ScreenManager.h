#pragma once
// Named screens, go-tos with transitions and parameters, overlays, removal.
//
// A screen class is registered under a scene name with a factory; one class
// may be registered under two names and then has two instances with
// separate state. gotoScreen(name, effect, timeMs, params):
//   - "current screen" becomes the target before its create runs;
//   - the target is built on first entry, invisible during create (a capture
//     taken there shows the screen being left);
//   - then old willHide -> new willShow -> transition -> old didHide ->
//     new didShow; the old view ends invisible;
//   - "previous screen" is the one the last go-to left;
//   - going to the shown screen re-runs willShow and didShow only;
//   - a go-to issued inside a handler runs as soon as that handler returns.
//     One issued inside create replaces the go-to that built the screen
//     (which is then never shown); any other cuts the running transition
//     short (it jumps to its end, with its did-phases) before it starts.
// An unknown name is reported once on stderr, recorded (lastRequested(),
// missingRequests()) and changes nothing.
//
// Effects: "fade" (out, then in), "crossFade", "fromBottom", "fromTop",
// "fromLeft", "fromRight" (the new screen moves in over the old one),
// "slideDown", "slideUp", "slideLeft", "slideRight" (both move), and ""
// or "none" (no animation); any other name falls back to crossFade. Fades
// are linear, moves ease out (outQuad). A time of 0 switches at once,
// inside the call. Transitions are system tweens (immune to cancelAll) on
// the loop's clock, and input to the screens layer is blocked while one runs.
//
// Screens nobody removes stay alive. removeScreen() calls destroy() and
// drops the instance and its view; it is safe on a screen in a transition
// (the transition jumps to its end first) and on the shown screen (the name
// stays current; the next go-to builds it afresh).
//
// Overlays: showOverlay() shows a screen over the current one (the
// overlay's parent) without hiding it; a modal overlay also swallows every
// touch and tap meant for the screens below it. hideOverlay() hides it and
// then sends the parent overlayClosed(name, params).

#include "platform/anim/Tween.h"
#include "platform/screens/Screen.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tav {
class Stage;
class Loop;
namespace input {
class Dispatcher;
}
} // namespace tav

namespace tav::screens {

class ScreenManager {
public:
    // `input` may be null: Dispatcher::current() is used when there is one.
    ScreenManager(Stage& stage, Loop& loop, anim::Tweens& tweens, input::Dispatcher* input = nullptr);
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    static ScreenManager* current();
    static void setCurrent(ScreenManager* m);

    // --- registry ---------------------------------------------------------------
    // A second registration of a name replaces the factory (an existing
    // instance is kept until removed).
    void registerScreen(const std::string& name, ScreenFactory factory);
    template <class T>
    void registerScreen(const std::string& name) {
        registerScreen(name, [] { return std::make_shared<T>(); });
    }
    bool isRegistered(const std::string& name) const;

    // --- going between screens -----------------------------------------------
    // False for an unknown name (nothing else happens).
    bool gotoScreen(const std::string& name, const std::string& effect = "", double timeMs = 0,
                    const Params& params = {});
    const std::string& currentScreen() const { return current_; }
    const std::string& previousScreen() const { return previous_; }
    // The built instance under `name`, or nullptr.
    Screen* getScreen(const std::string& name) const;
    bool exists(const std::string& name) const;
    bool transitioning() const { return transition_.has_value(); }

    // --- removal ---------------------------------------------------------------
    bool removeScreen(const std::string& name);
    // Removes every built screen except the current one, the open overlay
    // and its parent.
    void removeHidden();

    // --- overlays --------------------------------------------------------------
    bool showOverlay(const std::string& name, const std::string& effect = "", double timeMs = 0,
                     const Params& params = {}, bool isModal = false);
    bool hideOverlay(const std::string& effect = "", double timeMs = 0, const Params& params = {});
    // The overlay shown now ("" when none).
    const std::string& overlay() const { return overlay_; }

    // --- missing screens -------------------------------------------------------
    // The last name asked for by a go-to or an overlay, known or not.
    const std::string& lastRequested() const { return lastRequested_; }
    // Every request for an unregistered name, in order.
    const std::vector<std::string>& missingRequests() const { return missing_; }

    double contentWidth() const;
    double contentHeight() const;

private:
    struct Request {
        std::string name, effect;
        double time = 0;
        Params params;
    };
    struct Transition {
        anim::TweenId tween = 0;
        std::weak_ptr<Node> out, in;
        std::string effect;
        std::function<void()> onDone;
    };

    bool checkRegistered(const std::string& name);
    void run(const Request& r);
    void drain();
    void finishTransition();
    void startTransition(const NodePtr& out, const NodePtr& in, const std::string& effect, double timeMs,
                         std::function<void()> onDone);
    void placeAt(double eased, const std::string& effect, Node* out, Node* in);
    ScreenPtr build(const std::string& name, const Params& params);
    void call(const ScreenPtr& s, const std::function<void(Screen&)>& fn);
    void setBlocked(bool b);
    void closeOverlayNow();
    void destroyBuilt(const std::string& name);

    Stage& stage_;
    Loop& loop_;
    anim::Tweens& tweens_;
    input::Dispatcher* input_;
    OwnerToken token_ = makeOwnerToken();
    std::weak_ptr<Node> stageAlive_;  // expired: the views went with the stage

    std::map<std::string, ScreenFactory> factories_;
    std::map<std::string, ScreenPtr> built_;
    std::string current_, previous_, lastRequested_;
    std::vector<std::string> missing_;
    std::set<std::string> reported_;

    std::optional<Transition> transition_;
    int depth_ = 0;               // handlers running inside a manager call
    bool inCreate_ = false;
    std::optional<Request> pending_;

    std::string overlay_, overlayParent_;
    NodePtr blocker_;
};

} // namespace tav::screens
