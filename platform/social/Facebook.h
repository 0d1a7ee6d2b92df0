#pragma once
// The Facebook login stand-in, with the SDK's shape: login with an app id,
// a listener and permissions; request a Graph path ("me"); logout; publish
// the app install. Nothing leaves the process.
//
// Outcomes are scripted (tests, the script driver): a login succeeds with
// the configured user, is cancelled or fails; a request answers the
// configured user info as JSON text, or fails. Every result reaches the
// listener later on the loop (posted), never inside the call.
//
// Listener events: type "session" with phase "login", "loginCancelled",
// "loginFailed" or "logout"; type "request" with the response text (the
// JSON of the user info for "me"). isError is set for failures.

#include "platform/native/CallLog.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav::social {

struct FacebookEvent {
    std::string type;      // "session", "request", "dialog"
    std::string phase;     // session: "login", "loginCancelled", "loginFailed", "logout"
    bool isError = false;
    std::string response;  // request: the reply text
    std::string errorMessage;
    std::string token;     // session "login": the access token
};
using FacebookListener = std::function<void(const FacebookEvent&)>;

enum class LoginOutcome { Success, Cancel, Fail };

class Facebook {
public:
    Facebook();
    ~Facebook();
    Facebook(const Facebook&) = delete;
    Facebook& operator=(const Facebook&) = delete;

    static Facebook* current();
    static void setCurrent(Facebook* f);

    // Where the platform offers no Facebook login, login() and request()
    // return false and deliver nothing.
    void setAvailable(bool on) { available_ = on; }
    bool available() const { return available_; }

    // --- script
    // The outcome of the next logins (kept until changed) and the user info
    // the "me" request answers.
    void scriptLogin(LoginOutcome outcome, nlohmann::json user = nlohmann::json::object());
    void setUser(nlohmann::json user) { user_ = std::move(user); }
    // The next request fails (once).
    void failNextRequest(const std::string& message = "The request failed") { failRequest_ = message; }
    // The outcome of publishInstall (kept until changed).
    void scriptPublishInstall(bool ok, const std::string& error = "publish install failed");

    // --- the SDK's calls
    bool login(const std::string& appId, FacebookListener listener, const std::vector<std::string>& permissions);
    // path "me" answers the configured user; other paths an empty object.
    bool request(const std::string& path, const std::string& method = "GET",
                 const nlohmann::json& params = nlohmann::json::object());
    void logout();
    // The result (ok, error text) arrives on the loop.
    bool publishInstall(const std::string& appId, std::function<void(bool ok, const std::string& error)> done = {});

    bool loggedIn() const { return loggedIn_; }
    const std::vector<std::string>& grantedPermissions() const { return granted_; }
    CallLog& log() { return log_; }
    void setLogFile(const std::string& path) { log_.setLogFile(path); }

private:
    void deliver(FacebookEvent e);

    bool available_ = true;
    LoginOutcome outcome_ = LoginOutcome::Success;
    nlohmann::json user_ = {{"id", "10000000000001"}, {"name", "Test User"}};
    std::string failRequest_;
    bool publishOk_ = true;
    std::string publishError_;
    FacebookListener listener_;
    bool loggedIn_ = false;
    std::vector<std::string> granted_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);  // expires with the stand-in
    CallLog log_;
};

} // namespace tav::social
