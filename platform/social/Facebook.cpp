/*
 * Answers login, request, logout and install calls from scripted state. A call logs itself,
 * settles its result from the state at that moment, and queues a closure that reports it later.
 * Session and request events meet in deliver(), which logs them and then calls the one stored
 * listener. login() replaces that listener and logout() keeps it, so the logout event still has
 * somewhere to go. Install results go to their own callback instead.
 */
#include "platform/social/Facebook.h"

#include "platform/loop/Loop.h"

namespace tav::social {

namespace {
Facebook* g_facebook = nullptr;

// Runs fn on the loop (the next frame), or at once when there is none.
void later(const std::weak_ptr<int>& alive, std::function<void()> fn) {
    // The token is tested when the closure runs, not when it is queued, so an object destroyed in
    // between is not reached through a captured this.
    auto guarded = [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    };
    if (Loop* l = Loop::current())
        l->post(guarded);
    else
        guarded();
}
} // namespace

Facebook::Facebook() = default;
Facebook::~Facebook() {
    if (g_facebook == this) g_facebook = nullptr;
}

Facebook* Facebook::current() { return g_facebook; }
void Facebook::setCurrent(Facebook* f) { g_facebook = f; }

void Facebook::scriptLogin(LoginOutcome outcome, nlohmann::json user) {
    outcome_ = outcome;
    // An empty or non-object user leaves the earlier one in place; the outcome changes either way.
    if (outcome == LoginOutcome::Success && user.is_object() && !user.empty()) user_ = std::move(user);
}

void Facebook::scriptPublishInstall(bool ok, const std::string& error) {
    publishOk_ = ok;
    publishError_ = ok ? "" : error;
}

bool Facebook::login(const std::string& appId, FacebookListener listener, const std::vector<std::string>& permissions) {
    log_.add({{"call", "login"}, {"appId", appId}, {"permissions", permissions}, {"available", available_}});
    if (!available_) return false;
    listener_ = std::move(listener);
    // Copied now, so a scriptLogin() call made before the closure runs does not alter this login.
    // loggedIn_ changes only in the closure, so a request() issued while it is still queued gets
    // "Not logged in".
    LoginOutcome outcome = outcome_;
    later(token_, [this, outcome, permissions] {
        FacebookEvent e;
        e.type = "session";
        switch (outcome) {
        case LoginOutcome::Success:
            loggedIn_ = true;
            granted_ = permissions;
            e.phase = "login";
            e.token = "stand-in-token";
            break;
        case LoginOutcome::Cancel:
            e.phase = "loginCancelled";
            break;
        case LoginOutcome::Fail:
            e.phase = "loginFailed";
            e.isError = true;
            e.errorMessage = "The login failed";
            break;
        }
        deliver(e);
    });
    return true;
}

bool Facebook::request(const std::string& path, const std::string& method, const nlohmann::json& params) {
    log_.add({{"call", "request"}, {"path", path}, {"method", method}, {"params", params}, {"loggedIn", loggedIn_}});
    if (!available_) return false;
    // The scripted failure is used up here and takes precedence over the login check. An
    // unavailable service has already returned, which leaves the failure armed.
    std::string fail = failRequest_;
    failRequest_.clear();
    if (fail.empty() && !loggedIn_) fail = "Not logged in";
    std::string response = path == "me" ? user_.dump() : "{}";
    later(token_, [this, fail, response] {
        FacebookEvent e;
        e.type = "request";
        if (!fail.empty()) {
            e.isError = true;
            e.errorMessage = fail;
        } else {
            e.response = response;
        }
        deliver(e);
    });
    return true;
}

void Facebook::logout() {
    log_.add({{"call", "logout"}, {"loggedIn", loggedIn_}});
    bool was = loggedIn_;
    loggedIn_ = false;
    granted_.clear();
    // The login state is cleared in any case, but only a real change from logged in produces an
    // event.
    if (!was || !available_) return;
    later(token_, [this] { deliver(FacebookEvent{"session", "logout", false, "", "", ""}); });
}

bool Facebook::publishInstall(const std::string& appId, std::function<void(bool, const std::string&)> done) {
    log_.add({{"call", "publishInstall"}, {"appId", appId}, {"available", available_}});
    bool ok = available_ && publishOk_;
    std::string err = !available_ ? "Facebook is not available" : publishError_;
    if (!done) return ok;
    later(token_, [done = std::move(done), ok, err] {
        runGuarded([&] { done(ok, ok ? "" : err); });
    });
    return ok;
}

void Facebook::deliver(FacebookEvent e) {
    log_.add({{"call", "event"}, {"type", e.type}, {"phase", e.phase}, {"isError", e.isError},
              {"response", e.response}, {"errorMessage", e.errorMessage}});
    if (!listener_) return;
    // The copy keeps the running function alive if the listener calls login(), which overwrites
    // listener_.
    auto fn = listener_;
    runGuarded([&] { fn(e); });
}

} // namespace tav::social
