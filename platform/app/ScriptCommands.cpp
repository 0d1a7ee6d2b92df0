/*
 * Defines the table of script commands with the handlers behind it, and derives command lookup and
 * the help text from the same rows. A handler gets the driver, the parsed command and an Outcome;
 * it acts on the runtime, usually steps a frame, and reports a failure through Outcome::error or
 * the end of the run through Outcome::quit. Handlers index nums and compare word without checking
 * them, so each one depends on its row's argument list having been enforced when the script was
 * parsed.
 */
#include "platform/app/ScriptCommands.h"

#include "platform/app/Runtime.h"
#include "platform/app/Script.h"
#include "platform/app/ScriptDriver.h"
#include "platform/device/Device.h"
#include "platform/text/Number.h"

#include <climits>
#include <cstring>

namespace tav::app {

namespace {

// The braces fill ArgSpec by position, so a field added or moved in that struct has to be matched
// here. With lo and hi left at 0 the range means nothing, which suits the kinds that carry no
// number.
ArgSpec arg(ArgKind kind, const char* name, const char* label = nullptr, double lo = 0, double hi = 0,
            std::optional<double> fallback = std::nullopt, const char* alias = nullptr) {
    return {kind, name, label, lo, hi, fallback, alias};
}
ArgSpec num(const char* name, double lo, double hi, const char* label = nullptr) {
    return arg(ArgKind::Number, name, label, lo, hi);
}
// Negative values and points beyond the stage are accepted on purpose by this range, so a drag may
// begin or end outside the visible area.
ArgSpec coord(const char* name) { return num(name, -kMaxCoordinate, kMaxCoordinate); }
// Without a fallback the time is a required argument, as for wait; with one it may be left out, as
// for drag and swipe.
ArgSpec ms(double max, std::optional<double> fallback = std::nullopt) {
    return arg(ArgKind::Number, "MS", nullptr, 0, max, fallback);
}
// The list of words serves as the argument's name too, so it appears whole in the usage line; the
// label gives messages something shorter to say.
ArgSpec choice(const char* words, const char* label) { return arg(ArgKind::Choice, words, label); }

Runtime& rt(ScriptDriver& d) { return d.runtime(); }

// Most device actions are followed by one frame, so the app sees them at
// once, as it would on the device.
void frame(ScriptDriver& d) { rt(d).stepFrame(); }

// Down and up are queued in separate frames, so the app gets a frame with the finger down before
// it is lifted.
void tap(ScriptDriver& d, const Command& c, Outcome&) {
    rt(d).input().queueTouch(TouchPhase::Began, c.nums[0], c.nums[1]);
    frame(d);
    rt(d).input().queueTouch(TouchPhase::Ended, c.nums[0], c.nums[1]);
    frame(d);
}

// Across the middle 60% of the stage, through its centre.
void swipe(ScriptDriver& d, const Command& c, Outcome&) {
    auto& st = rt(d).stage();
    double w = st.contentWidth(), h = st.contentHeight();
    // On a 320 by 480 stage, "left" runs from (256, 240) to (64, 240) and "up" from (160, 384) to
    // (160, 96).
    double cx = w / 2, cy = h / 2;
    const std::string& dir = c.word;
    // The last branch takes whatever is not left, right or up, so a new word in the row's choice
    // list needs its own branch here or it would swipe down.
    if (dir == "left") d.drag(w * 0.8, cy, w * 0.2, cy, c.nums[0]);
    else if (dir == "right") d.drag(w * 0.2, cy, w * 0.8, cy, c.nums[0]);
    else if (dir == "up") d.drag(cx, h * 0.8, cx, h * 0.2, c.nums[0]);
    else d.drag(cx, h * 0.2, cx, h * 0.8, c.nums[0]);
}

// A consumed key and an unconsumed one on other platforms both end in a frame; only an unconsumed
// key on Android ends the run.
void backKey(ScriptDriver& d, const Command& c, Outcome& out) {
    if (!rt(d).backKey()) {
        if (rt(d).device().profile().isAndroid()) {
            // Nobody took it: on Android the back key leaves the app.
            d.note(c, "back key not consumed: the app exits");
            // Returning right after the exit skips the closing frame, so the app is not stepped
            // once it has been closed.
            rt(d).exitApp();
            out.quit = true;
            return;
        }
        d.note(c, "back key not consumed by the app");
    }
    frame(d);
}

// The device's connection as the platform reports it.
void network(ScriptDriver& d, const Command& c, Outcome&) {
    // This is a copy, changed and then handed back with setNetwork. "online" and "offline" leave
    // the mobile flag as it was read, while "mobile" and "wifi" set both flags.
    auto n = rt(d).device().network();
    if (c.word == "online") n.connected = true;
    else if (c.word == "offline") n.connected = false;
    else if (c.word == "mobile") n.connected = true, n.mobile = true;
    else n.connected = true, n.mobile = false;
    rt(d).device().setNetwork(n);
    frame(d);
}

// Runs an action that can fail; its message goes out under the command's name.
template <typename F>
void orFail(Outcome& out, const char* what, F&& action) {
    // The action returns true on success and otherwise leaves its reason in e. A failing dump thus
    // yields "dump: reason", and the driver puts the script line in front of that.
    std::string e;
    if (!action(e)) out.error = std::string(what) + ": " + e;
}

} // namespace

const std::vector<CommandSpec>& scriptCommands() {
    using D = ScriptDriver;
    using C = const Command;
    using O = Outcome;
    // Built on the first call and kept for the life of the program, so the row pointers returned
    // by findCommand and kept in Command::spec stay valid. The handlers are plain function
    // pointers, which is why the lambdas capture nothing.
    static const std::vector<CommandSpec> table = {
        {"wait", {ms(kMaxWaitMs)}, "let MS of app time pass",
         [](D& d, C& c, O&) { rt(d).step(c.nums[0]); }},
        {"tap", {coord("X"), coord("Y")}, "a finger down and up at X Y", tap},
        {"drag", {coord("X1"), coord("Y1"), coord("X2"), coord("Y2"), ms(kMaxGestureMs, kDefaultDragMs)},
         "a finger from X1 Y1 to X2 Y2 over MS, one move a frame",
         [](D& d, C& c, O&) { d.drag(c.nums[0], c.nums[1], c.nums[2], c.nums[3], c.nums[4]); }},
        {"swipe", {choice("left|right|up|down", "swipe direction"), ms(kMaxGestureMs, kDefaultSwipeMs)},
         "a drag across the middle of the stage over MS", swipe},
        {"key", {choice("back", "key")}, "the Android back key (unconsumed on Android: the app exits)", backKey},
        {"shake", {}, "an accelerometer shake",
         [](D& d, C& c, O&) {
             // A device without the sensor only gets a note on the log; the frame below still
             // runs, so the script's timing is the same on either device.
             if (!rt(d).shake()) d.note(c, "this device has no accelerometer shake");
             frame(d);
         }},
        {"suspend", {}, "the app goes to the background (time stands still for it)",
         [](D& d, C&, O&) { rt(d).suspendApp(); }},
        {"resume", {}, "the app comes back",
         [](D& d, C&, O&) {
             rt(d).resumeApp();
             frame(d);
         }},
        {"exit", {}, "the app is closed (applicationExit); the run ends",
         [](D& d, C&, O& o) {
             rt(d).exitApp();
             o.quit = true;
         }},
        {"lowmemory", {}, "a low-memory warning",
         [](D& d, C&, O&) {
             rt(d).lowMemory();
             frame(d);
         }},
        {"rotate", {choice("portrait|landscapeLeft|landscapeRight|portraitUpsideDown", "orientation")},
         "turn the device",
         [](D& d, C& c, O&) {
             rt(d).rotate(c.word);
             frame(d);
         }},
        {"alert", {arg(ArgKind::Whole, "N", "alert button", 1, 1000, std::nullopt, "cancel")},
         "press button N of the shown alert, or close it",
         [](D& d, C& c, O& o) {
             // The number is 1 to 1000 as written in the script, or -1 when the word was "cancel",
             // so the cast to int loses nothing.
             orFail(o, "alert", [&](std::string& e) { return rt(d).answerAlert(static_cast<int>(c.nums[0]), &e); });
             if (o.error.empty()) frame(d);
         }},
        {"type", {arg(ArgKind::Text, "TEXT...")}, "into the focused text field (\\n return, \\b delete, \\\\ backslash)",
         [](D& d, C& c, O& o) {
             orFail(o, "type", [&](std::string& e) { return rt(d).typeText(c.word, &e); });
             if (o.error.empty()) frame(d);
         }},
        {"location", {num("LAT", -90, 90, "latitude"), num("LON", -180, 180, "longitude")}, "a location fix",
         [](D& d, C& c, O&) {
             rt(d).setLocation(c.nums[0], c.nums[1]);
             frame(d);
         }},
        {"location error", {arg(ArgKind::Whole, "CODE", nullptr, INT_MIN, INT_MAX)}, "the location service fails",
         [](D& d, C& c, O&) {
             // The row limits the code to the range of int, which keeps this conversion from
             // double well defined.
             rt(d).setLocationError(static_cast<int>(c.nums[0]));
             frame(d);
         }},
        {"network", {choice("online|offline|mobile|wifi", "network state")}, "the connection the device reports",
         network},
        {"screenshot", {arg(ArgKind::Word, "FILE.png")}, "the stage at device pixels",
         [](D& d, C& c, O& o) { orFail(o, "screenshot", [&](std::string& e) { return rt(d).screenshot(c.word, &e); }); }},
        {"dump", {arg(ArgKind::Word, "FILE.json")}, "the display tree and screens as JSON",
         [](D& d, C& c, O& o) { orFail(o, "dump", [&](std::string& e) { return rt(d).dumpToFile(c.word, &e); }); }},
        {"quit", {}, "end the run", [](D&, C&, O& o) { o.quit = true; }},
    };
    return table;
}

// A one-word match is only remembered while the scan goes on, because a two-word row may still
// follow; a two-word match returns at once. "location 52 4" therefore finds "location" and
// "location error 2" finds "location error", whatever the order of the rows.
const CommandSpec* findCommand(const std::vector<std::string>& w) {
    if (w.empty()) return nullptr;
    const CommandSpec* one = nullptr;
    for (const auto& s : scriptCommands()) {
        // A space inside the row's name marks a two-word command; the text before it is compared
        // with the first word and the text after it with the second.
        const char* space = std::strchr(s.name, ' ');
        if (!space) {
            if (w[0] == s.name) one = &s;
        } else if (w.size() > 1 && w[0] == std::string(s.name, space) && w[1] == space + 1) {
            return &s;
        }
    }
    return one;
}

// Optional arguments go in brackets and an alias follows a bar, so the alert row reads "alert
// N|cancel".
std::string usageLine(const CommandSpec& s) {
    std::string u = s.name;
    for (const auto& a : s.args) {
        std::string n = a.name;
        if (a.alias) n += std::string("|") + a.alias;
        u += " " + (a.fallback ? "[" + n + "]" : n);
    }
    return u;
}

std::string scriptHelp() {
    // A usage too long for the column puts its help on the next line.
    constexpr std::size_t kColumn = 30;
    std::string out;
    for (const auto& s : scriptCommands()) {
        std::string u = "  " + usageLine(s);
        // "  wait MS" has 9 characters and gets 21 spaces, so its help starts at column 30. The
        // swipe usage has 31 with its indent, so its help goes on a new line, indented to the same
        // column.
        out += u.size() < kColumn ? u + std::string(kColumn - u.size(), ' ') : u + "\n" + std::string(kColumn, ' ');
        out += s.help;
        for (const auto& a : s.args)
            if (a.fallback) out += " (" + std::string(a.name) + " " + text::formatNumber(*a.fallback) + " if left out)";
        out += "\n";
    }
    return out;
}

} // namespace tav::app
