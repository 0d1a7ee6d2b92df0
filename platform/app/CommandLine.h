#pragma once
// The command line of `tavrin-news`. parseCommandLine never exits: it returns
// the options, or an error message for the caller to print (exit status 2),
// or asks for the help text.

#include "platform/app/Runtime.h"

#include <string>
#include <vector>

namespace tav::app {

struct CommandLine {
    RuntimeOptions runtime;
    std::string script;            // empty: interactive (window only)
    std::string screenshotOnExit;  // PNG written when the run ends
    double zoom = 1;               // window pixels per content point
    bool help = false;
    std::string error;             // set when the arguments are bad
};

// The device ids the runtime knows.
const std::vector<std::string>& knownDevices();

// argv[0] is skipped. Accepts "--opt value" and "--opt=value".
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const std::string& program);

// True when an X11 or Wayland display is there to open a window on.
bool haveDisplay();

} // namespace tav::app
