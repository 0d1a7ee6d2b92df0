#pragma once
// Implicit accounts. A guest keeps topics and activity on the device; after
// the fifth article the app creates a device account on the backend
// ("pending"), sends it the guest's topics, uploads the guest action log
// one line every 2 s, and asks the backend for recommendations (30 s after
// creation, then every 60 s, and at every fifth article) until one is at or
// above the relevance threshold ("user logged in"). An existing account can
// replace the local one (resetAccountWithNewId), which wipes the local state.
//
// Safety rules kept here: the device-account key comes from the settings
// (settings::kDeviceAccountKey) and is never logged; a creation reply is
// acted on only while the account is still a guest; every poll chain and
// recommendation check belongs to the user ID it started for and stops once
// that is no longer G.USER_NAME; an account reset cancels the requests in
// flight and closes the database before the directories are emptied.

#include "core/GuestLogQueue.h"
#include "core/Records.h"

#include "platform/net/FormEncoding.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

inline constexpr const char* kUserRecommendedFile = "user-recommended.json";

// The guest's topics go to the new account in one post; a failed post is
// tried again kTopicPostRetryMs x the tries so far later, kTopicPostAttempts
// tries in all (10, 20, 30 s apart). Until one succeeds, downloaded profiles
// keep the topics (ProfileSync).
inline constexpr int kTopicPostAttempts = 4;
inline constexpr double kTopicPostRetryMs = 10000;
// A guest-log line whose upload fails goes back into the queue; after this
// many failed tries it is given up (analytics error "guest log line upload
// given up").
inline constexpr int kGuestLogLineAttempts = 3;

// Modes: "implicit creation", "increment articles read", "check for
// recommended", "check for recommended with repeat", "confirm account
// created". False for any other mode (nothing happens).
bool accountCreationMasterController(const std::string& mode);

// The synthetic address and the form of the device-account request, in
// field order (fields without a value are left out).
std::string deviceAccountEmail();
tav::net::FormFields deviceAccountForm();

// Reads "guest-actions.log" into the upload queue and starts polling 2 s
// later (for the current USER_NAME).
void readGuestLogForUpload();
// Uploads one queued guest action and polls again 2 s later; with the queue
// empty and no upload waiting for its answer it schedules forced profile
// downloads 2, 30 and 150 s later and stops.
void pollUploadGuestActionQueue();


// The guest's topics that the new account has not confirmed yet (empty once
// their post succeeded or was given up); downloaded profiles keep them.
const std::vector<std::string>& guestTopicsToSend();

// Replaces the local account with `userId`. False (nothing happens)
// without a user ID.
bool resetAccountWithNewId(const std::optional<std::string>& userId,
                           const std::optional<std::string>& facebookState = std::nullopt,
                           const std::optional<std::string>& facebookUserId = std::nullopt,
                           const Json& facebookUserInfo = nullptr,
                           const std::optional<std::string>& facebookOrigin = std::nullopt,
                           const std::optional<std::string>& analyticsId = std::nullopt);
// Shows the replaced account: the home screen is built afresh in "embark".
void switchAccountWithNewId();

} // namespace tavrin
