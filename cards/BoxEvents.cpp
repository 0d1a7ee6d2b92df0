#include "cards/BoxEvents.h"

#include "platform/display/Node.h"

namespace tavrin {

BoxTouch BoxTouch::from(const tav::TouchEvent& e) {
    BoxTouch t;
    t.phase = e.phase;
    t.x = e.x, t.y = e.y;
    t.xStart = e.xStart, t.yStart = e.yStart;
    t.id = e.id;
    t.time = e.time;
    t.numTaps = e.numTaps;
    t.isTap = e.isTap;
    if (e.target) t.targetName = e.target->name();
    return t;
}

tav::TouchEvent BoxTouch::toTouchEvent() const {
    tav::TouchEvent e;
    e.phase = phase;
    e.x = x, e.y = y;
    e.xStart = xStart, e.yStart = yStart;
    e.id = id;
    e.time = time;
    e.numTaps = numTaps;
    e.isTap = isTap;
    return e;
}

} // namespace tavrin
