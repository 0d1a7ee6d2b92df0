#pragma once
// The one way the core posts a form, and who may send as a user. Requests go
// through tav::net::Http::current(); without one nothing is sent.

#include "core/StoredWords.h"

#include "platform/net/Http.h"

#include <string>

namespace tavrin {

// True when an account may send requests that carry `mobileid`: a
// registered user (USER_LOGGED_IN not "guest") with a USER_NAME.
bool canSendAsUser();

// A form POST (fields in the given order, values percent-encoded, no extra
// headers). Returns the request id, or 0 when there is no Http.
tav::net::RequestId postForm(const std::string& url, const tav::net::FormFields& fields,
                             tav::net::Listener listener = {}, double timeoutSeconds = 30);

} // namespace tavrin
