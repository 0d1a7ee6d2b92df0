/*
 * Builds app bars on a test stage and compares their geometry, hit results, colours and animation
 * states with exact numbers. The parameterised suite repeats the layout checks for each entry of
 * kProfiles, while the other tests use a fixture that creates a bar and inserts it into the
 * screen. Animation tests note the loop time, trigger an action and then move the clock to chosen
 * offsets from that moment, so the order of the time steps matters. Tests that boot a device again
 * have to create their bars afresh afterwards. The last test writes pictures and compares nothing.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/AppBarMenu.h"

#include "platform/native/Native.h"
#include "platform/text/Random.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tavrin::test {
namespace {

using appbarmenu::AppBarMenuPtr;
using appbarmenu::Hit;

tav::Color rgb(const RGB& c) { return {c.r, c.g, c.b}; }
const tav::Color kWhite{1, 1, 1};

// A hit holds either a word or a tab number. Asking for the wrong kind gives "" here and -1 in
// number(), so a mismatch shows up as a failed comparison instead of a thrown bad_variant_access.
std::string word(const Hit& h) { return std::holds_alternative<std::string>(h) ? std::get<std::string>(h) : ""; }
int number(const Hit& h) { return std::holds_alternative<int>(h) ? std::get<int>(h) : -1; }

// The icon's centre (its tap circle is centred on the point it was made at).
double iconX(const iconmodule::Icon* i) { return i->tapLayer()->x(); }
double iconY(const iconmodule::Icon* i) { return i->tapLayer()->y(); }

class AppBarTest : public WidgetFixture {
protected:
    // The right-hand icons are passed from the inside outwards: i4 comes first and i1, the one
    // nearest the right screen edge, comes last. Swapping them still compiles, since all are
    // optional strings. The left icon is the last parameter here but the second one of create().
    AppBarMenuPtr bar(const std::string& style, std::optional<std::string> title = std::nullopt,
                      std::optional<std::string> arrow = std::nullopt, std::optional<std::string> i4 = std::nullopt,
                      std::optional<std::string> i3 = std::nullopt, std::optional<std::string> i2 = std::nullopt,
                      std::optional<std::string> i1 = std::nullopt, std::optional<std::string> t1 = std::nullopt,
                      std::optional<std::string> t2 = std::nullopt, std::optional<std::string> t3 = std::nullopt,
                      std::optional<std::string> colour = std::nullopt, const std::string& left = "menu") {
        auto b = appbarmenu::create(style, left, title, arrow, i4, i3, i2, i1, t1, t2, t3, {}, colour);
        // create() gives null for a style or left icon it does not know, and the null is handed on
        // to the test.
        if (b) screen->insert(b);
        return b;
    }
    // Any n other than 3 gives two tabs, because the third label is then absent.
    AppBarMenuPtr textTabs(int n) {
        return bar("extended", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   "ONE", "TWO", n == 3 ? std::optional<std::string>("THREE") : std::nullopt);
    }
    AppBarMenuPtr iconTabs() { return bar("extended icon", "Tavrin"); }
    AppBarMenuPtr scrolling(const std::vector<std::string>& labels) {
        auto b = bar("extended scrolling", "Topics");
        // The count has to be set before the items go in: an insert whose number lies outside the
        // count is ignored. Item numbers start at 1, and the first item is left without "not
        // selected", so it gets the white colour of a selected one.
        b->setScrollingCount(static_cast<int>(labels.size()));
        for (std::size_t i = 0; i < labels.size(); ++i)
            b->insertScrollingItem(labels[i], static_cast<int>(i + 1), i == 0 ? std::nullopt
                                                                             : std::optional<std::string>("not selected"));
        return b;
    }
    static tav::TouchEvent ev(double x, double y) {
        tav::TouchEvent e;
        e.x = x;
        e.y = y;
        return e;
    }
    // Milliseconds from `base` (a loop time), stepping the tweens there.
    void after(double base, double ms) { at(base - t0 + ms); }
    // This is the raw loop time. at() counts from t0 instead, which is why after() subtracts t0
    // from the base it is given.
    double now() const { return rt->loop().now(); }
    void save(const std::string& name) {
        // Brings the tweens up to the current loop time first, so that the picture shows their
        // state at that moment.
        rt->tweens().step();
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), pngPath(name)));
    }
};

// Bars made here carry a title, an arrow and all four right icons, so that the geometry test finds
// every first-row element in each style.
class AppBarProfileTest : public WidgetProfileTest {
protected:
    AppBarMenuPtr make(const std::string& style, std::optional<std::string> t1 = std::nullopt,
                       std::optional<std::string> t2 = std::nullopt) {
        auto b = appbarmenu::create(style, "back", std::string("Title"), std::string("enable downarrow"),
                                    std::string("searchlight"), std::string("refresh"), std::string("share"),
                                    std::string("menulight"), t1, t2, std::nullopt, {}, std::nullopt);
        if (b) screen->insert(b);
        return b;
    }
};

// The first row on every profile: background, shadow, icons, title, arrow.
TEST_P(AppBarProfileTest, FirstRowGeometry) {
    const bool ios = G.DEVICE_TYPE == "ios", android = G.DEVICE_TYPE == "android";
    const double S = G.STATUS_BAR_OFFSET;
    for (const std::string style : {"normal", "extended", "extended icon", "extended scrolling"}) {
        SCOPED_TRACE(style);
        // No tab labels are passed, so "extended" is a two-row bar with an empty second row here.
        auto b = make(style);
        ASSERT_TRUE(b);
        const double H = style == "normal" ? 55 : 105;
        EXPECT_EQ(b->barHeight(), H);
        auto* bg = b->background();
        EXPECT_EQ(bg->x(), 0);
        EXPECT_EQ(bg->y(), S);
        EXPECT_EQ(bg->width(), W());
        EXPECT_EQ(bg->height(), H);
        EXPECT_EQ(bg->fill(), rgb(G.PRIMARY_COLOR));
        if (style == "extended") {
            EXPECT_TRUE(b->shadowLines().empty());
        } else {
            ASSERT_EQ(b->shadowLines().size(), 8u);
            // Eight lines of half a point, each directly below the one before. On a bar of height
            // 55 they start at S + 54.5, overlapping its last half point, and the eighth starts at
            // S + 58.
            const double greys[] = {0.591, 0.611, 0.685, 0.708, 0.763, 0.791, 0.806, 0.818};
            for (int i = 0; i < 8; ++i) {
                auto* l = b->shadowLines()[i].get();
                EXPECT_DOUBLE_EQ(l->y(), S + H - 0.5 + 0.5 * i);
                EXPECT_EQ(l->height(), 0.5);
                EXPECT_EQ(l->width(), W());
                EXPECT_EQ(l->fill(), tav::Color(greys[i], greys[i], greys[i]));
                EXPECT_EQ(l->alpha(), 0.3);
            }
        }
        const double iy = S + (ios ? 28 : 25);
        EXPECT_EQ(iconX(b->leftIcon()), 23);
        EXPECT_EQ(iconY(b->leftIcon()), iy);
        EXPECT_EQ(b->leftIcon()->iconName(), "arrowbacklight");
        const char* names[] = {"menulight", "share", "refresh", "searchlight"};
        for (int k = 1; k <= 4; ++k) {
            ASSERT_TRUE(b->rightIcon(k));
            EXPECT_EQ(b->rightIcon(k)->iconName(), names[k - 1]);
            // Icons stand 42 apart, counted from the right edge: icon 1 at W - 30, icon 4 at W -
            // 30 - 126 = W - 156.
            EXPECT_EQ(iconX(b->rightIcon(k)), W() - 30 - 42 * (k - 1));
            EXPECT_EQ(iconY(b->rightIcon(k)), iy);
        }
        auto* title = b->title();
        EXPECT_EQ(title->x(), 61);
        EXPECT_EQ(title->y(), S + (android ? 24.5 : 27.5));
        EXPECT_EQ(title->anchorY(), 0.5);
        EXPECT_EQ(title->font(), G.HEADLINE_FONT_MEDIUM_BOLD);
        EXPECT_EQ(title->fontSize(), fontSizeAdjustForDevice(19));
        EXPECT_EQ(title->fill(), kWhite);
        ASSERT_TRUE(b->downArrow());
        // The arrow depends on the measured title width, so it shifts with font and text: a title
        // 100 wide puts it at 61 + 100 + 14 = 175.
        EXPECT_DOUBLE_EQ(iconX(b->downArrow()), 61 + title->textWidth() + 14);
        EXPECT_EQ(iconY(b->downArrow()), S + (ios ? 30 : android ? 25 : 28));
        // Taken away before the next style is built, so that bars do not pile up on the screen.
        b->removeSelf();
    }
}

TEST_P(AppBarProfileTest, SecondRowOfEachStyle) {
    const double S = G.STATUS_BAR_OFFSET;
    const bool ios = G.DEVICE_TYPE == "ios";
    // Two and three text tabs.
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        auto b = appbarmenu::create("extended", "menu", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::string("A"), std::string("B"),
                                    n == 3 ? std::optional<std::string>("C") : std::nullopt);
        screen->insert(b);
        ASSERT_EQ(b->tabCount(), n);
        const double centres2[] = {W() / 4, 3 * W() / 4};
        // The rounded factors 0.333 and 0.6667 are part of the expected layout. With a W of 320
        // the centres are about 53.23, 160.01 and 266.67; exact thirds would give 53.33 and 160,
        // which EXPECT_DOUBLE_EQ would reject.
        const double centres3[] = {0.333 * W() - W() / 6, 0.6667 * W() - W() / 6, W() - W() / 6};
        for (int k = 1; k <= n; ++k) {
            auto* l = b->tabLabel(k);
            ASSERT_TRUE(l);
            EXPECT_DOUBLE_EQ(l->x(), n == 2 ? centres2[k - 1] : centres3[k - 1]);
            EXPECT_EQ(l->anchorX(), 0.5);
            EXPECT_EQ(l->y(), S + (ios ? 72 : 70));
            EXPECT_EQ(l->fontSize(), fontSizeAdjustForDevice(14.5));
        }
        auto* u = b->underline();
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(1));
        // The underline takes up the last 4 points of the bar: 101 + 4 = 105.
        EXPECT_EQ(u->y(), S + 105 - 4);
        EXPECT_DOUBLE_EQ(u->width(), W() / n);
        EXPECT_EQ(u->height(), 4);
        EXPECT_EQ(u->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
        // Above the labels.
        EXPECT_GT(b->indexOf(u), b->indexOf(b->tabLabel(n)));
        EXPECT_DOUBLE_EQ(b->rippleCell()->width(), W() / n);
        EXPECT_EQ(b->rippleCell()->height(), 45);
        EXPECT_EQ(b->rippleCell()->y(), S + 63);
        // The ripple circles exist from the start and are merely transparent until a tab is
        // selected.
        EXPECT_EQ(b->firstRipple()->alpha(), 0);
        EXPECT_EQ(b->firstRipple()->radius(), 25);
        EXPECT_EQ(b->secondRipple()->fill(), rgb(G.PRIMARY_COLOR));
        b->removeSelf();
    }
    // Five icon tabs, drawn over the underline.
    auto b = appbarmenu::create("extended icon", "menu");
    screen->insert(b);
    ASSERT_EQ(b->tabCount(), 5);
    const double scales[] = {0.25, 0.675, 0.75, 0.75, 0.625};
    for (int k = 1; k <= 5; ++k) {
        auto* i = b->tabIcon(k);
        ASSERT_TRUE(i);
        // The centres of five equal cells: with a W of 320 they are 32, 96, 160, 224 and 288.
        EXPECT_DOUBLE_EQ(i->x(), (2 * k - 1) * W() / 10);
        EXPECT_EQ(i->y(), S + 81);
        EXPECT_EQ(i->xScale(), scales[k - 1]);
        EXPECT_GT(b->indexOf(i), b->indexOf(b->underline()));
    }
    EXPECT_EQ(b->rippleCell()->height(), 40);
    b->removeSelf();
    // The strip.
    auto s = appbarmenu::create("extended scrolling", "back");
    screen->insert(s);
    auto* strip = s->strip();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->x(), 5);
    EXPECT_EQ(strip->y(), S + 63);
    // The strip leaves 5 points free on both sides, and its height of 42 fills the row from S + 63
    // down to S + 105.
    EXPECT_EQ(strip->width(), W() - 10);
    EXPECT_EQ(strip->height(), 42);
    EXPECT_FALSE(strip->bounce());
    EXPECT_EQ(strip->friction(), 0.89);
    EXPECT_TRUE(strip->scrollDisabled(tav::ui::Axis::Y));
    EXPECT_EQ(strip->background()->alpha(), 0);  // not drawn
    // A new strip rests at its left end, so the chevron on that side is absent. The right one is
    // there even before an item has been inserted.
    EXPECT_FALSE(s->leftChevron());
    ASSERT_TRUE(s->rightChevron());
}

INSTANTIATE_TEST_SUITE_P(Profiles, AppBarProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(AppBarTest, OtherStyleOrLeftIconGivesNoBar) {
    EXPECT_FALSE(appbarmenu::create("tall", "menu"));
    EXPECT_FALSE(appbarmenu::create("", "menu"));
    EXPECT_FALSE(appbarmenu::create("normal", "close"));
    // One tab label: a tall bar without tabs.
    auto b = bar("extended", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "A");
    EXPECT_EQ(b->barHeight(), 105);
    EXPECT_EQ(b->tabCount(), 0);
    EXPECT_FALSE(b->underline());
    // The second row answers nothing when there are no tabs, neither in its middle nor, in the
    // next check, one point below the limit of the first row at 55.
    EXPECT_EQ(word(b->handleEvent(ev(W() / 4, G.STATUS_BAR_OFFSET + 80))), "no target");
    EXPECT_EQ(word(b->handleEvent(ev(W() / 4, G.STATUS_BAR_OFFSET + 56))), "no target");
    // These two calls have no expectation after them; the point is that they cope with a bar that
    // has neither tabs nor an underline.
    b->selectTab(1, 100, 0, std::string("animate"));  // nothing to select
    b->moveBar(10);
}

TEST_F(AppBarTest, WhiteBarColours) {
    auto b = bar("normal", "Search", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "refresh", std::nullopt,
                 std::nullopt, std::nullopt, "white", "search");
    EXPECT_EQ(b->background()->fill(), tav::Color(0.961, 0.961, 0.961));
    EXPECT_EQ(b->leftIcon()->tapLayer()->fill(), tav::Color(0.7, 0.7, 0.7));  // icons on a white background
    b->colorizeIcons();
    EXPECT_EQ(b->leftIcon()->image()->fill(), tav::Color(0.4, 0.4, 0.4));
    EXPECT_EQ(b->rightIcon(1)->image()->fill(), tav::Color(0.4, 0.4, 0.4));
    // A bar without a colour, for contrast: its tap circle is white and its icons take the
    // highlight colour where the white bar has greys.
    auto p = bar("normal", "T", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "refresh");
    EXPECT_EQ(p->leftIcon()->tapLayer()->fill(), kWhite);
    p->colorizeIcons();
    EXPECT_EQ(p->rightIcon(1)->image()->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
}

// One tap and what it should give. A case that leaves out the last member expects no icon at all
// to blink.
struct HitCase {
    const char* what;
    double x, y;  // y from the status bar's bottom
    Hit expected;
    const char* blinks = nullptr;  // "left", "arrow", "right1".."right4"
};

// The hit table of a first row with every element, then of each second row.
TEST_F(AppBarTest, HitTestTable) {
    for (const std::string device : {"iphone5", "android-phone"}) {
        SCOPED_TRACE(device);
        boot(device);
        // Read after boot(), so that it belongs to the device just started.
        const double S = G.STATUS_BAR_OFFSET;
        // This bar serves for measuring: the table needs the title's width. The taps go to a new
        // bar each time.
        auto b = bar("normal", "News", "enable downarrow", "searchlight", "refresh", "share", "menulight");
        const double titleRight = 61 + b->title()->textWidth();
        const double arrowX = titleRight + 14;
        const HitCase cases[] = {
            {"left icon centre", 27, 20, std::string("menu"), "left"},
            {"left icon reach", 48.9, 20, std::string("menu"), "left"},
            {"left icon edge", 49, 20, std::string("no target")},
            {"arrow", arrowX + 21, 20, std::string("filter news"), "arrow"},
            {"title start", 61, 20, std::string("filter news"), "arrow"},
            {"title end", titleRight, 20, std::string("filter news"), "arrow"},
            {"icon 1", W() - 30, 20, std::string("menulight"), "right1"},
            {"icon 2", W() - 72, 20, std::string("share"), "right2"},
            {"overlap of 1 and 2: the left one", W() - 51, 20, std::string("share"), "right2"},
            {"icon 4", W() - 156, 20, std::string("searchlight"), "right4"},
            {"below the bar row", 27, 56, std::string("no target")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // A fresh boot and bar for each case keep the blink of the previous tap from being
            // counted here.
            boot(device);
            auto fresh = bar("normal", "News", "enable downarrow", "searchlight", "refresh", "share", "menulight");
            EXPECT_EQ(fresh->handleEvent(ev(c.x, S + c.y)), c.expected);
            // The tap circles are looked at 50 ms into the blink, while the tapped one is visibly
            // opaque.
            at(50);
            const std::pair<const char*, iconmodule::Icon*> icons[] = {
                {"left", fresh->leftIcon()},    {"arrow", fresh->downArrow()}, {"right1", fresh->rightIcon(1)},
                {"right2", fresh->rightIcon(2)}, {"right3", fresh->rightIcon(3)}, {"right4", fresh->rightIcon(4)}};
            for (const auto& [name, icon] : icons) {
                // All six icons are checked every time, so a tap that blinks the right icon
                // together with a neighbour fails as well. A title tap is expected to blink the
                // arrow.
                const bool blinking = c.blinks && std::string(c.blinks) == name;
                EXPECT_EQ(icon->tapLayer()->alpha() > 0.1, blinking) << name;
            }
        }
        // A hidden arrow still answers, on its place and on the title.
        boot(device);
        auto h = bar("normal", "News", "enable downarrow");
        h->hideDownArrow();
        EXPECT_FALSE(h->downArrow()->visible());
        EXPECT_EQ(word(h->handleEvent(ev(arrowX, S + 20))), "filter news");
        EXPECT_EQ(word(h->handleEvent(ev(70, S + 20))), "filter news");
        // Without an arrow the title is no target.
        auto t = bar("normal", "News");
        // The same spot gave "filter news" on the bar above, so it is the existence of an arrow
        // that makes the title a target, not its visibility.
        EXPECT_EQ(word(t->handleEvent(ev(70, S + 20))), "no target");
    }
}

TEST_F(AppBarTest, TabHitsByReach) {
    const double S = G.STATUS_BAR_OFFSET;
    auto two = textTabs(2);
    auto three = textTabs(3);
    auto five = iconTabs();
    const double y = S + 80;
    // Tabs answer within half a cell of their centre, with both ends left out. For two tabs the
    // centre is W / 4 and the reach W / 4, so x = 0 and x = W / 2 hit nothing while 1 and W / 2 -
    // 0.01 hit tab 1.
    const struct {
        appbarmenu::AppBarMenu* b;
        double x;
        int expected;  // -1: "no target"
    } cases[] = {
        {two.get(), 0, -1},  // the screen edge lies exactly the reach from tab 1
        {two.get(), 1, 1},
        {two.get(), W() / 2 - 0.01, 1},
        {two.get(), W() / 2, -1},  // exactly the reach from both centres
        {two.get(), W() - 1, 2},
        {three.get(), three->tabCentre(2), 2},
        {three.get(), three->tabCentre(3) + 0.16 * W(), 3},
        {five.get(), W() / 10, 1},
        {five.get(), W() / 5, -1},  // the boundary of tabs 1 and 2
        {five.get(), 0.9 * W(), 5},
        {five.get(), 0.55 * W(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.b->tabCount()) + " tabs at " + std::to_string(c.x));
        const Hit h = c.b->handleEvent(ev(c.x, y));
        if (c.expected < 0) EXPECT_EQ(word(h), "no target");
        else EXPECT_EQ(number(h), c.expected);
    }
    // Tabs start below S + 55 in every extended style but the strip's.
    EXPECT_EQ(number(five->handleEvent(ev(W() / 10, S + 55.5))), 1);
    // x = 27 lies within the reach of the left icon and of tab 1, so y alone decides. At exactly S
    // + 55 the tap still belongs to the first row.
    EXPECT_EQ(word(five->handleEvent(ev(27, S + 55))), "menu");
}

TEST_F(AppBarTest, StripBuildingAndHits) {
    auto b = scrolling({"World", "us", "Science and technology"});
    const double cursorAfter = b->stripCursor();
    const auto* one = b->stripItem(1);
    const auto* two = b->stripItem(2);
    const auto* three = b->stripItem(3);
    ASSERT_TRUE(one && two && three);
    const double size = fontSizeAdjustForDevice(14.5);
    // Slots are never narrower than 60; a longer label sets its own width. The labels are measured
    // in capitals because the strip converts them.
    const double w1 = std::max(60.0, widthOf("WORLD", G.HEADLINE_FONT_MEDIUM_BOLD, size));
    const double tw2 = widthOf("US", G.HEADLINE_FONT_MEDIUM_BOLD, size);
    EXPECT_EQ(one->label, "WORLD");
    EXPECT_EQ(two->label, "US");
    EXPECT_EQ(one->xOffset, 48);
    EXPECT_DOUBLE_EQ(one->xWidth, w1);
    // Items are laid out from left to right with 24 between them. If the first slot is 60 wide,
    // the second starts at 48 + 60 + 24 = 132 and the third at 132 + 60 + 24 = 216.
    EXPECT_DOUBLE_EQ(two->xOffset, 48 + w1 + 24);
    EXPECT_EQ(two->xWidth, 60);                                   // a short label gets a slot of 60 ...
    EXPECT_DOUBLE_EQ(two->text->x(), two->xOffset + (60 - tw2) / 2);  // ... and is centred in it
    EXPECT_EQ(one->text->y(), 12);                                // iOS
    EXPECT_EQ(one->text->fill(), kWhite);
    EXPECT_EQ(two->text->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
    EXPECT_DOUBLE_EQ(three->xOffset, two->xOffset + 60 + 24);
    // The cursor stands at the right edge of the last item; the gap of 24 is not in it yet.
    EXPECT_DOUBLE_EQ(cursorAfter, three->xOffset + three->xWidth);
    // A cell reaches 12 beyond its slot on both sides, which closes the gap of 24. With a slot of
    // 60 the first cell spans 36 to 120, and the second starts at 132 - 12 = 120.
    EXPECT_DOUBLE_EQ(one->cell->x(), 36);
    EXPECT_EQ(one->cell->y(), -5);
    EXPECT_DOUBLE_EQ(one->cell->width(), w1 + 24);
    EXPECT_EQ(one->cell->height(), 47);
    // The underline: inside the strip, centred on item 1.
    auto* u = b->underline();
    EXPECT_EQ(u->parent(), b->strip()->content());
    EXPECT_DOUBLE_EQ(u->x(), 48 + w1 / 2);
    EXPECT_EQ(u->y(), 38);
    EXPECT_DOUBLE_EQ(u->width(), w1 + 22);
    // moveBar() counts from the resting place, so 0 leaves the underline on the centre of item 1.
    b->moveBar(0);
    EXPECT_DOUBLE_EQ(u->x(), 48 + w1 / 2);
    // A large shift is held to one underline width. With a slot of 60 the underline is 82 wide and
    // rests at 78, so 1000 takes it to 160 and no further.
    b->moveBar(1000);
    EXPECT_DOUBLE_EQ(u->x(), 48 + w1 / 2 + w1 + 22);  // by exactly its width

    // Hits: the strip x is the tap x less the scroll position.
    const struct {
        double x, y;
        int expected;
    } hits[] = {
        {48, 80, -1},               // on item 1's left edge: not past it
        {48.5, 80, 1},
        {two->xOffset - 10, 80, 1},  // the gap between items goes left
        {two->xOffset + 1, 80, 2},
        {W() - 6, 80, 3},
        {27, 63, -1},  // the left icon's lower edge belongs to the strip
        {10, 63, -1},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.x);
        const Hit r = b->handleEvent(ev(h.x, h.y));
        if (h.expected < 0) EXPECT_EQ(word(r), "no target");
        else EXPECT_EQ(number(r), h.expected);
    }
    EXPECT_EQ(word(b->handleEvent(ev(27, 62))), "menu");
    b->strip()->setContentPosition(-100, std::nullopt);
    // The strip now stands at -100, so a tap at xOffset - 99 is at xOffset - 99 + 100 = xOffset +
    // 1 inside it, just past the left edge of item 2.
    EXPECT_EQ(number(b->handleEvent(ev(two->xOffset - 99, 80))), 2);

    // A second count starts again at x 48.
    b->setScrollingCount(2);
    b->insertScrollingItem("Sports", 1);
    EXPECT_EQ(b->stripItem(1)->xOffset, 48);
    EXPECT_EQ(b->stripCount(), 2);
    // Outside the count nothing is inserted.
    b->insertScrollingItem("x", 3);
    b->insertScrollingItem("x", 0);
    EXPECT_EQ(b->stripItem(3)->label, "SCIENCE AND TECHNOLOGY");  // the earlier one stays
}

TEST_F(AppBarTest, StripChevronsFollowDrags) {
    auto b = scrolling({"World", "Science and technology", "Entertainment", "Business news", "Politics", "Health"});
    ASSERT_TRUE(b->rightChevron());
    // A chevron is a group of two: a patch in the bar's colour that covers the strip's end, and
    // the arrow image on top of it. The order of the children matters to the casts here.
    auto* patch = dynamic_cast<tav::Rect*>(b->rightChevron()->child(0).get());
    EXPECT_EQ(patch->x(), W() - 25);
    EXPECT_EQ(patch->y(), G.STATUS_BAR_OFFSET + 64);
    EXPECT_EQ(patch->width(), 25);
    EXPECT_EQ(patch->height(), 40);
    EXPECT_EQ(patch->fill(), rgb(G.PRIMARY_COLOR));
    auto* img = dynamic_cast<tav::Image*>(b->rightChevron()->child(1).get());
    EXPECT_EQ(img->x(), W() - 40);
    EXPECT_EQ(img->y(), G.STATUS_BAR_OFFSET + 57);
    EXPECT_EQ(img->xScale(), 0.55);
    EXPECT_EQ(img->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
    const double y = G.STATUS_BAR_OFFSET + 80;
    auto& in = rt->input();
    // A drag leftwards removes the chevron; reaching the right end shows the left one.
    in.touchBegan(250, y);
    rt->stepFrame();
    in.touchMoved(240, y);
    rt->stepFrame();
    EXPECT_FALSE(b->rightChevron());
    EXPECT_FALSE(b->leftChevron());
    // Far more than the strip can scroll. As it does not bounce, it stops at xMin, and the checks
    // after the release find it exactly there.
    in.touchMoved(-2000, y);
    rt->stepFrame();
    in.touchEnded(-2000, y);
    rt->step(100);
    EXPECT_DOUBLE_EQ(b->strip()->getContentPosition().x, b->strip()->limits().xMin);
    ASSERT_TRUE(b->leftChevron());
    EXPECT_FALSE(b->rightChevron());
    EXPECT_EQ(dynamic_cast<tav::Rect*>(b->leftChevron()->child(0).get())->x(), 0);
    // Back to the left end: the right chevron again.
    in.touchBegan(20, y);
    rt->stepFrame();
    in.touchMoved(30, y);
    rt->stepFrame();
    EXPECT_FALSE(b->leftChevron());
    // The same overshoot to the other side, which brings the strip back to its left end.
    in.touchMoved(3000, y);
    rt->stepFrame();
    in.touchEnded(3000, y);
    rt->step(100);
    EXPECT_TRUE(b->rightChevron());
    EXPECT_FALSE(b->leftChevron());
    // selectScrollingTab removes both.
    b->selectScrollingTab(2, 100, y, std::string("skip animate"), 1);
    EXPECT_FALSE(b->rightChevron());
}

TEST_F(AppBarTest, StripSelectionRippleScrollAndUnderline) {
    auto b = scrolling({"World", "Science and technology", "Entertainment", "Business news", "Politics", "Health"});
    const auto* one = b->stripItem(1);
    const auto* five = b->stripItem(5);
    // Item 5 has to reach beyond the screen; otherwise the strip would have no need to scroll and
    // the position checked below would prove nothing.
    ASSERT_GT(five->xOffset + five->xWidth, W());
    const double base = now();
    // The fifth argument is the item that was selected before: 1 here, and 5 on the way back.
    b->selectScrollingTab(5, 200, 80, std::string("bar animate"), 1);
    EXPECT_EQ(five->text->fill(), kWhite);
    EXPECT_EQ(one->text->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
    EXPECT_DOUBLE_EQ(five->first->x(), five->cell->width() / 2 + (200 - five->xOffset - 65));
    EXPECT_EQ(five->first->alpha(), 0);
    EXPECT_EQ(five->first->xScale(), 0.5);
    EXPECT_EQ(five->second->xScale(), 0.3);
    after(base, 25);
    EXPECT_NEAR(five->first->alpha(), 0.125, 1e-9);
    after(base, 200);
    EXPECT_NEAR(five->first->xScale(), 6, 1e-9);
    EXPECT_EQ(five->second->alpha(), 0);
    after(base, 275 + 17.5);
    // The second circle starts later than the first. It is still transparent at 200, half opaque
    // at 292.5 and gone again at 600.
    EXPECT_NEAR(five->second->alpha(), 0.5, 1e-9);
    after(base, 295 + 300);
    EXPECT_NEAR(five->second->xScale(), 6, 1e-9);
    after(base, 550);
    EXPECT_EQ(five->first->alpha(), 0);
    EXPECT_EQ(five->second->alpha(), 1);
    after(base, 600);
    EXPECT_EQ(five->second->alpha(), 0);
    // The strip scrolled so that the item's right edge is at W - 17.
    EXPECT_DOUBLE_EQ(b->strip()->getContentPosition().x, W() - 17 - (five->xOffset + five->xWidth));
    // The underline moved over 325 ms, its width through 1.25 x to width + 22.
    EXPECT_DOUBLE_EQ(b->underline()->x(), five->xOffset + five->xWidth / 2);
    EXPECT_DOUBLE_EQ(b->underline()->width(), five->xWidth + 22);
    EXPECT_EQ(b->lastX(), five->xOffset + five->xWidth / 2);
    // The underline is the last child of the strip's content, so it is drawn over the labels and
    // the ripple cells.
    EXPECT_EQ(b->underline()->parent()->indexOf(b->underline()),
              static_cast<int>(b->underline()->parent()->numChildren()) - 1);

    // Back to item 1 with a time: it scrolls to 5 - xOffset; "bar only animate" has no ripple.
    const double t1 = now();
    const double firstCentre = one->xOffset + one->xWidth / 2;
    b->selectScrollingTab(1, 60, 80, std::string("bar only animate"), 5, 100);
    EXPECT_EQ(one->first->alpha(), 0);
    after(t1, 50);
    // 50 is half of the 100 ms passed in, so the width is midway between its old value and 1.25
    // times the new item's. With items 100 and 60 wide it goes from 122 towards 75 and measures
    // 98.5 here, before settling at 60 + 22 = 82.
    EXPECT_NEAR(b->underline()->width(), (five->xWidth + 22 + 1.25 * one->xWidth) / 2, 1e-6);
    EXPECT_EQ(one->first->alpha(), 0);
    after(t1, 300);
    // Item 1 starts at 48, so the strip moves to 5 - 48 = -43.
    EXPECT_DOUBLE_EQ(b->strip()->getContentPosition().x, 5 - one->xOffset);
    EXPECT_DOUBLE_EQ(b->underline()->x(), firstCentre);
    EXPECT_DOUBLE_EQ(b->underline()->width(), one->xWidth + 22);

    // "skip animate" and "animate": the underline stays, the resting x moves.
    b->selectScrollingTab(2, 100, 80, std::string("animate"), 1);
    after(now(), 400);
    EXPECT_DOUBLE_EQ(b->underline()->x(), firstCentre);
    // lastX is the resting place, not the drawn one. The two differ here because "animate" runs
    // the ripple and leaves the underline where it was.
    EXPECT_EQ(b->lastX(), b->stripItem(2)->xOffset + b->stripItem(2)->xWidth / 2);
    // A missing argument or an item never inserted: nothing.
    b->selectScrollingTab(3, 100, std::nullopt, std::string("animate"), 2);
    b->selectScrollingTab(9, 100, 80, std::string("animate"), 2);
    EXPECT_EQ(b->stripItem(3)->text->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));

    // The strip turns transparent at once and fades back in, half of it done after 100 ms.
    b->moveTabsOncreen(0);
    EXPECT_EQ(b->strip()->alpha(), 0);
    after(now(), 100);
    EXPECT_NEAR(b->strip()->alpha(), 0.5, 1e-9);
}

TEST_F(AppBarTest, SelectTabRippleAndUnderlineModes) {
    // Text and icon tabs run through the same steps but differ in cell height, ripple growth and
    // the offset used to place the ripple.
    for (const bool icons : {false, true}) {
        SCOPED_TRACE(icons ? "icon tabs" : "text tabs");
        boot("iphone5");
        auto b = icons ? iconTabs() : textTabs(3);
        auto* r1 = b->firstRipple();
        auto* r2 = b->secondRipple();
        auto* u = b->underline();
        const double base = now();
        b->selectTab(2, 0, 0, std::nullopt);  // "animate"; x 0 counts as 30
        const double cellW = W() / b->tabCount();
        EXPECT_DOUBLE_EQ(b->rippleCell()->x(), icons ? 0.2 * W() : 0.333 * W());
        const double offset = icons ? 0.3334 * W() : 0.5 * W();
        // The tap is turned into a position inside the cell. With a W of 320, text tabs give 53.33
        // + 30 - 160 = -76.67 and icon tabs 32 + 30 - 106.69 = -44.69.
        EXPECT_DOUBLE_EQ(r1->x(), cellW / 2 + 30 - offset);
        EXPECT_DOUBLE_EQ(r1->y(), (icons ? 40 : 45) / 2.0);
        const double g1 = icons ? 3.8 : 8.5, g2 = icons ? 4.5 : 8.8;
        after(base, 100);
        // Half of a 200 ms growth that starts at 0.5: text tabs reach 0.5 + 8 / 2 = 4.5, icon tabs
        // 0.5 + 3.3 / 2 = 2.15.
        EXPECT_NEAR(r1->xScale(), 0.5 + (g1 - 0.5) / 2, 1e-9);
        EXPECT_NEAR(r1->alpha(), 0.25, 1e-9);
        // While it travels the underline stretches towards 1.5 times its width over 122 ms, so at
        // 100 ms it stands at about 1.41. It has to be back at exactly 1 by 450.
        EXPECT_NEAR(u->xScale(), 1 + 0.5 * 100 / 122, 1e-9);
        after(base, 275);
        EXPECT_EQ(r2->alpha(), 0);
        after(base, 295 + 90);
        // The second circle starts at 295 and needs 180 ms, so 90 ms later it is halfway: 0.3 +
        // 8.5 / 2 = 4.55 on text tabs.
        EXPECT_NEAR(r2->xScale(), 0.3 + (g2 - 0.3) / 2, 1e-9);
        EXPECT_EQ(r2->alpha(), 1);
        after(base, 425);
        // The first circle fades more slowly on icon tabs: at 425 it is still partly visible there
        // and already gone on text tabs.
        EXPECT_NEAR(r1->alpha(), icons ? 0.125 : 0, 1e-9);
        after(base, 450);
        EXPECT_EQ(r1->alpha(), 0);
        EXPECT_EQ(r2->alpha(), 0);
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(2));
        EXPECT_EQ(u->xScale(), 1);
        EXPECT_EQ(b->lastX(), b->tabCentre(2));

        // "no expand": ripples, the underline stays, the resting place moves.
        const double t1 = now();
        b->selectTab(3, 500, 0, std::string("no expand"));
        after(t1, 25);
        EXPECT_GT(r1->alpha(), 0);
        // The tap at 500 counts as W - 30, the counterpart of x 0 counting as 30 at the other
        // edge.
        EXPECT_DOUBLE_EQ(r1->x(), cellW / 2 + (W() - 30) - (icons ? 0.5 * W() : 0.75 * W()));
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(2));
        EXPECT_EQ(b->lastX(), b->tabCentre(3));
        b->moveBar(-5);
        // The shift applies to the resting place, which "no expand" had moved to tab 3. Counting
        // from the drawn underline would have given a place near tab 2.
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(3) - 5);
        // "bar animate" over the given time, no ripple; "no animate" jumps.
        after(t1, 500);
        // The wait before this lets the "no expand" ripple run out, so that alpha 0 below means
        // that no new one was started.
        const double t2 = now();
        b->selectTab(1, 10, 0, std::string("bar animate"), 100);
        EXPECT_EQ(r1->alpha(), 0);
        after(t2, 50);
        EXPECT_EQ(r1->alpha(), 0);
        // The slide starts from the shifted place, not from the centre of tab 3. With three tabs
        // and a W of 320 it runs from 261.67 to 53.23 and is at about 157.45 halfway.
        EXPECT_NEAR(u->x(), (b->tabCentre(3) - 5 + b->tabCentre(1)) / 2, 1e-9);
        after(t2, 100);
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(1));
        b->selectTab(3, 10, 0, std::string("no animate"));
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(3));
        // Without a tab number the call changes nothing, so the underline stays on tab 3.
        b->selectTab(std::nullopt, 10, 0, std::string("no animate"));
        EXPECT_DOUBLE_EQ(u->x(), b->tabCentre(3));
    }
}

TEST_F(AppBarTest, RippleGrowthOnTabletsAndInLandscape) {
    // A tablet and landscape each add one to the growth factor. The first circle ends at 8.5 on an
    // upright phone, at 17 with one of the two and at 25.5 with both.
    const struct {
        const char* device;
        bool landscape;
        double factor;
    } cases[] = {{"iphone5", false, 1}, {"iphone5", true, 2}, {"ipad-air", false, 2}, {"ipad-air", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.landscape ? " landscape" : ""));
        boot(c.device);
        if (c.landscape) {
            // Rotated before the bar is made, so that the bar is laid out for the new orientation.
            ASSERT_TRUE(rt->rotate("landscapeLeft"));
        }
        auto b = textTabs(2);
        b->selectTab(2, 300, 0, std::nullopt);
        after(now(), 200);
        EXPECT_NEAR(b->firstRipple()->xScale(), 8.5 * c.factor, 1e-9);
    }
}

TEST_F(AppBarTest, TabColoursArrowAndMenuIcon) {
    auto b = textTabs(3);
    b->colorizeTab(2);
    EXPECT_EQ(b->tabLabel(1)->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
    EXPECT_EQ(b->tabLabel(2)->fill(), kWhite);
    EXPECT_EQ(b->tabLabel(3)->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));
    auto i = iconTabs();
    i->colorizeTab(1);
    EXPECT_EQ(i->tabIcon(1)->fill(), kWhite);
    EXPECT_EQ(i->tabIcon(5)->fill(), rgb(G.APP_BAR_HIGHLIGHT_COLOR));

    // updateLabel and showDownArrow: the arrow follows the new title, placed
    // by the platform's status bar height.
    auto t = bar("normal", "Home");
    EXPECT_FALSE(t->downArrow());
    t->updateLabel("Recommended news");
    EXPECT_EQ(t->title()->text(), "Recommended news");
    t->showDownArrow();
    ASSERT_TRUE(t->downArrow());
    const double sb = rt->native().statusBar().height();
    // The arrow is made after the label has changed, so its place has to follow the width of the
    // new title and not that of "Home".
    EXPECT_DOUBLE_EQ(iconX(t->downArrow()), 61 + t->title()->textWidth() + 14);
    EXPECT_EQ(iconY(t->downArrow()), 26.5 + sb);
    auto* first = t->downArrow();
    t->showDownArrow();
    // A second call replaces the arrow by a new icon, so a pointer kept from before must not be
    // used any more.
    EXPECT_NE(t->downArrow(), first);
    // The title had no arrow when the bar was made. This shows that one added later turns the
    // title into a target too.
    EXPECT_EQ(word(t->handleEvent(ev(80, 30))), "filter news");

    // The menu icon bends at once and straightens 100 ms later.
    auto* img = dynamic_cast<tav::Image*>(t->leftIcon()->image());
    const double base = now();
    t->animateAppBarIcon("distort menu icon");
    after(base, 200);
    EXPECT_TRUE(img->hasCornerOffsets());
    t->animateAppBarIcon("undistort menu icon");
    // Called at 200, the straightening waits 100 ms and then gets 200 ms to finish, which makes
    // 500 after the base.
    after(base, 200 + 100 + 200);
    for (const auto& p : img->cornerOffsets()) {
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }
    // An unknown name has to be ignored without an error.
    t->animateAppBarIcon("wobble");
}

// --- the busy strip and the pull bar --------------------------------------------------

TEST_F(AppBarTest, BusyStripCyclesThroughThreePatterns) {
    // A fixed seed makes the random widths and stops repeatable. The checks accept their full
    // ranges and do not lean on the values of this seed.
    tav::text::randomSource().seed(7);
    auto b = textTabs(2);
    const double S = G.STATUS_BAR_OFFSET;
    const double base = now();
    b->startAnimate();
    EXPECT_FALSE(b->underline()->visible());
    auto* track = b->progressTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->y(), S + 105 - 4);
    EXPECT_EQ(track->width(), W());
    EXPECT_EQ(track->fill(), tav::Color(0.698, 0.796, 0.933));
    EXPECT_EQ(track->alpha(), 0);
    after(base, 125);
    EXPECT_NEAR(track->alpha(), 0.5, 1e-9);

    // Pattern 0: three segments of 160 set off 500 ms apart, all gone at 1010.
    ASSERT_EQ(b->segments().size(), 3u);
    // A copy of the list keeps the segments alive and reachable after the bar has dropped them, so
    // that removed() can still be asked.
    const auto segs0 = b->segments();
    for (const auto& s : segs0) {
        EXPECT_EQ(s->width(), 160);
        EXPECT_EQ(s->fill(), rgb(G.ACCENT_COLOR));
        EXPECT_EQ(s->y(), S + 101);
    }
    after(base, 500);
    // Set off at this very moment, the second segment has not left its start yet, while the first
    // is nearly across.
    EXPECT_EQ(segs0[1]->x(), -160);
    EXPECT_GT(segs0[0]->x(), 0.9 * W());
    after(base, 1005);
    // The third segment has been moving for just 5 ms here, and it is still taken away with the
    // others at 1010.
    EXPECT_GT(segs0[2]->x(), -160);
    EXPECT_FALSE(segs0[0]->removed());
    after(base, 1010);
    for (const auto& s : segs0) EXPECT_TRUE(s->removed());
    // The counter already names the next pattern, which starts 10 ms after the last one ended.
    EXPECT_EQ(b->patternCounter(), 1);

    // Pattern 1 at 1020: one segment of 50 to 110, held by its quarter point.
    after(base, 1020);
    ASSERT_EQ(b->segments().size(), 1u);
    auto seg = b->segments()[0];
    const double w = seg->width();
    EXPECT_GE(w, 50);
    EXPECT_LE(w, 110);
    EXPECT_EQ(w, std::floor(w));
    EXPECT_EQ(seg->anchorX(), 0.25);
    EXPECT_EQ(seg->x(), -w);
    after(base, 1020 + 750);
    const double stop = seg->x();
    // The stop is a whole number drawn from a range that depends on the width: 96 to 208 with a W
    // of 320.
    EXPECT_GE(stop, std::floor(0.3 * W()));
    EXPECT_LE(stop, std::floor(0.65 * W()));
    EXPECT_EQ(stop, std::floor(stop));
    after(base, 1020 + 950);
    EXPECT_NEAR(seg->width(), 25, 1e-9);
    // It sets off for W + w at 1000 and is taken away at 1510, nearly there.
    after(base, 1020 + 1500);
    EXPECT_GT(seg->x(), stop + 0.9 * (W() + w - stop));
    EXPECT_FALSE(seg->removed());
    after(base, 1020 + 1510);
    EXPECT_TRUE(seg->removed());

    // Pattern 2 at 2540: linear to the stop over 800, removed at 1360.
    after(base, 2540);
    seg = b->segments()[0];
    const double w2 = seg->width();
    after(base, 2540 + 400);
    const double half = seg->x();
    after(base, 2540 + 800);
    // Halfway in time is halfway in distance only with a linear movement: a segment 80 wide that
    // stops at 160 has to pass 40 after 400 ms.
    EXPECT_NEAR(half, (-w2 + seg->x()) / 2, 1e-6);
    after(base, 2540 + 1000);
    EXPECT_NEAR(seg->width(), 25, 1e-9);
    after(base, 2540 + 1360);
    EXPECT_TRUE(seg->removed());
    // The counter wraps to 0 after the third pattern, and 10 ms later three segments start again.
    // One round takes 2540 + 1360 + 10 = 3910 ms.
    EXPECT_EQ(b->patternCounter(), 0);
    after(base, 2540 + 1370);
    EXPECT_EQ(b->segments().size(), 3u);
}

TEST_F(AppBarTest, BusyStripColours) {
    // A one-entry colour counts as none: the accent colour, white on icon tabs.
    auto t = textTabs(2);
    t->startAnimate(0, {0.5}, {0.2});
    EXPECT_EQ(t->segments()[0]->fill(), rgb(G.ACCENT_COLOR));
    EXPECT_EQ(t->progressTrack()->fill(), tav::Color(0.698, 0.796, 0.933));
    auto i = iconTabs();
    i->startAnimate();
    EXPECT_EQ(i->segments()[0]->fill(), kWhite);
    // A given colour holds for every cycle.
    auto g = bar("normal", "Search");
    const double base = now();
    g->startAnimate(0, {0.74, 0.74, 0.74}, {0.84, 0.84, 0.84});
    EXPECT_EQ(g->progressTrack()->fill(), tav::Color(0.84, 0.84, 0.84));
    // These are the starts of the three patterns and of the second round. The loop variable hides
    // the fixture's t0 in this body, but after() still uses the fixture's own.
    for (double t0 : {0.0, 1020.0, 2540.0, 3910.0}) {
        after(base, t0 + 1);
        ASSERT_FALSE(g->segments().empty());
        EXPECT_EQ(g->segments()[0]->fill(), tav::Color(0.74, 0.74, 0.74));
    }
}

TEST_F(AppBarTest, StopAndRestart) {
    auto b = textTabs(2);
    // A stop on a bar that is not busy only shows the underline.
    b->underline()->setVisible(false);
    b->stopAnimate();
    EXPECT_TRUE(b->underline()->visible());
    EXPECT_FALSE(b->progressTrack());

    const double base = now();
    b->startAnimate();
    after(base, 1030);  // pattern 1 running
    // Segment and track are held here by pointers of their own, because the bar lets go of both
    // while the test still has questions about them.
    auto seg = b->segments()[0];
    auto track = b->progressTrack()->ptr();
    b->stopAnimate(0);
    EXPECT_TRUE(b->underline()->visible());
    EXPECT_FALSE(b->animating());
    // With a time of 0 the track turns transparent within the call itself and is removed shortly
    // after, so it still exists at this line.
    EXPECT_EQ(track->alpha(), 0);
    after(base, 1040);
    EXPECT_TRUE(track->removed());
    // The cycle in progress keeps its schedule, then the loop ends.
    EXPECT_FALSE(seg->removed());
    after(base, 1020 + 1510);
    EXPECT_TRUE(seg->removed());
    after(base, 1020 + 1600);
    // Pattern 2 would have started at 2540. At 2620 the list is still empty, so the loop has
    // really ended.
    EXPECT_TRUE(b->segments().empty());

    // A start within a cycle after a stop cancels that cycle: one loop only,
    // from pattern 0.
    const double t1 = now();
    b->startAnimate();
    after(t1, 1100);
    // The stop takes 550 ms, and the restart 5 ms later falls into that time. Two tracks therefore
    // exist side by side for a while.
    b->stopAnimate(550);
    auto old = b->segments()[0];
    auto oldTrack = b->progressTrack()->ptr();
    after(t1, 1105);
    b->startAnimate();
    EXPECT_TRUE(old->removed());
    EXPECT_EQ(b->segments().size(), 3u);
    auto newTrack = b->progressTrack()->ptr();
    EXPECT_NE(newTrack, oldTrack);
    // The first stop removes its own track only.
    after(t1, 1100 + 560);
    // The stop made at 1100 is due at 1650. By then the bar has a new track, so the removal has to
    // go by the track it was made for and not by the bar's current one.
    EXPECT_TRUE(oldTrack->removed());
    EXPECT_FALSE(newTrack->removed());
    EXPECT_EQ(b->progressTrack(), newTrack.get());
    // The cancelled cycle starts nothing: pattern 0 alone runs until 1010 after the start.
    after(t1, 1105 + 1000);
    EXPECT_EQ(b->segments().size(), 3u);
    // A second start while running cancels the armed cycle too.
    b->startAnimate();
    after(t1, 1105 + 1015);
    EXPECT_EQ(b->segments().size(), 3u);
    for (const auto& s : b->segments()) EXPECT_FALSE(s->removed());

    // A removed bar: nothing more runs and nothing throws.
    b->removeSelf();
    after(t1, 6000);
    EXPECT_EQ(rt->uncaughtErrors(), 0u);
}

TEST_F(AppBarTest, PullBar) {
    auto b = iconTabs();
    // Before the first pull there is no width at all, which is not the same as the 0 that a pull
    // of 0 leaves behind.
    EXPECT_FALSE(b->getOverscrollBoxWidth());
    b->endOverscroll(200);  // nothing to end
    EXPECT_EQ(b->overscroll(0), 0);
    EXPECT_EQ(b->getOverscrollBoxWidth(), 0);
    // Owning pointers, needed because track and box are asked for removed() after the bar has let
    // them go.
    auto track = std::static_pointer_cast<tav::Rect>(b->pullTrack()->ptr());
    auto box = std::static_pointer_cast<tav::Rect>(b->pullBox()->ptr());
    ASSERT_TRUE(track && box);
    EXPECT_EQ(track->fill(), tav::Color(0.698, 0.796, 0.933));
    EXPECT_EQ(box->fill(), rgb(G.DARK_OFFSET_COLOR));
    EXPECT_EQ(box->x(), W() / 2);
    EXPECT_EQ(box->anchorX(), 0.5);
    EXPECT_EQ(box->y(), G.STATUS_BAR_OFFSET + 101);
    EXPECT_EQ(track->alpha(), 0);
    // The box grows by 3.55 for each unit pulled: 40 gives 142, and 60 further down gives 213.
    EXPECT_DOUBLE_EQ(b->overscroll(40), 142);
    EXPECT_EQ(box->width(), 142);
    EXPECT_EQ(b->pullBox(), box.get());  // made once
    // A negative pull draws an empty box.
    EXPECT_EQ(b->overscroll(-10), 0);
    EXPECT_EQ(box->width(), 0);
    b->overscroll(50);

    // A timed end shrinks the box; a pull meanwhile resizes the closing box.
    const double base = now();
    b->endOverscroll(300);
    after(base, 150);
    // The box closes by scaling from 1 to 0.01 over the 300 ms, so it is at 0.505 halfway. A pull
    // during that time sets the width and does not stop the closing.
    EXPECT_NEAR(box->xScale(), (1 + 0.01) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(b->overscroll(60), 213);
    EXPECT_EQ(box->width(), 213);
    after(base, 300);
    EXPECT_TRUE(box->removed());
    EXPECT_TRUE(track->removed());
    // The last width can still be read after the box itself is gone.
    EXPECT_DOUBLE_EQ(*b->getOverscrollBoxWidth(), 213);

    // The end removes the pull bar it ended, not one made after an end at once.
    b->overscroll(10);
    auto closing = b->pullBox()->ptr();
    const double t1 = now();
    b->endOverscroll(300);
    // The immediate end removes the box although a timed one is already running. The timer of the
    // first end stays pending and fires at 300, when a new pull bar is in place that it has to
    // leave alone.
    b->endOverscroll(0);
    EXPECT_TRUE(closing->removed());
    b->overscroll(20);
    auto fresh = b->pullBox()->ptr();
    after(t1, 300);
    EXPECT_FALSE(fresh->removed());
    EXPECT_EQ(b->pullBox(), fresh.get());
    b->endOverscroll(0);
    EXPECT_TRUE(fresh->removed());
}

// Two bars on one screen: what is started, pulled or selected on one of them must not show up on
// the other.
TEST_F(AppBarTest, BarsKeepTheirOwnState) {
    auto a = textTabs(2);
    auto b = textTabs(2);
    a->startAnimate();
    a->overscroll(20);
    EXPECT_FALSE(b->progressTrack());
    EXPECT_FALSE(b->pullBox());
    EXPECT_FALSE(b->getOverscrollBoxWidth());
    b->selectTab(2, 300, 0, std::string("no animate"));
    // Selecting on b must not move the resting place that a keeps for its own underline.
    EXPECT_EQ(a->lastX(), a->tabCentre(1));
    a->stopAnimate(0);
    EXPECT_TRUE(b->underline()->visible());
}

// Pictures of each style, for a look.
TEST_F(AppBarTest, SavesPicturesOfEachStyle) {
    for (const std::string device : {"iphone5", "android-phone"}) {
        boot(device);
        auto n = bar("normal", "Settings", std::nullopt, std::nullopt, std::nullopt, "share", "refresh", std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, "back");
        // Each bar gets its own y so that five styles fit below one another in a single picture:
        // the first ends at 55 and the next starts at 70.
        n->setY(0);
        auto e = bar("extended", "Bookmarks", "enable downarrow", std::nullopt, std::nullopt, std::nullopt,
                     "searchlight", "BOOKMARKS", "HISTORY");
        e->setY(70);
        e->colorizeTab(1);
        auto i = iconTabs();
        i->setY(190);
        i->colorizeIcons();
        i->colorizeTab(2);
        i->selectTab(2, 0, 0, std::string("no animate"));
        auto s = scrolling({"World", "Science", "Entertainment", "Business", "Politics"});
        s->setY(310);
        auto p = textTabs(3);
        p->setY(430);
        p->colorizeTab(1);
        p->startAnimate();
        p->overscroll(30);
        // Late enough for the busy strip of the last bar to be under way, with two of its three
        // segments already set off.
        at(600);
        // The device is part of the name; otherwise the second picture would overwrite the first.
        save("appbar-styles-" + device + ".png");
    }
}

} // namespace
} // namespace tavrin::test
