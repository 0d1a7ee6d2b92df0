/*
 * Shows a long vertical list while keeping nodes just for the rows near the visible part. Row data
 * lives in rows_ with running y values, and drawn_ holds the indexes that have a node. Position
 * changes and row edits lead to updateWindow(), which drops far rows and draws missing ones
 * through the render callback. A deletion closes the gap in the data at once, and decaying
 * offsets, stepped by frameStep(), hide the jump on screen. Finger hooks turn a touch into a row
 * press that ends in a release or, once the finger moves too far, a cancel.
 */
#include "platform/ui/TableView.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace tav::ui {

namespace {
// Frame times are sums of 1000/60 ms: a frame a rounding error short of an
// end counts as reaching it.
constexpr double kTimeSlopMs = 1e-6;
} // namespace

TableView::TableView(const TableViewOptions& o)
    : ScrollView(o.scroll),
      noLines_(o.noLines),
      rowTouchDelay_(o.rowTouchDelay),
      renderMargin_(o.renderMargin),
      onRowRender_(o.onRowRender),
      onRowTouch_(o.onRowTouch) {}

std::shared_ptr<TableView> TableView::create(Group* parent, const TableViewOptions& opts) {
    if (!(opts.scroll.width > 0) || !(opts.scroll.height > 0)) return nullptr;
    auto t = std::make_shared<TableView>(opts);
    t->init();
    t->setBackgroundColor(opts.scroll.hideBackground ? std::nullopt
                                                     : std::optional<Color>(opts.scroll.backgroundColor));
    t->setScrollDisabled(Axis::X, true);  // a list scrolls vertically only
    // Stores a height of 0 instead of leaving it unset; an unset height would be measured from the
    // content, which holds just the drawn rows.
    t->setFixedScrollHeight(0);
    if (parent) parent->insert(t);
    return t;
}

// ------------------------------------------------------------------ rows

std::size_t TableView::insertRow(RowSpec spec) {
    Row r;
    r.height = spec.height >= 0 ? spec.height : 0;  // NaN fails the test too
    r.y = total_;
    r.rowColor = spec.rowColor;
    r.lineColor = spec.lineColor;
    r.params = std::move(spec.params);
    rows_.push_back(std::move(r));
    total_ += rows_.back().height;
    setFixedScrollHeight(total_);
    // Taken before the window update, because the render callback may run there and add rows of
    // its own.
    const std::size_t index = rows_.size() - 1;
    if (!removed()) updateWindow();
    return index;
}

