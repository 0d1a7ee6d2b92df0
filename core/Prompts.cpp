/*
 * Picks at most one start-up alert from the start count and acts on the button the user presses.
 * Each alert returns at once; the rest happens later in its callback, which may save the answer,
 * show a second alert or open another screen. The conditions come from globals, read again at each
 * call. For that reason the callbacks also look up the platform objects and the current screen
 * when they run, not when the alert is shown.
 */
#include "core/Prompts.h"

#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/Reports.h"

#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <cmath>

namespace tavrin::tavrinutils {

namespace {

constexpr double kFollowUpDelayMs = 450;

const char* kAccountMessage7 =
    "Creating an account lets you use Tavrin News with multiple devices and restore your profile if you lose your "
    "device. We suggest it.";
const char* kAccountMessage23 =
    "Creating an account lets you use Tavrin News with multiple devices and restore your profile if you lose your "
    "device. It's strongly encouraged!";

// Null while no Native object is current; showAlert then shows nothing and its callback never
// runs.
tav::native::Alerts* alerts() {
    auto* n = tav::native::Native::current();
    return n ? &n->alerts() : nullptr;
}

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               tav::native::AlertCallback cb) {
    if (auto* a = alerts()) a->show(title, message, buttons, std::move(cb));
}

// Button indexes start at 1, in the order of the labels: in {"Sure!", "No thanks..."} index 1 is
// "Sure!".
bool clicked(const tav::native::AlertEvent& e, int index) { return e.action == "clicked" && e.index == index; }

void followUp(std::function<void()> fn) { later(kFollowUpDelayMs, std::move(fn)); }

// True for each count from 5 on, not just at 5, so an unanswered question comes back at the next
// start. The globals are compared with exact texts: any value of ASK_TO_RATE_ALREADY other than
// "no" ends the asking.
bool ratingApplies(double n) {
    if (n < 5 || G.ASK_TO_RATE_ALREADY != "no" || G.ASK_TO_RATE_ON_BOOT != "ask to rate") return false;
    if (G.ASK_TO_RATE_URL.empty() || G.ASK_TO_RATE_URL == "none") return false;
    auto* n2 = tav::native::Native::current();
    return n2 && n2->popups().storeRatingAvailable();
}

bool accountApplies() {
    return G.FACEBOOK_USER_ID == "none" && G.FACEBOOK_LOGGED_IN == "not logged in" && !G.USER_LOGGED_IN.empty() &&
           !isGuest();
}

void askToRate() {
    showAlert("A quick question...", "What do you think of Tavrin News so far?", {"It's not that great...", "I like it!"},
              [](const tav::native::AlertEvent& e) {
                  // Closing the alert without a button is no answer, so nothing is recorded and
                  // the question stays open.
                  if (e.action != "clicked") return;
                  // Either button counts as the answer. It is recorded before the follow-up
                  // appears, so declining the follow-up does not bring the question back. The
                  // global covers this run, the preference later ones.
                  G.ASK_TO_RATE_ALREADY = "yes";
                  savePreference("ask_to_rate_already", "yes");
                  if (e.index == 2) {
                      followUp([] {
                          std::string store = isAndroid() ? "Play Store" : "App Store";
                          showAlert("That's great!", "Would you mind rating Tavrin News on the " + store + "?",
                                    {"Sure!", "No thanks..."}, [](const tav::native::AlertEvent& e2) {
                                        if (!clicked(e2, 1)) return;
                                        if (auto* n = tav::native::Native::current())
                                            n->urls().open(G.ASK_TO_RATE_URL);
                                    });
                      });
                  } else if (e.index == 1) {
                      followUp([] {
                          showAlert("Sorry to hear that!",
                                    "Would you like to send us feedback about how we can improve Tavrin News?",
                                    {"Sure!", "No thanks..."}, [](const tav::native::AlertEvent& e2) {
                                        if (clicked(e2, 1)) reportProblem(currentScreenName());
                                    });
                      });
                  }
              });
}

void suggestAccount(const char* message) {
    showAlert("Create an account?", message, {"Create account", "Skip for now"}, [](const tav::native::AlertEvent& e) {
        if (!clicked(e, 1)) return;
        // The stack may not exist yet this early. The current screen goes onto it before
        // gotoScreen, while it is still the one being left.
        if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
        G.SCREEN_STACK->push(currentScreenName());
        if (auto* sm = tav::screens::ScreenManager::current())
            sm->gotoScreen(scenes::kScene24FacebookSave, G.SCENE_FORWARD_EFFECT, G.SCROLL_SPEED);
    });
}

void suggestExplore() {
    showAlert("Explore more topics?",
              "Would you like to explore more topics? Following topics improves Tavrin News' recommendations.",
              {"Explore topics", "Skip for now"}, [](const tav::native::AlertEvent& e) {
                  if (!clicked(e, 1)) return;
                  const auto& p = G.USER_PROFILE;
                  // The order matters: each test makes the next lookup valid, as a const Json must
                  // not be indexed by a missing key or past its end. Without a first topic in text
                  // form nothing opens.
                  if (!p.is_object() || !p.contains("subjects") || !p["subjects"].is_array() ||
                      p["subjects"].empty() || !p["subjects"][0].is_string())
                      return;
                  auto* sm = tav::screens::ScreenManager::current();
                  if (!sm) return;
                  tav::screens::Params params;
                  // The chooser is opened for the first followed topic: ["Physics", "Music"] sends
                  // "Physics".
                  params.set("sceneSendIndex", p["subjects"][0].get<std::string>())
                      .set("scenePrevious", currentScreenName());
                  sm->gotoScreen(scenes::kScene13PhysicsSubjectSelection, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED,
                                 params);
              });
}

} // namespace

void checkForBootAlerts(double n) {
    // NaN and infinity must stop here, because neither is less than 5 and ratingApplies would let
    // them through.
    if (!std::isfinite(n)) return;
    // The rating rule comes first and can take the place of the others. At start 7 an open rating
    // question is shown and the account alert is passed over, to be considered again only at 23;
    // once the rating is answered, start 7 suggests the account.
    if (ratingApplies(n)) askToRate();
    else if (n == 7 && accountApplies()) suggestAccount(kAccountMessage7);
    else if (n == 23 && accountApplies()) suggestAccount(kAccountMessage23);
    else if (n == 17 && G.EMBARK_SCENE13_SHOWN == "not shown") suggestExplore();
}

void checkForBootAlerts(const std::string& startCount) {
    if (auto n = tav::text::parseNumber(startCount)) checkForBootAlerts(*n);
}

} // namespace tavrin::tavrinutils
