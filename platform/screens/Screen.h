#pragma once
// One screen of the app, as the screen manager sees it.
//
// A screen draws into its view, a Group that the manager places in the
// stage's screens layer before create() runs. The manager calls the handlers
// in this order, each under the loop's guard (an exception is reported and
// the manager goes on):
//   create(params)      once, on first entry, with the view still invisible
//   willShow(params)    the view is visible and about to move in
//   didShow(params)     the transition has ended
//   willHide(params)    another screen is about to cover this one
//   didHide(params)     the view is invisible now
//   destroy()           the screen is being removed; the view goes after it
//   overlayClosed(name, params)  an overlay opened over this screen closed
// The params of the go-to reach create and every show and hide phase.
// A hidden screen keeps its state, timers and tweens: only its view is
// invisible. Work bound to the view stops when the screen is removed.

#include "platform/display/Node.h"
#include "platform/screens/Params.h"

#include <functional>
#include <memory>
#include <string>

namespace tav::screens {

class ScreenManager;

class Screen {
public:
    virtual ~Screen() = default;

    Group* view() const { return view_.get(); }
    const GroupPtr& viewPtr() const { return view_; }
    // The scene name this instance was registered and built under.
    const std::string& name() const { return name_; }
    ScreenManager* manager() const { return manager_; }

    virtual void create(const Params&) {}
    virtual void willShow(const Params&) {}
    virtual void didShow(const Params&) {}
    virtual void willHide(const Params&) {}
    virtual void didHide(const Params&) {}
    virtual void destroy() {}
    virtual void overlayClosed(const std::string& /*overlayName*/, const Params&) {}

private:
    friend class ScreenManager;
    GroupPtr view_;
    std::string name_;
    ScreenManager* manager_ = nullptr;
};

using ScreenPtr = std::shared_ptr<Screen>;
// Makes a fresh instance; called on every first entry after a removal.
using ScreenFactory = std::function<ScreenPtr()>;

} // namespace tav::screens
