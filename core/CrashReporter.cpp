/*
 * Turns an uncaught error into log lines, an analytics event and, outside debug mode, a posted
 * form. handleSystemErrors runs the steps in order: name the type, report it, post the record,
 * then raise the crash counter, which the record has to read first. The limits on posting and the
 * guard against re-entry share one CrashState that lasts for the run.
 */
#include "core/CrashReporter.h"

#include "core/AppState.h"
#include "core/MessageBar.h"
#include "core/Backend.h"
#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/TextHelpers.h"

#include "platform/text/Number.h"

#include <cstdio>
#include <initializer_list>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct CrashState {
    // Crash posts of this run: one per (type, first message line, first
    // trace line), at most kMaxCrashPosts; the handler never re-enters.
    std::set<std::string> postsSent;
    // Goes up only when a new key enters postsSent, so it counts attempted posts, whether or not
    // they reached the server.
    int postCount = 0;
    bool inHandler = false;
};
// The state is a local static, so it is built on the first call. An error raised during the
// start-up of other global objects still finds it ready.
CrashState& crashState() {
    static CrashState s;
    return s;
}

} // namespace

// Replacing the whole state forgets the sent keys, gives back the full number of posts and clears
// the re-entry flag. A field added to CrashState is reset here without further work.
void resetCrashReporterState() { crashState() = CrashState{}; }

namespace {

// The parts may occur in any order, and the match is case-sensitive.
bool hasAll(const std::string& m, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (m.find(p) == std::string::npos) return false;
    return true;
}

// An unknown size is sent as "-1", so it differs from a measured zero and the field is present in
// the record either way.
std::string mib(std::optional<double> bytes) {
    return bytes ? megabytes(*bytes) : std::string("-1");
}

// Without a newline, find returns npos and substr takes the whole text.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// An empty counter means the stored count has not been loaded yet. Counting from there would
// overwrite the stored number with "1", so such a crash is not counted. Text that does not parse
// counts as 0 and becomes "1".
void countCrash() {
    if (G.CRASH_COUNTER.empty()) return;
    auto n = tav::text::parseNumber(G.CRASH_COUNTER);
    G.CRASH_COUNTER = tav::text::formatNumber((n ? *n : 0) + 1);
    savePreference("crash_counter", G.CRASH_COUNTER);
}

void postRecord(const std::string& type, const std::string& message, const std::string& trace) {
    if (G.LOGGING_ERROR_POST.empty()) return;
    if (crashState().postCount >= kMaxCrashPosts) return;
    // The newline separates the parts clearly, because a first line cannot contain one. The same
    // message raised from another first trace line gives a new key and so a post of its own.
    std::string key = type + "\n" + firstLine(message) + "\n" + firstLine(trace);
    // The key is recorded before the post goes out, so a post that fails is not tried again when
    // the same error returns.
    if (!crashState().postsSent.insert(key).second) return;
    ++crashState().postCount;
    // A failed post is reported to analytics only. Sending another crash record for it could fail
    // in the same way and start a loop.
    postForm(G.LOGGING_ERROR_POST, buildCrashRecord(type, trace), [](const tav::net::Completion& c) {
        if (c.isError || c.status < 200 || c.status > 299) analyticsError("error logging network error", false);
    });
}

} // namespace

// The first matching row wins, so narrow rows must stand before wide ones. A message about calling
// method 'rotate' (a nil value) fits both the rotate row and the general method row, and gets "SDK
// rotate error" only because that row comes first.
std::string errorTypeForMessage(const std::optional<std::string>& message) {
    if (!message) return "internal app error";
    const std::string& m = *message;
    if (hasAll(m, {"attempt to concatenate a nil value"})) return "nil concatenate error";
    if (hasAll(m, {"attempt to call method", "rotate", "a nil value"})) return "SDK rotate error";
    if (hasAll(m, {"attempt to index global", "a nil value"})) return "nonexistent object error";
    if (hasAll(m, {"attempt to call method", "a nil value"})) return "nonexistent method error";
    if (hasAll(m, {"attempt to call global", "a nil value"})) return "nonexistent function error";
    // removeSelf is the platform's deferred removal of a display object.
    if (hasAll(m, {"Proxy expected, got nil", "removeSelf"})) return "nonexistent removeSelf error";
    if (hasAll(m, {"attempt to index field", "a nil value"})) return "nonexistent array index error";
    if (hasAll(m, {"attempt to perform arithmetic on global", "a nil value"})) return "nonexistent variable error";
    if (hasAll(m, {"attempt to compare number with table", "a nil value"})) return "number vs. table error";
    return "internal app error";
}

