#pragma once
// The bookkeeping a list screen runs just before it opens the article view.
//
// prepareScreen2Switch captures the top band of the screen (content width
// by 100 + STATUS_BAR_OFFSET) into the temporary file "temp<seconds>-<n>"
// (n counts captures of this run, so two within a second never collide),
// shows it as G.pixellatedBackgroundRect, decides how the article view gets
// its photo, and counts a guest's article toward the device account 1.1 s
// later.

#include "core/Records.h"

#include <optional>
#include <string>

namespace tavrin {

// "error" when the story is not a record; nothing when the full photo is
// cached; otherwise "no image" or "download image".
std::optional<std::string> prepareScreen2Switch(const Json& story);

// The photo decision alone (no capture, no counting).
std::optional<std::string> photoDecision(const Json& story);

} // namespace tavrin
