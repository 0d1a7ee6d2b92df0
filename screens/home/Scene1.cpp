// scene1's life side: build, show, hide, resume reset, re-layout, drawing of
// loaded tabs with hidden tabs held back, Local News and the core's hooks.

#include "screens/home/Scene1.h"

#include "cards/NewsBoxTemplates.h"
#include "core/AppServices.h"
#include "core/Catalogue.h"
#include "core/Device.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/Location.h"
#include "core/Main.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"
#include "core/Records.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/analytics/Analytics.h"
#include "platform/input/Input.h"
#include "platform/location/Location.h"
#include "platform/loop/Loop.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <cmath>

namespace tavrin {

using tav::fs::Dir;

namespace {

// The screen that filled the hooks; only it clears them.
const Scene1* hooksOwner = nullptr;

} // namespace

void Scene1::registerWith(tav::screens::ScreenManager& manager) { manager.registerScreen<Scene1>(kName); }

// Tab numbers start at 1 while tab_ starts at 0, so tab 4 is tab_[3]. A number outside 1 to
// kNumTabs gives null, which callers have to test.
Scene1::TabState* Scene1::state(int tab) { return tab >= 1 && tab <= home::kNumTabs ? &tab_[tab - 1] : nullptr; }
const Scene1::TabState* Scene1::state(int tab) const {
    return tab >= 1 && tab <= home::kNumTabs ? &tab_[tab - 1] : nullptr;
}
const Json& Scene1::tabList(int tab) const {
    // The reference returned for an unknown tab must outlive the call, hence a static empty array
    // and not a local one.
    static const Json empty = Json::array();
    const TabState* st = state(tab);
    return st ? st->list : empty;
}
bool Scene1::loading(int tab) const { return state(tab) && state(tab)->loading; }
bool Scene1::appending(int tab) const { return state(tab) && state(tab)->appending; }
bool Scene1::held(int tab) const { return state(tab) && state(tab)->heldMark; }

void Scene1::arm(double ms, std::function<void()> fn) {
    // Binding the timer to token_ is what makes it safe for fn to capture `this` bare. With no
    // current loop, fn is dropped and nothing is scheduled.
    if (auto* loop = tav::Loop::current()) loop->setTimer(ms, std::move(fn), 1, token_);
}

// --- build ---------------------------------------------------------------------

void Scene1::create(const tav::screens::Params& params) {
    startKind_ = "boot";
    if (params.has("summaryRequestedTime")) tab_[0].startMs = params.getNumber("summaryRequestedTime");
    network_ = networkstatus::initialize(viewPtr());
    // The hooks and the resize listener are kept outside this screen and may outlast it. They test
    // this weak copy of the token before touching `this`.
    std::weak_ptr<const tav::Bindable> alive = token_;
    tabs_ = home::HomeTabs::create(viewPtr(), tabViewListener());
    // Without tabs, create() ends here: no overlay, timers, hooks or drawer. That is why the other
    // methods test tabs_, overlay_ and drawer_ before use.
    if (!tabs_) return;
    tabs_->setPlaceholders();
    // Tab 1 starts with the last flag false; loadHomeReady() sets it to true later.
    for (int t = 1; t <= home::kNumTabs; ++t) tabs_->configure(t, true, t != 1);
    tabs_->setLabel(1, "Home", true, true, true);
    auto* screens = manager();
    const double contentH = screens ? screens->contentHeight() : 568;
    // The first number follows the screen height: with the fallback of 568 it is 0.475 * 568 =
    // 269.8. relayout() repeats this call because the height may have changed.
    tabs_->configureExtraOverscroll(1, 0.475 * contentH, 2.75, "fullscreen", "trophy");
    tabs_->enableExtraOverscroll(1);
    tabs_->setLabel(2, "Recommended", false, true, false);
    tabs_->setLabel(3, "Hot News", false, true, false);
    tabs_->setLabel(4, "Local News", false, false, false);
    tabs_->setLabel(5, G.NEWS_VIEW_LAST_TOPIC, false, true, false);

    showRecommendedNotice();
    // A named user who did not arrive with mode "embark" gets no tab 1 request here.
    // requestLoads() does not make up for it, as it starts at tab 2.
    if (G.USER_NAME.empty() || params.getString("mode") == "embark") feedRequestController("force new", 1, false, "launch");
    if (G.IS_SLOW_DEVICE) requestLoads(850, 1200);
    else if (G.IS_RETINA_DEVICE) requestLoads(400, 500);
    else requestLoads(850, 850);

    // The overlay has to exist before the 10 ms timer below fires, since createLeftMenu() inserts
    // the drawer into it.
    overlay_ = tav::Group::create(view());
    arm(10, [this] { createLeftMenu(); });
    // The guest and name tests run when the timer fires, so a sign-in or sign-out in between is
    // taken into account.
    arm(50, [] {
        if (!isGuest() && !G.USER_NAME.empty()) downloadUserJsonProfile(G.USER_NAME, true);
    });
    arm(2500, [] { main::endBootAnimation(); });
    arm(3500, [] {
        if (!isGuest() && !G.USER_NAME.empty()) downloadUserJsonTimeline(G.USER_NAME);
    });
    arm(60000, [] { loadAllCustomSubjects("download"); });
    analyticsScreenView("main summary");
    if (auto* input = tav::input::Dispatcher::current()) {
        resizeListener_ = input->addResizeListener([this, alive] {
            if (alive.expired()) return;
            tavrinutils::updateOrientationTime();
            auto* m = tav::screens::ScreenManager::current();
            // While another screen is in front, the new layout waits 150 ms on iOS or 100 ms
            // elsewhere. Going through arm() also drops it if this screen is destroyed meanwhile.
            if (m && m->currentScreen() == kName) relayout();
            else arm(isIos() ? 150 : 100, [this] { relayout(); });
        });
    }

    // The core's hooks reach this instance only while it lives.
    auto& hooks = homeHooks();
    hooks.jsonForcePrependItemsToTab1 = [this, alive](const tav::net::Completion& c) {
        if (!alive.expired()) jsonForcePrependItemsToTab1(c);
    };
    hooks._redrawRecommendedImplicit = [this, alive](const std::string&, double delay) {
        if (!alive.expired()) redrawRecommendedImplicit(delay);
    };
    hooks._redrawRecommendedDecrement = [this, alive](const std::string&, double delay) {
        if (!alive.expired()) redrawRecommendedDecrement(delay);
    };
    hooks._redrawRecommendedCallback = [this, alive](const std::string& origin, double delay) {
        if (!alive.expired()) redrawRecommendedCallback(origin, delay);
    };
    hooks._redrawMenuCallback = [this, alive](const std::string&, double delay) {
        if (!alive.expired()) redrawMenuCallback(delay);
    };
    hooks._locationErrorCallback = [this, alive](const std::optional<std::string>& m,
                                                 const std::optional<std::string>& a) {
        if (!alive.expired()) locationErrorCallback(m, a);
    };
    hooks._renderLocalNewsAfterDownload = [this, alive] {
        if (!alive.expired()) renderLocalNewsAfterDownload();
    };
    hooks._removeItemsBeforeSceneDeletion = [this, alive] {
        if (alive.expired()) return;
        // The drawer goes first through its own removal, which also clears drawer_; emptying the
        // overlay alone would leave that pointer set.
        removeLeftMenu();
        if (overlay_) overlay_->removeAll();
    };
    // If another Scene1 fills the hooks later, it becomes the owner, and destroy() of this one
    // then leaves the newer hooks alone.
    hooksOwner = this;
}

void Scene1::requestLoads(double base, double step) {
    for (int t = 2; t <= home::kNumTabs; ++t) {
        // Requests are spread out by tab number. With base 850 and step 1200, tab 2 loads at 2050
        // ms, tab 3 at 3250 and tab 4 at 4450. Tab 4 keeps its slot but goes through the location
        // checks first.
        const double at = base + (t - 1) * step;
        if (t == 4) scheduleLocalNews(at);
        else arm(at, [this, t] { feedRequestController("force new", t, true); });
    }
}

void Scene1::scheduleLocalNews(double atMs) {
    // Only the last branch uses atMs. The other two states cannot lead to a Local News request
    // yet, so they put an alert in tab 4 instead, after 50 ms or at once.
    const std::string& permitted = G.DEVICE_LOCATION_PERMITTED;
    if (permitted == "unsupported") {
        arm(50, [this] { showTabAlert(4, "location unsupported"); });
    } else if (permitted == "pending") {
        showTabAlert(4, G.DEVICE_LOCATION_REQUESTED == "requested" ? "location not enabled with button"
                                                                   : "location not enabled");
    } else {
        arm(atMs, [this] { localNewsController(""); });
    }
}

void Scene1::showRecommendedNotice() {
    // The notice is for guests, users without a name and pending accounts. Pending is tested first
    // in the choice below, so it wins when several apply.
    if (!G.USER_NAME.empty() && !isGuest() && !isPending()) return;
    showTabAlert(2, isPending() ? "pending with button" : "no recommended with button");
}

// --- shown and hidden ------------------------------------------------------------

void Scene1::willShow(const tav::screens::Params& params) {
    if (tabs_) tabs_->unlock();
    startBackKey();
    // "stop" is sent in every other case, which also ends listening left on from an earlier show,
    // for example after leaving tab 5.
    setShakeListening(tabs_ && tabs_->getActiveTab() == 5 && G.TOPIC_SHAKE_ENABLED == "shake enabled" ? "start"
                                                                                                       : "stop");
    if (G.RESUME_FROM_SUSPEND && tabs_) {
        // The tabs are emptied before any request goes out, so that old rows do not stand beside
        // the new lists.
        tabs_->resetAll();
        tabs_->setPlaceholders();
        for (int t = 1; t <= home::kNumTabs; ++t) tabs_->reloadTab(t);
        // Every held list and mark goes, and so do load flags of requests
        // lost while asleep: they would drop the reloads below.
        for (auto& st : tab_) {
            st.held.reset();
            st.heldMark = false;
            st.loading = false;
        }
        if (auto* m = manager()) {
            for (const char* name : {scenes::kScene2, scenes::kScene2a, scenes::kScene8Webview})
                if (m->exists(name)) m->removeScreen(name);
        }
        startKind_ = "resume";
        tabs_->switchToTab(1, 0);
        feedRequestController("force new", 1, false, "resume");
        showRecommendedNotice();
        // Tab 2 follows at 950 ms, or at 1500 ms on a slow device.
        requestLoads(500, G.IS_SLOW_DEVICE ? 1000 : 450);
        G.NEWS_VIEW_SELECTION = "Summary";
        // Cleared here so that the next ordinary show keeps the tabs as they are.
        G.RESUME_FROM_SUSPEND = false;
        if (drawer_) drawer_->hide();
        removeMenus();
        // This scrolls whichever tab is active, so it comes after the switch to tab 1.
        loadHomeReady();
    }
    // This comes after the resume reset and applies to ordinary shows too. With a delay of 0 the
    // redraw is done before the next statement runs.
    if (topicsMasterController("redraw")) redrawMenuCallback(0);
    // Back from the topic-following screens the drawer's button opened.
    if (params.getString("mode") == "implode" && drawer_ && params.has("targetX") && params.has("targetY"))
        drawer_->implode(params.getNumber("targetX"), params.getNumber("targetY"), 0, 320, std::nullopt,
                         overlay_.get(), "primary");
}

void Scene1::loadHomeReady() {
    if (!tabs_) return;
    tabs_->resetBottomOverscroll(1);
    tabs_->configure(1, true, true);
    tabs_->scrollToTop(tabs_->getActiveTab());
    // The flag is cleared together with the bottom overscroll of tab 1, so the two stay in step;
    // relayout() relies on it to know whether a reset is due.
    awardShown_ = false;
}

void Scene1::didShow(const tav::screens::Params&) {
    if (tabs_) {
        // Undoes the haltQueue() of didHide(); the two must stay paired or the tabs' queue remains
        // halted while the screen is visible.
        tabs_->resumeQueue();
        tabs_->setCallbacks(tabViewListener());
        tabs_->stopAnimate();
    }
    // A load flag left set would make later requests for that tab be dropped.
    for (auto& st : tab_) st.loading = false;
}

void Scene1::willHide(const tav::screens::Params&) {
    // Back key and shake listening are started in willShow(), so they end here; destroy() stops
    // them again for a screen that goes without being hidden first.
    removeMenus();
    stopBackKey();
    setShakeListening("stop");
}

void Scene1::didHide(const tav::screens::Params&) {
    if (tabs_) tabs_->haltQueue();
}

void Scene1::destroy() {
    stopBackKey();
    setShakeListening("stop");
    // Only the current owner empties the hooks, otherwise a replaced screen would cut off its
    // successor.
    if (hooksOwner == this) {
        homeHooks() = {};
        hooksOwner = nullptr;
    }
    // Zero means no listener was added, as when there was no dispatcher in create().
    if (resizeListener_)
        if (auto* input = tav::input::Dispatcher::current()) input->removeListener(resizeListener_);
    resizeListener_ = 0;
    if (network_) network_->destroy();
    network_.reset();
    // Timers, requests and listeners bound to the token die with it.
    token_.reset();
}

// --- drawing --------------------------------------------------------------------

std::optional<home::CardList> Scene1::buildCardList(int tab, const Json& list, const std::string& mode,
                                                    const std::string& reason, bool fadeIn,
                                                    std::optional<int> expandGroup) const {
    // The template table is indexed by the tab number itself, unlike tab_, which needs the number
    // less one.
    const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[tab], tab);
    home::CardContext context;
    // The context points at the member set and does not copy it, so the context must not outlive
    // this screen.
    context.tapped = &tappedSet_;
    if (tabs_) context.activeTab = tabs_->getActiveTab();
    return home::buildCardList(list, tab, fadeIn, dt.cls, dt.subclass, dt.perLine, mode, reason, expandGroup, context);
}

