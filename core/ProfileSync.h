#pragma once
// A registered user's profile and timeline: the downloads from the backend
// into "user-profile.json" and "user-timeline.json" (documents), the
// readers that turn those files into G.USER_PROFILE and G.TIMELINE_TABLE,
// and the periodic refresh.
//
// Downloads go through downloadJson (core/JsonDownload.h): only a status
// 200 reply of the right shape (an object; for the timeline also at least
// 100 bytes) replaces the stored file, so a bad reply keeps the stored copy
// and the state in memory. Each request remembers the user ID it was made
// for; when that is no longer G.USER_NAME at completion, the reply is
// dropped and its file never moved into place. User IDs are
// percent-encoded in every query.
//
// The home screen's hooks (core/HomeHooks.h) are called only while the home
// screen has set them.

#include "core/Records.h"

#include "platform/net/Http.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

inline constexpr const char* kUserProfileFile = "user-profile.json";
inline constexpr const char* kUserTimelineFile = "user-timeline.json";
inline constexpr double kProfileRefreshMs = 500000;

// Downloads the profile of `userId` unless it is empty or, when not forced,
// the stored profile is younger than JSON_PROFILE_CACHE_MINUTE_LIMIT.
// Returns the request id (0 when nothing was sent).
tav::net::RequestId downloadUserJsonProfile(const std::optional<std::string>& userId, bool force = false);

// Reads "user-profile.json" into G.USER_PROFILE. False (nothing changes)
// when the file is missing or does not decode to a profile. `fromDownload`
// lets a change of the followed topics redraw the drawer.
bool loadStoredUserProfile(bool fromDownload = false);

// Downloads the newest timeline entries. True without a request for a guest
// or without USER_NAME; otherwise whether a request was sent.
bool downloadUserJsonTimeline(const std::optional<std::string>& userId);

// Reads "user-timeline.json" into G.TIMELINE_TABLE and merges the local
// list. `event` is the download's completion (ignored when fromCache).
// A file that is missing, under 100 bytes or undecodable changes nothing
// and answers false. The local list keeps every entry that the downloaded
// `all` does not hold (same action, id and title); an empty or missing
// `all` keeps them all.
bool downloadUserJsonTimelineListener(const tav::net::Completion* event, bool fromCache = false);

// Once per run, for a registered user with a user ID: the stored timeline
// through the listener. True when it was read.
bool loadCachedTimeline();
// The next loadCachedTimeline reads the stored timeline again (a new account).
void forgetCachedTimeline();

// Arms the refresh: every 500 s, for a registered user with a user ID, a
// profile download 7 s later and a timeline download 10.5 s later.
void startPeriodicProfileRefresh();

// The user-location suffix of profile and timeline queries.
std::string userLocationQuerySuffix();

} // namespace tavrin
