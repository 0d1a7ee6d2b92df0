#pragma once
// The events a news box reports to its owner, and the callback that
// receives them: callback(touch, name, value, value2) -> optional answer.
//
// Contract:
//  - touch: a copy of the tap or touch that raised the event, or nothing
//    where the event has none ("checkbox status", the check-box toggle,
//    ...). It holds coordinates, phase and the name of the element that
//    was hit, never a pointer into the scene: an event may be delivered
//    after the box (or the whole list) is gone, since the box's delayed
//    reports run on unbound timers.
//  - name: the event name ("threeDotMenu", "readmore", "largeButton", a
//    button id ...).
//  - value, value2: copies of what the event reports (a topic, an index,
//    the record {id, type} of "threeDotMenu", a tip's offset ...); null
//    when there is nothing.
//  - The answer matters only for "checkbox status" (true: the topic is
//    followed and the box starts checked); every other event's answer is
//    ignored, and callbacks answer nothing (std::nullopt) for them. The tab
//    view passes every box event but its own on to its screen and returns
//    the screen's answer.

#include "platform/display/Events.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// A tap or touch as a box reports it: a value, detached from the scene.
struct BoxTouch {
    tav::TouchPhase phase = tav::TouchPhase::Began;
    double x = 0, y = 0;            // current point, content points
    double xStart = 0, yStart = 0;  // where the touch began
    int id = 0;                     // finger id
    double time = 0;                // loop ms
    int numTaps = 1;
    bool isTap = false;
    std::string targetName;         // the hit element's name ("" when none)

    // A copy of a platform event; the target is kept by name only.
    static BoxTouch from(const tav::TouchEvent& e);
    // The platform event again (no target), e.g. to hand the touch to a
    // scroll view's takeFocus.
    tav::TouchEvent toTouchEvent() const;
};

using BoxEventCallback = std::function<std::optional<bool>(
    const std::optional<BoxTouch>& touch, const std::string& name, const nlohmann::json& value,
    const nlohmann::json& value2)>;

} // namespace tavrin
