#pragma once
// TableView: a vertically scrolling list of rows drawn on demand.
//
// Rows are records (height, colours, a per-row value) kept by the table; a
// row exists as a node only while it lies in or near the visible window
// (renderMargin beyond each edge). The table makes the row's group with its
// background, then calls the row renderer to fill it; a row that leaves the
// window by more than twice the margin is removed (its nodes die, with
// whatever was bound to them) and is drawn again when it comes back.
// Inserting rows, deleting rows and reloadData draw the rows that have come
// into the window before they return.
//
// Indexes start at 0. A row's y is its top in content coordinates, not
// counting the top inset: row 0 is at 0, row k at the sum of the heights
// before it.
//
// Content position P (getContentPosition().y, contentPosition()) is the
// ScrollView's measure with the top inset as its top padding: P equals the
// inset at rest, is larger while pulled down past the top, and falls below
// 0 once the list scrolled further than the inset. A row appears at view
// y = P + rowY. scrollToY takes the same measure.
//
// deleteRow with a slide time: the deleted row's node moves up by its own
// height over that time, behind the rows above it, while the rows below
// follow it up to close the gap; then the node is removed. The record goes
// at once (indexes, heights and rowY move on the call); the leaving node is
// no row any more (not in drawnRows, no row touches) and dies with the
// table, deleteAllRows or going off screen. With time 0 it goes at once.
//
// Off screen (setOffScreen(true), a tab view's hidden pages): the table
// keeps only the rows that lie in its window, with no margin, so it shows
// them at once when it comes back; every other row node (leaving rows
// too) is released, and inserts, scrolls and reloads while off screen draw
// no row outside the window. Coming back draws the margins again.
//
// Row touches: the optional row-touch listener gets "press" once the finger
// rested on a row for rowTouchDelay ms (at once with no delay, or at the
// release of a quicker tap), then "release" when the finger lifts, or
// "cancelled" when the touch moves more than 10 points or is taken away.
// The delay is for this listener only: taps and touches on nodes inside
// rows go through the input dispatcher as usual and are never held back.
// Touches handed over with takeFocus() give no row press. Everything else
// (phases, limit events, locks, momentum, takeFocus) is the ScrollView's;
// its listener is the owner's window on every touch of the list.

#include "platform/ui/ScrollView.h"

#include "platform/loop/Loop.h"

#include <any>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav::ui {

class TableView;

constexpr double kDefaultSlideTime = 250;  // ms, rows closing the gap of a deleted row

struct RowSpec {
    RowSpec(double h = 40, Color row = Color::white(), Color line = Color{0.86, 0.86, 0.86, 1}, std::any p = {})
        : height(h), rowColor(row), lineColor(line), params(std::move(p)) {}
    double height;
    Color rowColor;    // alpha 0: a transparent row (still takes touches)
    Color lineColor;   // the line under the row, unless noLines; alpha 0: none
    std::any params;   // the owner's record for the row
};

struct RowRenderEvent {
    TableView* table = nullptr;
    Group* row = nullptr;       // the row's group: draw into it (0,0 is the row's top-left)
    std::size_t index = 0;
    double width = 0, height = 0;
    std::any* params = nullptr;  // valid during the call
};

struct RowTouchEvent {
    TableView* table = nullptr;
    std::string phase;          // "press", "release", "cancelled"
    std::size_t index = 0;
    Group* row = nullptr;       // null when the row is not drawn
    TouchEvent touch;
    std::any* params = nullptr;
};

using RowRenderer = std::function<void(const RowRenderEvent&)>;
using RowTouchListener = std::function<void(const RowTouchEvent&)>;

struct TableViewOptions {
    ScrollViewOptions scroll;   // x, y, size, speeds, bounce, listener; topPadding is the top inset
    bool noLines = false;
    double rowTouchDelay = 0;   // ms before "press"
    double renderMargin = -1;   // points drawn beyond each edge; negative: half the view height
    RowRenderer onRowRender;
    RowTouchListener onRowTouch;
};

class TableView : public ScrollView {
public:
    // Null when the size is not positive.
    static std::shared_ptr<TableView> create(Group* parent, const TableViewOptions& opts);
    explicit TableView(const TableViewOptions& opts);  // use create()