void Scene1::drawNow(int tab, const BoxTemplateList& templates, double grey, int perLine, bool photosNow) {
    if (!tabs_) return;
    // Data and rows come from the same templates and perLine, which keeps what the table knows in
    // line with what it shows.
    tabs_->populateData(tab, templates, perLine);
    tabs_->setPlaceholderColor(tab, grey);
    tabs_->insertRows(tab, templates, true, photosNow, grey, perLine);
}

void Scene1::switchTabController(int tab, const Json& list, const std::string& mode, bool, const std::string& reason) {
    TabState* st = state(tab);
    // A bad tab, a list that is not an array or missing tabs changes nothing, not even the
    // appending flag.
    if (!st || !list.is_array() || !tabs_) return;
    const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[tab], tab);
    // Cleared before any cards are built, so a page that yields no cards still ends the append.
    st->appending = false;
    if (mode == "append") {
        // The table's data is rebuilt from the tab's whole list, while only the new page is
        // inserted as rows below. st->list is read as it stands, so the page must already be part
        // of it.
        if (auto all = buildCardList(tab, st->list, "full", "switchTabController #1"))
            tabs_->populateData(tab, all->templates, dt.perLine);
        // Read before the rows go in, so that the move below starts from where the reader was:
        // -900 becomes -940. Only the active tab is moved, because these two calls name no tab.
        const double position = tabs_->getTablePosition();
        if (auto page = buildCardList(tab, list, "partial", "switchTabController #2"))
            tabs_->insertRows(tab, page->templates, false, false, page->grey, dt.perLine);
        if (isActive(tab)) tabs_->setTablePosition(position - 40, 500);
        return;
    }
    auto cards = buildCardList(tab, list, "full", "switchTabController");
    if (!cards) return;  // nothing to draw: the tab keeps its rows
    const double grey = cards->grey;
    auto templates = std::move(cards->templates);
    // Only downloads are held back. A hidden tab is drawn directly for other reasons, such as the
    // empty one localNewsController() passes for a stored list.
    if (!isActive(tab) && reason == "download") {
        // A newer list for a hidden tab replaces the one waiting.
        st->held = Held{std::move(templates), grey, dt.perLine};
        st->heldMark = true;
        return;
    }
    drawNow(tab, templates, grey, dt.perLine);
}

