#pragma once
// leftmenu: the home screen's drawer. A panel that slides in from the left
// over a dimming layer, with the app's title, the linked Facebook photo and
// a gear in its header, the rows of the home tabs, Bookmarks and History, a
// floating add button, and a TOPICS section ("All Topics" and every
// followed topic, sorted by character codes).
//
// Contract:
//  - The drawer decides nothing about the feed: every choice goes to the
//    owner through one action callback (event or null, action word, value,
//    second value). It opens the settings and account screens itself.
//  - Rows keep their numbers whatever their place: 1 to 6 the fixed rows
//    ("Summary", "Recommended for me", "Top News", "Local News",
//    "Bookmarks", "History"), 8 "All Topics", 8 + k the k-th followed topic.
//  - Drawing the topic section sorts USER_PROFILE's `subjects` in place.
//  - Open and closed are told by the panel's x (onscreen()); the open flag
//    changes when a move starts.
//  - Timers, tweens and alert answers are bound to the drawer: once it is
//    removed they do nothing.
//  - Operations act only when the panel exists; bad arguments are ignored.

#include <nlohmann/json.hpp>

#include "platform/display/Events.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/loop/Bindable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav {
class Image;
namespace ui {
class ScrollView;
}
} // namespace tav

namespace tavrin::buttonsquarebox {
class ButtonSquareBox;
}
namespace tavrin::iconmodule {
class Icon;
}

namespace tavrin::leftmenu {

using Json = nlohmann::json;

// (event, action, value, value 2); event is null for actions without one.
using LeftMenuAction =
    std::function<void(const tav::TouchEvent* event, const std::string& action, const Json& value, const Json& value2)>;

// What the long-press alert asks.
inline constexpr const char* kLongPressMessage = "Would you like to view similar topics, or delete this topic?";

class LeftMenu : public tav::Group {
public:
    struct Row {
        int number = 0;
        std::string action;
        double origY = 0, origHeight = 50;
        std::string origText;  // the raw name
        std::shared_ptr<buttonsquarebox::ButtonSquareBox> tap;
        std::shared_ptr<tav::Text> label;
        std::shared_ptr<tav::Image> icon;
        std::shared_ptr<tav::Rect> highlight;
        bool highlighted = false;
    };

    LeftMenu(Json options, LeftMenuAction callback);

    void configure(const Json& labels);
    void redrawAll();
    void renderTopics(const Json& list, bool redraw);
    void show(std::optional<double> tab);
    void hide();
    bool onscreen() const;
    void track(const tav::TouchEvent& touch);
    void endTrack(const tav::TouchEvent& touch, std::optional<double> tab);
    void implode(double x, double y, double delay, double time, std::optional<double> size, tav::Group* parent,
                 const std::string& colour);

    // Drawer-wide operations.
    void settingsMenuMove(const std::string& direction, std::optional<double> duration = std::nullopt,
                          bool durationGiven = false);
    void addSubjectsToSettingsMenu(const std::string& mode, const std::string& caller = "");
    void colorizeOrDecolorizeIcon(int row, bool on);

    // True when a held touch that fired its timer after `elapsedMs` may open
    // the long-press alert (250 ms to under 290 ms).
    static bool longPressWindow(double elapsedMs) { return elapsedMs >= 250 && elapsedMs < 290; }

    // --- what the owner and tests look at
    double width() const override { return w_; }
    double menuWidth() const { return w_; }
    tav::ui::ScrollView* panel() const { return panel_.get(); }
    tav::Rect* dimmer() const { return dim_.get(); }
    const Row* row(int number) const;
    std::vector<int> rowNumbers() const;
    int topicsInSettingsMenuCount() const { return topicCount_; }
    int lastActive() const { return lastActive_; }
    int lastTapped() const { return lastTapped_; }
    bool isOpen() const { return open_; }
    bool isClosing() const { return closing_; }
    bool isTracking() const { return tracking_; }
    bool deleteAlertIsActive() const { return alertUp_; }
    bool needFullRedraw() const { return needFullRedraw_; }
    std::optional<int> currentTab() const { return currentTab_; }
    iconmodule::Icon* fab() const { return fab_.get(); }
    iconmodule::Icon* gear() const { return gear_.get(); }
    tav::Image* photo() const { return photo_.get(); }
    tav::Text* topicsHeader() const { return topicsHeader_.get(); }

private:
    void send(const tav::TouchEvent* e, const std::string& action, const Json& v = nullptr, const Json& v2 = nullptr);
    void buildPanel(bool recreate);
    void ensureDimmer();
    Row& addRow(int number, const std::string& label, const std::string& action, double top,
                const std::string& iconFile, double iw, double ih, double scale, double iconDy);
    void removeRow(int number);
    bool panelTouch(const tav::TouchEvent& e, const std::string& phase);
    void rowTap(int number, const tav::TouchEvent& e);
    void fabTap(const tav::TouchEvent& e);
    void gearTap();
    void photoTap();
    void longPressFired();
    void alertAnswered(int button, const std::string& topic);
    int rowUnder(double listY) const;
    void later(double ms, std::function<void()> fn);
    void lapseLongPress();
    double contentWidth() const;
    double contentHeight() const;

    Json options_;
    LeftMenuAction callback_;
    double w_ = 0;
    double fabY_ = 0;
    std::vector<std::string> labels_;
    Json topics_ = Json::array();
    std::shared_ptr<tav::ui::ScrollView> panel_;
    std::shared_ptr<tav::Rect> dim_;
    std::map<int, Row> rows_;
    std::shared_ptr<tav::Text> topicsHeader_;
    std::shared_ptr<iconmodule::Icon> fab_, gear_;
    std::shared_ptr<tav::Image> photo_;
    std::optional<int> currentTab_;
    int topicCount_ = 0, lastActive_ = 0, lastTapped_ = 1;
    bool open_ = false, closing_ = false, tracking_ = false;
    bool alertUp_ = false, needFullRedraw_ = false;
    bool gearBusy_ = false, photoBusy_ = false;
    // Long press and drag bookkeeping.
    bool pressArmed_ = false, moved_ = false;
    double downTime_ = 0, downListY_ = 0;
    std::string direction_ = "undefined";
    tav::OwnerToken panelToken_;  // the timers of one panel build
};

using LeftMenuPtr = std::shared_ptr<LeftMenu>;

// The drawer, closed; nothing when the options are not a record or the
// callback is empty. The panel is built by redrawAll() or the first move.
LeftMenuPtr create(const Json& options, LeftMenuAction callback);

} // namespace tavrin::leftmenu
