// scene1's answers to the user: the tab view's and the cards' events, the
// drawer's actions, shake on the Topics tab and the Android back key.
//
// Every delayed step keeps the tab it was started for, and a delayed step
// that opens a screen does nothing once scene1 is no longer the current
// screen. The timers are bound to this instance.

#include "screens/home/Scene1.h"

#include "cards/NewsBoxTemplates.h"
#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Catalogue.h"
#include "core/Database.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/ScreenSwitch.h"
#include "core/Stack.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"
#include "widgets/ButtonSquareBox.h"

#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrin {

namespace {

// A tab number (1 to 5) from an event's value.
std::optional<int> tabOf(const Json& v) {
    // Checks everything before the cast, since converting a double that does not fit an int is
    // undefined. 2.0 gives 2, while 2.5, 0, 6, infinity and text give nothing.
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < 1 || d > home::kNumTabs) return std::nullopt;
    return static_cast<int>(d);
}

// An id or a topic: text as it came, a number written out.
std::string wordOf(const Json& v) {
    // Anything else, such as null or an object, becomes "", which the callers take as a reason to
    // do nothing.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return tav::text::formatNumber(v.get<double>());
    return "";
}

std::string label(int tab) { return std::to_string(tab); }

// Card classes that stand for a story (headers, arrows, tips, pages do not).
bool isStoryCard(const BoxTemplate& t) {
    // A card without a class still counts, as long as it has an id. A card without an id never
    // does, because it could not be matched to a story.
    const auto cls = t.get(bt::class_).value_or("");
    return cls != "special" && cls != "overlay" && cls != "fullscreen" && cls != "embark" &&
           !t.get(bt::id).value_or("").empty();
}

} // namespace

// --- helpers ---------------------------------------------------------------------

// The one-time tip flags: "yes" once the user did what the tip explains;
// a tip already shown ("displayed alert") keeps its word.
void Scene1::markTipDone(std::string& flag, const char* key, bool onlyFromNo) {
    // The flag is a reference to the global, so memory and saved preference change together. With
    // onlyFromNo a flag already at "yes" is left alone and not saved again; without it "yes" is
    // written each time.
    if (flag == "displayed alert") return;
    if (onlyFromNo && flag != "no") return;
    flag = "yes";
    savePreference(key, flag);
}

bool Scene1::isCurrentScreen() const {
    auto* m = manager();
    return m && m->currentScreen() == kName;
}

void Scene1::afterShortWait(std::function<void()> fn) { arm(G.BUTTON_WAIT_TIME_SHORT, std::move(fn)); }

// The gate for opening screens from here. It returns false when scene1 is no longer current, so
// callers may arm it on a timer and ignore the result.
bool Scene1::openScreen(const std::string& name, const tav::screens::Params& params, const std::string& effect,
                        double timeMs, bool removeFirst) {
    auto* m = manager();
    if (!m || m->currentScreen() != kName) return false;
    if (!m->isRegistered(name)) {
        // Refused (and recorded) by the screen manager; the stack stays.
        m->gotoScreen(name, effect, timeMs, params);
        return false;
    }
    // Removing an existing instance first means that the target does not come back in its old
    // state. Callers that want to keep it pass false.
    if (removeFirst && m->exists(name)) m->removeScreen(name);
    if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
    // The name is pushed before the switch and popped if the switch is refused, so the stack grows
    // only for screens that were really opened.
    G.SCREEN_STACK->push(kName);
    if (m->gotoScreen(name, effect, timeMs, params)) return true;
    G.SCREEN_STACK->pop();
    return false;
}

// --- the tab view's events ---------------------------------------------------------

