#include "core/Backend.h"

#include "core/StoredWords.h"
#include "core/Globals.h"

namespace tavrin {

bool canSendAsUser() { return !isGuest() && !G.USER_NAME.empty(); }

tav::net::RequestId postForm(const std::string& url, const tav::net::FormFields& fields,
                             tav::net::Listener listener, double timeoutSeconds) {
    auto* http = tav::net::Http::current();
    if (!http) return 0;
    tav::net::RequestParams params;
    params.form = fields;
    params.timeoutSeconds = timeoutSeconds;
    if (!listener) listener = [](const tav::net::Completion&) {};
    return http->request(url, "POST", std::move(listener), std::move(params));
}

} // namespace tavrin
