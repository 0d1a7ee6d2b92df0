#pragma once
// The in-app web view as a scene-graph node (a clipped box): it moves,
// fades and changes depth with its screen. It loads nothing: a load is
// recorded, and after WebViews::loadMs on the loop it reports "loaded", or
// "failed" for addresses set to fail and for resource files that do not
// exist. The view draws a plain page with its address.
//
// Events, all delivered later on the loop: "request" when a load starts
// (navigation "other", "history" for back/forward, "reload"), then
// "loaded" or "failed". stop() cancels the pending result. History: request() drops the forward entries and adds
// one; back()/forward() move through it and load that entry.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/fs/FileSystem.h"
#include "platform/loop/Loop.h"
#include "platform/native/CallLog.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tav::native {

struct WebViewEvent {
    std::string type;        // "request", "loaded", "failed"
    std::string url;
    std::string navigation;  // request: "other", "history", "reload"
    int errorCode = 0;       // failed
    std::string errorMessage;
};

// Settings and record shared by every web view (owned by native::Native).
struct WebViews {
    bool available = true;
    bool failNextCreate = false;    // the next create() fails, once
    double loadMs = 50;             // time a page takes to load
    std::set<std::string> failingUrls;
    int cookieDeletes = 0;
    CallLog log;
};

class WebView : public Container {
public:
    WebView(double w, double h);
    ~WebView() override;
    // nullptr when web views are unavailable or creation was set to fail.
    static std::shared_ptr<WebView> create(Group* parent, double x, double y, double w, double h);

    void request(const std::string& url);
    // A file of the app's resources ("html/help.html"); fails when missing.
    void requestFile(const std::string& name, fs::Dir dir = fs::Dir::Resources);
    void stop();
    void reload();
    bool back();
    bool forward();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<int>(history_.size()); }
    void deleteCookies();

    const std::string& url() const;
    bool loading() const { return timer_ != 0; }
    const std::vector<std::string>& history() const { return history_; }
    int historyIndex() const { return index_; }

    void setListener(std::function<void(const WebViewEvent&)> fn) { listener_ = std::move(fn); }

private:
    void load(const std::string& url, const std::string& navigation);
    void emit(const WebViewEvent& e);
    void draw(const std::string& status);
    WebViews* settings() const;

    std::vector<std::string> history_;
    int index_ = -1;
    TimerId timer_ = 0;
    std::function<void(const WebViewEvent&)> listener_;
    std::shared_ptr<Text> address_, status_;
};

} // namespace tav::native