std::optional<bool> Scene1::homeTabViewListener(const std::optional<BoxTouch>& touch, const std::string& action,
                                                const Json& value, const Json&) {
    // An empty result means the action was not handled here. Handled actions return true,
    // including those dropped because an earlier tap is still being worked on.
    if (!tabs_) return std::nullopt;
    // Read once, at the time of the event. The delayed steps below use this copy, so they stay
    // with the tab the user touched even if another has become active meanwhile.
    const int active = tabs_->getActiveTab();
    const double x = touch ? touch->x : 0, y = touch ? touch->y : 0;
    const double forwardTime = G.SCENE_SWITCH_SPEED;

    if (action == "searchlight") {
        if (busy_.search) return true;
        // Blocks repeated taps until the timer fires. The timer clears it before opening the
        // screen, so a refused opening does not leave the icon dead.
        busy_.search = true;
        tavrinutils::loadCachedSubjects("load");
        markTipDone(G.SCENE1_SEARCH_ICON_TAPPED, "scene1_search_icon_tapped", false);
        afterShortWait([this] {
            busy_.search = false;
            openScreen(scenes::kScene3Search, tav::screens::Params(Json{{"sceneSendIndex", ""}, {"scenePrevious", kName}}),
                       "crossFade", 100);
        });
    } else if (action == "apps-white") {
        openLayoutMenu(active, x, y);
        if (awardShown_) closeAwardPage();
        markTipDone(G.SCENE1_LAYOUT_MODE_CHANGED, "scene1_layout_mode_changed", true);
    } else if (action == "addtopic") {
        if (busy_.addTopic) return true;
        busy_.addTopic = true;
        afterShortWait([this, forwardTime] {
            busy_.addTopic = false;
            openScreen(scenes::kScene22EditedSubjects, {}, G.SCENE_FORWARD_EFFECT, forwardTime);
        });
    } else if (action == "menu") {
        tabs_->animateAppBarIcon("distort menu icon");
        // The drawer follows 150 ms after the icon has started to change.
        arm(150, [this, active] {
            if (drawer_) drawer_->show(active);
        });
    } else if (action == "filter news") {
        if (busy_.filter) return true;
        busy_.filter = true;
        openFilterMenu(active, x, y);
        // The menu opens at once; only the block against a second tap lasts for the short wait.
        afterShortWait([this] { busy_.filter = false; });
    } else if (action == "tap on item") {
        const std::string id = wordOf(value);
        if (id.empty()) return true;
        tapOnItem(id);
    } else if (action == "threeDotMenu") {
        if (value.is_object()) openItemMenu(active, value, x, y);
    } else if (action == "downarrow") {
        // Checked for finiteness because the cast of an infinite value is undefined. Fractions are
        // cut, and expandHomeSection rejects sections below 1.
        if (value.is_number() && std::isfinite(value.get<double>()))
            expandHomeSection(static_cast<int>(value.get<double>()));
    } else if (action == "readmore") {
        if (value.is_string()) sectionHeaderTap(value.get<std::string>());
    } else if (action == "switch tabs") {
        if (auto t = tabOf(value)) afterTabSwitch(*t);
    } else if (action == "log tap to switch tab") {
        if (auto t = tabOf(value)) analyticsEvent("User", "tap on screen 1 tab", label(*t));
    } else if (action == "log tap on active tab") {
        if (auto t = tabOf(value)) analyticsEvent("User", "tap on screen 1 active tab", label(*t));
    } else if (action == "log swipe right" || action == "log swipe left") {
        // The tab view names the tab swiped to; the label is the one left.
        if (auto t = tabOf(value)) {
            const bool right = action == "log swipe right";
            // A right swipe ends on the lower tab number. Arriving at 2 by a right swipe means 3
            // was left, by a left swipe 1. If the result is outside the tabs, nothing is logged.
            const int from = right ? *t + 1 : *t - 1;
            if (from >= 1 && from <= home::kNumTabs)
                analyticsEvent("User", right ? "screen 1 swipe right" : "screen 1 swipe left", label(from));
        }
        markTipDone(G.SCENE1_LEFT_RIGHT_SWIPED, "scene1_left_right_swiped", true);
    } else if (action == "top overscroll") {
        feedRequestController("new", active, false);
        analyticsEvent("User", "top overscroll", label(active));
    } else if (action == "overscroll bottom") {
        const int tab = tabOf(value).value_or(active);
        // No second append is asked for while one is running, yet the gesture is logged each time.
        if (!appending(active)) feedRequestController("append", tab, true);
        analyticsEvent("User", "bottom overscroll", label(tab));
    } else if (action == "mark as read") {
        const std::string id = wordOf(value);
        if (id.empty()) return true;
        // Recorded in the database and in readSet_ as well, so the set held in memory agrees with
        // what is stored.
        insertArticleAlreadyReadSQL("summary_read", id);
        readSet_.insert(id);
    } else if (action == "show award") {
        // The award page exists only on the Home tab; a request for another tab is accepted and
        // ignored.
        if (tabOf(value) == 1) showAward();
    } else if (action == "closeButton") {
        closeAwardPage();
    } else if (action == "hotNewsButton" || action == "recommendedNewsButton" || action == "myTopicsButton") {
        const int to = action == "hotNewsButton" ? 3 : action == "recommendedNewsButton" ? 2 : 5;
        if (to == 3) analyticsScreenView("main hot news");
        if (to == 2) analyticsScreenView("main recommended");
        afterShortWait([this, to] {
            if (tabs_) tabs_->switchToTab(to);
        });
    } else if (action == "add topics" || action == "goto bookmarks" || action == "goto history") {
        // One flag serves all three actions, so a tap on one also blocks the other two until the
        // wait is over.
        if (busy_.cardNav) return true;
        busy_.cardNav = true;
        // The capture copies the text. The parameter is a reference and may be gone by the time
        // the timer fires.
        afterShortWait([this, action, forwardTime] {
            busy_.cardNav = false;
            if (action == "add topics") {
                openScreen(scenes::kScene22EditedSubjects, {}, G.SCENE_FORWARD_EFFECT, forwardTime);
                return;
            }
            const char* list = action == "goto bookmarks" ? "Bookmarks" : "History";
            openScreen(scenes::kScene5Timeline, tav::screens::Params(Json{{"sceneAction", list}, {"scenePrevious", kName}}),
                       G.SCENE_FORWARD_EFFECT, forwardTime);
        });
    } else if (action == "try again") {
        afterShortWait([this, active] { feedRequestController("force new", active, false); });
    } else if (action == "enable location") {
        afterShortWait([] {
            analyticsEvent("User", "tap to switch to settings app");
            if (auto* native = tav::native::Native::current()) native->urls().open("app-settings:");
        });
    } else if (action == "recommended guest") {
        afterShortWait([this, forwardTime] {
            openScreen(scenes::kScene8Webview,
                       tav::screens::Params(Json{{"webTarget", "local"},
                                                 {"webUrl", "html/help.html"},
                                                 {"shortName", "help"},
                                                 {"fullName", "FAQ and other help"}}),
                       G.SCENE_FORWARD_EFFECT, forwardTime);
        });
    } else if (action == "overlay" || action == "don't show again") {
        tipTap(action);
    } else if (action == "animate left menu") {
        if (drawer_ && touch) drawer_->track(touch->toTouchEvent());
    } else if (action == "end animate left menu") {
        // The drag can end without a touch, in which case an empty event is passed on. Without a
        // valid tab number the active tab is used.
        if (drawer_) drawer_->endTrack(touch ? touch->toTouchEvent() : tav::TouchEvent{}, tabOf(value).value_or(active));
    } else {
        // Check-box events, "missing image" and words of other screens.
        return std::nullopt;
    }
    return true;
}

