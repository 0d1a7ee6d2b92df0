/*
 * Checks a pull-down menu in its two forms, a fixed one that shows all its rows at once and a
 * scrolling one that shows a few at a time. A helper puts a menu on the screen and fills it with
 * numbered rows; a test then compares positions, colours and fades at chosen times, or hands
 * points to handleTap and reads the answer. The menu itself only names the choice: its owner
 * listens for taps, asks handleTap and removes the menu. Animation times are counted from a moment
 * the test has noted on the loop's clock.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/PullDownMenu.h"

#include <cmath>

namespace tavrin::test {
namespace {

using pulldownmenu::Answer;
using pulldownmenu::PullDownMenuPtr;

// An answer holds either a word or a row number. Asking for the wrong kind gives an empty word
// here and -1 in number, and no row is expected to answer with either, so a mix-up ends in a
// failed comparison and not in an exception.
std::string word(const Answer& a) { return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : ""; }
int number(const Answer& a) { return std::holds_alternative<int>(a) ? std::get<int>(a) : -1; }

class PullDownMenuTest : public WidgetFixture {
protected:
    // Builds a fixed menu and puts it on the screen. A negative rows means one row for each of
    // count, while 0 leaves the menu without rows although it is laid out for count of them. When
    // create refuses the arguments, the null pointer goes back to the caller before anything is
    // inserted.
    PullDownMenuPtr fixed(int count, double x, double y, double width = 165, int rows = -1) {
        auto m = pulldownmenu::create(count, std::string("normal"), x, y, width);
        if (!m) return m;
        screen->insert(m);
        for (int k = 1; k <= (rows < 0 ? count : rows); ++k) m->addItem("Row " + std::to_string(k), "no indent",
                                                                         "selectable", std::nullopt,
                                                                         "action " + std::to_string(k));
        return m;
    }
    // Builds a scrolling menu with its corner at (100, 100) and a width of 180, showing visible of
    // its count rows. The rows get no action, as this kind of menu answers with the row's number.
    PullDownMenuPtr scrolling(int count, int visible, double trim = 0) {
        auto m = pulldownmenu::create(count, std::string("normal"), 100, 100, 180, std::string("scrolling enabled"),
                                      visible, trim, 0.93);
        screen->insert(m);
        for (int k = 1; k <= count; ++k) m->addItem("Topic " + std::to_string(k), "no indent", "selectable");
        return m;
    }
    double now() const { return rt->loop().now(); }
    // The fixture's at counts from t0 while base is a reading of the loop's clock, so t0 is taken
    // off first: after(base, 75) runs the loop to base + 75.
    void after(double base, double ms) { at(base - t0 + ms); }
};

TEST_F(PullDownMenuTest, PlacementClampsToTheScreen) {
    const double W = this->W();
    // The left edges in the table are written out for a screen 320 wide, so on another width the
    // test stops here.
    ASSERT_EQ(W, 320);
    // A menu stays 4 away from both sides: 320 - 165 - 4 = 151 is as far right as a width of 165
    // can start. Five rows are 5 * 43 + 12 = 227 high, and with 8 left free below them the lowest
    // top is H - 235. The last case starts exactly there and must not move.
    const struct {
        const char* what;
        int count;
        double x, y, left, top;
    } cases[] = {
        {"too far right", 3, 300, 100, 151, 100},
        {"too far left", 3, 0, 100, 4, 100},
        {"inside", 3, 50, 100, 50, 100},
        {"low: moves up", 5, 100, H() - 100, 100, H() - 235},
        {"just high enough", 5, 100, H() - 235, 100, H() - 235},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = fixed(c.count, c.x, c.y);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->left(), c.left);
        EXPECT_EQ(m->top(), c.top);
        EXPECT_EQ(m->panelHeight(), 43 * c.count + 12);
        m->removeSelf();
    }
    // Tablets add 10 to the width before the clamp.
    boot("ipad-air");
    // Starting 10 from the right edge forces the clamp, which has to use the widened menu: 165 +
    // 10 = 175, and not the width that was passed in.
    auto t = fixed(2, this->W() - 10, 100);
    EXPECT_EQ(t->menuWidth(), 175);
    EXPECT_EQ(t->left(), this->W() - 175 - 4);
}

TEST_F(PullDownMenuTest, NothingWithoutRows) {
    // Counted before the refused calls, to show that a refusal leaves nothing on the screen.
    const std::size_t before = screen->numChildren();
    EXPECT_FALSE(pulldownmenu::create(0, std::string("normal"), 10, 10, 100));
    EXPECT_FALSE(pulldownmenu::create(std::nullopt, std::string("normal"), 10, 10, 100));
    EXPECT_FALSE(pulldownmenu::create(3, std::string("normal"), NAN, 10, 100));
    // Scrolling needs the number of visible rows as well; without it there is no menu.
    EXPECT_FALSE(pulldownmenu::create(3, std::string("normal"), 10, 10, 100, std::string("scrolling enabled")));
    EXPECT_EQ(screen->numChildren(), before);
    EXPECT_EQ(rt->stage().screens()->numChildren(), 1u);  // no tap catcher left behind

    // A menu whose rows were never added answers "Cancel" everywhere.
    auto m = fixed(3, 50, 100, 165, 0);
    // The panel is laid out for three rows, so this point lies well inside it. The answer comes
    // from the missing rows and not from the place of the tap.
    EXPECT_EQ(word(m->handleTap(100, 120)), "Cancel");
    // An empty label adds nothing: the next row takes its number.
    EXPECT_EQ(m->addItem(std::string("")), std::optional<bool>(true));
    EXPECT_EQ(m->addItem(std::nullopt), std::optional<bool>(true));
    // addItem gives true for a label it skipped and an empty optional for a row it added.
    EXPECT_EQ(m->addItem(std::string("First")), std::nullopt);
    ASSERT_EQ(m->rows().size(), 1u);
    EXPECT_EQ(m->rows()[0].top, 100);
    // Without an action of its own, a row answers with its label.
    EXPECT_EQ(m->rows()[0].action, "First");
}

TEST_F(PullDownMenuTest, FixedMenuElementsAndUnfolding) {
    for (const std::string device : {"iphone5", "android-phone"}) {
        SCOPED_TRACE(device);
        boot(device);
        const double S = G.STATUS_BAR_OFFSET;
        // Read before create, so the times below count from the start of the unfolding.
        const double base = now();
        auto m = pulldownmenu::create(3, std::string("normal"), 100, 80, 165);
        screen->insert(m);
        m->addItem("Bookmark", "no indent", "selectable", std::nullopt, "bookmark");
        m->addItem("Share", "no indent", "selectable", "highlighted");
        m->addItem("Not interested", "no indent", "selectable");
        const double X = 100, Y = 80, Wd = 165, Hp = 43 * 3 + 12;

        auto* c = m->tapCatcher();
        EXPECT_EQ(m->child(0).get(), c);
        EXPECT_EQ(c->y(), S);
        EXPECT_EQ(c->width(), W());
        EXPECT_EQ(c->height(), rt->stage().contentHeight() - S);
        EXPECT_EQ(c->alpha(), 0.01);
        // The catcher takes taps only. Drags have to pass through it, or the rows of a scrolling
        // menu could not be moved.
        EXPECT_FALSE(c->hasTouchListeners());

        auto* p = m->panel();
        // The panel hangs from its right edge, so it unfolds towards the left while that edge
        // stays in place.
        EXPECT_EQ(p->x(), X + Wd);
        EXPECT_EQ(p->y(), Y);
        EXPECT_EQ(p->anchorX(), 1);
        EXPECT_EQ(p->radius(), 1);
        EXPECT_EQ(p->fill(), tav::Color(1, 1, 1));
        EXPECT_EQ(p->width(), 10);
        // The width runs from 10 to 165 in the first 150 ms, so it is 87.5 at 75. The height sets
        // off only at 75 and also takes 150 ms: 10 at 75, 75.5 at 150 and the full 141 at 225.
        after(base, 75);
        EXPECT_NEAR(p->width(), 10 + (Wd - 10) / 2, 1e-9);
        EXPECT_EQ(p->height(), 10);
        after(base, 150);
        EXPECT_EQ(p->width(), Wd);
        EXPECT_NEAR(p->height(), 10 + (Hp - 10) / 2, 1e-9);
        after(base, 225);
        EXPECT_EQ(p->height(), Hp);

        // The shadow switches on at 250.
        ASSERT_EQ(m->shadowLines().size(), 12u);
        after(base, 249);
        for (const auto& l : m->shadowLines()) EXPECT_EQ(l->alpha(), 0);
        after(base, 250);
        // The lines are picked by their place in the list: the first stands at the right edge, the
        // eighth runs along the bottom and the last stands at the left, each 0.25 off the panel or
        // longer by that much.
        const auto& s = m->shadowLines();
        EXPECT_EQ(s[0]->x(), X + Wd);
        EXPECT_EQ(s[0]->height(), Hp + 0.25);
        EXPECT_EQ(s[0]->alpha(), 0.153);
        EXPECT_EQ(s[7]->y(), Y + Hp + 0.25);
        EXPECT_EQ(s[7]->width(), Wd + 0.25);
        EXPECT_EQ(s[7]->alpha(), 0.247);
        EXPECT_EQ(s[11]->x(), X - 0.25);
        EXPECT_EQ(s[11]->fill(), tav::Color(0, 0, 0));

        // Rows: tap areas and labels, the labels fading in one after another.
        const auto& rows = m->rows();
        ASSERT_EQ(rows.size(), 3u);
        for (int k = 1; k <= 3; ++k) {
            const auto& r = rows[k - 1];
            EXPECT_EQ(r.top, Y + 43 * (k - 1));
            auto* a = r.tapArea->hitRect();
            EXPECT_EQ(a->x(), X);
            EXPECT_EQ(a->y(), r.top);
            EXPECT_EQ(a->width(), Wd);
            EXPECT_EQ(a->height(), 43);
            EXPECT_EQ(r.tapArea->theme(), "accentmenu");
            EXPECT_EQ(r.tapArea->id, r.label);
            EXPECT_EQ(r.text->x(), X + 15);
            EXPECT_EQ(r.text->y(), r.top + (device == "android-phone" ? 13 : 15));
            EXPECT_EQ(r.text->font(), G.MAIN_HEADLINE_FONT);
            EXPECT_EQ(r.text->fontSize(), fontSizeAdjustForDevice(15));
        }
        EXPECT_EQ(rows[0].action, "bookmark");
        // Row 2 was added without an action, so its label stands in.
        EXPECT_EQ(rows[1].action, "Share");
        EXPECT_EQ(rows[1].text->fill(), tav::Color(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b));
        EXPECT_EQ(rows[2].text->fill(), tav::Color(0, 0, 0));
        after(base, 270);
        EXPECT_EQ(rows[0].text->alpha(), 0);
        after(base, 280);
        // Half of the final 0.85. Row 2 has not begun at this time, which shows that the labels
        // follow one another.
        EXPECT_NEAR(rows[0].text->alpha(), 0.425, 1e-9);
        EXPECT_EQ(rows[1].text->alpha(), 0);
        after(base, 330);
        for (const auto& r : rows) EXPECT_NEAR(r.text->alpha(), 0.85, 1e-9);

        // Removing the menu takes everything with it.
        m->removeSelf();
        // Both s and rows refer to lists inside the menu. They can still be read after the removal
        // because m keeps the menu object alive.
        for (const auto& l : s) EXPECT_TRUE(l->removed());
        EXPECT_TRUE(rows[0].text->removed());
    }
}

TEST_F(PullDownMenuTest, FixedMenuAnswers) {
    auto m = fixed(4, 100, 100);
    // The borders between answers lie 6 below the borders of the tap areas, half of the margin of
    // 12. With Y = 100, row 1 has its tap area from 100 to 143 but answers up to 149. Points in
    // the margins go to the nearest row, and the panel's own edges still count as inside.
    const double X = 100, Y = 100, Wd = 165, Hp = 43 * 4 + 12;
    const struct {
        const char* what;
        double x, y;
        const char* answer;
    } cases[] = {
        {"top margin", 150, Y + 3, "action 1"},
        {"top edge", X, Y, "action 1"},
        {"row 1 until 6 below its tap area", 150, Y + 48.9, "action 1"},
        {"row 2", 150, Y + 49, "action 2"},
        {"last row", 150, Y + 43 * 3 + 10, "action 4"},
        {"bottom margin", X + Wd, Y + Hp - 2, "action 4"},
        {"one past the right edge", X + Wd + 1, Y + 20, "Cancel"},
        {"left of the panel", X - 0.5, Y + 20, "Cancel"},
        {"above", 150, Y - 1, "Cancel"},
        {"below", 150, Y + Hp + 0.5, "Cancel"},
        {"far away on the catcher", 10, 400, "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(word(m->handleTap(c.x, c.y)), c.answer);
    }
    // The chosen row ripples from under the finger.
    const double base = now();
    auto* area = m->rows()[1].tapArea.get();
    EXPECT_EQ(word(m->handleTap(120, Y + 60)), "action 2");
    after(base, 40);
    EXPECT_GT(area->firstCircle()->alpha(), 0);
    // The circle's x counts from the row's left edge: 82.5 + (120 - 182.5) = 20, and the finger
    // was 20 to the right of X.
    EXPECT_DOUBLE_EQ(area->firstCircle()->x(), Wd / 2 + (120 - (X + Wd / 2)));
    EXPECT_EQ(m->rows()[2].tapArea->firstCircle()->alpha(), 0);
}

TEST_F(PullDownMenuTest, TapsReachTheOwnerThroughTheCatcher) {
    auto m = fixed(3, 100, 100);
    std::vector<std::string> answers;
    // The owner's listener sits on the menu and gets the taps that the catcher takes, wherever
    // they land. It removes the menu from inside its own call, which the menu has to survive.
    m->addTapListener([&](const tav::TouchEvent& e) {
        answers.push_back(word(m->handleTap(e.x, e.y)));
        m->removeSelf();
        return true;
    });
    int below = 0;
    auto under = tav::Rect::create(nullptr, 0, 0, W(), 600);
    // Put at the very back, so the tap could reach this rectangle only by passing through the
    // menu.
    screen->insert(0, under);
    under->addTapListener([&](const tav::TouchEvent&) {
        ++below;
        return true;
    });
    tap(20, 400);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "Cancel");
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(m->removed());
}

TEST_F(PullDownMenuTest, ScrollingMenu) {
    const double base = now();
    auto m = scrolling(10, 4, 1);
    auto* area = m->scrollArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->x(), 100);
    EXPECT_EQ(area->y(), 100);
    EXPECT_EQ(area->width(), 180);
    EXPECT_EQ(area->height(), 4 * 43 + 12);
    // Ten rows of 43 make 430, less half a row (21.5) for the trim of 1, which leaves 408.5 to
    // scroll.
    EXPECT_EQ(area->scrollHeight(), 10 * 43 - 21.5);
    EXPECT_FALSE(area->bounce());
    EXPECT_EQ(area->friction(), 0.95);
    EXPECT_EQ(area->maxVelocity(), 6);
    EXPECT_TRUE(area->scrollDisabled(tav::ui::Axis::X));
    EXPECT_EQ(area->background()->fill(), tav::Color(1, 1, 1));
    // The panel lives in the scrolled content, so its place and the rows' tops count from the
    // area's corner: row 3 is at 2 * 43 = 86, where a fixed menu would use screen positions.
    EXPECT_EQ(m->panel()->parent(), area->content());
    EXPECT_EQ(m->panel()->x(), 180);
    EXPECT_EQ(m->panel()->y(), 0);
    EXPECT_EQ(m->panel()->fill(), tav::Color(0.93, 0.93, 0.93));
    // The catcher lies over the area.
    EXPECT_GT(m->indexOf(m->tapCatcher()), m->indexOf(area));
    ASSERT_EQ(m->rows().size(), 10u);
    EXPECT_EQ(m->rows()[2].top, 86);
    EXPECT_EQ(m->rows()[2].tapArea->hitRect()->x(), 0);
    // The cover and the hint over row 4.
    auto* cover = m->cover();
    ASSERT_TRUE(cover && m->hint());
    // At rest the cover hides the last visible row, the fourth, which starts at 3 * 43 = 129.
    EXPECT_EQ(cover->y(), 3 * 43);
    EXPECT_EQ(cover->width(), 180);
    EXPECT_EQ(cover->alpha(), 1);
    EXPECT_EQ(m->hint()->iconName(), "expandmore-black");
    EXPECT_EQ(m->hint()->tapLayer()->x(), 90);
    EXPECT_DOUBLE_EQ(m->hint()->tapLayer()->y(), 3 * 43 + 12.9);
    after(base, 225);
    EXPECT_NEAR(m->hint()->alpha(), 0.15, 1e-9);
    after(base, 450);
    EXPECT_NEAR(m->hint()->alpha(), 0.3, 1e-9);

    // Answers before scrolling.
    const struct {
        double x, y;
        int expected;  // -1 = "Cancel"
    } unscrolled[] = {
        {150, 100 + 86 + 10, 3}, {150, 100 + 3, -1}, {150, 100 + 4 * 43 + 1, -1}, {99, 150, -1}, {281, 150, -1},
        {150, 100 + 4 * 43, 4},
    };
    for (const auto& c : unscrolled) {
        SCOPED_TRACE(c.y);
        const Answer a = m->handleTap(c.x, c.y);
        if (c.expected < 0) EXPECT_EQ(word(a), "Cancel");
        else EXPECT_EQ(number(a), c.expected);
    }

    // A drag on the rows passes the catcher, scrolls them and uncovers row 4.
    auto& in = rt->input();
    const double t1 = now();
    in.touchBegan(150, 250);
    rt->stepFrame();
    in.touchMoved(150, 240);
    rt->stepFrame();
    in.touchMoved(150, 207);
    rt->stepFrame();
    // The finger went from 250 to 207, and the content followed by the same 43, one row.
    EXPECT_DOUBLE_EQ(area->getContentPosition().y, -43);
    after(t1, 40 + 260);
    EXPECT_EQ(cover->alpha(), 0);
    EXPECT_EQ(m->hint()->alpha(), 0);
    // Scrolled up by one row: the first visible row is row 2.
    EXPECT_EQ(number(m->handleTap(150, 100 + 10)), 2);
    // Dragged back down to the top: covered again over 125 ms.
    in.touchMoved(150, 400);
    rt->stepFrame();
    const double t2 = now();
    EXPECT_EQ(area->getContentPosition().y, 0);
    after(t2, 125);
    EXPECT_EQ(cover->alpha(), 1);
    EXPECT_NEAR(m->hint()->alpha(), 0.3, 1e-9);
    in.touchEnded(150, 400);
    rt->stepFrame();
    // Scrolled to the end: the last row answers.
    area->setContentPosition(std::nullopt, -(10 * 43 - 21.5 - area->height()));
    EXPECT_EQ(number(m->handleTap(150, 100 + 4 * 43 - 5)), 9);
    EXPECT_EQ(number(m->handleTap(150, 100 + 4 * 43)), 10);
}

TEST_F(PullDownMenuTest, SavesPicturesOfBothMenus) {
    for (const std::string device : {"iphone5", "android-phone"}) {
        boot(device);
        auto under = tav::Rect::create(screen.get(), 0, 0, W(), rt->stage().contentHeight());
        under->setFill(0.9, 0.9, 0.9);
        auto m = pulldownmenu::create(3, std::string("normal"), 300 - 165, 60, 165);
        screen->insert(m);
        m->addItem("Bookmark", "no indent", "selectable");
        m->addItem("Share", "no indent", "selectable", "highlighted");
        m->addItem("Not interested", "no indent", "selectable");
        auto s = scrolling(8, 4);
        // The first menu ends at 60 + 141 = 201. Moving this one down by 200 puts its top at 300,
        // clear of the other.
        s->setY(200);
        at(600);
        // The picture is for looking at; the test asks only that it could be written. At 600 ms
        // the unfolding, the shadow and the hint's fade have ended.
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), pngPath("menus-" + device + ".png")));
    }
}

} // namespace
} // namespace tavrin::test
