#pragma once
#include <string>

namespace tav {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase p);  // "began", "moved", "ended", "cancelled"

// A touch or tap as a listener sees it. Coordinates are content points.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // current point
    double xStart = 0, yStart = 0;  // where the touch began
    int id = 0;                     // finger id
    double time = 0;                // loop ms
    Node* target = nullptr;         // the node whose listener is called
    int numTaps = 1;                // taps only
    bool isTap = false;
};

} // namespace tav