// "switch tabs": sent once the slide to the new tab has ended.
void Scene1::afterTabSwitch(int tab) {
    TabState* st = state(tab);
    if (!st) return;
    // Cards that were held back for this tab are drawn now, after the slide. They are released
    // last, because the drawing reads them.
    if (st->held) {
        drawNow(tab, st->held->templates, st->held->grey, st->held->perLine);
        tabs_->fullTabFadeIn(tab);
        tabs_->scrollToTop(tab);
        st->held.reset();
    }
    st->heldMark = false;
    // The location is asked for on the first visit to the local tab, not at start. The saved flag
    // leaves "not requested" here, so this branch is not entered again.
    if (tab == 4 && G.DEVICE_LOCATION_REQUESTED == "not requested") {
        localNewsController("");
        analyticsEvent("User", "location permission requested");
        G.DEVICE_LOCATION_REQUESTED = "requested";
        savePreference("device_location_requested", G.DEVICE_LOCATION_REQUESTED);
    }
    // Runs on every switch: leaving the Topics tab stops the listener, and arriving there starts
    // it only if the setting allows.
    setShakeListening(tab == 5 && G.TOPIC_SHAKE_ENABLED == "shake enabled" ? "start" : "stop");
    static const char* views[] = {"main summary", "main recommended", "main hot news", "main local news",
                                  "main topics"};
    // The names are in tab order, so tab 1 reads entry 0. The tab number must lie between 1 and 5,
    // which the event handler has checked through tabOf.
    analyticsScreenView(views[tab - 1]);
    G.ACTIVE_TAB = tab;
}

