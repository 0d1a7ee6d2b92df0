#pragma once
// Runs a parsed script against a Runtime, like a person at the device.
//
// Each command runs its row of the command table (ScriptCommands.h).
// Touches go through the dispatcher's queue, so they arrive in a frame's
// input phase as the window runner's do: a tap is a touch down, one frame,
// a touch up, one frame; a drag moves once per frame from its start to its
// end over its time. `wait` lets exactly its time pass on the loop.
// What a command could not do on this device (a shake without an
// accelerometer) is reported on the log and skipped; a command that fails
// (a screenshot that cannot be written) stops the run with an error.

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

    // For the command handlers.
    Runtime& runtime() { return rt_; }
    // Touch down at x1 y1, a move each frame to x2 y2 over `ms`, touch up.
    void drag(double x1, double y1, double x2, double y2, double ms);
    // A line on the log about command `c`.
    void note(const Command& c, const std::string& what);

private:
    Runtime& rt_;
    std::ostream* log_;
};

} // namespace tav::app
