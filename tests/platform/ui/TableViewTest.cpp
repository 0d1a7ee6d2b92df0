/*
 * Exercises a scrolling list that keeps nodes for the rows near its window, using simulated
 * touches and a clock the tests move themselves. A test takes the options, creates a table on the
 * fixture's screen, inserts rows, and then typically drags, deletes or advances the loop before it
 * reads the table's state. The table's callbacks write into logs held by the fixture, which show
 * how often a row was drawn and in what order the events came. The usual numbers come from a
 * 480-point view and 50-point rows, with half a view of extra rows drawn on either side.
 */
#include "platform/ui/TableView.h"

#include "UiFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::ui;

namespace {

constexpr double kRowH = 50;

// The callbacks capture this fixture, so no table may call them once it is gone. A second table
// made in the same test adds to the same logs.
struct TableFixture : uitest::UiFixture {
    TableViewPtr table;
    std::map<std::size_t, int> renders;  // row index -> times drawn
    std::vector<std::string> events;     // scroll phases and limits
    std::vector<std::string> rowTouches; // "press 3 @150"

    // Returns fresh options at each call, so a test can change its copy before make(). The inset
    // becomes the position at rest.
    TableViewOptions options(double inset = 0) {
        TableViewOptions o;
        o.scroll.width = 320, o.scroll.height = 480;
        o.scroll.topPadding = inset;
        o.noLines = true;
        o.scroll.listener = [this](const ScrollEvent& e) {
            events.push_back(e.phase.empty() ? "limit:" + e.limitReached : e.phase);
        };
        o.onRowRender = [this](const RowRenderEvent& e) {
            renders[e.index]++;
            // Every drawn row holds a small node of its own.
            auto inner = Rect::create(e.row, 10, 10, 60, 30);
            inner->setName("inner");
        };
        o.onRowTouch = [this](const RowTouchEvent& e) {
            rowTouches.push_back(e.phase + " " + std::to_string(e.index) + " @" +
                                 std::to_string(static_cast<int>(loop.now())));
        };
        return o;
    }
    // Rows get a transparent background, no line and their insertion number as params. A drawn row
    // then has two children: its background at 0 and the renderer's "inner" node at 1.
    void make(int rows, TableViewOptions o) {
        table = TableView::create(screen(), o);
        for (int i = 0; i < rows; ++i) table->insertRow({kRowH, Color{1, 1, 1, 0}, Color::none(), i});
    }
    // Equals the top inset at rest and falls as the list scrolls down: without an inset, -2000
    // puts list offset 2000 at the window's top.
    double p() const { return table->contentPosition(); }
};

} // namespace

// Rows that leave the window and its margins lose their nodes. The test holds the first node by
// weak_ptr so as not to keep it alive itself, and accepts either a freed node or one that is no
// longer alive.
TEST_F(TableFixture, RowsExistOnlyNearTheWindowAndAreDrawnAgainWhenTheyReturn) {
    make(100, options());
    // 480 visible + half a view (240) of margin below: rows 0..14.
    EXPECT_EQ(table->drawnRowCount(), 15u);
    EXPECT_TRUE(table->isRowDrawn(14));
    EXPECT_FALSE(table->isRowDrawn(15));
    std::weak_ptr<Node> first = table->rowNode(0)->ptr();

    table->setContentPosition(std::nullopt, -2000);  // rows 35..54 in the window
    EXPECT_FALSE(table->isRowDrawn(0));
    EXPECT_TRUE(first.expired() || !first.lock()->isAlive());
    // The window spans 2000 to 2480, and the margins widen this to 1760 to 2720. Row 35 ends at
    // 1800 and row 54 starts at 2700, so both are drawn; row 34 ends at 1750 and is not.
    EXPECT_TRUE(table->isRowDrawn(35));
    EXPECT_TRUE(table->isRowDrawn(54));
    EXPECT_FALSE(table->isRowDrawn(34));
    EXPECT_LE(table->drawnRowCount(), 20u);
    EXPECT_EQ(renders[40], 1);

    table->setContentPosition(std::nullopt, 0);
    EXPECT_TRUE(table->isRowDrawn(0));
    EXPECT_EQ(renders[0], 2);  // released and drawn again
    EXPECT_EQ(table->rowNode(0)->numChildren(), 2u);  // background + the renderer's node

    table->setHeight(960);  // a taller view draws further down at once
    // 960 plus a margin of 480 reaches 1440, and row 28 starts at 1400.
    EXPECT_TRUE(table->isRowDrawn(28));
    EXPECT_DOUBLE_EQ(table->background()->height(), 960);
}