// The stored y values close up at once and a slide adds the lost height back, shrinking to zero.
// With rows 50 high, deleting row 0 gives the next row y 0 and an offset of 50, so it starts where
// it was and glides up.
bool TableView::deleteRow(std::size_t index, double slideTime) {
    if (index >= rows_.size() || removed()) return false;
    // Settled before the row is erased, so a "cancelled" event still finds its node and params.
    if (touchRow_) {
        if (*touchRow_ == index) dropRowTouch(rowTouch_);
        else if (*touchRow_ > index) --*touchRow_;
    }
    const double h = rows_[index].height;
    const bool slide = slideTime > 0 && h > 0 && Loop::current() && !offScreen_;
    const std::uint64_t slideId = nextSlide_++;
    for (Leaving& l : leaving_) {
        if (l.next > index) {  // a row above it goes: it moves up with the rows below
            l.next--;
            l.base -= h;
        }
    }
    if (slide && rows_[index].node) {
        GroupPtr node = std::move(rows_[index].node);
        drawn_.erase(index);
        content()->insert(0, node);  // behind the rows above, which it slides under
        // After the erase below, index names the row that followed this one. The old top is kept
        // as the base, and the slide id tells this deletion's slide from later ones at the same
        // index.
        leaving_.push_back({std::move(node), index, rows_[index].y, h, slideId, now() + slideTime});
    } else {
        releaseRow(index);
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    std::set<std::size_t> shifted;
    for (std::size_t j : drawn_) shifted.insert(j > index ? j - 1 : j);
    drawn_ = std::move(shifted);
    for (std::size_t j = index; j < rows_.size(); ++j) rows_[j].y -= h;
    total_ -= h;
    setFixedScrollHeight(total_);
    for (Slide& s : slides_)
        if (s.from > index) s.from--;
    if (slide) slides_.push_back({index, h, now(), slideTime, slideId});
    positionDrawn();
    updateWindow();
    return true;
}

void TableView::deleteAllRows() {
    if (touchRow_) dropRowTouch(rowTouch_);
    for (std::size_t i : drawn_)
        if (rows_[i].node) rows_[i].node->removeSelf();
    drawn_.clear();
    dropLeaving();
    rows_.clear();
    slides_.clear();
    total_ = 0;
    setFixedScrollHeight(0);
    if (!removed()) setContentPosition(0, topPadding());
}

void TableView::reloadData() {
    if (removed()) return;
    // A copy, since releaseRow() erases from drawn_ during the loop.
    auto drawn = drawn_;
    for (std::size_t i : drawn) releaseRow(i);
    updateWindow();
}

bool TableView::isRowDrawn(std::size_t i) const { return i < rows_.size() && rows_[i].node != nullptr; }

std::optional<double> TableView::rowY(std::size_t i) const {
    if (i >= rows_.size()) return std::nullopt;
    return rows_[i].y;
}

std::optional<double> TableView::rowHeight(std::size_t i) const {
    if (i >= rows_.size()) return std::nullopt;
    return rows_[i].height;
}

Group* TableView::rowNode(std::size_t i) const { return i < rows_.size() ? rows_[i].node.get() : nullptr; }

std::any* TableView::rowParams(std::size_t i) { return i < rows_.size() ? &rows_[i].params : nullptr; }

// Binary search, which relies on rows being in order with no negative height. A row covers its top
// edge but not its bottom: with rows 50 high, y 50 is row 1. Rows of height 0 are not found, and a
// y outside the list gives nullopt.
std::optional<std::size_t> TableView::rowAt(double y) const {
    auto it = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& r) { return r.y + r.height <= y; });
    if (it == rows_.end() || y < it->y) return std::nullopt;
    return static_cast<std::size_t>(it - rows_.begin());
}

// ---------------------------------------------------------------- window

double TableView::margin() const {
    if (offScreen_) return 0;
    return renderMargin_ >= 0 ? renderMargin_ : height() * 0.5;
}

void TableView::setOffScreen(bool off) {
    if (off == offScreen_) return;
    offScreen_ = off;
    if (removed()) return;
    if (off) {
        // Nothing moves while hidden: slides end where they were going.
        slides_.clear();
        dropLeaving();
        positionDrawn();
    }
    updateWindow();
}

void TableView::dropLeaving() {
    for (Leaving& l : leaving_) l.node->removeSelf();
    leaving_.clear();
}

void TableView::contentMoved() { updateWindow(); }

void TableView::updateWindow() {
    if (updating_) {  // a renderer changed the table: go round once more
        again_ = true;
        return;
    }
    updating_ = true;
    // Holds the table alive in case a render callback drops the last outside reference to it.
    NodePtr keep = shared_from_this();
    do {
        again_ = false;
        const double p = contentPosition();
        const double m = margin();
        // The window in content coordinates. At position -1000 with height 480 and margin 240 it
        // runs from 760 to 1720, so rows 50 high are drawn from index 15 to 34, and nodes are
        // dropped once they end before 520 or start after 1960.
        const double lo = -p - m, hi = -p + height() + m;
        // Far rows go first, with a second margin so a row at the edge of the
        // window is not made and dropped on every small move. Off screen
        // (no margin) a row goes as soon as it has left the window.
        for (auto it = drawn_.begin(); it != drawn_.end();) {
            const Row& r = rows_[*it];
            if (offScreen_ ? (r.y + r.height <= lo || r.y >= hi) : (r.y + r.height < lo - m || r.y > hi + m)) {
                if (r.node) r.node->removeSelf();
                rows_[*it].node.reset();
                it = drawn_.erase(it);
            } else {
                ++it;
            }
        }
        auto first = std::partition_point(rows_.begin(), rows_.end(),
                                          [&](const Row& r) { return r.y + r.height <= lo; });
        // Stops as soon as a callback asks for another round, because the indexes and the window
        // may be out of date by then.
        for (std::size_t i = static_cast<std::size_t>(first - rows_.begin()); i < rows_.size() && !again_; ++i) {
            if (rows_[i].y >= hi) break;
            if (!rows_[i].node) drawRow(i);
            if (removed()) break;
        }
    } while (again_ && !removed());
    updating_ = false;
}

