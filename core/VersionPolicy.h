#pragma once
// The version policy: a small JSON object at VERSION_REQUEST_LOOKUP, fetched
// once per run (start-up arms it 10 s after launch). In order, the first
// that applies decides:
//  - forced upgrade (limitVersion and limitString, build below limitVersion):
//    the shown screen is pushed on SCREEN_STACK and "scene18-error" is built
//    afresh with "upgrade required", the message and the platform's link;
//  - suggested upgrade (warnVersion and warnString; MIN_APP_VERSION_SUGGESTED
//    is set either way): below warnVersion, an alert "Warning" with
//    "Upgrade" and "I'll upgrade soon";
//  - otherwise the rating fields (ratingBuildThreshold, a text holding a
//    number above 0, reached by the build) and then the early-release word
//    update their preferences when they differ.
// Version fields are numbers or texts holding numbers; anything else counts
// as absent. A reply that is a transport error or not a 2xx status counts as
// a failed download, and one that does not decode to a JSON object as
// undecodable: each gives one analytics error and changes nothing.

#include <optional>
#include <string>

namespace tavrin {

void requestVersionPolicy();
void handleVersionPolicyReply(bool isError, const std::string& reply);
// 1 = "Upgrade", 2 = "I'll upgrade soon".
void handleUpgradePromptAnswer(int buttonIndex);

} // namespace tavrin