// Draws the tab again from the list already held, without a request. If no card list can be built,
// the rows on screen stay as they are.
void Scene1::rebuildTabRows(int tab) {
    TabState* st = state(tab);
    if (!st || !tabs_) return;
    const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[tab], tab);
    auto cards = buildCardList(tab, st->list, "full", "rebuild");
    if (!cards) return;
    drawNow(tab, cards->templates, cards->grey, dt.perLine, false);
}

// --- tap on a card -------------------------------------------------------------------

// The stories that got a card on the tab, in card order: what the article
// view pages through.
Json Scene1::articleList(int tab) const {
    Json out = Json::array();
    const TabState* st = state(tab);
    if (!st || !tabs_ || !st->list.is_array()) return out;
    // The map points into st->list instead of copying stories, which holds because the list is not
    // changed before the function returns.
    std::map<std::string, const Json*> byId;
    auto add = [&](const Json& story) {
        // The first story with a given id wins; later ones with the same id are ignored.
        if (auto id = textField(story, "id"); id && !byId.count(*id)) byId[*id] = &story;
    };
    // An entry is either a single story or an array of them, and both kinds end up in one map.
    for (const auto& item : st->list) {
        if (item.is_array())
            for (const auto& story : item) add(story);
        else if (item.is_object()) add(item);
    }
    // The cards decide order and content. For the list [[A, B], C] and the cards C, header, A the
    // result is [C, A]: B has no card and the header has no story.
    for (const auto& t : tabs_->tab(tab).data) {
        if (!t || !isStoryCard(*t)) continue;
        auto it = byId.find(t->get(bt::id).value_or(""));
        if (it != byId.end()) out.push_back(*it->second);
    }
    return out;
}

void Scene1::tapOnItem(const std::string& id) {
    if (busy_.itemTap || !tabs_) return;
    // Every way out must release this flag. The two error paths do so at once, the normal one by
    // timer after 900 ms.
    busy_.itemTap = true;
    const int tab = tabs_->getActiveTab();
    const Json list = articleList(tab);
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (textField(list[i], "id") == id) {
            index = i;
            break;
        }
    // The card has no story in the list, so what is shown and what is held no longer agree. The
    // tab is loaded again instead of opening the wrong article.
    if (!index) {
        message("Experienced error, reloading", 2.5);
        busy_.itemTap = false;
        feedRequestController("force new", tab, true);
        return;
    }
    // The result has three cases: "error" stops the opening, any other text is passed on as
    // sceneLoadImage, and no value leaves that parameter out.
    const auto verdict = prepareScreen2Switch(list[*index]);
    if (verdict == "error") {
        message("Experienced problem, reloading", 2.5);
        busy_.itemTap = false;
        feedRequestController("force new", tab, true);
        return;
    }
    // The card takes the read look once the article view is on its way;
    // taps meanwhile are dropped.
    arm(900, [this, tab, id] {
        tappedSet_.insert(id);
        if (tabs_) tabs_->markAsTapped(tab, id);
        tavrinutils::markAsTappedSQL(id);
        busy_.itemTap = false;
    });
    tav::screens::Params p;
    // Positions count from 1 for the article view: the third story, index 2 here, is sent as 3.
    p.set("sceneSendIndex", static_cast<double>(*index + 1));
    p.set("scenePrevious", kName);
    if (verdict) p.set("sceneLoadImage", *verdict);
    // The whole list goes along, since the position sent above refers to it and the view pages
    // through it.
    p.setObject("clusterTable", shareRecords(list));
    openScreen(scenes::kScene2, p, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED);
}

