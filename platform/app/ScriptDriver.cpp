/*
 * Plays a parsed script on the runtime, one command after another, by calling the handler in each
 * command's table row. Handlers call back into drag and note, and what they leave in their Outcome
 * decides whether the run goes on, ends early or fails.
 */
#include "platform/app/ScriptDriver.h"

#include "platform/app/Runtime.h"
#include "platform/app/ScriptCommands.h"

#include <algorithm>
#include <cmath>

namespace tav::app {

ScriptDriver::ScriptDriver(Runtime& rt, std::ostream* log) : rt_(rt), log_(log) {}

void ScriptDriver::note(const Command& c, const std::string& what) {
    if (log_) *log_ << "script line " << c.line << ": " << what << "\n";
}

void ScriptDriver::drag(double x1, double y1, double x2, double y2, double ms) {
    auto& in = rt_.input();
    in.queueTouch(TouchPhase::Began, x1, y1);
    rt_.stepFrame();
    // One move per frame; the last one lands on the end point.
    int frames = std::max(1, static_cast<int>(std::ceil(ms / Loop::kFrameMs)));
    for (int i = 1; i <= frames; ++i) {
        double t = static_cast<double>(i) / frames;
        in.queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        rt_.stepFrame();
    }
    in.queueTouch(TouchPhase::Ended, x2, y2);
    rt_.stepFrame();
}

bool ScriptDriver::runCommand(const Command& c, std::string* err, bool* quit) {
    Outcome out;
    // A command without a row does nothing and counts as having succeeded.
    if (c.spec) c.spec->run(*this, c, out);
    if (quit) *quit = out.quit;
    if (out.error.empty()) return true;
    if (err) *err = "script line " + std::to_string(c.line) + ": " + out.error;
    return false;
}

DriverResult ScriptDriver::run(const ParsedScript& script) {
    DriverResult r;
    if (!script.ok()) {
        r.ok = false;
        r.error = script.error;
        return r;
    }
    for (const auto& c : script.commands) {
        // Asked only before a command starts, so a long wait finishes first; the result then has
        // quit set and ok still true.
        if (stopRequested && stopRequested()) {
            r.quit = true;
            break;
        }
        bool quit = false;
        std::string err;
        if (!runCommand(c, &err, &quit)) {
            r.ok = false;
            r.error = err;
            return r;
        }
        if (quit) {
            r.quit = true;
            break;
        }
    }
    return r;
}

} // namespace tav::app
