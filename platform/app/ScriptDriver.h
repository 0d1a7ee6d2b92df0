#pragma once
// Runs a parsed script against a Runtime, like a person at the device.
//
// Touches go through the dispatcher's queue, so they arrive in a frame's
// input phase as the window runner's do: a tap is a touch down, one frame,
// a touch up, one frame; a drag moves once per frame from its start to its
// end over its time. `wait` lets exactly its time pass on the loop.
// Commands that need a service the build does not have yet (alerts, text
// fields, location) are reported on the log and skipped; a command that
// fails (a screenshot that cannot be written) stops the run with an error.

#include "platform/app/Script.h"

#include <functional>
#include <ostream>
#include <string>

namespace tav {
class Runtime;
}

namespace tav::app {

struct DriverResult {
    bool ok = true;
    bool quit = false;      // stopped by "quit" or "exit"
    std::string error;      // "script line N: ..." when !ok
};

class ScriptDriver {
public:
    // Progress and skipped commands go to `log` (may be null).
    ScriptDriver(Runtime& rt, std::ostream* log = nullptr);

    // Runs every command in order; stops at quit/exit or the first failure.
    DriverResult run(const ParsedScript& script);
    // Runs one command; false (with *err) when it failed.
    bool runCommand(const Command& c, std::string* err, bool* quit);

    // Asked between commands: true ends the run early (a closed window).
    std::function<bool()> stopRequested;

private:
    void drag(double x1, double y1, double x2, double y2, double ms);
    void note(const Command& c, const std::string& what);
    Runtime& rt_;
    std::ostream* log_;
};

} // namespace tav::app
