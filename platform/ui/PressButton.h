#pragma once
// PressButton: a press-highlight button with a default and a pressed look.
//
// The pressed look shows while a finger that began on the button is down
// on it (it goes back to the default look when the finger slides off, and
// returns when it slides back). Every touch phase goes to the callback as
// (event, "touch event"). The button handles no taps: owners attach their
// own tap listener.
//
// consumesTouch: when set, the button takes the input focus on "began" and
// its listener stops the touch, so what lies below never sees it; the owner
// may still hand the touch on (a ScrollView's takeFocus) and the button then
// gets "cancelled". When clear, the touch goes on to what lies below (a
// scroll view behind it takes the drag); the button does not take focus,
// and it drops its pressed look as soon as the touch is over or another
// node holds it.
//
// The looks are any two nodes (images or shapes) placed in the button's
// group as they are; fromFiles() makes two images centred on the group's
// origin, so the button's (x, y) is its centre. alpha is the group's; the
// tint is the fill colour of both looks.

#include "platform/display/Image.h"
#include "platform/display/Node.h"

#include <functional>
#include <memory>
#include <string>

namespace tav::ui {

class PressButton : public Group {
public:
    using Callback = std::function<void(const TouchEvent&, const std::string&)>;

    // Null when either look is missing.
    static std::shared_ptr<PressButton> create(Group* parent, NodePtr defaultLook, NodePtr pressedLook,
                                               Callback cb = {}, bool consumesTouch = true);
    // Two images of w x h (natural size when 0); null when one cannot be made.
    static std::shared_ptr<PressButton> fromFiles(Group* parent, fs::Dir dir, const std::string& defaultFile,
                                                  const std::string& pressedFile, double w = 0, double h = 0,
                                                  Callback cb = {}, bool consumesTouch = true,
                                                  ImageError* err = nullptr);
    PressButton() = default;  // use create()

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setConsumesTouch(bool v) { consumes_ = v; }
    bool consumesTouch() const { return consumes_; }
    bool isPressed() const { return pressed_; }
    void setTint(const Color& c);
    Node* defaultLook() const { return default_.get(); }
    Node* pressedLook() const { return pressedLook_.get(); }

    // The button's touch listener (also callable directly).
    bool handleTouch(const TouchEvent& e);

private:
    void init(NodePtr def, NodePtr pressed);
    void showPressed(bool p);
    bool fingerOn(const TouchEvent& e) const;
    void watch();

    NodePtr default_, pressedLook_;
    Callback callback_;
    bool consumes_ = true;
    bool pressed_ = false;
    bool down_ = false;
    int touchId_ = 0;
    bool watching_ = false;
};

using PressButtonPtr = std::shared_ptr<PressButton>;

} // namespace tav::ui
