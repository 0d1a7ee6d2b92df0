#pragma once
// tabview: the paged list component of every screen that shows items. N
// pages side by side, each one vertically scrolling list (an engine
// TableView) of boxes drawn lazily from the tab's BoxTemplate records, with
// the app bar on top whose tabs follow the pages, edge glows, the pull to
// refresh strip and label, and an award box that rises from the bottom.
//
// Contract:
//  - create(options, callback, downloadCallback) returns nothing unless both
//    callbacks are functions, `appBarTheme` is one of the four bar styles
//    (or `hideAppBar` is set), `numItems` is a whole number of at least 0
//    and both mandatory greys are given. Tabs count from 1; engine rows
//    from 0 (row r of a tab is TableView row r - 1).
//  - Everything the user does is reported through the one event callback as
//    (touch or nothing, name, value, value2); box events are forwarded with
//    their answer going back to the box. A box's delayed event is still
//    forwarded when its row, its list or the whole view is gone (the router
//    holds only the view's callbacks, by value).
//  - Timers of the view (tab switch end, item tap, award, read checks,
//    picture loads) are bound to the view's group: once it is removed they
//    do nothing. Picture requests are bound to it too.
//  - Each view has its own download queue; the queue's running count equals
//    the picture requests in flight. Pictures are cached in the caches
//    directory as "<id>-thumbnail.png" (list picture) and "<id>.png" (full
//    size), only for all-digit ids; a download replaces a file only when
//    the bytes decode as a picture.
//  - A tab keeps its own list of the screen's records (the records are
//    shared, the list is not): emptying or deleting a tab's rows never
//    changes the screen's list, and deleteRow takes the row's records out
//    of the tab's list so rows and records stay in step.
//  - List speeds: friction is the share of speed kept per 1000/60 ms and
//    the maximum velocity is in points per ms, the engine scroll view's own
//    units, so the values (0.93 and 5 by default) apply as they are.
//  - Hidden pages' lists are off screen (TableView::setOffScreen), so only
//    about one screen of boxes lives per hidden tab.
//  - Operations with arguments of the wrong kind or a tab out of range do
//    nothing; what acts on the app bar does nothing without one.

#include "cards/BoxEvents.h"
#include "cards/BoxTemplate.h"
#include "cards/TabViewBox.h"

#include "core/Globals.h"
#include "core/QueueController.h"
#include "widgets/AppBarMenu.h"
#include "widgets/SideGlow.h"

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"
#include "platform/net/Http.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TableView.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavrin::tabview {

using EventCallback = BoxEventCallback;
using DownloadCallback = std::function<void(const std::string& action, const std::string& id)>;
using ColourList = appbarmenu::ColourList;

class TabView;
using TabViewPtr = std::shared_ptr<TabView>;

struct TabViewOptions {
    std::optional<std::string> appBarTheme;
    std::optional<double> numItems;
    std::optional<double> newsBoxBackgroundColor;
    std::optional<double> backgroundRectFillColor;
    bool hideBackgroundRect = false;
    bool hideAppBar = false;
    std::optional<std::string> appBarLeftIcon, appBarTitle, appBarDownArrow, appBarColor;
    std::optional<std::string> appBarIcon1, appBarIcon2, appBarIcon3, appBarIcon4;
    bool landscapeOnlyIcon1 = false, landscapeOnlyIcon2 = false, landscapeOnlyIcon3 = false,
         landscapeOnlyIcon4 = false;
    std::optional<std::string> appBarTab1, appBarTab2, appBarTab3;
    ColourList appBarAnimateColor, appBarAnimateLightColor;
    std::optional<bool> staticTitle;  // only false lets the title follow the tab's label
    bool initialShowDownArrow = false;
    bool useTabs = false;
    bool enableLeftMenu = false;
    bool forceAppBarOnscreen = false;
    bool forceNoImages = false;
    bool setFadeEffect = false;
    bool disableSideGlow = false;
    std::optional<std::string> sideGlowColor;
    bool disableBounce = false;
    bool showScrollBar = false;
    std::optional<double> maxVelocity;
    bool callbackOnScroll = false;
    std::optional<double> tableViewY, tableViewYPadding;
    std::optional<double> tableViewHeight, tableViewHeightAdjustTab;
    bool tableViewHeightAdjustAllTabs = false;
    std::optional<double> limitSimultaneousDownloads;
    std::optional<double> queueSleep;
    std::optional<std::string> sceneName;
    std::optional<double> tableRowFillColor;
};