tav::net::FormFields buildCrashRecord(const std::string& errorType, const std::string& stackTrace) {
    // Taken once, so the fields below describe the device at the same moment.
    const DeviceFacts f = deviceFacts();
    const bool ios = f.platformName == "iPhone OS";
    const bool android = f.platformName == "Android";
    tav::net::FormFields r;
    r.emplace_back("app_version", tav::text::formatNumber(G.APP_VERSION));
    r.emplace_back("ostrel_version", f.build);
    r.emplace_back("ram", mib(f.appMemoryBytes));
    r.emplace_back("texture", mib(f.textureBytes));
    const std::string& u = G.USER_LOGGED_IN;
    // Guest is "1", pending "2", logged in "3". Anything else, including a state that is still
    // empty early in the start, is "4".
    r.emplace_back("user_logged", u == words::kGuest ? "1" : u == words::kPending ? "2" : u == words::kUserLoggedIn ? "3" : "4");
    r.emplace_back("mobile_id", G.USER_NAME.empty() ? "mobile id unavailable" : G.USER_NAME);
    r.emplace_back("os", f.platformName);
    r.emplace_back("os_version", f.platformVersion);
    r.emplace_back("device_model", f.model);
    std::string scene = currentScreenName();
    // Before the first screen there is no name, so the boot stage shows how far the start had
    // come. Two screens are sent under other names; the rest go out under their own.
    if (scene.empty()) scene = G.bootStage;
    else if (scene == scenes::kScene1) scene = "main";
    else if (scene == scenes::kScene2) scene = "article";
    r.emplace_back("scene", scene);
    r.emplace_back("tab", tav::text::formatNumber(G.ACTIVE_TAB));
    r.emplace_back("network_type", f.connected ? std::string("network available") + (f.mobile ? "/mobile" : "/WiFi")
                                               : std::string("network unavailable"));
    r.emplace_back("stack_trace", stackTrace);
    if (!G.CRASH_COUNTER.empty()) r.emplace_back("crash_counter", G.CRASH_COUNTER);
    if (!G.DEVICE_TYPE.empty()) r.emplace_back("device_type", G.DEVICE_TYPE);
    if (ios && !G.DEVICE_SUBTYPE.empty()) r.emplace_back("device_subtype", G.DEVICE_SUBTYPE);
    if (ios && f.deviceName != "unknown") r.emplace_back("device_name", f.deviceName);
    if (!f.architecture.empty()) r.emplace_back("cpu", f.architecture);
    if (!G.EMBARK_PROCESS_COMPLETE.empty()) r.emplace_back("embark_complete", G.EMBARK_PROCESS_COMPLETE);
    r.emplace_back("error_type", errorType);
    // Zero or less is treated as unknown and the field is left out, so a reader of the record must
    // accept missing fields.
    if (android && f.density > 0) r.emplace_back("dpi", tav::text::formatNumber(f.density));
    if (android && f.widthInches > 0) r.emplace_back("width", tav::text::formatNumber(f.widthInches));
    if (android && f.heightInches > 0) r.emplace_back("height", tav::text::formatNumber(f.heightInches));
    return r;
}

bool handleSystemErrors(const std::optional<std::string>& message, const std::optional<std::string>& stackTrace) {
    // An error raised by the reporting itself ends here. It is still answered as handled, so it
    // does not travel further.
    if (crashState().inHandler) return true;
    crashState().inHandler = true;
    try {
        const std::string msg = message.value_or("No error message received");
        const std::string trace = stackTrace && !stackTrace->empty() ? *stackTrace : "No stack trace received";
        const std::string type = errorTypeForMessage(message);
        analyticsError(type, false);
        tavrin::printf(std::string("error"), "handleSystemErrors: error message: " + msg);
        tavrin::printf(std::string("error"), "handleSystemErrors: error type: " + type);
        tavrin::printf(std::string("error"), "handleSystemErrors: stack trace: " + trace);
        if (G.DEBUG_PRINT_OUTPUT_MODE) displaySnackboxAlert("Temporary popup template", nullptr, type, 3.5);
        else postRecord(type, msg, trace);
        countCrash();
        // Always on the error stream, whatever the debug settings: a run's
        // log must show what went wrong (the loop prints only the errors no
        // listener handled).
        std::fprintf(stderr, "uncaught error: %s\n", msg.c_str());
        if (stackTrace && !stackTrace->empty()) std::fprintf(stderr, "%s\n", trace.c_str());
    } catch (...) {
        // Reporting must never become a second crash.
    }
    // Stands after the catch, so it also runs when a step above threw. If the flag stayed set,
    // each later error of the run would be dropped.
    crashState().inHandler = false;
    return true;
}

} // namespace tavrin
