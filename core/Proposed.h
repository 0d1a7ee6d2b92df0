#pragma once
// Suggested topics: the backend's `proposed_subjects` that this device has
// not shown yet. The pending list (proposedPending) is replaced after
// every profile load and shrinks by up to five names at every showing; the
// shown names are recorded in the table `proposed` of "data.db", so they are
// never proposed again here. The preference "last_shown_time" holds the
// time (seconds) of the last showing; suggestions wait 300 s after it.

#include "core/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin::tavrinutils {

// From a list of topic names (anything else does nothing): the names the
// table `proposed` does not hold, in order; the whole list when the lookup
// finds none of them or fails. The given list is never changed.
void updateProposed(const Json& list);
// Pending and more than 300 s after the last showing (or never shown).
bool canShowProposed();
// Pending at all.
bool canShowProposedNoTimeLimit();
// The suggested topics not shown yet, in order.
const std::vector<std::string>& proposedPending();
// Shows up to five pending topics on "scene10-proposed" (removed first and
// opened with `source` and `previousScene`), records them as shown and
// stamps "last_shown_time". Modes choose the transition: "animate"
// (SCENE_FORWARD_EFFECT over SCROLL_SPEED), "animate from top" ("crossFade",
// 200 ms), anything else ("fade", 200 ms). With nothing pending and `warn`
// the message bar says so; the screen still opens, with an empty list.
bool showProposed(const std::string& mode, bool warn = false,
                  const std::optional<std::string>& previousScreen = std::nullopt);

} // namespace tavrin::tavrinutils
