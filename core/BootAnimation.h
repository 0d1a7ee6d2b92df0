#pragma once
// The boot splash (`bootanimation`): a group in the stage's top layer that
// covers the whole screen in the primary colour and swallows every tap and
// touch, with the title "Tavrin News" (or "Tavrin News early release" for an
// early-release install) centred and, when the linked Facebook user has a
// name, a greeting "for <name>" at 75 % of the height. Title and greeting
// fade in over 150 ms. Creating it hides the platform's activity indicator.
// The background is twice the content each way, centred; after a rotation
// layout() (called by the resize handler) sizes and centres it all again for
// the new content size, so no strip is left uncovered or touchable.
//
// The splash has no animation of its own: start() and stop() do nothing.
// remove() takes it off the stage (safe to call more than once).

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <memory>
#include <string>

namespace tavrin {

class BootAnimation {
public:
    // `new` of the module. Null when there is no stage to draw on.
    static std::shared_ptr<BootAnimation> create();
    ~BootAnimation();

    void start() {}
    void stop() {}
    void remove();
    bool shown() const;
    // Places the background, title and greeting for the stage's content size.
    void layout();

    tav::Group* group() const { return group_.get(); }
    tav::Text* title() const { return title_.get(); }
    // Null when no greeting is shown.
    tav::Text* greeting() const { return greeting_.get(); }

    // The greeting text for a first and a full name ("" when none is shown):
    // "for " and the name; over 30 bytes it is cut to 28 (never inside a
    // character) followed by "...".
    static std::string greetingText(const std::string& firstName, const std::string& fullName);

private:
    std::shared_ptr<tav::Group> group_;
    std::shared_ptr<tav::Rect> back_;
    std::shared_ptr<tav::Text> title_, greeting_;
};

} // namespace tavrin