home::HomeTabs::Listener Scene1::tabViewListener() {
    std::weak_ptr<const tav::Bindable> alive = token_;
    return [this, alive](const std::optional<BoxTouch>& touch, const std::string& action, const Json& value,
                         const Json& value2) -> std::optional<bool> {
        // No value is returned once the screen is gone, so the tabs get neither a yes nor a no.
        if (alive.expired()) return std::nullopt;
        return homeTabViewListener(touch, action, value, value2);
    };
}

void Scene1::relayout() {
    if (!tabs_) return;
    tabs_->handleOrientationChange();
    if (awardShown_) {
        tabs_->resetBottomOverscroll(1);
        awardShown_ = false;
    }
    const int active = tabs_->getActiveTab();
    for (int t = 1; t <= home::kNumTabs; ++t) {
        TabState* st = state(t);
        // Tabs with no entry or a single one, and tabs showing an error alert, keep what they
        // have; a list of two is the shortest that is laid out again.
        if (st->list.size() <= 1 || tabs_->errorMetadataExists(t)) continue;
        const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[t], t);
        auto cards = buildCardList(t, st->list, "full", "orientation change");
        if (!cards) continue;
        const double grey = cards->grey;
        auto templates = std::move(cards->templates);
        if (t == active) {
            drawNow(t, templates, grey, dt.perLine, false);
            // The rows just drawn come from the tab's full list, so a waiting set built for the
            // old layout must not be drawn over them later.
            st->held.reset();
            st->heldMark = false;
        } else {
            // Hidden tabs are only prepared. This also replaces templates that were waiting with
            // the old perLine.
            st->held = Held{std::move(templates), grey, dt.perLine};
            st->heldMark = true;
        }
    }
    tabs_->scrollAfterOrientationChange();
    loadHomeReady();
    removeMenus();
    // The old drawer is removed and a new one built, so its panel and rows are made after the size
    // change.
    createLeftMenu();
    if (drawer_) drawer_->hide();
    auto* screens = manager();
    const double contentH = screens ? screens->contentHeight() : 568;
    tabs_->configureExtraOverscroll(1, 0.475 * contentH, 2.75, "fullscreen", "trophy");
    tavrinutils::updateRenderedTime();
}