// --- Home sections -----------------------------------------------------------------------

void Scene1::expandHomeSection(int section) {
    if (!tabs_) return;
    const int tab = tabs_->getActiveTab();
    TabState* st = state(tab);
    // Only the Home list is made of sections.
    if (tab != 1 || !st || section < 1 || home::expandedSections(tab).count(section)) return;
    // Registered before the cards are built, so that the section already counts as expanded when
    // buildCardList runs.
    home::expandSection(tab, section);
    // The redraw can move the table, so the scroll position is taken before it and put back after.
    const double position = tabs_->getTablePosition();
    tabs_->setRowAnimation(true);
    const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[tab], tab);
    if (auto cards = buildCardList(tab, st->list, "full", "down arrow", false, section))
        drawNow(tab, cards->templates, cards->grey, dt.perLine, false);
    tabs_->setTablePosition(position);
    // Row animation is meant for this one change. It is switched off after 250 ms, before the
    // reload at 500, which therefore runs without it.
    arm(250, [this] {
        if (tabs_) tabs_->setRowAnimation(false);
    });
    arm(500, [this, tab] {
        if (tabs_) tabs_->reload(tab);
    });
    analyticsEvent("User", "tap on summary down arrow");
}

// Tab 5 for NEWS_VIEW_LAST_TOPIC: emptied (a blank page), titled, reloaded.
void Scene1::showTopicTab(bool reload) {
    if (!tabs_) return;
    // The array counts from 0, the tab view from 1: entry 4 is tab 5.
    tab_[4].list = Json::array();
    tabs_->setError(5, "", false);
    tabs_->setLabel(5, G.NEWS_VIEW_LAST_TOPIC, isActive(5), true, false);
    // A caller that passes false must send the request itself, as homeShakeListener does after its
    // message.
    if (reload) feedRequestController("force new", 5, true);
}

// The fixed names are tested first, then the topic tab 5 already shows, which needs no reload.
// Another followed topic is loaded into tab 5 before the switch. Any other topic opens the topics
// screen and leaves the tabs as they are.
void Scene1::sectionHeaderTap(const std::string& topic) {
    if (!tabs_) return;
    int to = 0;
    if (topic == "Hot News") to = 3;
    else if (topic == "Recommended") to = 2;
    else if (topic == "Local News") to = 4;
    else if (topic == G.NEWS_VIEW_LAST_TOPIC) to = 5;
    else if (checkUserProfileToSeeIfActiveTopic(topic)) {
        G.NEWS_VIEW_LAST_TOPIC = topic;
        showTopicTab(true);
        to = 5;
    } else {
        openScreen(scenes::kScene6Topics, tav::screens::Params(Json{{"topic", topic}}), G.SCENE_FORWARD_EFFECT,
                   G.SCENE_SWITCH_SPEED);
        return;
    }
    tabs_->switchToTab(to);
    analyticsEvent("User", "tap on summary switch view", label(to));
}

// --- award page ----------------------------------------------------------------------------

