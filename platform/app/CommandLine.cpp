/*
 * Turns the argument list into a CommandLine, builds the help text and checks whether a display is
 * configured. Parsing goes left to right and stops at the first bad argument; rules about
 * combinations of options are checked after the loop, when their order no longer matters. The
 * device list feeds both the check of --device and the help text, so the two agree.
 */
#include "platform/app/CommandLine.h"

#include "platform/app/ScriptCommands.h"
#include "platform/device/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tav::app {

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::vector<std::string>& knownDevices() {
    static const std::vector<std::string> ids = device::profileIds();
    return ids;
}

namespace {

// Tries XDG_DATA_HOME, then HOME, then a directory relative to the working directory. A variable
// that is set but empty counts as unset.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tavrin-news";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tavrin-news";
    return "tavrin-data";
}

// The whole string has to be a number: "1.5" passes, while "2x" fails because parsing stops before
// the end. from_chars also reads "inf" and "nan", which the later checks refuse. z may already be
// overwritten when this returns false, so use it only on success.
bool parseZoom(const std::string& s, double& z) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, z);
    return !s.empty() && r.ec == std::errc() && r.ptr == e && std::isfinite(z) && z > 0 && z <= 8;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // The command line starts from a real clock and a window; the flags below switch these.
    cl.runtime.virtualTime = false;
    cl.runtime.headless = false;
    bool dataDirGiven = false;
    // Returns a copy of the options read so far with the message set, so callers have to test
    // error before using anything else.
    auto bad = [&](std::string msg) {
        cl.error = std::move(msg);
        return cl;
    };
    static const char* withValue[] = {"--device", "--data-dir", "--resources", "--backend",
                                      "--script", "--zoom",     "--screenshot-on-exit"};
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' only, so "--data-dir=/a=b" gives the value "/a=b". Arguments
        // that do not begin with "--" are left whole.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        bool needs = std::any_of(std::begin(withValue), std::end(withValue), [&](const char* o) { return a == o; });
        if (needs && !hasValue) {
            if (i + 1 >= args.size()) return bad("option " + a + " needs a value");
            // Takes the next argument whatever it looks like: in "--script --headless" the script
            // file is named "--headless". Advancing i keeps the value from being read as an
            // option.
            value = args[++i];
        } else if (!needs && hasValue) {
            return bad("option " + a + " takes no value");
        }
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--headless") {
            cl.runtime.headless = true;
        } else if (a == "--virtual-time") {
            cl.runtime.virtualTime = true;
        } else if (a == "--device") {
            const auto& ids = knownDevices();
            if (std::find(ids.begin(), ids.end(), value) == ids.end()) {
                std::string list;
                for (auto& id : ids) list += (list.empty() ? "" : ", ") + id;
                return bad("unknown device '" + value + "' (one of: " + list + ")");
            }
            cl.runtime.device = value;
        } else if (a == "--data-dir") {
            if (value.empty()) return bad("--data-dir needs a directory");
            cl.runtime.dataDir = value;
            // Remembered so that the environment is consulted only when no directory was given.
            dataDirGiven = true;
        } else if (a == "--resources") {
            if (value.empty()) return bad("--resources needs a directory");
            cl.runtime.resourcesDir = value;
        } else if (a == "--backend") {
            cl.runtime.backend = value;
        } else if (a == "--script") {
            if (value.empty()) return bad("--script needs a file");
            cl.script = value;
        } else if (a == "--screenshot-on-exit") {
            if (value.empty()) return bad("--screenshot-on-exit needs a file");
            cl.screenshotOnExit = value;
        } else if (a == "--zoom") {
            if (!parseZoom(value, cl.zoom)) return bad("--zoom needs a number above 0 and at most 8, not '" + value + "'");
        } else {
            // Quotes the argument as typed, since a may have been cut at the '='.
            return bad("unknown argument '" + args[i] + "'");
        }
    }
    // Help comes before the combination checks, so "--help --headless" shows the help instead of
    // asking for a script. A bad argument anywhere on the line still wins, because the loop has
    // already returned.
    if (cl.help) return cl;
    if (cl.runtime.headless && cl.script.empty()) return bad("--headless needs --script FILE");
    // Virtual time is refused in a window, and through the check above it also implies a script.
    if (cl.runtime.virtualTime && !cl.runtime.headless) return bad("--virtual-time needs --headless");
    if (!dataDirGiven) cl.runtime.dataDir = defaultDataDir();
    return cl;
}

std::string usageText(const std::string& program) {
    std::string devices;
    for (auto& id : knownDevices()) devices += (devices.empty() ? "" : ", ") + id;
    return "usage: " + program + " [options]\n"
        "\n"
        "Runs Tavrin News on a device profile, in a window or headless.\n"
        "\n"
        "  --device ID            device profile (default iphone5): " + devices + "\n"
        "  --data-dir DIR         documents/, caches/ and tmp/ go here\n"
        "                         (default $HOME/.local/share/tavrin-news)\n"
        "  --resources DIR        the read-only resource directory (default ./resources)\n"
        "  --backend URL          backend root, e.g. http://127.0.0.1:8765\n"
        "  --headless             no window; needs --script\n"
        "  --script FILE          run the commands in FILE (also in a window)\n"
        "  --virtual-time         headless only: run as fast as possible on a virtual clock\n"
        "  --zoom N               window pixels per content point (default 1)\n"
        "  --screenshot-on-exit F write a PNG of the stage when the run ends\n"
        "  --help                 this text\n"
        "\n"
        "In the window: the mouse is the finger.\n"
        "  Escape  Android back key        R  rotate (portrait, landscapeLeft, upside down, landscapeRight)\n"
        "  S       suspend                 U  resume (focusing the window resumes too)\n"
        "  K       shake                   L  low-memory warning\n"
        "  P       screenshot to the data dir   Q  quit\n"
        "\n"
        "Script commands, one a line ('#' comments):\n" + scriptHelp() +
        "\n"
        "Exit status: 0 done, 1 the run failed, 2 bad arguments (an unusable data directory too),\n"
        "3 bad script.\n";
}

// Looks at the environment and does not try to connect, so opening a window can still fail after
// this returns true. Empty variables count as unset.
bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

} // namespace tav::app
