#pragma once
// The app's HTTP client and the one way the core posts a form to the
// backend. backend() is the Http installed for this run (the runtime's, or
// one a test set with setBackend); it may be null, and then nothing is sent.

#include "platform/net/Http.h"

#include <string>

namespace tavrin {

// The Http the app uses: the one given to setBackend, else the runtime's
// tav::net::Http::current(). Null when neither exists.
tav::net::Http* backend();
// Tests (or a runner) install their own Http; null goes back to the
// runtime's.
void setBackend(tav::net::Http* http);

// True when an account may send requests that carry `mobileid`: a
// registered user (USER_LOGGED_IN not "guest") with a USER_NAME.
bool canSendAsUser();
// True while the account is a guest (USER_LOGGED_IN "guest").
bool isGuest();

// A form POST (fields in the given order, values percent-encoded, no extra
// headers). Returns the request id, or 0 when there is no Http.
tav::net::RequestId postForm(const std::string& url, const tav::net::FormFields& fields,
                             tav::net::Listener listener = {}, double timeoutSeconds = 30);

} // namespace tavrin