void Scene1::showAward() {
    if (!tabs_) return;
    auto page = newsbox::getTemplates("fullscreen", "trophy animate");
    if (!page) return;
    // The award takes the place of all Home rows as a single page. What is switched here
    // (background, configuration, bar hiding, down arrow) is switched back in closeAwardPage; a
    // setting added to one needs its counterpart in the other.
    tabs_->populateData(1, {page}, 1);
    tabs_->insertRows(1, {page}, true, true, 1, 1);
    const RGB& c = G.TROPHY_BOX_COLOR;
    tabs_->setBackgroundColor(1, c.r, c.g, c.b);
    tabs_->configure(1, false, false);
    tabs_->disableAppBarHiding(1);
    // The tab stays locked for half a second, until the page has been scrolled to its top.
    tabs_->lockTab(1);
    tabs_->hideDownArrow(1);
    awardShown_ = true;
    arm(500, [this] {
        if (!tabs_) return;
        tabs_->scrollToTop(1);
        tabs_->unlockTab(1);
    });
    analyticsEvent("User", "showing award", "1");
}

void Scene1::closeAwardPage() {
    if (!tabs_ || !awardShown_) return;
    // Cleared at once and not in the timer, so a second close during the fade finds nothing to do.
    awardShown_ = false;
    tabs_->scrollToTop(1);
    tabs_->fadeTab(1, 0, G.BUTTON_WAIT_TIME_SHORT);
    afterShortWait([this] {
        if (!tabs_) return;
        // The normal rows are rebuilt after the wait given to the fade-out, and only then is the
        // tab faded in again. st->list was not touched by the award, so no request is needed.
        rebuildTabRows(1);
        tabs_->fadeTab(1, 1, 150);
        tabs_->resetBottomOverscroll(1);
        // One value for all three channels: 0 gives black for the dark theme, 1 gives white.
        const double white = G.DARK_THEME_ENABLED == "enabled" ? 0 : 1;
        tabs_->setBackgroundColor(1, white, white, white);
        tabs_->configure(1, true, true);
        tabs_->scrollToTop(1);
        tabs_->enableAppBarHiding(1);
        tabs_->showDownArrow(1);
    });
}

// --- tips ----------------------------------------------------------------------------------

void Scene1::tipTap(const std::string& action) {
    if (busy_.tip || !tabs_) return;
    busy_.tip = true;
    const int tab = tabs_->getActiveTab();
    if (action == "don't show again") {
        G.SHOW_SUMMARY_OVERLAY = "disable overlay";
        savePreference("show_summary_overlay", G.SHOW_SUMMARY_OVERLAY);
    }
    // Both answers mark this tab's tip as displayed. Only "don't show again" also switches the
    // overlay off, in the block above.
    G.TAB_DISPLAYED[tab] = "displayed";
    savePreference("tab" + std::to_string(tab) + "_displayed", G.TAB_DISPLAYED[tab]);
    // The first row is remembered now, before the wait. If it is not an overlay card the reference
    // is dropped, and the timer then only clears the busy flag.
    BoxTemplateRef tip = tabs_->recordAt(tab, 1);
    if (tip && tip->get(bt::class_) != "overlay") tip.reset();
    afterShortWait([this, tab, tip] {
        busy_.tip = false;
        // Only while that tab still starts with that tip: a reload meanwhile
        // put other rows there.
        if (tabs_ && tip && tabs_->recordAt(tab, 1) == tip) tabs_->deleteRow(tab, 1);
    });
}

// --- the drawer ----------------------------------------------------------------------------