void TableView::drawRow(std::size_t i) {
    Row& r = rows_[i];
    auto g = std::make_shared<Group>();
    // Includes running slides, so a row drawn in the middle of one lines up with its neighbours.
    g->setPosition(0, r.y + slideOffset(i));
    auto bg = std::make_shared<Rect>(width(), r.height);
    bg->setFill(r.rowColor);
    if (r.rowColor.a <= 0) bg->setAlpha(0);  // transparent: not drawn, still hit
    bg->setHitTestable(true);
    g->insert(bg);
    if (!noLines_ && r.lineColor.a > 0 && r.height >= 1) {
        auto line = std::make_shared<Rect>(width(), 1);
        line->setFill(r.lineColor);
        line->setPosition(0, r.height - 1);
        g->insert(line);
    }
    content()->insert(g);
    r.node = g;
    drawn_.insert(i);
    if (onRowRender_) {
        // The node is recorded before this call so that a nested change sees the row as drawn. The
        // callback may alter rows_, so r must not be used after it returns. Calling a copy keeps
        // the function alive if the member changes meanwhile.
        RowRenderEvent ev{this, g.get(), i, width(), r.height, &r.params};
        auto fn = onRowRender_;
        fn(ev);
    }
}

void TableView::releaseRow(std::size_t i) {
    if (i >= rows_.size() || !rows_[i].node) return;
    rows_[i].node->removeSelf();
    rows_[i].node.reset();
    drawn_.erase(i);
}

// ----------------------------------------------------------------- slides

namespace {
// The part of an offset still to go at time t. For 50 points over 200 ms, 100 ms in, OutQuad has
// covered 0.75, leaving 12.5. The time must be above 0, which deleteRow() checks before adding a
// slide.
double remaining(double offset, double start, double time, double t) {
    const double k = std::clamp((t - start) / time, 0.0, 1.0);
    return offset * (1 - anim::ease(anim::Easing::OutQuad, k));
}
} // namespace

// Slides add up, so deletions that overlap in time each contribute their own remaining distance.
double TableView::slideOffset(std::size_t i) const {
    double off = 0;
    const double t = now();
    for (const Slide& s : slides_)
        if (i >= s.from) off += remaining(s.offset, s.start, s.time, t);
    return off;
}

double TableView::slideOffset(const Leaving& l) const {
    double off = 0;
    const double t = now();
    // When both indexes match, the ids decide: a slide up to the row's own counts, a later one
    // does not. Deleting the row just below therefore leaves this one on its course.
    for (const Slide& s : slides_)
        if (s.from < l.next || (s.from == l.next && s.id <= l.slide)) off += remaining(s.offset, s.start, s.time, t);
    return off;
}

void TableView::positionDrawn() {
    for (std::size_t i : drawn_)
        if (rows_[i].node) rows_[i].node->setY(rows_[i].y + slideOffset(i));
    // A leaving row travels up by its own height: with base 100 and height 40 it starts at 100 +
    // 40 - 40 = 100 and ends at 60.
    for (Leaving& l : leaving_) l.node->setY(l.base + slideOffset(l) - l.height);
}

