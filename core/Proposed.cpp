#include "core/Proposed.h"

#include "core/SceneNames.h"
#include "core/AppServices.h"
#include "core/Database.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"

#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>

namespace tavrin::tavrinutils {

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
        G.PROPOSED_PENDING = names;
        return;
    }
    std::vector<std::string> pending;
    for (const auto& n : names)
        if (std::find(shown.begin(), shown.end(), n) == shown.end()) pending.push_back(n);
    G.PROPOSED_PENDING = std::move(pending);
}

bool canShowProposed() {
    if (G.PROPOSED_PENDING.empty()) return false;
    auto last = getPreference("last_shown_time");
    if (!last) return true;
    auto seconds = tav::text::parseNumber(*last);
    if (!seconds) return false;
    return *seconds < nowSeconds() - kShowAgainAfterSeconds;
}

bool canShowProposedNoTimeLimit() { return !G.PROPOSED_PENDING.empty(); }

bool showProposed(const std::string& mode, bool warn, const std::optional<std::string>& previousScreen) {
    if (G.PROPOSED_PENDING.empty() && warn) displaySnackboxAlert("", nullptr, "No topics currently recommended", 2.5);
    const std::string previous = previousScreen.value_or(scenes::kScene1);

    std::size_t n = std::min(kShownAtOnce, G.PROPOSED_PENDING.size());
    std::vector<std::string> shown(G.PROPOSED_PENDING.begin(), G.PROPOSED_PENDING.begin() + static_cast<std::ptrdiff_t>(n));
    G.PROPOSED_PENDING.erase(G.PROPOSED_PENDING.begin(), G.PROPOSED_PENDING.begin() + static_cast<std::ptrdiff_t>(n));
    for (const auto& t : shown) tableInsertRow(kProposedTable, t);
    savePreference("last_shown_time", nowSeconds());

    auto* screens = tav::screens::ScreenManager::current();
    std::string current = screens ? screens->currentScreen() : std::string();
    if (!current.empty() && G.SCREEN_STACK) G.SCREEN_STACK->push(current);
    if (!screens) return false;

    std::string effect = "fade";
    double time = 200;
    if (mode == "animate") {
        effect = G.SCENE_FORWARD_EFFECT;
        time = G.SCROLL_SPEED;
    } else if (mode == "animate from top") {
        effect = "crossFade";
    }
    tav::screens::Params params;
    params.set("source", shown).set("previousScene", previous);
    screens->removeScreen(kProposedScreen);
    screens->gotoScreen(kProposedScreen, effect, time, params);
    return true;
}

} // namespace tavrin::tavrinutils
