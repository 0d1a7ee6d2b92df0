#pragma once
// The home screen's five tabs as the user sees them: the one place where
// scene1 draws. scene1 decides what each tab holds (rows, an alert or error
// page, a label, the progress animation, overscroll switches); this class
// keeps that state per tab and draws it into its group.
//
// It offers the operations of the paged tab view that scene1 uses, with the
// same names and meaning, so that connecting the tab view means forwarding
// each call; until then it draws a plain app bar with the five labels and
// the active tab's rows (one headline each) or its page text.
//
// Contract:
//  - tabs are 1 to 5; a call with another tab number does nothing;
//  - setAlert / setError replace the tab's rows by one page and drop its
//    data; insertRows (clearing) drops the page and its stored
//    description, as the tab view does;
//  - every call that changes what the active tab shows redraws it at once.

#include "cards/BoxTemplate.h"

#include "platform/display/Node.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrin::home {

inline constexpr int kNumTabs = 5;

class HomeTabs {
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
    };

    // Draws into `parent`. The listener gets the tab view's events
    // ("switch tabs" with the new tab ...).
    using Listener = std::function<void(const std::string& action, double value)>;
    static std::shared_ptr<HomeTabs> create(const tav::GroupPtr& parent, Listener listener);

    explicit HomeTabs(const tav::GroupPtr& parent, Listener listener);

    // --- tabs and pages
    int getActiveTab() const { return active_; }
    // Switches at once (the slide is the tab view's) and reports "switch tabs".
    void switchToTab(int tab, double slideMs = 0);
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
    void startAnimate() { animating_ = true; }
    void stopAnimate() { animating_ = false; }
    bool animating() const { return animating_; }
    void setError(int tab, const std::string& text, bool errorIcon);
    void setAlert(int tab, const BoxTemplateList& alert);
    void storeErrorMetadata(int tab, Json description);
    bool errorMetadataExists(int tab) const;

    // --- rows
    void populateData(int tab, const BoxTemplateList& templates, int perLine);
    void insertRows(int tab, const BoxTemplateList& templates, bool clearFirst, int perLine);
    std::size_t getItemsInTab(int tab) const;
    void setPlaceholderColor(int tab, double grey);
    void scrollToTop(int tab);
    void scrollUnrenderedToTop(int tab) { scrollToTop(tab); }
    void fullTabFadeIn(int tab);
    double getTablePosition() const;
    void setTablePosition(double y);

    // --- upkeep
    void handleOrientationChange();
    void scrollAfterOrientationChange() {}
    void haltQueue() { queueHalted_ = true; }
    void resumeQueue() { queueHalted_ = false; }
    bool queueHalted() const { return queueHalted_; }
    void unlock() { locked_ = false; }
    void lock() { locked_ = true; }
    void setCallbacks(Listener listener) { if (listener) listener_ = std::move(listener); }

    // What the user sees (tests, and the drawing below).
    const Tab& tab(int n) const;
    const tav::GroupPtr& group() const { return group_; }

private:
    Tab* at(int tab);
    void draw();

    tav::GroupPtr group_;
    Listener listener_;
    std::array<Tab, kNumTabs> tabs_;
    int active_ = 1;
    bool animating_ = false, queueHalted_ = false, locked_ = false;
};

using HomeTabsPtr = std::shared_ptr<HomeTabs>;

} // namespace tavrin::home