    // --- rows ---------------------------------------------------------------
    // Appends a row; returns its index. A negative or NaN height counts as 0.
    std::size_t insertRow(RowSpec spec);
    // Deletes row `index`; it slides out and the rows below slide up over
    // slideTime ms (0: at once). False when there is no such row.
    bool deleteRow(std::size_t index, double slideTime = kDefaultSlideTime);
    // Deletes every row and puts the list back at its top.
    void deleteAllRows();
    // Draws the rows in the window again (every drawn row is made anew).
    void reloadData();

    std::size_t numRows() const { return rows_.size(); }
    double totalRowHeight() const { return total_; }
    bool isRowDrawn(std::size_t index) const;
    std::optional<double> rowY(std::size_t index) const;
    std::optional<double> rowHeight(std::size_t index) const;
    Group* rowNode(std::size_t index) const;
    std::any* rowParams(std::size_t index);
    // The row whose band holds content y (rows' coordinates), if any.
    std::optional<std::size_t> rowAt(double y) const;
    std::size_t drawnRowCount() const { return drawn_.size(); }
    const std::set<std::size_t>& drawnRows() const { return drawn_; }
    // Deleted rows still sliding out.
    std::size_t leavingRowCount() const { return leaving_.size(); }

    // --- off screen -----------------------------------------------------------
    void setOffScreen(bool off);
    bool isOffScreen() const { return offScreen_; }

    // --- position -------------------------------------------------------------
    double contentPosition() const { return getContentPosition().y; }
    void scrollToY(double y, double time = kDefaultScrollTime, std::function<void()> onComplete = {});
    // Brings row `index` to the top inset (within the resting range).
    void scrollToIndex(std::size_t index, double time = kDefaultScrollTime, std::function<void()> onComplete = {});

    // --- settings ----------------------------------------------------------------
    void setRowRenderer(RowRenderer fn) { onRowRender_ = std::move(fn); }
    void setRowTouchListener(RowTouchListener fn) { onRowTouch_ = std::move(fn); }
    void setRowTouchDelay(double ms) { rowTouchDelay_ = ms; }
    double rowTouchDelay() const { return rowTouchDelay_; }
    void setNoLines(bool v) { noLines_ = v; }

protected:
    void contentMoved() override;
    void frameStep(double nowMs) override;
    void fingerBegan(const TouchEvent& e, bool handedOver) override;
    void fingerMoved(const TouchEvent& e) override;
    void fingerEnded(const TouchEvent& e, bool cancelled) override;

private:
    struct Row {
        double height = 0;
        double y = 0;
        Color rowColor, lineColor;
        std::any params;
        GroupPtr node;
    };
    struct Slide {
        std::size_t from;  // first row that slides
        double offset;     // distance still to close at the start
        double start, time;
        std::uint64_t id;  // in order of making
    };
    // A deleted row's node sliding out. It sits where the gap was (base, a
    // layout y), just before row `next`, and moves with the slides that
    // move that place: its own, those running when it was deleted, and
    // those of rows deleted above it later (not of rows below it).
    struct Leaving {
        GroupPtr node;
        std::size_t next;
        double base;
        double height;
        std::uint64_t slide;  // its own slide's id
        double end;           // when it is removed
    };

    void updateWindow();
    void drawRow(std::size_t i);
    void releaseRow(std::size_t i);
    double margin() const;
    double slideOffset(std::size_t i) const;
    double slideOffset(const Leaving& l) const;
    void positionDrawn();
    void dropLeaving();
    void sendRowTouch(const std::string& phase, const TouchEvent& e);
    void dropRowTouch(const TouchEvent& e);

    std::vector<Row> rows_;
    std::set<std::size_t> drawn_;
    double total_ = 0;
    std::vector<Slide> slides_;
    std::vector<Leaving> leaving_;
    std::uint64_t nextSlide_ = 1;
    bool offScreen_ = false;
    bool updating_ = false, again_ = false;

    bool noLines_ = false;
    double rowTouchDelay_ = 0;
    double renderMargin_ = -1;
    RowRenderer onRowRender_;
    RowTouchListener onRowTouch_;

    std::optional<std::size_t> touchRow_;
    bool pressed_ = false;
    TimerId pressTimer_ = 0;
    TouchEvent rowTouch_;
};

using TableViewPtr = std::shared_ptr<TableView>;

} // namespace tav::ui
