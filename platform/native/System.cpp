/*
 * Implements the small device services on top of the shared Capabilities. Requests such as copy,
 * open and show follow one path: decide from the capabilities, do the work if allowed, then log
 * the outcome, refusals included. The popup part also holds state, since a shown popup waits in
 * open_ until answer() takes it out and calls its listener. The activity indicator keeps no log
 * and draws straight into the stage's top layer.
 */
#include "platform/native/System.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace tav::native {

namespace {
// Log times read 0 when no loop is current.
double loopNow() {
    Loop* l = Loop::current();
    return l ? l->now() : 0.0;
}
} // namespace

// --- clipboard -----------------------------------------------------------------

bool SdlClipboard::set(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

// No text on the clipboard gives nullopt, not an empty string.
std::optional<std::string> SdlClipboard::get() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::string s(t);
    // SDL hands over ownership of the buffer, so it is copied into the string and then released
    // with SDL_free.
    SDL_free(t);
    return s;
}

Clipboard::Clipboard(const Capabilities* caps) : caps_(caps), backend_(std::make_unique<MemoryClipboard>()) {}

bool Clipboard::exists() const { return caps_->clipboard && backend_ != nullptr; }

bool Clipboard::copy(const std::string& type, const std::string& value) {
    // The checks short-circuit: an unknown type or a missing clipboard never reaches the backend.
    bool ok = exists() && (type == "string" || type == "url") && backend_->set(value);
    log_.add({{"call", "copy"}, {"type", type}, {"value", value}, {"ok", ok}, {"time", loopNow()}});
    return ok;
}

std::optional<std::string> Clipboard::paste() const {
    if (!exists()) return std::nullopt;
    return backend_->get();
}

// Passing null removes the backend, after which exists() is false and copy() and paste() refuse.
void Clipboard::setBackend(std::unique_ptr<ClipboardBackend> b) { backend_ = std::move(b); }

// --- URLs ------------------------------------------------------------------------

UrlOpener::UrlOpener(Capabilities* caps) : caps_(caps) {}

std::string UrlOpener::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = url.substr(0, colon);
    // RFC 3986: a letter, then letters, digits, "+", "-", ".".
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return "";
    for (char& c : s) {
        // The cast matters: the cctype functions are undefined for negative char values, which
        // non-ASCII bytes can be.
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "";
        c = static_cast<char>(std::tolower(u));
    }
    return s;
}

bool UrlOpener::canOpen(const std::string& url) const {
    // Uses find() because operator[] would add each scheme asked about to the shared table.
    auto it = caps_->urlSchemes.find(schemeOf(url));
    return it != caps_->urlSchemes.end() && it->second;
}

bool UrlOpener::open(const std::string& url) {
    bool ok = canOpen(url);
    // The handler sees only addresses that passed canOpen(), and its answer replaces the result.
    if (ok && external_) ok = external_(url);
    log_.add({{"call", "openURL"}, {"url", url}, {"scheme", schemeOf(url)}, {"opened", ok}, {"time", loopNow()}});
    return ok;
}

std::function<bool(const std::string&)> UrlOpener::desktopHandler() {
    return [](const std::string& url) {
        std::string scheme = schemeOf(url);
        if (scheme != "http" && scheme != "https") return true;
        // Fork twice so the opener is adopted by init and never left as a
        // zombie; the child only calls fork, exec and _exit.
        pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            pid_t grandchild = fork();
            if (grandchild == 0) {
                // The address is passed as one argument with no shell in between, so characters
                // such as & or ; in a query keep their plain meaning.
                const char* argv[] = {"xdg-open", url.c_str(), nullptr};
                execvp("xdg-open", const_cast<char* const*>(argv));
                // Reached only when execvp fails. _exit skips the exit handlers and stream
                // flushing that belong to the parent's copy of the process.
                _exit(127);
            }
            _exit(grandchild < 0 ? 1 : 0);
        }
        int status = 0;
        // A signal can interrupt the wait, so it is retried. The wait is short, as the child exits
        // right after its own fork.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Success means that the second fork worked; the exit status of xdg-open is not seen here.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
}

// Writes to the shared Capabilities, so the change is visible to whoever else reads them.
void UrlOpener::setScheme(const std::string& scheme, bool openable) { caps_->urlSchemes[scheme] = openable; }

// --- popups ------------------------------------------------------------------------

Popups::Popups(const Capabilities* caps) : caps_(caps) {}