// What a tab keeps to draw its message or alert page again after a rotation.
struct ErrorMetadata {
    std::string templ = "special";
    std::string message;
    std::optional<std::string> textLine1, textLine2;
    bool useErrorIcon = false;
    bool usePlaceholder = true;  // true: a message page (setError); false: an alert page (setAlert)
};

// The list speeds of a view made with these options on this device:
// friction per 1000/60 ms and the maximum speed in points per ms.
struct ListSpeeds {
    double friction = 0.93, maxVelocity = 5;
};
ListSpeeds listSpeeds(const TabViewOptions& o);
// The download queue's maximum for these options on this device.
int queueMaximum(const TabViewOptions& o);

// The picture address with the width and quality that suit this device.
std::string changeImageWidthURL(const std::string& url, std::optional<double> width,
                                const std::string& cropMode = "no crop", bool lowQuality = false);
// A picture address made safe to request: every byte a URL may not hold
// (blanks, controls, quotes, angle brackets, non-ASCII ...) as "%XX"; "%",
// "/", the port, the query and the fragment stay.
std::string encodeImageAddress(const std::string& url);
// True for an absolute http or https address with a host.
bool isWebAddress(const std::string& url);

class TabView : public tav::Group {
public:
    struct Award {
        bool enabled = false;
        BoxPtr box;
        bool isExtended = false;
        double triggerYPos = 0, yMultiplier = 1;
    };
    struct Tab {
        tav::ui::TableViewPtr list;
        double appHeaderOffset = 0, origY = 0;
        std::string scrollMode = "undefined";
        bool requiresRerender = false;
        bool isLocked = false;
        BoxTemplateList records;
        std::map<int, BoxPtr> boxes;  // by record index (from 1)
        std::set<int> fadedOnce;
        std::string status = "placeholder";
        int itemsPerLine = 1;
        std::optional<std::string> label;
        bool downArrow = false;
        bool markAsRead = false;
        bool pullToRefresh = true;
        bool bottomOverscroll = false;
        bool hidingDisabled = false;
        double totalRowHeight = 0;
        Award award;
        std::shared_ptr<tav::Rect> pageBackground, barBackground;
        bool errorIcon = false;
        double pageGrey = 0.898;
        std::optional<ErrorMetadata> error;
        std::shared_ptr<tav::ui::Spinner> spinner;
        bool holdRows = false;  // an alert page made with "no draw": its boxes wait for a reload
    };

    // --- tabs and pages
    int getActiveTab() const { return current_; }
    void switchToTab(std::optional<double> tab, std::optional<double> time = std::nullopt,
                     std::optional<std::string> reason = std::nullopt);
    void fadeTab(std::optional<double> alpha, std::optional<double> time = std::nullopt);
    void fullTabFadeIn(std::optional<double> tab);
    void lock(std::optional<double> tab = std::nullopt);
    void unlock(std::optional<double> tab = std::nullopt);
    void setLabel(std::optional<double> tab, const std::optional<std::string>& text, bool applyNow = false,
                  std::optional<bool> downArrow = std::nullopt, std::optional<bool> markAsRead = std::nullopt);
    void configure(std::optional<double> tab, std::optional<bool> pullToRefresh,
                   std::optional<bool> bottomOverscroll);

    // --- lists and scrolling
    std::optional<double> getTablePosition() const;
    void setTablePosition(std::optional<double> y, double time = 0);
    void scrollToTop(std::optional<double> tab, double time = 0);
    void scrollUnrenderedToTop(std::optional<double> tab);
    std::optional<bool> reload(std::optional<double> tab);
    void reloadTab(std::optional<double> tab) { reload(tab); }
    std::optional<int> getNumRowsInTab(std::optional<double> tab) const;
    std::optional<int> getItemsInTab(std::optional<double> tab) const;
    // Deletes row `row` (from 1) and its records, so rows and records stay in step.
    void deleteRow(std::optional<double> tab, std::optional<double> row, bool slide = false);
    void unlockAfterMenuClose();
    void refreshLeftMenuClose();
    void takeFocus(const tav::TouchEvent& e);
    void setScrollCallback(std::optional<bool> flag);