// The count is sampled on every frame of the glide, since rows that pile up could be released
// again before it stops. Window and margins span 960 points, at most 21 rows, so the bound of 30
// leaves some slack.
TEST_F(TableFixture, RowsFollowADragAndAFlingWithoutPilingUp) {
    make(1000, options());
    std::size_t peak = 0;
    drag(160, 450, 160, 50, 4);
    for (int i = 0; i < 200 && table->isGliding(); ++i) {
        frames(1);
        peak = std::max(peak, table->drawnRowCount());
    }
    EXPECT_LT(p(), -400);
    EXPECT_LE(peak, 30u);
    // The rows under the window are there.
    const auto top = table->rowAt(-p());
    ASSERT_TRUE(top);
    EXPECT_TRUE(table->isRowDrawn(*top));
    EXPECT_TRUE(table->isRowDrawn(*top + 9));
}

// No frame runs between a call and its checks, so the drawing has to happen inside insertRow and
// reloadData themselves.
TEST_F(TableFixture, InsertAndReloadDrawTheVisibleRowsBeforeReturning) {
    table = TableView::create(screen(), options());
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t r = table->insertRow({kRowH});
        EXPECT_EQ(r, i);
        EXPECT_TRUE(table->isRowDrawn(r));
        EXPECT_EQ(renders[r], 1);
    }
    for (int i = 3; i < 50; ++i) table->insertRow({kRowH});
    EXPECT_FALSE(table->isRowDrawn(49));
    EXPECT_EQ(renders.count(49), 0u);

    std::weak_ptr<Node> old = table->rowNode(1)->ptr();
    table->reloadData();
    EXPECT_TRUE(old.expired() || !old.lock()->isAlive());
    EXPECT_TRUE(table->isRowDrawn(1));
    EXPECT_EQ(renders[1], 2);
    EXPECT_EQ(table->drawnRowCount(), 15u);
}

// The renderer asks for rowY while insertRow is still running, so a row's layout must be in place
// before its callback runs. The second row reads 80, the height of the first.
TEST_F(TableFixture, RowsGetTheirRecordAndRendererMayReadTheTable) {
    auto o = options();
    std::vector<std::string> seen;
    o.onRowRender = [&](const RowRenderEvent& e) {
        seen.push_back(std::any_cast<std::string>(*e.params) + "@" +
                       std::to_string(static_cast<int>(*e.table->rowY(e.index))));
        EXPECT_EQ(e.height, e.index == 0 ? 80 : 30);
    };
    table = TableView::create(screen(), o);
    table->insertRow({80, Color::white(), Color::none(), std::string("first")});
    table->insertRow({30, Color::white(), Color::none(), std::string("second")});
    EXPECT_EQ(seen, (std::vector<std::string>{"first@0", "second@80"}));
    EXPECT_EQ(std::any_cast<std::string>(*table->rowParams(1)), "second");
    EXPECT_EQ(table->rowParams(2), nullptr);
    EXPECT_FALSE(table->rowY(2));
    EXPECT_DOUBLE_EQ(table->totalRowHeight(), 110);
}

