#pragma once
// The message bar: a one-line grey bar that slides up at the bottom of the
// stage's top layer, shows a text for a number of seconds and slides away.
// It sits above every screen, so a change of screen does not remove it.
//
// displaySnackboxAlert(template, nothing, text, seconds, control), with
// D = seconds x 1000 ms (default 3 s):
//   - a bar still on screen goes at once (no slide); the new bar starts just
//     below the visible area and rises to content height - 57 in 200 ms; the
//     text fades in over 100 ms after 200 ms; after D the bar slides back
//     down in 100 ms and the text fades out in 100 ms;
//   - the end step runs after D + OVERLAY_ALERT_FADE_SPEED + 2 ms: it removes
//     the bar and, for the control given with that message, clears its
//     isAnimating flag and moves it to its base in 200 ms;
//   - a control (Liftable) whose isAnimating is exactly false is lifted by
//     58 in 200 ms and starts back down after D; one whose flag is absent is
//     not lifted (but the end step sets the flag, so the next message does).
// A new message that takes a control still inside a lift cancels that
// lift's tweens and puts the control back at origY (or, when the owner set
// none, at the base remembered when the lift began) before lifting it again,
// so repeated messages never make it drift or overlap the bar.
// Without a stage, a loop or tweens the call does nothing. Nothing throws.

#include "platform/anim/Tween.h"
#include "platform/display/Node.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// A control the bar may lift out of its way (a floating action button, a
// search field). The owning screen sets origY (its resting y) and isAnimating
// (false when the bar may lift it); the bar sets isAnimating while it lifts.
struct Liftable {
    std::weak_ptr<tav::Node> node;
    std::optional<double> origY;
    std::optional<bool> isAnimating;

    // Kept by the message bar: its own tweens of this control and the base
    // of the lift in progress (none once the control is back at rest).
    std::vector<tav::anim::TweenId> liftTweens;
    std::optional<double> liftBase;

    static std::shared_ptr<Liftable> create(const tav::NodePtr& node, std::optional<double> origY = std::nullopt,
                                            std::optional<bool> isAnimating = std::nullopt);
};
using LiftablePtr = std::shared_ptr<Liftable>;

// The one lift record of `node`, made (with no origY and no flag) on first
// use and kept while the node lives; null for a null node.
LiftablePtr liftableFor(const tav::NodePtr& node);

// The template name and the second argument are accepted and ignored.
void displaySnackboxAlert(const std::string& templateName, std::nullptr_t, const std::string& text,
                          double seconds = 3, const LiftablePtr& control = nullptr);
// The same with a bare node: lifts it through liftableFor(node).
void displaySnackboxAlert(const std::string& templateName, std::nullptr_t, const std::string& text, double seconds,
                          const tav::NodePtr& control);

// Removes the bar and its text at once and cancels the pending end step
// (a rotation re-lays the screen out). A control keeps its own tweens.
void dismissSnackboxAlert();

// What is on screen, for the lifecycle code and tests: null when no bar.
tav::NodePtr snackboxBar();
tav::NodePtr snackboxText();
bool snackboxEndPending();

} // namespace tavrin
