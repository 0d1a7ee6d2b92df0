#pragma once
// The two ways `tavrin-news` runs a Runtime, and the whole program.
//
// Headless: the script driver runs the script to its end (or quit/exit);
// then the optional exit screenshot is taken. The exit status is 0, or 1
// when a command failed (its "script line N: ..." message is printed).
//
// Window (SDL2): a window of the content size times the zoom, drawn at that
// many pixels per point. The mouse is the finger (left button down, motion,
// up become queued touches at content coordinates); Escape is the Android
// back key; R rotates, S suspends, U resumes (as does focusing the window),
// K shakes, L sends a low-memory warning, P saves a screenshot in the data
// dir, Q quits. While a native text field has the keyboard focus, typed
// text goes to it (Backspace deletes, Return submits) and letters are not
// shortcuts. With a script, the window runs it first; a script that does
// not quit leaves the window open.
//
// runMain parses the command line (bad arguments: message and status 2),
// reads and parses the script before anything starts (a bad line: its
// "script line N: ..." message and status 3), refuses to open a window
// without a display (status 1, suggesting --headless), refuses a data
// directory it cannot create or write in (status 2, saying why), builds the
// Runtime, starts the registered app entry and runs.

#include "platform/app/Script.h"

#include <ostream>
#include <string>
#include <vector>

namespace tav {
class Runtime;
}

namespace tav::app {

struct RunSettings {
    double zoom = 1;
    std::string screenshotOnExit;
};

int runHeadless(Runtime& rt, const ParsedScript& script, const RunSettings& settings, std::ostream& log);
// `script` may be null (interactive only).
int runWindow(Runtime& rt, const ParsedScript* script, const RunSettings& settings, std::ostream& log);

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tav::app