void Scene1::homeDrawerListener(const tav::TouchEvent* e, const std::string& action, const Json& value,
                                const Json& value2) {
    // Recorded before the check below, so the event is kept even when there is no tab view to act
    // on it.
    drawerEvents_.push_back({action, value, value2});
    if (!tabs_) return;
    if (action == "tap on floating action button") {
        if (busy_.fab) return;
        busy_.fab = true;
        const double x = value.is_number() ? value.get<double>() : 0;
        const double y = value2.is_number() ? value2.get<double>() : 0;
        // The position is copied into the timer, with 0 for a coordinate that is not a number.
        // With a short wait of 200 the delay is 370 ms.
        arm(320 + 0.25 * G.BUTTON_WAIT_TIME_SHORT, [this, x, y] {
            busy_.fab = false;
            openScreen(scenes::kScene22EditedSubjects,
                       tav::screens::Params(Json{{"x", x}, {"y", y}, {"mode", "explore subjects"},
                                                 {"previousScene", currentScreenName()}}),
                       "crossFade", 0);
        });
    } else if (action == "switch screen") {
        const std::string list = wordOf(value);
        if (list != "Bookmarks" && list != "History") return;
        // Kept per list, so Bookmarks and History do not block each other. If both timers are
        // running, openScreen refuses the second once scene1 is no longer current.
        if (busy_.drawerRows.count(list)) return;
        busy_.drawerRows.insert(list);
        if (drawer_) {
            const auto* row = drawer_->row(list == "Bookmarks" ? 5 : 6);
            if (row && row->tap) {
                // The touch is turned into the row's own coordinates and then measured from the
                // menu's middle. In a menu 280 wide, a touch at 200 blinks at 60; without an event
                // the value is -140.
                const double tx = e ? row->tap->contentToLocal(e->x, e->y).x : 0;
                row->tap->blink(tx - drawer_->menuWidth() / 2);
            }
        }
        arm(G.BUTTON_BLINK_TIME, [this, list] {
            busy_.drawerRows.erase(list);
            openScreen(scenes::kScene5Timeline, tav::screens::Params(Json{{"sceneAction", list}, {"scenePrevious", kName}}),
                       G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED);
        });
    } else if (action == "tap on current tab") {
        if (auto t = tabOf(value)) tabs_->switchToTab(*t);
    } else if (action == "tap on new tab") {
        auto t = tabOf(value);
        if (!t) return;
        // Tab 5 is emptied and requested again before the switch, so the slide does not bring old
        // rows into view.
        if (*t == 5) showTopicTab(true);
        tabs_->switchToTab(*t);
        tabs_->showAppBar(*t);
    } else if (action == "related topics") {
        if (!value.is_string()) return;
        // The last argument keeps an existing instance of that screen instead of removing it
        // first.
        openScreen(scenes::kScene13PhysicsSubjectSelection, tav::screens::Params(Json{{"sceneSendIndex", value}}),
                   G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, false);
    } else if (action == "left menu closed") {
        // A pop-up menu over the drawer keeps the view locked.
        if (!menuHoldsView()) tabs_->unlockAfterMenuClose();
        tabs_->animateAppBarIcon("undistort menu icon");
    } else if (action == "left menu animate closed") {
        tabs_->refreshLeftMenuClose();
    } else if (action == "undistort menu icon") {
        tabs_->animateAppBarIcon("undistort menu icon");
    } else if (action == "distort menu icon") {
        tabs_->animateAppBarIcon("distort menu icon");
        markTipDone(G.SCENE1_LEFT_MENU_SHOWN, "scene1_left_menu_shown", true);
    } else if (action == "take focus") {
        if (e) tabs_->takeFocus(*e);
    }
}

// --- shake on the Topics tab -------------------------------------------------------------------

void Scene1::setShakeListening(const std::string& word) {
    auto* input = tav::input::Dispatcher::current();
    if (word == "start") {
        // Starting twice adds no second listener. Without a dispatcher, or on a device that
        // reports no accelerometer, shake stays off without a message.
        if (shakeListener_ || !input) return;
        if (auto* device = tav::device::Device::current(); device && !device->capabilities().accelerometer) return;
        std::weak_ptr<const tav::Bindable> alive = token_;
        // The engine's accelerometer reports at its own rate (60 a second).
        shakeListener_ = input->addAccelerometerListener([this, alive](const tav::input::AccelerometerEvent& e) {
            if (!alive.expired()) homeShakeListener(e);
        });
    } else if (word == "stop") {
        if (!shakeListener_) return;
        if (input) input->removeListener(shakeListener_);
        // Zero stands for "not listening". It is set even if the dispatcher is gone, so that a
        // later start can register again.
        shakeListener_ = 0;
    }
}

