#pragma once
// The native layer of the device, one object: its capabilities and one
// instance of each native stand-in. The runtime (or a test) makes one,
// fills the capabilities from the device profile and installs it with
// setCurrent(); the app reaches it through Native::current().
//
// In runs, setLogDirectory() makes every stand-in append its records as
// JSON lines to "native-<service>.jsonl" in that directory.

#include "platform/native/Alerts.h"
#include "platform/native/Capabilities.h"
#include "platform/native/ReaderSheet.h"
#include "platform/native/System.h"
#include "platform/native/WebView.h"

#include <string>

namespace tav::native {

class Native {
public:
    Native();
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    static Native* current();
    static void setCurrent(Native* n);

    Capabilities& capabilities() { return caps_; }
    Alerts& alerts() { return alerts_; }
    Clipboard& clipboard() { return clipboard_; }
    UrlOpener& urls() { return urls_; }
    Popups& popups() { return popups_; }
    ReaderSheet& reader() { return reader_; }
    StatusBar& statusBar() { return statusBar_; }
    ActivityIndicator& activity() { return activity_; }
    WebViews& webViews() { return webViews_; }

    void setLogDirectory(const std::string& dir);

private:
    Capabilities caps_;
    Alerts alerts_;
    Clipboard clipboard_;
    UrlOpener urls_;
    Popups popups_;
    ReaderSheet reader_;
    StatusBar statusBar_;
    ActivityIndicator activity_;
    WebViews webViews_;
};

} // namespace tav::native
