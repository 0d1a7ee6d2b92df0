#pragma once
// The one start-up step a test may replace: the opening of the database.
//
// Start-up recovers when one of its steps throws (the watchdog opens the
// home screen). No step can be made to throw from outside: the app's
// modules report failures instead of throwing, and every call into a
// screen, a timer or a listener runs under the loop's guard. So the test of
// that recovery puts a throwing function here. Empty (the default): start-up
// calls initializeSQL itself. Everything else start-up and the lifecycle
// handlers do, they call directly.

#include <functional>

namespace tavrin {

struct StartupServices {
    std::function<bool()> initializeSQL;
};

StartupServices& services();
// services() back to empty (part of resetAppState).
void resetServices();

} // namespace tavrin