void TableView::frameStep(double nowMs) {
    if (slides_.empty() && leaving_.empty()) return;
    // Runs before finished slides are erased, so rows get a position with the offset at its end
    // value.
    positionDrawn();
    slides_.erase(std::remove_if(slides_.begin(), slides_.end(),
                                 [&](const Slide& s) { return nowMs >= s.start + s.time; }),
                  slides_.end());
    // Removed after their last position is set (so a capture of that frame
    // shows it tucked away), and those whose node someone else removed.
    auto gone = std::stable_partition(leaving_.begin(), leaving_.end(), [&](const Leaving& l) {
        return nowMs + kTimeSlopMs < l.end && !l.node->removed();
    });
    // Moved out first, so leaving_ is already consistent when the nodes are removed.
    std::vector<Leaving> done(std::make_move_iterator(gone), std::make_move_iterator(leaving_.end()));
    leaving_.erase(gone, leaving_.end());
    for (Leaving& l : done) l.node->removeSelf();
}

void TableView::scrollToY(double y, double time, std::function<void()> onComplete) {
    scrollToPosition(std::nullopt, y, time, anim::Easing::OutQuad, std::move(onComplete));
}

void TableView::scrollToIndex(std::size_t index, double time, std::function<void()> onComplete) {
    if (index >= rows_.size()) return;
    Bounds L = limits();
    // Puts the row's top at the padding line where the range allows: padding 20 and row y 500 give
    // -480. Rows near the end stop at yMin.
    scrollToY(std::clamp(topPadding() - rows_[index].y, L.yMin, L.yMax), time, std::move(onComplete));
}

// ------------------------------------------------------------ row touches

void TableView::sendRowTouch(const std::string& phase, const TouchEvent& e) {
    if (!touchRow_ || !onRowTouch_) return;
    const std::size_t i = *touchRow_;
    RowTouchEvent ev{this, phase, i, rowNode(i), e, rowParams(i)};
    auto fn = onRowTouch_;
    fn(ev);
}

// "cancelled" goes out only after a "press" was sent. touchRow_ is cleared last because
// sendRowTouch() reads it.
void TableView::dropRowTouch(const TouchEvent& e) {
    if (pressTimer_ && Loop::current()) Loop::current()->cancelTimer(pressTimer_);
    pressTimer_ = 0;
    if (pressed_) sendRowTouch("cancelled", e);
    pressed_ = false;
    touchRow_.reset();
}

void TableView::fingerBegan(const TouchEvent& e, bool handedOver) {
    if (touchRow_) dropRowTouch(e);
    // A touch taken over from another node scrolls the list without pressing a row.
    if (handedOver || !onRowTouch_) return;
    const Point local = content()->contentToLocal(e.x, e.y);
    auto row = rowAt(local.y);
    if (!row) return;
    touchRow_ = row;
    rowTouch_ = e;
    pressed_ = false;
    Loop* loop = Loop::current();
    if (rowTouchDelay_ <= 0 || !loop) {
        pressed_ = true;
        sendRowTouch("press", e);
        return;
    }
    // The delay gives a drag time to drop the touch before any press is sent.
    std::weak_ptr<const Bindable> self = std::static_pointer_cast<const Bindable>(shared_from_this());
    pressTimer_ = loop->setTimer(
        rowTouchDelay_,
        [this] {
            pressTimer_ = 0;
            if (!touchRow_ || pressed_) return;
            pressed_ = true;
            sendRowTouch("press", rowTouch_);
        },
        1, self);
}

void TableView::fingerMoved(const TouchEvent& e) {
    if (!touchRow_) return;
    // Kept current so a delayed press reports where the finger is now.
    rowTouch_.x = e.x, rowTouch_.y = e.y;
    // Measured straight from the start point, not along the path: 3 across and 4 down count as 5.
    if (std::hypot(e.x - e.xStart, e.y - e.yStart) > input::kTapSlop) dropRowTouch(e);
}

void TableView::fingerEnded(const TouchEvent& e, bool cancelled) {
    if (!touchRow_) return;
    if (cancelled) {
        dropRowTouch(e);
        return;
    }
    // Cancelled before any event goes out, so the timer cannot send a second press.
    if (pressTimer_ && Loop::current()) Loop::current()->cancelTimer(pressTimer_);
    pressTimer_ = 0;
    // A tap quicker than the delay still presses the row, at its release.
    if (!pressed_) sendRowTouch("press", e);
    sendRowTouch("release", e);
    pressed_ = false;
    touchRow_.reset();
}

} // namespace tav::ui
