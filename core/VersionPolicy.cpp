/*
 * Fetches the version policy and turns the reply into a blocking upgrade screen, an upgrade
 * prompt, or updated rating and early-release settings. requestVersionPolicy sends the request,
 * and its completion reduces the outcome to an error flag and a text for handleVersionPolicyReply.
 * That function stores the decoded policy before acting on it, because the prompt is answered
 * later: handleUpgradePromptAnswer runs from the alert's callback and reads its link from the
 * stored copy. Running the reset in between leaves that answer without a link.
 */
#include "core/VersionPolicy.h"

#include "core/AppState.h"
#include "core/MessageBar.h"
#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/Records.h"

#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"
#include "platform/native/Native.h"
#include "platform/text/Number.h"

#include <nlohmann/json.hpp>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct PolicyState {
    Json policy;  // the last decoded version policy (null until one arrived)
};
PolicyState& policyState() {
    static PolicyState s;
    return s;
}

} // namespace

void resetVersionPolicyState() { policyState() = PolicyState{}; }

namespace {

using Json = nlohmann::json;

// An absent value keeps the current setting, and an equal one skips the write to storage. `global`
// is a reference, so the running app and the saved preference change together.
void updatePreference(const std::optional<std::string>& value, std::string& global, const char* key) {
    if (!value || *value == global) return;
    global = *value;
    savePreference(key, global);
}

} // namespace

void requestVersionPolicy() {
    auto* http = tav::net::Http::current();
    // Without an HTTP client or an address the call ends silently, with no analytics error.
    if (!http || G.VERSION_REQUEST_LOOKUP.empty()) return;
    http->request(G.VERSION_REQUEST_LOOKUP, "GET", [](const tav::net::Completion& c) {
        handleVersionPolicyReply(c.isError || c.status < 200 || c.status > 299, c.response);
    });
}

void handleVersionPolicyReply(bool isError, const std::string& reply) {
    if (isError) {
        analyticsError("unable to download version policy", false);
        return;
    }
    // The shared reply parser refuses hostile nesting before the copy below
    // could recurse through it.
    auto parsed = parseReplyText(reply);
    if (!parsed || !parsed->is_object()) {
        analyticsError("unable to decode version policy", false);
        return;
    }
    const Json policy = std::move(*parsed);
    // A failed or undecodable reply returns before this line, so a policy stored earlier survives
    // it. The function goes on with its own local copy.
    policyState().policy = policy;

    const auto limit = numberField(policy, "limitVersion");
    const auto limitText = textField(policy, "limitString");
    // Both fields must be present, and the comparison is strict: with a limit of 50, build 49 is
    // stopped and build 50 goes on.
    if (limit && limitText && G.APP_VERSION < *limit) {
        analyticsEventNumber("System", "upgrade required", *limit);
        auto* screens = tav::screens::ScreenManager::current();
        std::string shown = screens ? screens->currentScreen() : std::string();
        // The push comes before gotoScreen, while the current screen is still the one to return
        // to. An empty name is replaced by scene1, so the stack never receives an empty entry
        // here.
        if (G.SCREEN_STACK) G.SCREEN_STACK->push(shown.empty() ? std::string(scenes::kScene1) : shown);
        if (screens) screens->removeScreen(scenes::kScene18Error);
        tav::screens::Params params;
        params.set("alertType", "upgrade required");
        params.set("alertText", *limitText);
        // Every platform other than Android takes the Apple link here. The link is optional:
        // without one the screen opens with no "alertLink" parameter.
        auto link = textField(policy, isAndroid() ? "upgradeLinkAndroid" : "upgradeLinkApple");
        if (link && !link->empty()) params.set("alertLink", *link);
        if (screens) screens->gotoScreen(scenes::kScene18Error, "crossFade", G.SCENE_FADE_SPEED, params);
        // Leaving here means the warning and rating fields of this reply are not applied, and
        // MIN_APP_VERSION_SUGGESTED keeps its earlier value.
        return;
    }

    const auto warn = numberField(policy, "warnVersion");
    const auto warnText = textField(policy, "warnString");
    if (warn && warnText) {
        G.MIN_APP_VERSION_SUGGESTED = *warn;
        if (G.APP_VERSION < *warn) {
            analyticsEventNumber("System", "upgrade suggested", *warn);
            if (auto* n = tav::native::Native::current())
                n->alerts().show("Warning", *warnText, {"Upgrade", "I'll upgrade soon"},
                                 [](const tav::native::AlertEvent& e) {
                                     if (e.action == "clicked") handleUpgradePromptAnswer(e.index);
                                 });
            // This return is taken even when there was no Native to show the alert, so a build
            // below warnVersion never reaches the settings below.
            return;
        }
    }

    if (auto threshold = textField(policy, "ratingBuildThreshold")) {
        auto n = tav::text::parseNumber(*threshold);
        // A text that is not a number skips the block. With "120", build 119 leaves the rating
        // settings alone and build 120 updates them.
        if (n && *n > 0 && G.APP_VERSION >= *n) {
            updatePreference(textField(policy, "ratingBuildAction"), G.ASK_TO_RATE_ON_BOOT, "ask_to_rate_on_boot");
            if (isAndroid())
                updatePreference(textField(policy, "ratingUrlAndroid"), G.ASK_TO_RATE_URL, "ask_to_rate_url");
            else if (isIos())
                updatePreference(textField(policy, "ratingUrlApple"), G.ASK_TO_RATE_URL, "ask_to_rate_url");
        }
    }
    // This sits outside the threshold test, so it also applies when the rating fields are absent
    // or not reached.
    updatePreference(textField(policy, "earlyRelease"), G.EARLY_RELEASE_CANDIDATE, "early_release_candidate");
}

void handleUpgradePromptAnswer(int buttonIndex) {
    if (buttonIndex != 1) return;
    std::optional<std::string> link;
    // The stored policy is null until a reply arrives and after a reset; the object test then
    // leaves `link` empty and the fallback message is shown.
    if (policyState().policy.is_object()) {
        if (isIos()) link = textField(policyState().policy, "upgradeLinkApple");
        else if (isAndroid()) link = textField(policyState().policy, "upgradeLinkAndroid");
    }
    if (link && !link->empty()) {
        if (auto* n = tav::native::Native::current()) n->urls().open(*link);
        return;
    }
    displaySnackboxAlert("Temporary popup template", nullptr,
                         isIos()       ? "Please upgrade in the App Store"
                         : isAndroid() ? "Please upgrade in the Google Play Store"
                                       : "Please upgrade Tavrin News now",
                         2.5);
    analyticsError("unable to find upgrade link", false);
}

} // namespace tavrin