// --- Local News -------------------------------------------------------------------

void Scene1::localNewsController(const std::string& reason) {
    auto* location = tav::location::Location::current();
    if (!location || !location->available()) {
        showTabAlert(4, "location unsupported");
        return;
    }
    G.LAST_RECORDED_FORMATTED_LOCATION = getPreference("cached_location").value_or("");
    // Gives nothing both for a preference that is not stored and for text that is not a number, so
    // the tests below cover the two alike.
    auto number = [](const char* key) {
        auto text = getPreference(key);
        auto v = text ? tav::text::parseNumber(*text) : std::nullopt;
        return v;
    };
    auto lat = number("cached_location_lat"), lon = number("cached_location_lon"), time = number("cached_location_time");
    // -999 marks a missing coordinate; renderLocalNewsAfterDownload() tests for the same value.
    G.LAST_RECORDED_TRUNCATED_LAT = lat.value_or(-999);
    G.LAST_RECORDED_TRUNCATED_LON = lon.value_or(-999);
    // A stored place counts only with permission, both coordinates, a name and a recent enough
    // time. With a limit of 10 minutes, a place recorded at second 1000 is usable up to and
    // including second 1600.
    const bool usable = G.DEVICE_LOCATION_PERMITTED == "enabled" && lat && lon && *lat != -999 && *lon != -999 &&
                        !G.LAST_RECORDED_FORMATTED_LOCATION.empty() && time &&
                        *time + 60 * G.GEO_LOCATION_MINUTE_LIMIT >= nowSeconds();
    auto startService = [] { userLocationHandler({}, "start location service"); };
    if (!usable) {
        startService();
        return;
    }
    // The label is made from the place name, so it waits until the stored place has passed the
    // test.
    if (tabs_)
        tabs_->setLabel(4, home::tabLabelForPlace(G.LAST_RECORDED_FORMATTED_LOCATION), isActive(4), false, false);
    // After a failed forced request, the stored file is passed over and a new position is asked
    // for.
    if (reason == "force new error in request controller") {
        startService();
        return;
    }
    auto mtime = files::modificationTime(Dir::Documents, "localnews.json");
    // The file must be younger than the limit: with 5 minutes, 299 seconds passes and 300 does
    // not. A file that cannot be read or decoded falls through to the request below.
    if (mtime && nowSeconds() - *mtime < G.GEO_CACHE_MINUTE_LIMIT * 60) {
        if (auto text = files::read(Dir::Documents, "localnews.json"))
            if (auto list = decodeClusterListText(*text)) {
                // The list is kept as well as drawn, because relayout() builds the cards again
                // from it.
                tab_[3].list = *list;
                switchTabController(4, *list, "new", false, "");
                return;
            }
    }
    // Following a request error, the location service is started in place of a second feed
    // request, so a failing request does not directly call for itself again.
    if (reason == "error in request controller") startService();
    else feedRequestController("new", 4, false);
}

