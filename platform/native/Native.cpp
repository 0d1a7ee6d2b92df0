/*
 * Ties the services to one shared Capabilities object and keeps the pointer to the current Native,
 * which is not owned here.
 */
#include "platform/native/Native.h"

#include "platform/native/TextField.h"

namespace tav::native {

namespace {
Native* g_native = nullptr;
}

// The services keep a pointer to caps_, so later edits through capabilities() reach them at once.
Native::Native() : clipboard_(&caps_), urls_(&caps_), popups_(&caps_), reader_(&caps_) {}

Native::~Native() {
    // Only the installed instance clears the pointer; destroying another one leaves it alone.
    if (g_native == this) g_native = nullptr;
    activity_.set(false);
}

Native* Native::current() { return g_native; }
void Native::setCurrent(Native* n) { g_native = n; }

void Native::setLogDirectory(const std::string& dir) {
    auto file = [&](const char* name) { return dir + "/native-" + name + ".jsonl"; };
    alerts_.log().setLogFile(file("alerts"));
    clipboard_.log().setLogFile(file("clipboard"));
    urls_.log().setLogFile(file("urls"));
    popups_.log().setLogFile(file("popups"));
    reader_.log().setLogFile(file("reader"));
    statusBar_.log().setLogFile(file("statusbar"));
    webViews_.log.setLogFile(file("webview"));
}

} // namespace tav::native
