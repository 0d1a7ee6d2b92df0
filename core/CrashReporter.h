#pragma once
// The crash reporter: the listener for every uncaught error of the app.
//
// handleSystemErrors gives the error a short type from its message (the
// first matching row of a table of message fragments; anything else is
// "internal app error"), sends it as a non-fatal analytics error, prints it
// at level "error", and posts a crash record describing the device, the
// account and the screen to LOGGING_ERROR_POST as a form (no extra headers;
// the reply is not read). In debug mode the type is shown in the message
// bar for 3.5 s instead of being posted. It is always written to the error
// stream as "uncaught error: <message>", then the trace when there is one. Every crash adds one to
// `crash_counter` (read into the record first, so the first crash of an
// install reports "0"), and the error is always reported as handled.
//
// Limits of one run: one post per distinct (type, first line of the
// message, first line of the trace), at most kMaxCrashPosts posts, none
// while the endpoint is not set yet. The handler never re-enters itself (an
// error raised while it runs is dropped) and never throws.

#include "platform/net/FormEncoding.h"

#include <optional>
#include <string>

namespace tavrin {

inline constexpr int kMaxCrashPosts = 10;

// The error type of a message (nothing: "internal app error").
std::string errorTypeForMessage(const std::optional<std::string>& message);

// The crash record's fields, in order, for this message's type and trace.
tav::net::FormFields buildCrashRecord(const std::string& errorType, const std::string& stackTrace);

// The uncaught-error listener. Always true (handled).
bool handleSystemErrors(const std::optional<std::string>& message, const std::optional<std::string>& stackTrace);

} // namespace tavrin