// The layout changes within the call, while the nodes catch up frame by frame. Row 2 leaves from
// 100 towards 50, and the old row 3 goes from 150 to 100. The strong pointer to the deleted node
// lets the test ask isAlive() after the table has dropped it.
TEST_F(TableFixture, DeleteRowSlidesTheRowOutAndTheRowsBelowUpOverItsTime) {
    make(20, options());
    NodePtr gone = table->rowNode(2)->ptr();
    Node* below = table->rowNode(3);
    Node* above = table->rowNode(1);
    const double t = 15 * Loop::kFrameMs;

    ASSERT_TRUE(table->deleteRow(2, t));
    EXPECT_EQ(table->numRows(), 19u);
    EXPECT_DOUBLE_EQ(*table->rowY(2), 100);  // the layout moves at once
    EXPECT_DOUBLE_EQ(table->totalRowHeight(), 950);
    EXPECT_EQ(table->rowNode(2), below);
    EXPECT_DOUBLE_EQ(below->y(), 150);  // the node starts where it was
    // The deleted row is no row any more, but its node stays to slide out,
    // behind the rows above.
    EXPECT_TRUE(gone->isAlive());
    EXPECT_FALSE(table->drawnRows().count(19));
    EXPECT_EQ(table->leavingRowCount(), 1u);
    EXPECT_DOUBLE_EQ(gone->y(), 100);
    EXPECT_EQ(table->content()->children().front().get(), gone.get());
    for (int f = 1; f <= 15; ++f) {
        frames(1);
        SCOPED_TRACE(f);
        // On the fifteenth frame the row below reaches exactly 100, so the strict bounds hold for
        // the first fourteen alone.
        if (f < 15) {
            EXPECT_TRUE(gone->isAlive());
            EXPECT_GT(below->y(), 100);
            EXPECT_LT(below->y(), 150);
            // Moving up by its own height while the row below follows.
            EXPECT_DOUBLE_EQ(gone->y(), below->y() - kRowH);
        }
        EXPECT_DOUBLE_EQ(above->y(), 50);
    }
    EXPECT_DOUBLE_EQ(below->y(), 100);
    EXPECT_FALSE(gone->isAlive());  // removed once the slide ends
    EXPECT_EQ(table->leavingRowCount(), 0u);
    EXPECT_DOUBLE_EQ(table->rowNode(3)->y(), 150);

    // The old row 3 is now index 1 and sits at 50 right away. Eighteen rows remain, so index 19 is
    // refused below.
    EXPECT_TRUE(table->deleteRow(0, 0));  // no slide: at once
    EXPECT_DOUBLE_EQ(below->y(), 50);
    EXPECT_EQ(table->leavingRowCount(), 0u);
    EXPECT_FALSE(table->deleteRow(19));
}

// Row 5 becomes index 4 as soon as row 4 is deleted, which is why the same index is deleted twice.
// The second deletion comes four frames into the first slide and must start from where the nodes
// have got to, not from their places in the layout.
TEST_F(TableFixture, RowsLeavingTogetherStayInStepAndDieWithTheirTable) {
    make(20, options());
    NodePtr first = table->rowNode(4)->ptr(), second = table->rowNode(5)->ptr();
    Node* below = table->rowNode(6);
    const double t = 12 * Loop::kFrameMs;
    ASSERT_TRUE(table->deleteRow(4, t));
    frames(4);
    // The one after it goes too, mid-slide: nothing jumps.
    const double firstY = first->y(), belowY = below->y();
    ASSERT_TRUE(table->deleteRow(4, t));
    EXPECT_DOUBLE_EQ(first->y(), firstY);
    EXPECT_DOUBLE_EQ(below->y(), belowY);
    EXPECT_DOUBLE_EQ(second->y(), below->y() - kRowH);
    EXPECT_EQ(table->leavingRowCount(), 2u);
    frames(4);
    EXPECT_DOUBLE_EQ(second->y(), below->y() - kRowH);
    EXPECT_LT(first->y(), firstY);
    // Deleting a row above shifts them all alike.
    const double shift = below->y() - second->y();
    ASSERT_TRUE(table->deleteRow(0, 0));
    EXPECT_DOUBLE_EQ(below->y() - second->y(), shift);

    // The last row slides up by its height from the end of the list too.
    frames(8);
    // Three deletions leave 17 rows, 850 points in all, so this scrolls to -370 and brings the
    // last row, at 800, into the window.
    table->setContentPosition(std::nullopt, -(table->totalRowHeight() - 480));
    NodePtr last = table->rowNode(table->numRows() - 1)->ptr();
    const double lastY = last->y();
    ASSERT_TRUE(table->deleteRow(table->numRows() - 1, t));
    frames(6);
    EXPECT_LT(last->y(), lastY);
    EXPECT_GT(last->y(), lastY - kRowH);
    frames(6);
    EXPECT_FALSE(last->isAlive());

    // deleteAllRows takes the leaving ones with it.
    make(20, options());
    NodePtr again = table->rowNode(2)->ptr();
    ASSERT_TRUE(table->deleteRow(2, t));
    table->deleteAllRows();
    EXPECT_FALSE(again->isAlive());
    EXPECT_EQ(table->leavingRowCount(), 0u);
    frames(20);  // nothing left to step
}