// --- hooks --------------------------------------------------------------------------

void Scene1::after(double delayMs, std::function<void()> fn) {
    // With a delay of zero or less, fn has finished before this returns; only a positive delay
    // goes through a timer that can lapse with the screen.
    if (delayMs > 0) arm(delayMs, std::move(fn));
    else fn();
}

void Scene1::redrawRecommendedImplicit(double delayMs) {
    after(delayMs, [this] { showTabAlert(2, "pending with button"); });
}

void Scene1::redrawRecommendedDecrement(double delayMs) {
    after(delayMs, [this] { showTabAlert(2, "no recommended with button"); });
}

void Scene1::redrawRecommendedCallback(const std::string& origin, double delayMs) {
    // For a guest the notice appears at once, whatever the delay, and no recommended list is
    // requested.
    if (origin == "accountCreationMasterController" && isGuest()) {
        showTabAlert(2, "no recommended with button");
        return;
    }
    after(delayMs, [this] { feedRequestController("force new", 2, true); });
}

void Scene1::redrawMenuCallback(double delayMs) {
    after(delayMs, [this] {
        if (G.USER_PROFILE.is_object() && G.USER_PROFILE.contains("subjects")) {
            // The topics are handed over with redraw off because redrawAll() below draws the whole
            // drawer anyway. The order matters: the full redraw has to see the new list.
            if (drawer_) drawer_->renderTopics(G.USER_PROFILE["subjects"], false);
            topicsMasterController("redraw complete");
        }
        if (drawer_) drawer_->redrawAll();
    });
}

