#pragma once
// pulldownmenu: the small panel of text rows that opens beside a tapped
// three-dot icon (or near the top of the screen for the home screen's
// filter and layout choices), fixed or scrolling inside the panel.
//
// The panel unfolds from its top-right corner over a transparent tap
// catcher that covers the screen below the status bar, so every tap while
// the menu is open reaches the owner's tap listener on the menu. The
// catcher listens for nothing, so in a scrolling menu the drags still
// reach the rows' scrolling area below it. The owner asks handleTap()
// what a tap chose (a row's action in a fixed menu, a row number in a
// scrolling one, "Cancel" for anything else), removes the menu and acts.
// Each menu holds its own rows; all of it goes when the group is removed.

#include "widgets/ButtonSquareBox.h"
#include "widgets/IconModule.h"

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin::pulldownmenu {

inline constexpr const char* kCancel = "Cancel";
inline constexpr double kRowHeight = 43;
inline constexpr double kMargin = 6;

// A row's action (fixed menus), a row number from 1 (scrolling menus) or
// "Cancel".
using Answer = std::variant<int, std::string>;

class PullDownMenu : public tav::Group {
public:
    struct Row {
        std::string label, action;
        double top = 0;  // in the menu's layer: the screen, or the scrolling area
        buttonsquarebox::ButtonSquareBoxPtr tapArea;
        std::shared_ptr<tav::Text> text;
    };

    // Adds the next row (its action defaults to the label). "highlighted"
    // draws the label in the primary colour. A missing or empty label adds
    // nothing and answers true; a row added answers nothing.
    std::optional<bool> addItem(const std::optional<std::string>& label,
                                const std::optional<std::string>& indent = std::nullopt,
                                const std::optional<std::string>& selectable = std::nullopt,
                                const std::optional<std::string>& highlight = std::nullopt,
                                const std::optional<std::string>& action = std::nullopt);
    // (x, y) of a tap in screen coordinates; the hit row ripples first.
    Answer handleTap(double x, double y);

    double left() const { return x_; }
    double top() const { return y_; }
    double menuWidth() const { return width_; }
    double panelHeight() const { return panelH_; }
    int count() const { return count_; }
    bool scrolling() const { return scrolling_; }
    const std::vector<Row>& rows() const { return rows_; }
    tav::Rect* tapCatcher() const { return catcher_.get(); }
    tav::RoundedRect* panel() const { return panel_.get(); }
    const std::vector<std::shared_ptr<tav::Rect>>& shadowLines() const { return shadow_; }
    tav::ui::ScrollView* scrollArea() const { return scroll_.get(); }
    tav::Rect* cover() const { return cover_.get(); }
    iconmodule::Icon* hint() const { return hint_.get(); }

private:
    friend std::shared_ptr<PullDownMenu> create(std::optional<double>, const std::optional<std::string>&,
                                                double, double, double, const std::optional<std::string>&,
                                                std::optional<double>, std::optional<double>,
                                                std::optional<double>, bool);
    void onScroll(const tav::ui::ScrollEvent& e);

    double x_ = 0, y_ = 0, width_ = 0, panelH_ = 0, grey_ = 1;
    int count_ = 0, visibleRows_ = 0;
    double trim_ = 0;
    bool scrolling_ = false;
    bool dragging_ = false;
    std::vector<Row> rows_;
    std::shared_ptr<tav::Rect> catcher_;
    std::shared_ptr<tav::RoundedRect> panel_;
    std::vector<std::shared_ptr<tav::Rect>> shadow_;
    std::shared_ptr<tav::ui::ScrollView> scroll_;
    std::shared_ptr<tav::Rect> cover_;
    iconmodule::IconPtr hint_;
};

using PullDownMenuPtr = std::shared_ptr<PullDownMenu>;

// count (rows that will be added), style (no effect), x and y of the menu's
// top-left corner on the screen, width (10 more on a tablet), "scrolling
// enabled" for a scrolling menu, the rows shown at once (scrolling), the
// half rows taken off the scrollable height (default 0), the panel's grey
// (default 1), and a last argument with no effect. Null, with nothing
// drawn, for a count of 0 or none, a position or width that is not a
// finite number, a width that is not positive, or a scrolling menu without
// a positive number of visible rows.
PullDownMenuPtr create(std::optional<double> count, const std::optional<std::string>& style, double x, double y,
                       double width, const std::optional<std::string>& scrolling = std::nullopt,
                       std::optional<double> visibleRows = std::nullopt, std::optional<double> trim = std::nullopt,
                       std::optional<double> grey = std::nullopt, bool = false);

} // namespace tavrin::pulldownmenu