// Going off screen drops the margin rows and ends running slides; coming back draws the margins
// within the call. Comparing node pointers and render counts tells a row that was kept from one
// that was drawn anew.
TEST_F(TableFixture, OffScreenKeepsOnlyTheWindowsRowsAndComesBackWithThemAtOnce) {
    make(100, options());
    ASSERT_EQ(table->drawnRowCount(), 15u);
    std::vector<std::weak_ptr<Node>> before;
    for (std::size_t i = 0; i < 15; ++i) before.push_back(table->rowNode(i)->ptr());
    NodePtr sliding = table->rowNode(12)->ptr();
    ASSERT_TRUE(table->deleteRow(12, 300));
    frames(3);

    table->setOffScreen(true);
    EXPECT_TRUE(table->isOffScreen());
    // Rows 0..9 cover the 480-point window; they stay as they were drawn.
    EXPECT_EQ(table->drawnRows(), (std::set<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(table->rowNode(i), before[i].lock().get()) << i;
        EXPECT_EQ(renders[i], 1) << i;
    }
    EXPECT_TRUE(before[10].expired() || !before[10].lock()->isAlive());
    EXPECT_FALSE(sliding->isAlive());  // a leaving row goes at once
    EXPECT_EQ(table->leavingRowCount(), 0u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(table->rowNode(i)->y(), i * kRowH) << i;

    // While hidden, nothing is drawn beyond the window: not by scrolling,
    // inserting, deleting, reloading or frames.
    table->setContentPosition(std::nullopt, -1000);  // rows 20..29
    EXPECT_EQ(table->drawnRows(), (std::set<std::size_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    for (int i = 0; i < 50; ++i) table->insertRow({kRowH});
    ASSERT_TRUE(table->deleteRow(21, 300));  // no slide while hidden
    EXPECT_EQ(table->leavingRowCount(), 0u);
    EXPECT_EQ(table->drawnRowCount(), 10u);
    EXPECT_DOUBLE_EQ(table->rowNode(21)->y(), 21 * kRowH);
    table->reloadData();
    frames(30);
    EXPECT_EQ(table->drawnRows(), (std::set<std::size_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));

    // Back on screen: the margins are drawn before the call returns.
    const int rendersOf20 = renders[20];
    table->setOffScreen(false);
    EXPECT_FALSE(table->isOffScreen());
    // 1000 less 240 is 760, inside row 15, and 1480 plus 240 is 1720, inside row 34. Rows 15 to 34
    // make the twenty counted below.
    EXPECT_TRUE(table->isRowDrawn(15));  // 240 points above
    EXPECT_TRUE(table->isRowDrawn(34));  // and below
    EXPECT_EQ(renders[20], rendersOf20);  // the window's rows were kept
    EXPECT_EQ(table->drawnRowCount(), 20u);
    // Slides are back too.
    NodePtr leaving = table->rowNode(22)->ptr();
    ASSERT_TRUE(table->deleteRow(22, 300));
    EXPECT_TRUE(leaving->isAlive());
}

// The list returns from -1000 to its rest position, which is the inset of 55 and not 0.
TEST_F(TableFixture, DeleteAllRowsEmptiesTheListAndPutsItAtItsTop) {
    make(100, options(55));
    table->setContentPosition(std::nullopt, -1000);
    table->deleteAllRows();
    EXPECT_EQ(table->numRows(), 0u);
    EXPECT_EQ(table->drawnRowCount(), 0u);
    EXPECT_DOUBLE_EQ(p(), 55);
    table->insertRow({kRowH});
    EXPECT_TRUE(table->isRowDrawn(0));
}

// Row offsets leave the inset out while the content position includes it, so a row shows at
// position plus rowY: row 5 at position -145 appears at 105.
TEST_F(TableFixture, PositionMeasureCountsTheTopInset) {
    make(40, options(55));
    EXPECT_DOUBLE_EQ(p(), 55);  // at rest
    EXPECT_DOUBLE_EQ(*table->rowY(0), 0);
    EXPECT_DOUBLE_EQ(table->rowNode(0)->contentBounds().yMin, 55);  // shown below the inset

    drag(160, 200, 160, 230, 3, false);
    EXPECT_DOUBLE_EQ(p(), 85);  // pulled past the top
    loop.advance(200);
    input.touchEnded(160, 230);
    EXPECT_EQ(events.back(), "limit:down");
    loop.advance(kBounceBackTime + 2 * Loop::kFrameMs);
    EXPECT_DOUBLE_EQ(p(), 55);

    drag(160, 400, 160, 200, 4, false);
    EXPECT_DOUBLE_EQ(p(), -145);  // scrolled further than the inset
    EXPECT_DOUBLE_EQ(table->rowNode(5)->contentBounds().yMin, -145 + 250);
    input.touchEnded(160, 200);

    table->scrollToY(55, 0);  // "to the top" in the same measure
    EXPECT_DOUBLE_EQ(p(), 55);
    table->scrollToIndex(10, 0);
    EXPECT_DOUBLE_EQ(p(), 55 - 500);
    // Row 39 at the top would need 55 - 1950 = -1895, but the 2000 points of rows allow no less
    // than 480 - 2000 = -1520.
    table->scrollToIndex(39, 0);  // the last row cannot come to the top
    EXPECT_DOUBLE_EQ(p(), table->limits().yMin);
    EXPECT_DOUBLE_EQ(p(), 480 - 2000);
}

// The 300-point drag goes past the 120 available, and the list settles at -120. Comparing the
// whole event list also catches an extra phase; each of the three drag steps gives one "moved".
TEST_F(TableFixture, BottomLimitAndOwnerSeesEveryPhase) {
    make(12, options());  // 600 high: 120 to scroll
    drag(160, 400, 160, 100, 3, false);
    loop.advance(200);
    input.touchEnded(160, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended", "limit:up"}));
    loop.advance(1000);
    EXPECT_DOUBLE_EQ(p(), -120);
}

// A tap shorter than the delay gets its press at the release, directly before the release event. A
// touch held still gets it when the 150 ms are over, and one that turns into a scroll before then
// gets no row event at all.
TEST_F(TableFixture, RowPressWaitsForTheDelayButTapsInsideRowsDoNot) {
    auto o = options();
    o.rowTouchDelay = 150;
    make(20, o);
    std::vector<int> tapTimes;
    // Child 0 is the row's background. The renderer's node covers 10 to 70 across and 110 to 140
    // down, so the touch at (30, 125) lands in it.
    Node* inner = table->rowNode(2)->child(1).get();  // at (10, 110) in the list
    inner->addTapListener([&](const TouchEvent&) { return tapTimes.push_back(static_cast<int>(loop.now())), true; });

    loop.advance(1000);
    input.touchBegan(30, 125);
    input.touchEnded(30, 125);
    EXPECT_EQ(tapTimes, (std::vector<int>{1000}));  // at the release, not 150 ms on
    EXPECT_EQ(rowTouches, (std::vector<std::string>{"press 2 @1000", "release 2 @1000"}));

    rowTouches.clear();
    input.touchBegan(200, 175);  // row 3, held still
    loop.advance(149);
    EXPECT_TRUE(rowTouches.empty());
    loop.advance(1);
    EXPECT_EQ(rowTouches, (std::vector<std::string>{"press 3 @1150"}));
    loop.advance(50);
    input.touchEnded(200, 175);
    EXPECT_EQ(rowTouches.back(), "release 3 @1200");

    rowTouches.clear();
    input.touchBegan(200, 175);
    loop.advance(50);
    input.touchMoved(200, 150);  // a scroll, not a press
    loop.advance(300);
    input.touchEnded(200, 150);
    EXPECT_TRUE(rowTouches.empty());
}

// The press is already out at 100 ms when the move comes at 120, so it has to be taken back with
// "cancelled". The content follows the finger by the full 35 points.
TEST_F(TableFixture, PressedRowIsCancelledWhenTheTouchTurnsIntoAScroll) {
    auto o = options();
    o.rowTouchDelay = 100;
    make(20, o);
    input.touchBegan(200, 75);
    loop.advance(120);
    input.touchMoved(200, 40);
    EXPECT_EQ(rowTouches, (std::vector<std::string>{"press 1 @100", "cancelled 1 @120"}));
    EXPECT_DOUBLE_EQ(p(), -35);
}

// The bar takes the touch first and passes it on at the first move. The drag counts from that
// handover at 60, so ending at 20 gives -40; counting from the first contact at 50 would give -30.
TEST_F(TableFixture, OwnerHandsATouchToTheTableWithoutARowPress) {
    auto o = options();
    o.scroll.y = 100;
    o.scroll.height = 380;
    make(40, o);
    auto bar = Rect::create(screen(), 0, 0, 320, 100);
    bar->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) input.setFocus(bar.get(), e.id);
        else if (e.phase == TouchPhase::Moved) table->takeFocus(e);
        return true;
    });
    input.touchBegan(100, 50);
    input.touchMoved(100, 60);
    input.touchMoved(100, 200);
    loop.advance(300);
    input.touchMoved(100, 20);
    EXPECT_DOUBLE_EQ(p(), -40);
    input.touchEnded(100, 20);
    EXPECT_TRUE(rowTouches.empty());
    EXPECT_EQ(events.front(), "began");
}

TEST_F(TableFixture, LockedTableStillReportsPhases) {
    make(40, options());
    table->setLocked(true);
    drag(160, 400, 160, 100, 2);
    EXPECT_DOUBLE_EQ(p(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    table->setLocked(false);
    drag(160, 400, 160, 300, 2, false);
    EXPECT_DOUBLE_EQ(p(), -100);
}

// A line is a second child beside the background, left out when lines are off or its colour is
// none. The background exists even for a transparent row, because the hit test has to find it.
TEST_F(TableFixture, RowBackgroundsAndLines) {
    struct Case {
        bool noLines;
        Color row, line;
        std::size_t children;  // before the renderer's node
        double bgAlpha;
    };
    const Case cases[] = {
        {false, Color::white(), Color{0.5, 0.5, 0.5, 1}, 2, 1},
        {true, Color::white(), Color{0.5, 0.5, 0.5, 1}, 1, 1},
        {false, Color{1, 1, 1, 0}, Color::none(), 1, 0},  // transparent row, no line colour
    };
    for (const Case& c : cases) {
        auto o = options();
        o.noLines = c.noLines;
        // Without a renderer, the child count shows the table's own nodes alone.
        o.onRowRender = {};
        auto t = TableView::create(screen(), o);
        t->insertRow({kRowH, c.row, c.line});
        Group* row = t->rowNode(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->numChildren(), c.children);
        EXPECT_EQ(row->child(0)->alpha(), c.bgAlpha);
        // Even a transparent row takes touches.
        const auto hits = input.hitTest(100, 25);
        EXPECT_NE(std::find(hits.begin(), hits.end(), row->child(0).get()), hits.end());
        t->removeSelf();
    }
}
