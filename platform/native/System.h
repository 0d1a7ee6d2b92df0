#pragma once
// Small native services without a view of their own: the clipboard, opening
// a URL outside the app, the share panels / posting sheets / mail and SMS
// forms, the photo library, the store-rating popup check, "send the app to
// the background", the status bar and the activity indicator.
//
// Each records what it was asked (CallLog) and answers from its
// Capabilities, which the owner (native::Native) shares with all of them.
// Nothing here leaves the process unless the runtime installs a handler
// (the window runner's desktop URL opener, its suspend request).

#include "platform/display/Node.h"
#include "platform/native/CallLog.h"
#include "platform/native/Capabilities.h"
#include "platform/native/Overlay.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tav::native {

// --- clipboard ---------------------------------------------------------------

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual bool set(const std::string& text) = 0;
    virtual std::optional<std::string> get() const = 0;
};

// Headless: the text lives in memory.
class MemoryClipboard final : public ClipboardBackend {
public:
    bool set(const std::string& text) override { text_ = text; return true; }
    std::optional<std::string> get() const override { return text_; }
private:
    std::optional<std::string> text_;
};

// The window runner's: the desktop clipboard through SDL. Refuses (returns
// false / nothing) unless SDL video is initialised, as SDL requires it.
class SdlClipboard final : public ClipboardBackend {
public:
    bool set(const std::string& text) override;
    std::optional<std::string> get() const override;
};

class Clipboard {
public:
    explicit Clipboard(const Capabilities* caps);
    // The platform offers a clipboard.
    bool exists() const;
    // type: "string" or "url". False when there is no clipboard or the
    // backend refused.
    bool copy(const std::string& type, const std::string& value);
    std::optional<std::string> paste() const;
    void setBackend(std::unique_ptr<ClipboardBackend> b);
    CallLog& log() { return log_; }

private:
    const Capabilities* caps_;
    std::unique_ptr<ClipboardBackend> backend_;
    CallLog log_;
};

// --- opening a URL outside the app -----------------------------------------------

class UrlOpener {
public:
    explicit UrlOpener(Capabilities* caps);
    // Lower-cased scheme of `url` ("https" of "https://x"), empty when none.
    static std::string schemeOf(const std::string& url);
    bool canOpen(const std::string& url) const;
    // Records the request; true when the scheme can be opened (and the
    // external handler, when one is installed, accepted it).
    bool open(const std::string& url);
    // The window runner may hand addresses to the desktop's opener.
    void setExternalHandler(std::function<bool(const std::string&)> fn) { external_ = std::move(fn); }
    // A handler for the window runner: http and https addresses go to the
    // desktop's opener (xdg-open, started detached); other schemes are only
    // recorded and count as opened.
    static std::function<bool(const std::string&)> desktopHandler();
    void setScheme(const std::string& scheme, bool openable);
    CallLog& log() { return log_; }

private:
    Capabilities* caps_;
    std::function<bool(const std::string&)> external_;
    CallLog log_;
};

// --- share panels, posting sheets, forms -----------------------------------------

// What a popup tells its listener when the user is done with it.
struct PopupEvent {
    std::string name;     // the popup's name
    std::string action;   // "sent", "cancelled", "done", ...
};
using PopupListener = std::function<void(const PopupEvent&)>;

// Popup names: "mail", "sms", "social" (posting sheet; options "service"),
// "activity" (iOS share sheet), "androidShare", "rateApp", "appStore".
// Options are recorded as given; the usual keys:
//   mail:   to, cc, bcc (lists), subject, body, isBodyHtml,
//           attachment {baseDir, filename} (or a list of them)
//   sms:    to (list), body
//   social: service ("twitter", "facebook", "sinaWeibo", "tencentWeibo"),
//           message, url (list), image {baseDir, filename}
//   activity: items [{type: "image"|"string"|"url", value}]
//   androidShare: message, url, title
class Popups {
public:
    explicit Popups(const Capabilities* caps);
    bool canShow(const std::string& name, const std::string& service = "") const;
    // Opens the popup when it can be shown (records it either way). A popup
    // stays open until answer() (or another popup replaces it).
    bool show(const std::string& name, const nlohmann::json& options, PopupListener listener = {});
    bool isOpen() const { return open_.has_value(); }
    // The open popup's name and options (null when none).
    nlohmann::json openPopup() const;
    // The user finishes the open popup; its listener gets `action`.
    bool answer(const std::string& action);

    // Saves an image file to the photo library; false when the device has
    // none or the file does not exist.
    bool saveToPhotoLibrary(const std::string& path);
    bool storeRatingAvailable() const;
    // The app asks to be put in the background: recorded, then handed to
    // the runtime's handler when one is installed.
    void sendToBackground();
    void setBackgroundHandler(std::function<void()> fn) { background_ = std::move(fn); }
    int backgroundRequests() const { return backgroundRequests_; }
    CallLog& log() { return log_; }

private:
    struct Open {
        std::string name;
        nlohmann::json options;
        PopupListener listener;
    };
    const Capabilities* caps_;
    std::optional<Open> open_;
    std::function<void()> background_;
    int backgroundRequests_ = 0;
    CallLog log_;
};

// --- status bar ---------------------------------------------------------------

class StatusBar {
public:
    // Styles: "default", "translucent", "dark", "hidden".
    bool setStyle(const std::string& style);
    const std::string& style() const { return style_; }
    bool hidden() const { return style_ == "hidden"; }
    bool translucent() const { return style_ == "translucent"; }
    // The bar's height in content points (from the device profile). It does
    // not change while the bar is hidden, as on the devices.
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    CallLog& log() { return log_; }

private:
    std::string style_ = "default";
    double height_ = 20;
    CallLog log_;
};

// --- activity indicator -----------------------------------------------------------

// While on, a dark square with a spinner mark sits in the stage's top layer
// and a full-screen transparent layer swallows touches, as the native one does.
class ActivityIndicator {
public:
    void set(bool on);
    bool on() const { return on_; }
    int timesShown() const { return shown_; }
    Node* node() const { return node_.node.get(); }

private:
    bool on_ = false;
    int shown_ = 0;
    Overlay node_;
};

} // namespace tav::native
