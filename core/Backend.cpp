#include "core/Backend.h"

#include "core/Globals.h"

namespace tavrin {

namespace {
tav::net::Http* g_http = nullptr;
}

tav::net::Http* backend() { return g_http ? g_http : tav::net::Http::current(); }

void setBackend(tav::net::Http* http) { g_http = http; }

bool canSendAsUser() { return !isGuest() && !G.USER_NAME.empty(); }
bool isGuest() { return G.USER_LOGGED_IN == "guest"; }

tav::net::RequestId postForm(const std::string& url, const tav::net::FormFields& fields,
                             tav::net::Listener listener, double timeoutSeconds) {
    auto* http = backend();
    if (!http) return 0;
    tav::net::RequestParams params;
    params.form = fields;
    params.timeoutSeconds = timeoutSeconds;
    if (!listener) listener = [](const tav::net::Completion&) {};
    return http->request(url, "POST", std::move(listener), std::move(params));
}

} // namespace tavrin
