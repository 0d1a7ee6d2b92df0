#pragma once
// scene1: the home screen, five feed tabs (Home, Recommended, Hot News,
// Local News, Topics).
//
// Data side (HomeFeed.cpp): each tab's request (address and cache file by
// tab and mode), the one reply handler that judges a reply, merges it with
// the tab's list and hands it to switchTabController, and the disabled
// profile (417) flow. Every request keeps its own record (tab, mode,
// expected file, the topic or coordinates it asked for); a reply is routed
// by that record, and one that no longer matches the tab's current topic
// or place is not drawn (the current one is asked for instead). A reply is
// read only from the file its download wrote; a refused download (short or
// not a list) never replaces the stored reply.
//
// Life side (Scene1.cpp): the build with its staggered loads, the steps
// before and after being shown, the resume reset, the re-layout after a
// turn, the drawing of loaded tabs with hidden tabs held back until they
// are looked at, Local News with its location fallbacks, and the core's
// hooks (filled in create, this instance's entries cleared in destroy).
//
// Timers, requests and listeners are bound to this instance: a removed and
// rebuilt scene1 never runs its predecessor's work. Everything it draws goes
// through home::HomeTabs.

#include "screens/home/HomeSummary.h"
#include "screens/home/HomeTabs.h"
#include "screens/home/LeftMenu.h"

#include "cards/BoxTemplate.h"
#include "core/NetworkStatus.h"
#include "core/SceneNames.h"

#include "platform/fs/FileSystem.h"
#include "platform/loop/Bindable.h"
#include "platform/net/Completion.h"
#include "platform/screens/Screen.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tav::screens {
class ScreenManager;
}
namespace tav::input {
struct KeyEvent;
struct AccelerometerEvent;
}
namespace tavrin::sharingbox {
class SharingPanel;
}

namespace tavrin {

namespace home {

// Where a tab's reply is stored.
struct FeedFile {
    std::string name;
    tav::fs::Dir dir = tav::fs::Dir::Documents;
};

// The cache file of a tab in a mode ("append" with the cursor); nothing for
// a guest's Recommended tab, Home's older pages and unknown tabs.
std::optional<FeedFile> feedFileFor(int tab, const std::string& mode, const std::string& cursor = "");
// The request address of a tab (S: the paging start of older pages);
// nothing where the tab has none.
std::optional<std::string> buildFeedRequestUrl(int tab, const std::string& mode, double start,
                                               const std::string& summaryKind);
// The tab a stored file belongs to, for replies that do not name theirs.
int tabOfFileName(const std::string& name);
// The first 22 characters and "..." for a place name longer than 25.
std::string tabLabelForPlace(const std::string& place);
// A topic as the Topics tab's menu and its "Switched to" message name it:
// its display form, cut to 16 bytes and "..." past 18.
std::string topicTabLabel(const std::string& topic);

// One request on its way: what it asked for, so its reply can be judged.
struct FeedRequest {
    int tab = 0;
    std::string mode;
    bool useCache = false;
    FeedFile file;
    std::string topic;             // tab 5
    double lat = -999, lon = -999;  // tab 4
    bool refused = false;          // the download's accept check said no
    std::string refusedText;       // ... and this is what arrived
};

} // namespace home

class Scene1 : public tav::screens::Screen {
public:
    static constexpr const char* kName = scenes::kScene1;

    // Registers the screen with the screen manager.
    static void registerWith(tav::screens::ScreenManager& manager);

    void create(const tav::screens::Params& params) override;
    void willShow(const tav::screens::Params& params) override;
    void didShow(const tav::screens::Params& params) override;
    void willHide(const tav::screens::Params& params) override;
    void didHide(const tav::screens::Params& params) override;
    void destroy() override;

    // --- data side
    void feedRequestController(const std::string& mode, std::optional<int> tab = std::nullopt, bool useCache = false,
                               const std::string& summaryKind = "");
    // The one reply handler: a network event (with its request) or a stored
    // file (event null).
    void feedReplyListener(const tav::net::Completion* event, const std::string& mode, std::optional<int> tab,
                           const home::FeedFile* storedFile, bool fromStoredFile,
                           const home::FeedRequest* request = nullptr);
    void jsonForcePrependItemsToTab1(const tav::net::Completion& event);
    void showTabAlert(int tab, const std::string& alertName);
    std::optional<Json> findClusterInActiveTab(const std::string& id) const;