// service counts only for "social"; an unknown name or service cannot be shown.
bool Popups::canShow(const std::string& name, const std::string& service) const {
    if (name == "mail") return caps_->mail;
    if (name == "sms") return caps_->sms;
    if (name == "androidShare") return caps_->androidShare;
    if (name == "activity") return caps_->shareSheet;
    if (name == "rateApp" || name == "appStore") return caps_->storeRatingPopup;
    if (name == "social") {
        auto it = caps_->postingServices.find(service);
        return it != caps_->postingServices.end() && it->second;
    }
    return false;
}

bool Popups::show(const std::string& name, const nlohmann::json& options, PopupListener listener) {
    std::string service = options.is_object() ? options.value("service", "") : "";
    bool ok = canShow(name, service);
    log_.add({{"call", "showPopup"}, {"name", name}, {"options", options}, {"shown", ok}, {"time", loopNow()}});
    // A popup that is replaced gets no event; its listener is simply dropped. A refused show()
    // leaves the open popup in place.
    if (ok) open_ = Open{name, options, std::move(listener)};
    return ok;
}

nlohmann::json Popups::openPopup() const {
    if (!open_) return nullptr;
    return {{"name", open_->name}, {"options", open_->options}};
}

bool Popups::answer(const std::string& action) {
    if (!open_) return false;
    Open o = std::move(*open_);
    // Emptied before the listener runs, so a listener that calls show() opens a new popup that
    // stays open.
    open_.reset();
    log_.add({{"call", "popupAnswered"}, {"name", o.name}, {"action", action}, {"time", loopNow()}});
    if (o.listener) {
        PopupEvent e{o.name, action};
        runGuarded([&] { o.listener(e); });
    }
    return true;
}

bool Popups::saveToPhotoLibrary(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a file system error into false instead of an exception.
    bool ok = caps_->photoLibrary && !path.empty() && std::filesystem::is_regular_file(path, ec);
    log_.add({{"call", "saveToPhotoLibrary"}, {"path", path}, {"ok", ok}, {"time", loopNow()}});
    return ok;
}

bool Popups::storeRatingAvailable() const { return caps_->storeRatingPopup; }

void Popups::sendToBackground() {
    ++backgroundRequests_;
    log_.add({{"call", "sendToBackground"}, {"time", loopNow()}});
    // Counted and logged first, so the record is there whatever the handler does.
    if (background_) background_();
}

// --- status bar --------------------------------------------------------------------

bool StatusBar::setStyle(const std::string& style) {
    static const char* kStyles[] = {"default", "translucent", "dark", "hidden"};
    if (std::none_of(std::begin(kStyles), std::end(kStyles), [&](const char* s) { return style == s; }))
        return false;
    // Setting the current style again succeeds but adds no record; an unknown style returns false
    // and changes nothing.
    if (style != style_) {
        style_ = style;
        log_.add({{"call", "setStatusBar"}, {"style", style}, {"time", loopNow()}});
    }
    return true;
}

// --- activity indicator ----------------------------------------------------------------

void ActivityIndicator::set(bool on) {
    // Calls do not nest: after set(true) twice, one set(false) turns it off.
    if (on == on_) return;
    on_ = on;
    if (!on) {
        node_.detach();
        return;
    }
    ++shown_;
    Stage* stage = Stage::current();
    // Without a stage the indicator still counts as on and as shown, but has no node, and a stage
    // made later does not get one until it is switched off and on.
    if (!stage || !stage->top()) return;
    auto g = Group::create(nullptr);
    g->setName("native-activity-indicator");
    double w = stage->contentWidth(), h = stage->contentHeight();
    auto shield = Rect::create(g.get(), 0, 0, w, h);
    shield->setAlpha(0);
    // The shield is drawn with alpha 0, so it is explicitly made hit-testable to receive touches.
    shield->setHitTestable(true);
    shield->addTouchListener([](const TouchEvent&) { return true; });
    shield->addTapListener([](const TouchEvent&) { return true; });
    // Half of 80 is taken off to centre the box: on a width of 320 it spans x from 120 to 200.
    auto box = RoundedRect::create(g.get(), w / 2 - 40, h / 2 - 40, 80, 80, 10);
    box->setFill(0, 0, 0, 0.7);
    auto mark = Circle::create(g.get(), w / 2, h / 2, 16);
    mark->setFill(Color::none());
    mark->setStroke(Color{1, 1, 1, 0.9}, 3);
    node_.attach(stage->top(), g);
}

} // namespace tav::native
