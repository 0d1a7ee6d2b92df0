/*
 * Shows one of two child nodes depending on whether a finger presses the button. The factories
 * build the looks and init attaches them together with the touch listener. handleTouch then
 * follows one finger by its id, switches the looks and passes the event to the callback. A button
 * that consumes touches takes the input focus, while one that does not starts a per-frame watch to
 * learn when the press is over.
 */
#include "platform/ui/PressButton.h"

#include "platform/input/Input.h"
#include "platform/loop/Loop.h"

namespace tav::ui {

std::shared_ptr<PressButton> PressButton::create(Group* parent, NodePtr defaultLook, NodePtr pressedLook,
                                                 Callback cb, bool consumesTouch) {
    // One node cannot serve as both looks: showPressed sets the two visibilities in turn, and the
    // second call would leave it hidden at rest.
    if (!defaultLook || !pressedLook || defaultLook == pressedLook) return nullptr;
    auto b = std::make_shared<PressButton>();
    b->callback_ = std::move(cb);
    b->consumes_ = consumesTouch;
    b->init(std::move(defaultLook), std::move(pressedLook));
    if (parent) parent->insert(b);
    return b;
}

std::shared_ptr<PressButton> PressButton::fromFiles(Group* parent, fs::Dir dir, const std::string& defaultFile,
                                                    const std::string& pressedFile, double w, double h, Callback cb,
                                                    bool consumesTouch, ImageError* err) {
    // Both images are made without a parent, so a failure on the second leaves nothing behind in
    // the caller's group.
    auto def = Image::create(nullptr, dir, defaultFile, w, h, err);
    if (!def) return nullptr;
    auto over = Image::create(nullptr, dir, pressedFile, w, h, err);
    if (!over) return nullptr;
    def->setAnchor(0.5, 0.5);
    over->setAnchor(0.5, 0.5);
    return create(parent, def, over, std::move(cb), consumesTouch);
}

void PressButton::init(NodePtr def, NodePtr pressed) {
    default_ = std::move(def);
    pressedLook_ = std::move(pressed);
    insert(default_);
    insert(pressedLook_);
    showPressed(false);
    addTouchListener([this](const TouchEvent& e) { return handleTouch(e); });
}

void PressButton::setTint(const Color& c) {
    if (default_) default_->setFill(c);
    if (pressedLook_) pressedLook_->setFill(c);
}

void PressButton::showPressed(bool p) {
    pressed_ = p;
    if (default_) default_->setVisible(!p);
    if (pressedLook_) pressedLook_->setVisible(p);
}

bool PressButton::fingerOn(const TouchEvent& e) const {
    // The default look's box stands for the button (the pressed look may be
    // hidden, and both usually cover the same place).
    const Node* look = default_ ? default_.get() : pressedLook_.get();
    if (!look) return false;
    const Point local = look->contentToLocal(e.x, e.y);
    return look->localBounds().contains(local.x, local.y);
}

bool PressButton::handleTouch(const TouchEvent& e) {
    if (removed()) return false;
    // The callback may drop the last outside reference to the button, and consumes_ is still read
    // after it returns.
    NodePtr keep = shared_from_this();
    switch (e.phase) {
        case TouchPhase::Began:
            // A new finger replaces the one being followed; later events of the earlier finger
            // fail the id test below.
            down_ = true;
            touchId_ = e.id;
            showPressed(true);
            if (consumes_) {
                if (auto* d = input::Dispatcher::current()) d->setFocus(this, e.id);
            } else {
                watch();
            }
            break;
        case TouchPhase::Moved:
            if (!down_ || e.id != touchId_) return false;
            // Sliding off changes the look but leaves down_ set, which is why sliding back
            // highlights the button again.
            showPressed(fingerOn(e));
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!down_ || e.id != touchId_) return false;
            down_ = false;
            showPressed(false);
            break;
    }
    if (callback_) {
        // The copy keeps the function alive if it calls setCallback while running.
        auto cb = callback_;
        cb(e, "touch event");
    }
    return consumes_;
}

// A button that lets the touch go on may never hear how it ends (another
// node takes the focus), so it checks on each frame while it looks pressed.
void PressButton::watch() {
    Loop* loop = Loop::current();
    // One frame listener is enough: it reads touchId_ on each run, so it also serves a press that
    // begins while it is still registered.
    if (watching_ || !loop) return;
    watching_ = true;
    std::weak_ptr<const Bindable> self = std::static_pointer_cast<const Bindable>(shared_from_this());
    // The id is known only after registration, yet the lambda needs it to remove itself, so both
    // share it through this pointer.
    auto id = std::make_shared<ListenerId>(0);
    *id = loop->addEnterFrame(
        [this, id](double) {
            auto* d = input::Dispatcher::current();
            // A touch that nobody holds keeps the button pressed; a focus held by another node
            // ends the press.
            const bool over = !down_ || !d || !d->touchActive(touchId_) ||
                              (d->focus(touchId_) && d->focus(touchId_) != this);
            if (!over) return;
            // The callback is not told about this ending; just the flags and the look change.
            down_ = false;
            showPressed(false);
            watching_ = false;
            if (Loop* l = Loop::current()) l->removeEnterFrame(*id);
        },
        self);
}

} // namespace tav::ui