    // --- life side
    void switchTabController(int tab, const Json& list, const std::string& mode, bool fromStoredFile,
                             const std::string& reason);
    void localNewsController(const std::string& reason);
    void relayout();

    // --- actions (HomeActions.cpp): every event of the tab view and of the
    // cards drawn in it; true marks it consumed.
    std::optional<bool> homeTabViewListener(const std::optional<BoxTouch>& touch, const std::string& action,
                                            const Json& value, const Json& value2);
    // The row rebuild: the tab's list turned into rows again with the tab's
    // current layout, the new rows fading in; the list is not fetched again.
    void rebuildTabRows(int tab);

    // --- pop-up menus (HomeMenus.cpp). Each opens after its own delay for
    // the tab it was asked for; a menu slot that is taken stays as it is.
    void openLayoutMenu(int tab, double x, double y);
    void openFilterMenu(int tab, double x, double y);
    // record: {id, type} of "threeDotMenu".
    void openItemMenu(int tab, const Json& record, double x, double y);
    // Open or about to open (asked for, its delay running).
    bool layoutMenuOpen() const;
    bool itemMenuOpen() const;  // the item menu or a filter menu
    bool sharingPanelOpen() const;  // the in-app sharing panel (iOS)
    // Removes whichever menus and sharing panel are open or about to open
    // and unlocks the view (back key, covered, re-laid out, reset).
    void removeMenus();
    // The menu on screen in each slot (null while none or still waiting).
    std::shared_ptr<tav::Group> layoutMenuView() const;
    std::shared_ptr<tav::Group> itemMenuView() const;

    // The core's hooks, as this screen answers them.
    void redrawRecommendedImplicit(double delayMs);
    void redrawRecommendedDecrement(double delayMs);
    void redrawRecommendedCallback(const std::string& origin, double delayMs);
    void redrawMenuCallback(double delayMs);
    void locationErrorCallback(const std::optional<std::string>& message,
                               const std::optional<std::string>& analyticsText);
    void renderLocalNewsAfterDownload();

    // The drawer: built 10 ms after the screen and again at each re-layout.
    void createLeftMenu();
    struct DrawerEvent {
        std::string action;
        Json value, value2;
    };

    // --- actions (HomeActions.cpp), continued
    // The drawer's callback: every drawer action.
    void homeDrawerListener(const tav::TouchEvent* e, const std::string& action, const Json& value,
                            const Json& value2);
    // "start" or "stop" (any other word is ignored); starting twice or
    // stopping while off does nothing; only where the device has an
    // accelerometer.
    void setShakeListening(const std::string& word);
    void homeShakeListener(const tav::input::AccelerometerEvent& e);
    // Android's back key; true when consumed.
    bool homeBackKey(const tav::input::KeyEvent& e);
    void closeAwardPage();
    bool awardShown() const { return awardShown_; }
    bool shakeListening() const { return shakeListener_ != 0; }

    // --- what tests and the drawing look at
    const leftmenu::LeftMenuPtr& drawer() const { return drawer_; }
    const std::vector<DrawerEvent>& drawerEvents() const { return drawerEvents_; }
    const home::HomeTabsPtr& tabs() const { return tabs_; }
    const Json& tabList(int tab) const;
    bool loading(int tab) const;
    bool appending(int tab) const;
    bool held(int tab) const;
    const std::set<std::string>& readSet() const { return readSet_; }
    const std::set<std::string>& tappedSet() const { return tappedSet_; }
    const std::string& startKind() const { return startKind_; }
    const networkstatus::TrackerPtr& networkMonitor() const { return network_; }

private:
    struct Held {
        BoxTemplateList templates;
        double grey = 1;
        int perLine = 1;
    };
    struct TabState {
        Json list = Json::array();
        bool loading = false, appending = false;
        std::optional<double> startMs;
        std::optional<Held> held;
        bool heldMark = false;
    };