    // --- rows, records and pictures
    void populateData(std::optional<double> tab, const std::optional<BoxTemplateList>& records, bool reload = false,
                      bool immediate = false, std::optional<double> itemsPerLine = std::nullopt);
    void insertRows(std::optional<double> tab, const std::optional<BoxTemplateList>& records, bool clear,
                    bool immediate, std::optional<double> grey, bool rerender,
                    std::optional<double> itemsPerLine);
    void markAsTapped(std::optional<double> tab, const std::optional<std::string>& id);
    void passDownloadCallback(const std::optional<std::string>& action, const std::optional<std::string>& id);
    void haltQueue();
    void resumeQueue();
    void forceNoFade() { noFade_ = true; }
    void stopForceNoFade() { noFade_ = false; }
    void enableAnimate() { animateRows_ = true; }
    void disableAnimate() { animateRows_ = false; }
    void enableFade() {}
    void disableFade() {}
    void setPlaceholderColor(std::optional<double>, std::optional<double>) {}
    void setSlowDownloads() {}
    void setNormalDownloads() {}

    // --- messages and pages
    std::optional<bool> setPlaceholders();
    void resetAll();
    void setError(std::optional<double> tab, const std::optional<std::string>& text = std::nullopt,
                  bool errorIcon = false, bool drawNow = false, std::optional<double> grey = std::nullopt);
    void setAlert(std::optional<double> tab, const std::optional<BoxTemplateList>& records, bool noDraw = false);
    void storeErrorMetadata(std::optional<double> tab, const ErrorMetadata& meta);
    std::optional<bool> errorMetadataExists(std::optional<double> tab) const;

    // --- app bar
    void startAnimate();
    void stopAnimate();
    void showAppBar(std::optional<double> tab);
    void enableAppBarHiding(std::optional<double> tab);
    void disableAppBarHiding(std::optional<double> tab);
    void showDownArrow(std::optional<double> tab);
    void hideDownArrow(std::optional<double> tab);
    void animateAppBarIcon(const std::string& word);
    void insertScrollingItem(const std::string& label, int index, std::optional<std::string> state = std::nullopt);
    void setScrollingCount(int count);
    void moveTabsOncreen(std::optional<double> time = std::nullopt);

    // --- over-scroll and award
    void configureExtraOverscroll(std::optional<double> tab, std::optional<double> trigger,
                                  std::optional<double> multiplier, const std::optional<std::string>& cls,
                                  const std::optional<std::string>& subclass);
    void enableExtraOverscroll(std::optional<double> tab);
    void disableExtraOverscroll(std::optional<double> tab);
    void resetBottomOverscroll(std::optional<double> tab);

    // --- backgrounds
    void setBackground(std::optional<double> tab, double r, double g, double b, bool visible);
    void setBackgroundColor(std::optional<double> tab, double r, double g, double b, bool visible,
                            bool recreate = false);
    void backgroundTransition(std::optional<double> tab, const RGB& from, const RGB& to,
                              std::optional<double> time = std::nullopt);
    void setBackgroundFilter(std::optional<double> tab, const std::string& mode, double alpha, double r, double g,
                             double b);
    void fadeInOverlay(std::optional<double> tab, std::optional<double> time = std::nullopt);

    // --- callbacks and rotation
    void setCallbacks(EventCallback callback, DownloadCallback downloadCallback);
    void handleOrientationChange();
    void scrollAfterOrientationChange();

    // --- what it is made of (tests, screens that place things by it)
    const TabViewOptions& options() const { return opts_; }
    int numTabs() const { return n_; }
    Tab* tab(int t);
    const Tab* tab(int t) const;
    appbarmenu::AppBarMenu* appBar() const { return bar_.get(); }
    double appBarOrigY() const { return barOrigY_; }
    tav::Group* pages() const { return pages_.get(); }
    double currentX() const { return currentX_; }
    tav::Rect* backgroundRect() const { return background_.get(); }
    sideglow::SideGlow* leftGlow() const { return leftGlow_.get(); }
    sideglow::SideGlow* rightGlow() const { return rightGlow_.get(); }
    tav::Rect* pullStrip() const { return pullStrip_.get(); }
    tav::Text* pullLabel() const { return pullLabel_.get(); }
    bool pullLabelDisplaying() const { return pullDisplaying_; }
    bool switching() const { return switching_; }
    bool touching() const { return touching_; }
    const std::string& scrollingAction() const { return scrollingAction_; }
    queuecontroller::Queue* queue() const { return queue_.get(); }
    double barHeight() const;
    // Boxes alive in every tab (drawn rows' boxes and award boxes).
    std::size_t liveBoxCount() const;

    // The gesture handler (every list's touches and limits come here).
    void handleScroll(const tav::ui::ScrollEvent& e);

private:
    friend TabViewPtr create(const TabViewOptions&, EventCallback, DownloadCallback);