void Scene1::homeShakeListener(const tav::input::AccelerometerEvent& e) {
    if (!e.isShake || !tabs_) return;
    if (shakeDebounce_) return;
    // Set before the other checks, so a shake that is then ignored also starts the 300 ms pause.
    // One movement can report several shakes.
    shakeDebounce_ = true;
    arm(300, [this] { shakeDebounce_ = false; });
    if ((drawer_ && drawer_->onscreen()) || layoutMenuOpen() || itemMenuOpen() || sharingPanelOpen()) return;
    if (tabs_->getActiveTab() != 5) return;
    const std::vector<std::string> topics = followedTopics();
    if (topics.empty()) return;
    std::string next;
    // Each shake moves one step round a ring. With the topics A and B followed, the order is All
    // Topics, A, B and back to All Topics.
    if (G.NEWS_VIEW_LAST_TOPIC == "All Topics") {
        next = topics.front();
    } else {
        auto it = std::find(topics.begin(), topics.end(), G.NEWS_VIEW_LAST_TOPIC);
        // The topic shown need not be a followed one. It then has no place in the ring, and the
        // shake changes nothing.
        if (it == topics.end()) return;
        // The iterator is advanced first and then compared, which is allowed because the search
        // above did find an entry.
        next = ++it == topics.end() ? std::string("All Topics") : *it;
    }
    G.NEWS_VIEW_LAST_TOPIC = next;
    // Passes false because the request is sent at the end, after the message. Passing true would
    // send it twice.
    showTopicTab(false);
    tabs_->showAppBar(5);
    message("Switched to " + home::topicTabLabel(next), 2);
    feedRequestController("force new", 5, true);
}

// --- the Android back key ---------------------------------------------------------------------

void Scene1::startBackKey() {
    // A second call while the listener exists does nothing, and other platforms never get one.
    if (backKeyListener_ || !isAndroid()) return;
    auto* input = tav::input::Dispatcher::current();
    if (!input) return;
    std::weak_ptr<const tav::Bindable> alive = token_;
    backKeyListener_ = input->addKeyListener([this, alive](const tav::input::KeyEvent& e) {
        // Answers false once the instance is gone, so the key counts as not handled here.
        return !alive.expired() && homeBackKey(e);
    });
}

void Scene1::stopBackKey() {
    if (!backKeyListener_) return;
    if (auto* input = tav::input::Dispatcher::current()) input->removeListener(backKeyListener_);
    backKeyListener_ = 0;
}

bool Scene1::homeBackKey(const tav::input::KeyEvent& e) {
    // Acts on the release only, so one press takes one step back.
    if (e.keyName != "back" || e.phase != "up" || !tabs_) return false;
    // The order runs from the topmost layer down: drawer, menus, another tab, and last the app
    // itself. Each press handles one layer, so with the drawer open on tab 3 it takes three
    // presses to leave.
    if (drawer_ && drawer_->onscreen()) {
        unlockUnlessMenuOpen();
        drawer_->hide();
        return true;
    }
    if (layoutMenuOpen() || itemMenuOpen()) {
        removeMenus();
        return true;
    }
    if (tabs_->getActiveTab() != 1) {
        tabs_->switchToTab(1, 250);
        return true;
    }
    // Leaving the app is reserved for scene1 as the current screen; otherwise the key is passed
    // on.
    if (!isCurrentScreen()) return false;
    analyticsEvent("User", "suspend app from main screen");
    if (auto* native = tav::native::Native::current()) native->popups().sendToBackground();
    return true;
}

} // namespace tavrin
