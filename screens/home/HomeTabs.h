#pragma once
// The home screen's five tabs as the user sees them: the one place where
// scene1 draws. scene1 decides what each tab holds (rows, an alert or error
// page, a label, the progress animation, overscroll switches); this class
// hands each of those calls to the paged tab view (tabview) made with the
// home screen's options, and keeps a summary per tab of what it was told
// (the records, the page, the label...) that the screen and its tests read.
//
// Contract:
//  - tabs are 1 to 5; a call with another tab number does nothing;
//  - setAlert / setError replace the tab's rows by one page and drop its
//    data; insertRows (clearing) drops the page and its stored
//    description, as the tab view does;
//  - the tab view's events reach the listener as (touch, action word,
//    value, second value), and its answer goes back to the box;
//    "switch tabs" comes after the slide has ended (a frame later at the
//    least), and the active tab is the tab view's;
//  - the tab view's picture requests go straight back to it (the download
//    pass-through).

#include "cards/BoxTemplate.h"
#include "cards/TabView.h"
#include "core/Colour.h"

#include "platform/display/Node.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tavrin::home {

inline constexpr int kNumTabs = 5;

class HomeTabs : public std::enable_shared_from_this<HomeTabs> {
public:
    // What one tab shows.
    struct Tab {
        BoxTemplateList data;             // populateData
        BoxTemplateList rows;             // insertRows: what is drawn
        int perLine = 1;
        std::optional<std::string> page;  // alert name or error text shown instead of rows
        bool pageIsError = false;
        std::optional<Json> errorMetadata;
        std::string label;
        bool downArrow = false, markAsRead = false;
        bool pullToRefresh = false, bottomOverscroll = false;
        bool extraOverscroll = false;  // the bottom page switched on
        std::optional<std::string> extraOverscrollTemplate;  // "class/subclass"
        double extraOverscrollTrigger = 0, extraOverscrollMultiplier = 0;
        double placeholderGrey = 1;
        bool placeholder = false;      // the loading page
        double scrollY = 0;
        int redraws = 0;               // times its rows were drawn
        int fadeIns = 0;
        std::set<std::string> tapped;  // markAsTapped
        bool listLocked = false;       // lockTab
        bool appBarHidingDisabled = false;
        std::optional<RGB> background;  // setBackgroundColor
    };

    // Draws into `parent`. The listener gets the tab view's events
    // ("switch tabs" with the new tab ...); null when the tab view cannot be
    // made.
    // (touch, action word, value, second value) -> consumed; the touch is
    // the tap or touch that raised the event, when it has one.
    using Listener = BoxEventCallback;
    static std::shared_ptr<HomeTabs> create(const tav::GroupPtr& parent, Listener listener);

    HomeTabs() = default;

    // --- tabs and pages
    int getActiveTab() const;
    // Without a time the tab view's own slide.
    void switchToTab(int tab, std::optional<double> slideMs = std::nullopt);
    void setPlaceholders();
    void resetAll();
    void reloadTab(int tab);
    void configure(int tab, bool pullToRefresh, bool bottomOverscroll);
    void configureExtraOverscroll(int tab, double trigger, double multiplier, const std::string& cls,
                                  const std::string& subclass);
    void enableExtraOverscroll(int tab);
    void disableExtraOverscroll(int tab);
    void resetBottomOverscroll(int tab);
    void setLabel(int tab, const std::string& text, bool showNow, bool downArrow, bool markAsRead);
    void startAnimate();
    void stopAnimate();
    bool animating() const { return animating_; }
    void setError(int tab, const std::string& text, bool errorIcon);
    void setAlert(int tab, const BoxTemplateList& alert);
    void storeErrorMetadata(int tab, Json description);
    bool errorMetadataExists(int tab) const;

    // --- rows
    void populateData(int tab, const BoxTemplateList& templates, int perLine);
    // photosNow: the pictures are asked for at once, not after the tab
    // view's usual delay.
    void insertRows(int tab, const BoxTemplateList& templates, bool clearFirst, bool photosNow, double grey,
                    int perLine);
    std::size_t getItemsInTab(int tab) const;
    void setPlaceholderColor(int tab, double grey);
    void scrollToTop(int tab);
    void scrollUnrenderedToTop(int tab);
    void fullTabFadeIn(int tab);
    double getTablePosition() const;
    void setTablePosition(double y, double timeMs = 0);

    // --- upkeep
    void handleOrientationChange();
    void scrollAfterOrientationChange();
    void haltQueue();
    void resumeQueue();
    bool queueHalted() const { return queueHalted_; }
    void unlock();
    void lock();
    void setCallbacks(Listener listener);

    // --- what the home screen's actions ask of the view
    // One tab's list only (the whole view stays as it is).
    void lockTab(int tab);
    void unlockTab(int tab);
    void markAsTapped(int tab, const std::string& id);
    // Row `row` (from 1) and its records, with the 250 ms slide.
    void deleteRow(int tab, int row);
    // The view's record of row `row` (from 1), or null.
    BoxTemplateRef recordAt(int tab, int row) const;
    void reload(int tab);
    void setBackgroundColor(int tab, double r, double g, double b);
    void showAppBar(int tab);
    void enableAppBarHiding(int tab);
    void disableAppBarHiding(int tab);
    void showDownArrow(int tab);
    void hideDownArrow(int tab);
    // The tab's list fades to `alpha` over `timeMs` while it is the active
    // tab; a hidden tab's list takes the alpha at once.
    void fadeTab(int tab, double alpha, double timeMs);
    void animateAppBarIcon(const std::string& word);
    void takeFocus(const tav::TouchEvent& e);
    void unlockAfterMenuClose();
    void refreshLeftMenuClose();
    // Row animation and the forced no-fade, on or off together.
    void setRowAnimation(bool on);

    // What the tabs were told (the screen and tests read it).
    const Tab& tab(int n) const;
    const tabview::TabViewPtr& view() const { return view_; }

private:
    Tab* at(int tab);
    tabview::EventCallback callback();
    tabview::DownloadCallback downloads();

    tabview::TabViewPtr view_;
    Listener listener_;
    std::array<Tab, kNumTabs> tabs_;
    bool animating_ = false, queueHalted_ = false, locked_ = false;
};

using HomeTabsPtr = std::shared_ptr<HomeTabs>;

} // namespace tavrin::home
