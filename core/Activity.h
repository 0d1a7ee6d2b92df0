#pragma once
// The activity log: what the user does to a story is posted to the backend
// ("/timeline/add") for a registered user, appended to the guest action log
// "guest-actions.log" for a guest, and kept on the device in the local
// timeline G.TIMELINE_LOCAL_TABLE ("read", "favorite" and "share" only, one
// entry per action and story). A guest's local timeline and followed topics
// live in the guest files "guestUserTimeline.json" and
// "guestUserSubjects.json" in the documents directory, always written
// atomically and durably (flushed to disk before the rename), like every
// line appended to the guest action log: they are all a guest has.
//
// Requests carrying `mobileid` go out only for a registered user with a
// USER_NAME; replies are ignored and failures become analytics errors.

#include "core/MessageBar.h"
#include "core/Records.h"

#include "platform/net/Completion.h"
#include "platform/net/Transport.h"

#include <optional>
#include <string>

namespace tavrin {

inline constexpr const char* kGuestTimelineFile = "guestUserTimeline.json";
inline constexpr const char* kGuestSubjectsFile = "guestUserSubjects.json";

// Records one action. `target` is the story id (the topic for "search");
// `timestamp` is null, a number or numeric text (seconds); `mode` is
// nothing or "implicit upload" (the guest-log upload). Result: false when
// the action or target is missing, nothing when a story record is needed
// and missing, true otherwise.
std::optional<bool> timelineLogEvent(const std::optional<std::string>& action,
                                     const std::optional<std::string>& target, const Json& story = nullptr,
                                     const Json& timestamp = nullptr, bool alreadySeen = false,
                                     const std::optional<std::string>& mode = std::nullopt);

// The "implicit upload" of one guest-log line: the story action posted with
// the time written in the log (the timestamp as timelineLogEvent takes it).
// A failure is reported as for any story action and `done` then gets the
// completion. 0, with the "invalid implicit upload param" error, without a
// USER_NAME, an action, a target or a timestamp.
tav::net::RequestId uploadGuestAction(const std::optional<std::string>& action,
                                      const std::optional<std::string>& target, const Json& timestamp,
                                      tav::net::Listener done);

// Posts the removal of one timeline entry ("/timeline/remove") for a
// registered user; nothing otherwise. Returns whether it was sent.
bool timelineRemoveEvent(const std::optional<std::string>& storyId, const std::optional<std::string>& action);

// The guest files. Modes: "load" ("load timeline" then "load subjects"),
// "load timeline", "load subjects", "save", "save timeline",
// "save subjects"; no mode does nothing and answers true. A missing or
// unreadable file starts its record afresh and writes that one file only,
// so a bad timeline file never costs the followed topics.
bool guestLocalStorageMasterController(const std::optional<std::string>& mode = std::nullopt);

namespace tavrinutils {

// Marks a story as opened (a row of `cluster_tapped`). Without an id only
// an analytics event is sent.
bool markAsTappedSQL(const std::optional<std::string>& storyId);
// The three-dot menu's "not interested": the message bar (lifting `lift`),
// a "hate" activity, a row of `articles_hated`, an analytics event naming
// the calling screen (`sourceLabel`, "scene 1" ...), and the first-dislike
// preference.
void markNotInterested(const std::optional<std::string>& storyId, const Json& story,
                       const std::optional<std::string>& sourceLabel, const LiftablePtr& lift = nullptr);
// The three-dot menu's "bookmark": the message bar, a "favorite" activity
// and an analytics event. No `likes` row (only the article view writes one).
void bookmark(const std::optional<std::string>& storyId, const Json& story,
              const std::optional<std::string>& sourceLabel, const LiftablePtr& lift = nullptr);

} // namespace tavrinutils

} // namespace tavrin
