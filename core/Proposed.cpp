/*
 * Keeps the list of suggested topics still to be shown and opens the screen that shows them.
 * updateProposed fills the list, leaving out names already in the database table; showProposed
 * takes names from its front and writes them to that table, which is what keeps them out of the
 * next update. The time stamp saved at each showing is what canShowProposed measures its wait
 * from.
 */
#include "core/Proposed.h"

#include "core/AppState.h"
#include "core/SceneNames.h"
#include "core/AppServices.h"
#include "core/Database.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"

#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct ProposedState {
    std::vector<std::string> pending;  // suggested topics not shown yet
};
ProposedState& proposedState() {
    static ProposedState s;
    return s;
}

} // namespace

void resetProposedState() { proposedState() = ProposedState{}; }

} // namespace tavrin

namespace tavrin::tavrinutils {

// Refers to the live list, which updateProposed and showProposed change; copy it to keep a
// snapshot.
const std::vector<std::string>& proposedPending() { return proposedState().pending; }

namespace {
constexpr double kShowAgainAfterSeconds = 300;
constexpr std::size_t kShownAtOnce = 5;
constexpr const char* kProposedTable = "proposed";
constexpr const char* kProposedScreen = scenes::kScene10Proposed;
} // namespace

void updateProposed(const Json& list) {
    if (!list.is_array()) return;
    std::vector<std::string> names;
    for (const auto& v : list)
        if (v.is_string()) names.push_back(v.get<std::string>());
    auto shown = tableLookup(kProposedTable, names);
    if (shown.empty()) {
        proposedState().pending = names;
        return;
    }
    std::vector<std::string> pending;
    // Replaces the pending list and does not add to it. With "B" in the table, ["A", "B", "C"]
    // leaves ["A", "C"]. A name repeated in the input stays repeated.
    for (const auto& n : names)
        if (std::find(shown.begin(), shown.end(), n) == shown.end()) pending.push_back(n);
    proposedState().pending = std::move(pending);
}

bool canShowProposed() {
    if (proposedState().pending.empty()) return false;
    auto last = getPreference("last_shown_time");
    if (!last) return true;
    auto seconds = tav::text::parseNumber(*last);
    // A stamp that is not a number blocks suggestions until showProposed writes a new one, whereas
    // a missing stamp allows them.
    if (!seconds) return false;
    // Strictly more than 300 s: at time 1000 a stamp of 699 passes and 700 does not.
    return *seconds < nowSeconds() - kShowAgainAfterSeconds;
}

bool canShowProposedNoTimeLimit() { return !proposedState().pending.empty(); }

// Does not test the 300 s wait itself; canShowProposed is the check for that.
bool showProposed(const std::string& mode, bool warn, const std::optional<std::string>& previousScreen) {
    if (proposedState().pending.empty() && warn) displaySnackboxAlert("", nullptr, "No topics currently recommended", 2.5);
    const std::string previous = previousScreen.value_or(scenes::kScene1);

    // With 7 pending, 5 are shown and 2 stay; with none, the range is empty and the steps below
    // still work. The names are copied out before the erase destroys them.
    std::size_t n = std::min(kShownAtOnce, proposedState().pending.size());
    std::vector<std::string> shown(proposedState().pending.begin(), proposedState().pending.begin() + static_cast<std::ptrdiff_t>(n));
    proposedState().pending.erase(proposedState().pending.begin(), proposedState().pending.begin() + static_cast<std::ptrdiff_t>(n));
    for (const auto& t : shown) tableInsertRow(kProposedTable, t);
    savePreference("last_shown_time", nowSeconds());

    auto* screens = tav::screens::ScreenManager::current();
    std::string current = screens ? screens->currentScreen() : std::string();
    // Pushed before gotoScreen changes the current screen; an empty name is not pushed.
    if (!current.empty() && G.SCREEN_STACK) G.SCREEN_STACK->push(current);
    if (!screens) return false;

    std::string effect = "fade";
    double time = 200;
    if (mode == "animate") {
        effect = G.SCENE_FORWARD_EFFECT;
        time = G.SCROLL_SPEED;
    } else if (mode == "animate from top") {
        // Only the effect changes here; the time stays at 200.
        effect = "crossFade";
    }
    tav::screens::Params params;
    params.set("source", shown).set("previousScene", previous);
    screens->removeScreen(kProposedScreen);
    screens->gotoScreen(kProposedScreen, effect, time, params);
    return true;
}

} // namespace tavrin::tavrinutils
