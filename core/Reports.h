#pragma once
// Problem reports: the help desk's report page, the bug-report e-mail and
// the pseudonymous account key that both carry instead of the user ID.
//
//  - userNameHash: SHA-1 (40 lower-case hex digits) of USER_NAME followed by
//    the report salt (setting "report_salt", 18 ASCII characters, from the
//    environment or the settings file; never a literal, never logged).
//    "" with an analytics error for a guest, a missing user ID or a missing
//    or malformed salt.
//  - reportProblem: builds the report page address (backend root +
//    "/zendesk/app_report" + the app's and device's state, every value
//    percent-encoded, keys in a fixed order, unset values left out) and opens
//    it: in the system browser on Android, in the "scene8-webview" screen
//    elsewhere. The address carries the user's name and e-mail, as the help
//    desk expects, so it is never written to any log.
//  - submitBugReport: the mail form to the support address with the state as
//    a plain-text body; on Android with a capture of the screen at content
//    resolution, saved as "bugreport.png" in the caches directory and copied
//    to the photo library.
// The services are reached through their current() instances (screen
// manager, native layer, analytics, device); a missing one is skipped.

#include "platform/display/Node.h"

#include <functional>
#include <optional>
#include <string>

namespace tavrin::tavrinutils {

std::string userNameHash();

// The full address of the report page (exposed for tests and the e-mail).
std::string reportProblemAddress(const std::string& screenName, const std::optional<std::string>& storyId);
void reportProblem(const std::optional<std::string>& screenName,
                   const std::optional<std::string>& storyId = std::nullopt);

// The plain-text body of the bug-report e-mail.
std::string bugReportBody(const std::optional<std::string>& screenName, const std::optional<std::string>& tabName);
void submitBugReport(const std::optional<std::string>& screenName, const std::optional<std::string>& tabName = {},
                     tav::NodePtr control = nullptr);

} // namespace tavrin::tavrinutils
