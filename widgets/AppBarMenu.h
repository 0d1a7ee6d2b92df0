#pragma once
// appbarmenu: the coloured bar at the top of a screen, below the status bar,
// with its left icon, optional title and drop-down arrow, up to four right
// icons and, in the extended styles, a second row of text tabs, five icon
// tabs or a horizontally scrolling strip of labels. Along its bottom edge
// it draws the busy strip (startAnimate / stopAnimate) and the
// pull-to-refresh bar (overscroll / endOverscroll).
//
// The bar is a passive drawing in screen coordinates (it is made at the
// status-bar inset of the moment). Its owner attaches a tap listener, asks
// handleEvent() what was hit (a tab or strip item number, or a word: an
// icon's action, "filter news" or "no target") and drives the feedback
// itself (selectTab, selectScrollingTab, colorizeTab, moveBar ...). The bar
// keeps no current tab; it keeps the underline's resting x, the strip's
// items and cursor, the arrow, the chevrons and the indicators' state, each
// bar for itself.
//
// Timers of the busy strip and the pull bar are bound to the bar: once it
// is removed nothing more happens. Operations that do not apply to the
// bar's make-up do nothing.

#include "widgets/IconModule.h"

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin::appbarmenu {

inline constexpr const char* kNoTarget = "no target";
inline constexpr const char* kFilterNews = "filter news";

// What a tap hit: a tab or strip item number (from 1), or a word.
using Hit = std::variant<int, std::string>;

// Colour lists as the owner passes them (red, green, blue fractions); fewer
// than two entries count as no colour.
using ColourList = std::vector<double>;

class AppBarMenu : public tav::Group {
public:
    struct StripItem {
        std::string label;
        double xOffset = 0, xWidth = 0;
        std::shared_ptr<tav::Text> text;
        std::shared_ptr<tav::Container> cell;
        std::shared_ptr<tav::Circle> first, second;
    };

    Hit handleEvent(const tav::TouchEvent& e, bool = false);
    void selectTab(std::optional<int> tab, std::optional<double> tapX = std::nullopt,
                   std::optional<double> tapY = std::nullopt, std::optional<std::string> mode = std::nullopt,
                   std::optional<double> barTime = std::nullopt);
    void selectScrollingTab(std::optional<int> index, std::optional<double> tapX, std::optional<double> tapY,
                            std::optional<std::string> mode, std::optional<int> previous,
                            std::optional<double> time = std::nullopt);
    void setScrollingCount(int count);
    void insertScrollingItem(const std::string& label, int index,
                             std::optional<std::string> state = std::nullopt);
    void moveBar(double dx);
    void moveTabsOncreen(std::optional<double> = std::nullopt);
    void updateLabel(const std::string& text);
    void showDownArrow();
    void hideDownArrow();
    void colorizeIcons();
    void colorizeTab(int tab);
    void animateAppBarIcon(const std::string& word);

    // The busy strip.
    void startAnimate(std::optional<double> = std::nullopt, const ColourList& colour = {},
                      const ColourList& lightColour = {});
    void stopAnimate(std::optional<double> time = std::nullopt);
    bool animating() const { return running_; }
    int patternCounter() const { return pattern_; }
    // The pull bar. overscroll returns the box width (3.55 x amount, 0 for a
    // negative amount).
    double overscroll(double amount);
    std::optional<double> getOverscrollBoxWidth() const { return pullWidth_; }
    void endOverscroll(double time);

    // --- what the bar is made of (tests, owners that place things by it) ---
    const std::string& style() const { return style_; }
    double barHeight() const { return height_; }
    double statusOffset() const { return s_; }
    int tabCount() const { return tabs_; }
    double lastX() const { return lastX_; }
    tav::Rect* background() const { return background_.get(); }
    const std::vector<std::shared_ptr<tav::Rect>>& shadowLines() const { return shadow_; }
    iconmodule::Icon* leftIcon() const { return left_.get(); }
    const std::string& leftAction() const { return leftAction_; }
    tav::Text* title() const { return title_.get(); }
    iconmodule::Icon* downArrow() const { return arrow_.get(); }
    // Icon k (1 = rightmost); null where none was given.
    iconmodule::Icon* rightIcon(int k) const;
    tav::Text* tabLabel(int k) const;
    tav::Image* tabIcon(int k) const;
    double tabCentre(int k) const;
    tav::Rect* underline() const { return underline_.get(); }
    tav::Container* rippleCell() const { return rippleCell_.get(); }
    tav::Circle* firstRipple() const { return ripple1_.get(); }
    tav::Circle* secondRipple() const { return ripple2_.get(); }
    tav::ui::ScrollView* strip() const { return strip_.get(); }
    int stripCount() const { return stripCount_; }
    double stripCursor() const { return cursor_; }
    const StripItem* stripItem(int index) const;
    tav::Group* leftChevron() const { return chevronLeft_.get(); }
    tav::Group* rightChevron() const { return chevronRight_.get(); }
    tav::Rect* progressTrack() const { return track_.get(); }
    const std::vector<std::shared_ptr<tav::Rect>>& segments() const { return segments_; }
    tav::Rect* pullTrack() const { return pullTrack_.get(); }
    tav::Rect* pullBox() const { return pullBox_.get(); }

private:
    friend std::shared_ptr<AppBarMenu> create(const std::string&, const std::string&, std::optional<std::string>,
                                              std::optional<std::string>, std::optional<std::string>,
                                              std::optional<std::string>, std::optional<std::string>,
                                              std::optional<std::string>, std::optional<std::string>,
                                              std::optional<std::string>, std::optional<std::string>,
                                              const ColourList&, std::optional<std::string>);
    struct RightIcon {
        std::string name;
        double x = 0;
        iconmodule::IconPtr icon;
    };

    double growthFactor() const;
    void placeArrow(double y);
    void showChevron(bool left);
    void removeChevrons();
    void onStrip(const tav::ui::ScrollEvent& e);
    void cycle();
    void clearCycle();
    tav::TimerId timer(double ms, std::function<void()> fn);
    std::shared_ptr<tav::Rect> bottomRect(double x, double w, const tav::Color& c);

    std::string style_, colourWord_;
    double s_ = 0, w_ = 320, height_ = 55;
    tav::Color highlight_, barHighlight_, primary_;  // always the app-bar highlight; the bar's own; primary
    std::shared_ptr<tav::Rect> background_;
    std::vector<std::shared_ptr<tav::Rect>> shadow_;
    iconmodule::IconPtr left_;
    std::string leftAction_;
    std::shared_ptr<tav::Text> title_;
    iconmodule::IconPtr arrow_;
    double arrowX_ = 0;
    std::vector<RightIcon> right_;  // icon 4 first, as they are tried

    int tabs_ = 0;
    bool iconTabs_ = false;
    std::vector<std::shared_ptr<tav::Text>> tabLabels_;
    std::vector<std::shared_ptr<tav::Image>> tabIcons_;
    std::shared_ptr<tav::Rect> underline_;
    std::shared_ptr<tav::Container> rippleCell_;
    std::shared_ptr<tav::Circle> ripple1_, ripple2_;
    double lastX_ = 0;

    std::shared_ptr<tav::ui::ScrollView> strip_;
    int stripCount_ = 0;
    double cursor_ = 24;
    std::vector<StripItem> items_;  // index - 1
    tav::GroupPtr chevronLeft_, chevronRight_;

    bool running_ = false;
    int pattern_ = 0;
    std::optional<tav::Color> colour_;
    std::shared_ptr<tav::Rect> track_;
    std::vector<std::shared_ptr<tav::Rect>> segments_;
    std::vector<tav::TimerId> cycleTimers_;
    std::optional<double> pullWidth_;
    std::shared_ptr<tav::Rect> pullTrack_, pullBox_;
};

using AppBarMenuPtr = std::shared_ptr<AppBarMenu>;

// style "normal", "extended", "extended icon" or "extended scrolling";
// left icon "menu", "back" or "search"; title; "enable downarrow"; right
// icons 4, 3, 2, 1 (1 is the rightmost); tab labels 1 to 3 ("extended"
// only); the progress colour (accepted, not used); colour "white" for a
// light bar, anything else for the primary-coloured one. Null for another
// style or left icon, or when an icon or image cannot be made.
AppBarMenuPtr create(const std::string& style, const std::string& leftIcon,
                     std::optional<std::string> title = std::nullopt,
                     std::optional<std::string> downArrow = std::nullopt,
                     std::optional<std::string> icon4 = std::nullopt,
                     std::optional<std::string> icon3 = std::nullopt,
                     std::optional<std::string> icon2 = std::nullopt,
                     std::optional<std::string> icon1 = std::nullopt,
                     std::optional<std::string> tab1 = std::nullopt, std::optional<std::string> tab2 = std::nullopt,
                     std::optional<std::string> tab3 = std::nullopt, const ColourList& progressColour = {},
                     std::optional<std::string> colour = std::nullopt);

} // namespace tavrin::appbarmenu
