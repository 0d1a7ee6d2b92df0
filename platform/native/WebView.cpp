/*
 * Acts out page loads without fetching anything. A list of addresses with an index is the history;
 * navigation sets the index first and then goes through load(), which logs the call, draws the
 * status and schedules the events. A nonzero timer_ means a result is still due. Shared settings
 * come from the current Native, or from a static fallback when there is none.
 */
#include "platform/native/WebView.h"

#include "platform/native/Native.h"

#include <filesystem>

namespace tav::native {

namespace {
WebViews& fallbackSettings() {
    static WebViews s;
    return s;
}
// url() returns a reference, so its empty answer needs a string that outlives the call.
const std::string kEmpty;
} // namespace

WebView::WebView(double w, double h) : Container(w, h) {}

WebView::~WebView() {
    if (timer_)
        if (Loop* l = Loop::current()) l->cancelTimer(timer_);
}

WebViews* WebView::settings() const {
    Native* n = Native::current();
    return n ? &n->webViews() : &fallbackSettings();
}

std::shared_ptr<WebView> WebView::create(Group* parent, double x, double y, double w, double h) {
    Native* n = Native::current();
    WebViews& s = n ? n->webViews() : fallbackSettings();
    bool fail = !s.available || s.failNextCreate || w <= 0 || h <= 0;
    // Cleared whatever caused the failure, so a create() with width 0 uses it up too.
    s.failNextCreate = false;
    s.log.add({{"call", "createWebView"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"created", !fail}});
    if (fail) return nullptr;
    auto v = std::make_shared<WebView>(w, h);
    v->setName("native-webview");
    auto page = makeNode<Rect>(v.get(), w, h);
    page->setFill(Color::white());
    // A web view takes the touches on it, as the native one does.
    page->addTouchListener([](const TouchEvent&) { return true; });
    v->address_ = Text::create(v.get(), "", 8, 8, "Roboto-Regular", 12, w - 16);
    v->address_->setFill(0.3, 0.3, 0.3, 1);
    v->status_ = Text::create(v.get(), "", 8, 30, "Roboto-Light", 12, w - 16);
    v->status_->setFill(0.5, 0.5, 0.5, 1);
    v->setPosition(x, y);
    if (parent) parent->insert(v);
    return v;
}

const std::string& WebView::url() const { return index_ >= 0 ? history_[index_] : kEmpty; }

void WebView::request(const std::string& url) {
    if (!isAlive()) return;
    // Drops the entries after the current one: with A, B, C at index 0, requesting D leaves A, D
    // at index 1.
    if (index_ + 1 < static_cast<int>(history_.size())) history_.resize(index_ + 1);
    history_.push_back(url);
    index_ = static_cast<int>(history_.size()) - 1;
    load(url, "other");
}

void WebView::requestFile(const std::string& name, fs::Dir dir) {
    fs::FileSystem* f = fs::FileSystem::current();
    auto path = f ? f->path(dir, name) : std::nullopt;
    // load() recognises this prefix and settles on a failure; the address still enters the
    // history.
    std::string url = path ? "file://" + *path : "file:///invalid/" + name;
    request(url);
}

void WebView::load(const std::string& url, const std::string& navigation) {
    // Only the newest load may report a result; a "request" already posted for the older one still
    // goes out.
    stop();
    WebViews* s = settings();
    s->log.add({{"call", "webViewLoad"}, {"url", url}, {"navigation", navigation}});
    draw("Loading...");
    Loop* l = Loop::current();
    if (!l) {
        emit(WebViewEvent{"request", url, navigation, 0, ""});
        return;
    }
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(ptr());
    // Reported a moment later, as the native view does, so a listener that
    // loads another page from it does not recurse into this call.
    l->post([weak, url, navigation] {
        auto v = weak.lock();
        if (v && v->isAlive()) v->emit(WebViewEvent{"request", url, navigation, 0, ""});
    });
    // The outcome is settled now, not when the timer fires, so later changes to the set or the
    // file do not alter it.
    bool fail = s->failingUrls.count(url) > 0;
    if (url.rfind("file://", 0) == 0) {
        std::error_code ec;
        fail = fail || url.rfind("file:///invalid/", 0) == 0 || !std::filesystem::is_regular_file(url.substr(7), ec);
    }
    std::weak_ptr<WebView> self = std::static_pointer_cast<WebView>(ptr());
    timer_ = l->setTimer(
        s->loadMs,
        [self, url, fail] {
            auto v = self.lock();
            if (!v) return;
            // Cleared before the event: the listener may start another load, whose new timer id
            // must not be overwritten.
            v->timer_ = 0;
            if (fail) {
                v->draw("The page could not be loaded.");
                v->emit(WebViewEvent{"failed", url, "", -1003, "The page could not be loaded."});
            } else {
                v->draw("");
                v->emit(WebViewEvent{"loaded", url, "", 0, ""});
            }
        },
        1, std::weak_ptr<const Bindable>(ptr()));
}

void WebView::stop() {
    if (!timer_) return;
    if (Loop* l = Loop::current()) l->cancelTimer(timer_);
    timer_ = 0;
    draw("");
}

void WebView::reload() {
    if (index_ < 0) return;
    load(url(), "reload");
}

bool WebView::back() {
    if (!canGoBack()) return false;
    --index_;
    load(url(), "history");
    return true;
}

bool WebView::forward() {
    if (!canGoForward()) return false;
    ++index_;
    load(url(), "history");
    return true;
}

void WebView::deleteCookies() {
    WebViews* s = settings();
    ++s->cookieDeletes;
    s->log.add({{"call", "deleteCookies"}});
}

void WebView::emit(const WebViewEvent& e) {
    if (!listener_) return;
    // The listener may drop the last reference to the view or replace itself, so both are held
    // while it runs.
    auto keep = ptr();
    auto fn = listener_;
    runGuarded([&] { fn(e); });
}

void WebView::draw(const std::string& status) {
    // create() sets both texts; a view made by the constructor alone has none to draw.
    if (address_) address_->setText(url());
    if (status_) status_->setText(status);
}

} // namespace tav::native