// --- drawer ---------------------------------------------------------------------------

void Scene1::createLeftMenu() {
    // Makes the call repeatable, as relayout() needs: there is at most one drawer held at a time.
    removeLeftMenu();
    std::weak_ptr<const tav::Bindable> alive = token_;
    // A braced list of pairs that each begin with a string becomes a JSON object, which is the
    // record leftmenu::create() insists on.
    drawer_ = leftmenu::create({{"title", "Tavrin News"},
                                {"icon1", "settings"},
                                {"showFab", true},
                                {"numActiveMenuItems", 5},
                                {"enableUserPhoto", true}},
                               [this, alive](const tav::TouchEvent* e, const std::string& action, const Json& value,
                                             const Json& value2) {
                                   if (!alive.expired()) homeDrawerListener(e, action, value, value2);
                               });
    if (!drawer_) return;
    // The labels are in row order, 1 to 6. Rows and tabs part at 5: row 5 is Bookmarks, while tab
    // 5 holds the last viewed topic.
    drawer_->configure(Json::array({"Home", "Recommended", "Hot News", "Local News", "Bookmarks", "History"}));
    // This builds the panel, and the drawer ignores operations while it has none, so the topics
    // can only be rendered afterwards.
    drawer_->redrawAll();
    if (G.USER_PROFILE.is_object() && G.USER_PROFILE.contains("subjects") && G.USER_PROFILE["subjects"].is_array() &&
        !G.USER_PROFILE["subjects"].empty())
        drawer_->renderTopics(G.USER_PROFILE["subjects"], true);
    if (overlay_) overlay_->insert(drawer_);
}

void Scene1::removeLeftMenu() {
    // Letting go of the pointer alone would not take the drawer out of the overlay; removing it
    // also silences its timers and tweens.
    if (drawer_) drawer_->removeSelf();
    drawer_.reset();
}

void Scene1::locationErrorCallback(const std::optional<std::string>& message,
                                   const std::optional<std::string>& analyticsText) {
    // Without a message tab 4 is left alone and only the analytics entry is made. iOS has one
    // alert for every message; elsewhere a timeout has its own, and any other text, such as
    // "Missing location data", gives the general one.
    if (message) {
        if (isIos()) showTabAlert(4, "no location with button");
        else if (*message == "location timeout android") showTabAlert(4, "location timeout android");
        else showTabAlert(4, "no location android");
    }
    analyticsError(analyticsText.value_or("json new truncated error"), false);
}

void Scene1::renderLocalNewsAfterDownload() {
    // The finite tests are needed beside the -999 ones, because NaN differs from -999 and would
    // otherwise pass as a coordinate.
    const bool ready = G.DEVICE_LOCATION_PERMITTED == "enabled" && !G.LAST_RECORDED_FORMATTED_LOCATION.empty() &&
                       G.LAST_RECORDED_TRUNCATED_LAT != -999 && G.LAST_RECORDED_TRUNCATED_LON != -999 &&
                       std::isfinite(G.LAST_RECORDED_TRUNCATED_LAT) && std::isfinite(G.LAST_RECORDED_TRUNCATED_LON);
    // A new fix: the stored Local News reply is for the old place.
    if (ready) feedRequestController("force new", 4, false);
    else locationErrorCallback("Missing location data", std::nullopt);
}

} // namespace tavrin