    // frame
    void buildChrome();
    void makeList(int t);
    void onBarTap(const tav::TouchEvent& e);
    bool onItemTap(const BoxPtr& box, const tav::TouchEvent& e);
    // The callback every box of this view reports to.
    BoxEventCallback router();
    void routeOwnEvent(const std::optional<BoxTouch>& touch, const std::string& name);
    // False when the switch is not taken (out of range, same tab, one running).
    bool tabSwitch(int t, std::optional<double> time, bool force);
    void endSwitch(int t);
    void pageDrag(double dx);
    void settlePages(const tav::TouchEvent& e);
    void endTouch(const tav::TouchEvent& e);
    void cancelTouch();
    // The bar follows a swipe that was taken (or the snap back to the current tab).
    void selectAfterSwipe(int t, int previous, double x, double y, bool atPoint);
    void markOffScreen();
    void report(const std::optional<BoxTouch>& touch, const std::string& name, const Json& value = nullptr,
                const Json& value2 = nullptr);
    tav::TimerId after(double ms, std::function<void()> fn);
    int tabArg(std::optional<double> tab) const;  // 0 when not a tab
    bool glowsOn() const;
    void showPageRow(int t, double grey);

    // rows and pictures (TabViewRows.cpp)
    void renderRow(int t, tav::Group* row, int r, double width, double height);
    void drawPage(int t, tav::Group* row, double height);
    void writeDrawingFields(const BoxTemplateRef& rec, int r);
    BoxPtr newBox(const BoxTemplateRef& rec, bool fadedOnce);
    void loadPicture(int i, int t, int r, int attempt);
    void queuePictures(int t, int base);
    void putCachedPictures(int t);
    std::optional<std::string> startDownload(const BoxTemplateRef& rec, const std::string& action);
    void pictureDone(const tav::net::Completion& c);
    void fetchDirect(const BoxTemplateRef& rec, const std::string& direct);
    bool rowDrawn(int t, int r) const;
    int rowOf(int t, int i) const;

    // scroll effects (TabViewEffects.cpp)
    void appBarStart(double y);
    void appBarFollow(const tav::TouchEvent& e, double P);
    void appBarSettle(double P);
    void moveBarTo(double y, double time, double delay = 0);
    void pullTracking(const tav::TouchEvent& e, double P);
    void showPull();
    void hidePull();
    void hidePullAtOnce();
    void awardTracking(bool forced);
    void awardSink();
    void armDrawCheck(int i, int t, int r);
    void armTouchCheck(int t, double P, int attempt);
    void reportRead(const BoxTemplateRef& rec);

    TabViewOptions opts_;
    std::shared_ptr<EventCallback> callback_;  // shared with the boxes' router
    DownloadCallback download_;
    int n_ = 0;
    int current_ = 1;
    double W_ = 320, H_ = 480, SB_ = 0;
    tav::GroupPtr pages_;
    double currentX_ = 0;
    std::shared_ptr<tav::Rect> background_;
    appbarmenu::AppBarMenuPtr bar_;
    double barOrigY_ = 0;
    bool overScrollActive_ = false;
    std::string scrollingAction_;
    double actionLastY_ = 0, actionInflectionY_ = 0, actionBarY_ = 0;
    std::shared_ptr<tav::Rect> pullStrip_;
    std::shared_ptr<tav::Text> pullLabel_;
    bool pullDisplaying_ = false;
    sideglow::SideGlowPtr leftGlow_, rightGlow_;
    std::vector<Tab> tabs_;  // index t - 1
    ListSpeeds speeds_;

    bool touching_ = false;
    bool touchEndedOnce_ = false;
    double touchStart_ = -1e9, touchEnd_ = -1e9, touchDistance_ = 0;
    double startPosition_ = 0;
    bool switching_ = false;
    bool tapPending_ = false;
    bool lockedAll_ = false;
    bool initialScrollArmed_ = false;
    int firstDrawnRow_ = 1;
    bool delayedPictures_ = true;
    bool noFade_ = false;
    bool animateRows_ = false;
    std::map<std::string, double> downloadStart_;
    std::set<std::string> refetched_;
    double lastLoadAt_ = -1;  // the frame of the last picture load, and how many it made
    int loadsThisFrame_ = 0;  // ids fetched again after an undecodable file
    std::shared_ptr<queuecontroller::Queue> queue_;
};

TabViewPtr create(const TabViewOptions& options, EventCallback callback, DownloadCallback downloadCallback);

} // namespace tavrin::tabview