    home::HomeTabs::Listener tabViewListener();
    void afterTabSwitch(int tab);
    TabState* state(int tab);
    const TabState* state(int tab) const;
    void arm(double ms, std::function<void()> fn);
    // After `delayMs` when above 0, else at once.
    void after(double delayMs, std::function<void()> fn);
    void requestLoads(double base, double step);
    void scheduleLocalNews(double atMs);
    void showRecommendedNotice();
    void loadHomeReady();
    std::optional<home::CardList> buildCardList(int tab, const Json& list, const std::string& mode,
                                                const std::string& reason, bool fadeIn = true,
                                                std::optional<int> expandGroup = std::nullopt) const;
    void drawNow(int tab, const BoxTemplateList& templates, double grey, int perLine, bool photosNow = true);
    void handleFailure(const tav::net::Completion& event, const std::string& mode, std::optional<int> tab);
    void suspendedProfile();
    void suspendedProfileAlertListener(const std::string& userId);
    void reloadFromStoredFeed(int tab);
    Json applyStoredMarks(const Json& sections);
    void loadTappedMarks(const Json& list, int tab);
    void sendFeedRequest(const std::string& url, const std::shared_ptr<home::FeedRequest>& request);
    bool isStale(const home::FeedRequest& request) const;
    void message(const std::string& text, double seconds = 2.5);
    bool isActive(std::optional<int> tab) const;

    // --- pop-up menus' own state (HomeMenus.cpp)
    struct Menu;  // one menu from its request to its removal
    using MenuPtr = std::shared_ptr<Menu>;
    struct Menus {
        MenuPtr layout, item;  // the two slots; a slot is taken from the request on
        std::shared_ptr<sharingbox::SharingPanel> sharing;
    };
    void showMenu(const MenuPtr& m, double x, double y);
    void menuTapped(const MenuPtr& m, double x, double y);
    void menuChoice(const MenuPtr& m, const std::string& choice);
    void itemChoice(const Menu& m, const std::string& choice);
    void closeMenu(const MenuPtr& m);
    // A menu open or about to open that no row was chosen from yet.
    bool menuHoldsView() const;
    void unlockUnlessMenuOpen();
    void openSharing(const Json& cluster);
    std::optional<Json> findClusterInTab(int tab, const std::string& id) const;
    Menus menus_;

    void removeLeftMenu();

    home::HomeTabsPtr tabs_;
    leftmenu::LeftMenuPtr drawer_;
    std::vector<DrawerEvent> drawerEvents_;
    tav::GroupPtr overlay_;
    networkstatus::TrackerPtr network_;
    tav::OwnerToken token_ = tav::makeOwnerToken();
    std::array<TabState, home::kNumTabs> tab_;
    std::set<std::string> readSet_, tappedSet_;
    std::string startKind_;
    bool firstSummaryPending_ = false;  // the reply being handled is the start's first Home summary
    bool awardShown_ = false;
    int suspendedAlert_ = 0;            // the 417 alert on screen, 0 when none
    int resizeListener_ = 0;

    // --- actions' state (HomeActions.cpp)
    void showAward();
    void tapOnItem(const std::string& id);
    Json articleList(int tab) const;
    void expandHomeSection(int section);
    void sectionHeaderTap(const std::string& topic);
    void tipTap(const std::string& action);
    void showTopicTab(bool reload);
    // After BUTTON_WAIT_TIME_SHORT, bound to this screen.
    void afterShortWait(std::function<void()> fn);
    // A first-use tip flag becomes "yes" (with onlyFromNo, only from "no");
    // one holding "displayed alert" keeps it.
    static void markTipDone(std::string& flag, const char* key, bool onlyFromNo);
    // Goes to a screen from scene1 only while scene1 is the current screen;
    // "scene1" is pushed onto SCREEN_STACK only when the go-to is taken.
    bool openScreen(const std::string& name, const tav::screens::Params& params, const std::string& effect,
                    double timeMs, bool removeFirst = true);
    bool isCurrentScreen() const;
    void startBackKey();
    void stopBackKey();
    struct Busy {
        bool itemTap = false, search = false, addTopic = false, cardNav = false, filter = false, tip = false,
             fab = false;
        std::set<std::string> drawerRows;  // "Bookmarks", "History"
    } busy_;
    bool shakeDebounce_ = false;
    int shakeListener_ = 0;
    int backKeyListener_ = 0;
};

} // namespace tavrin
