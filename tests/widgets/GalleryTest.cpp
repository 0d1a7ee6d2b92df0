// A gallery screen with every widget of the library in each of its states,
// saved as PNGs under the build tree for a person to look at.

#include "tests/widgets/WidgetFixture.h"

#include "widgets/ButtonBox.h"
#include "widgets/ButtonSquareBox.h"
#include "widgets/CheckBoxModule.h"
#include "widgets/CheckBoxModuleRound.h"
#include "widgets/HeadlineBox.h"
#include "widgets/IconModule.h"
#include "widgets/IntroButton.h"

#include "platform/display/Shapes.h"

#include <filesystem>
#include <stdexcept>

namespace tavrin::test {
namespace {

// The catalogue test draws each of these twice and prints the string under the icon, so a new
// entry needs no other change while the grid has room: 12 to a row, and the 63 names fill five
// rows and three places of a sixth.
const char* const kPlainIcons[] = {
    "close", "closesmall", "closeblack", "share", "settingslight", "downarrowlight", "newshare", "checklight",
    "checkdark", "menulight", "menudark", "refresh", "arrowbacklight", "arrowbackrotated", "arrowdropdown",
    "threelinemenulight", "threelinemenudark", "==", "searchlight", "searchdark", "bookmark", "bookmarklight",
    "bookmarkfilled", "bookmarkfilledlight", "timeline", "timelinelight", "thumbsdown", "cancelcircle",
    "cancelcircledark", "webviewback", "webviewforward", "infocircle", "clearlight", "cleardark", "physicsaddtopic",
    "swapdark", "swaplight", "graph", "graph-black", "apps-white", "today-white", "recommended-white",
    "expandmore-black", "threedot-vert", "threedot-horiz", "alarm-white", "sync-white", "target-white", "home",
    "fire-white", "local-white", "access-time", "topic", "chevronright", "androidshare", "infooutline",
    "importexport", "facebooklogo", "warning-amber", "save", "verified", "addtopic", "placeholder"};

// Laid out seven to a row by the gallery test, so these 13 take two rows; a third row would run
// into the line drawn at y = 720.
const char* const kFabs[] = {"fab-small", "fab-small-plus", "fab-small-share", "fab-small-arrowforward",
                             "fab-small-arrowback", "fab-small-topnews", "fab-large", "fab-large-plus",
                             "fab-large-minus", "fab-large-swap", "fab-large-search", "fab-large-pink-share",
                             "fab-large-close"};

// Helpers to lay out a screen by fixed coordinates and save it. The pictures are judged by eye;
// the code itself checks little more than that the widgets are built and the files are written.
class GalleryTest : public WidgetFixture {
protected:
    // One fixed profile, because the positions in the tests below are plain numbers chosen for a
    // single screen size.
    void SetUp() override { boot("ipad-air"); }

    // The rectangle is created straight into the screen, so it needs no put(). A panel that serves
    // as a background has to be made before the widgets that stand on it, or it would cover them.
    std::shared_ptr<tav::Rect> panel(double x, double y, double w, double h, tav::Color c) {
        auto r = tav::Rect::create(screen.get(), x, y, w, h);
        r->setFill(c);
        return r;
    }
    void caption(const std::string& text, double x, double y) {
        auto t = tav::Text::create(screen.get(), text, x, y, "Roboto-Medium", 11);
        t->setFill(0.3, 0.3, 0.3);
    }
    // Into the screen; a widget that could not be built fails the test.
    template <class W>
    std::shared_ptr<W> put(std::shared_ptr<W> w) {
        // An exception, because the fatal assertions of GoogleTest can only be used in functions
        // that return void, and this one returns the widget.
        if (!w) throw std::runtime_error("a widget of the gallery was not built");
        screen->insert(w);
        return w;
    }
    // The whole screen at one pixel per point, or a region at device pixels.
    void save(const std::string& name, tav::CaptureRegion region = {}) {
        const std::string path = pngPath(name);
        // The default region has no width, and that is what selects the whole screen in points; a
        // region with a width is taken in pixels.
        const auto units = region.width > 0 ? tav::CaptureUnits::Pixels : tav::CaptureUnits::Points;
        // A failure here leaves save() only; the calling test goes on to its next statement.
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), path, region, units));
        // A lower bound on the file size, to notice a picture with next to nothing on it. It says
        // nothing about whether the widgets look right.
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    }
};

// Works in two passes. The first builds the layout and sets the states that need no time; the
// second moves the clock forward and starts the timed animations, so that a single capture at 1000
// ms catches each one part of the way through.
TEST_F(GalleryTest, EveryWidgetInEachState) {
    // The background of the whole screen, so it comes before everything else.
    panel(0, 0, W(), rt->stage().contentHeight(), {0.96, 0.96, 0.96});
    const RGB text{0.13, 0.13, 0.13};

    // Text blocks.
    caption("headlinebox: wrap + ellipsis, paragraphs, columns, embossed, centred", 10, 6);
    const auto& f = G.HEADLINE_FONT_MEDIUM;
    headlinebox::Options headline;
    headline.kind = "headline";
    // Too long for two lines of 230, so it shows both the wrap and the ellipsis.
    put(headlinebox::create("Markets rise, stocks fall as the state-of-the-art rally fades into the evening", 10, 40,
                            230, f, 18, 2, text.r, text.g, text.b, headline));
    headlinebox::Options body;
    body.kind = "body text";
    put(headlinebox::create("First paragraph of the summary runs over two lines.\nSecond paragraph.\n\nThird one",
                            260, 40, 220, G.BODY_TEXT_FONT, 13, 8, text.r, text.g, text.b, body));
    headlinebox::Options cols;
    // The second column starts at x = 630. The first starts at 500 and is 110 wide, so it ends at
    // 610 and leaves a gap of 20.
    cols.columns = headlinebox::Columns{true, 630.0, 2.0};
    put(headlinebox::create("One two three four five six seven eight nine ten eleven twelve thirteen", 500, 40, 110,
                            G.BODY_TEXT_FONT, 13, 20, text.r, text.g, text.b, cols));
    panel(10, 130, 300, 40, {0.55, 0.6, 0.65});
    headlinebox::Options emboss;
    emboss.embossed = true;
    // After the font size 18 comes the maximum of one line, then white as 1, 1, 1; the grey panel
    // above makes the white text visible.
    put(headlinebox::create("Embossed headline line", 20, 150, 280, f, 18, 1, 1, 1, 1, emboss));
    auto centred = put(headlinebox::create("Centred text\nin the middle", 0, 190, 300, f, 15, 3, text.r, text.g, text.b));
    // Moves each line to the middle of the screen, so the x of 0 given at creation does not
    // matter.
    centred->centerText();

    // Text buttons: at rest, blinking (ripple from the tap), cut label, recoloured.
    caption("buttonbox: rest, blink (120 ms in), cut label, setColor", 10, 236);
    const RGB blue = G.PRIMARY_COLOR;
    put(buttonbox::create("  SETTINGS  ", 10, 290, 300, blue.r, blue.g, blue.b));
    auto blinking = put(buttonbox::create("   CONTINUE READING   ", 130, 290, 300, blue.r, blue.g, blue.b));
    // The same call as its neighbours but with 120 in place of 300, which is too narrow for this
    // label and gets it cut.
    put(buttonbox::create("  A VERY LONG TOPIC NAME IN CAPITALS  ", 360, 290, 120, blue.r, blue.g, blue.b));
    // Created white and then given the primary colour, so a setColor() without effect would show
    // at once.
    auto coloured = put(buttonbox::create("  FOLLOW  ", 560, 290, 300, 1, 1, 1));
    coloured->setColor(blue.r, blue.g, blue.b);
    coloured->box()->setAlpha(1);

    // Square tap areas: rest, touched, blinking in three themes.
    caption("buttonsquarebox: rest, touched, blink (300 ms in) default / light / dark / accentmenu", 10, 320);
    // Kept in order for the calls further down: index 0 stays at rest, 1 is touched, and 2 to 5
    // blink from 700 ms on.
    std::vector<std::shared_ptr<buttonsquarebox::ButtonSquareBox>> rows;
    const char* themes[] = {"", "", "", "light", "dark", "accentmenu"};
    for (int i = 0; i < 6; ++i) {
        // Areas 115 wide at steps of 125 leave gaps of 10; the last one runs from 635 to 750.
        rows.push_back(put(buttonsquarebox::create(10 + i * 125, 340, 115, 50, std::nullopt, std::string(themes[i]))));
        panel(10 + i * 125, 389, 115, 1, {0.8, 0.8, 0.8});
    }
    rows[1]->touched();

    // Icons: a few plain icons, resting and pulsing, the close arrow.
    caption("iconmodule: blink (60 ms in), close -> arrow, close, grow 1.5, distort, tint", 10, 400);
    panel(10, 418, 360, 60, {blue.r, blue.g, blue.b});
    auto pulse = put(iconmodule::create("menulight", 40, 448));
    // Used three times: it turns into the arrow through showTarget(), and explode() and implode()
    // are also called on it, though their discs go into containers elsewhere on the screen.
    auto closeIcon = put(iconmodule::create("close", 100, 448));
    put(iconmodule::create("close", 160, 448));
    auto grown = put(iconmodule::create("searchlight", 220, 448));
    auto bent = put(iconmodule::create("threelinemenulight", 280, 448));
    auto tinted = put(iconmodule::create("refresh", 340, 448));
    tinted->setFillColor(1, 0.8, 0.2);

    // Floating buttons: every face and glyph, then hidden, compressed, pulsing.
    caption("iconmodule floating buttons; last row: pulse (150 ms in), hide(0), compressing, tinted", 10, 488);
    // Index 8, for example, falls in column 1 of row 1, at x = 40 + 90 = 130 and y = 550 + 90 =
    // 640.
    for (std::size_t i = 0; i < std::size(kFabs); ++i)
        put(iconmodule::create(kFabs[i], 40 + static_cast<double>(i % 7) * 90, 550 + static_cast<double>(i / 7) * 90));
    panel(0, 720, W(), 1, {0.8, 0.8, 0.8});
    auto pulsing = put(iconmodule::create("fab-large-plus", 40, 780));
    // Hidden below the edge of its area, as below a screen's bottom.
    auto edge = tav::Container::create(screen.get(), 90, 80);
    edge->setPosition(85, 740);
    // Its position is relative to the container: 85 + 45 = 130 and 740 + 40 = 780, in line with
    // the buttons beside it. It goes into the container and not the screen, so put() cannot be
    // used and the null check is made here.
    auto hidden = iconmodule::create("fab-large", 45, 40);
    ASSERT_TRUE(hidden);
    edge->insert(hidden);
    hidden->hide(0);
    auto squashed = put(iconmodule::create("fab-large-swap", 220, 780));
    auto pink = put(iconmodule::create("fab-large-pink-share", 310, 780));
    pink->setFillColor(0.91, 0.12, 0.39);

    // Check boxes and page dots.
    caption("checkbox: off, on, selecting (40 ms), unselecting (150 ms), pressed; round off, on", 10, 840);
    put(checkboxmodule::create("a", 30, 880));
    auto selected = put(checkboxmodule::create("b", 80, 880));
    // A time of 0 puts the box in its final state without an animation to wait for.
    selected->select(0);
    auto selecting = put(checkboxmodule::create("c", 130, 880));
    auto unselecting = put(checkboxmodule::create("d", 180, 880));
    // Has to be on already, since unselect() is called on it at 850 ms.
    unselecting->select(0);
    // The touch sent to (230, 880) below is aimed at this box, so the two positions must stay the
    // same.
    auto pressed = put(checkboxmodule::create("e", 230, 880, "light", false, [](const tav::TouchEvent&, const std::string&) {}));
    put(checkboxmodule_round::create("f", 300, 880));
    auto roundOn = put(checkboxmodule_round::create("g", 350, 880));
    roundOn->select(0);

    caption("introbutton: page 2 of 5", W() / 2 - 50, 920);
    auto dots = put(introbutton::create(5, 950));
    dots->select(2);

    caption("explode (primary), implode (accent): growing, shrinking", 470, 840);
    auto discs = tav::Container::create(screen.get(), 140, 100);
    discs->setPosition(470, 860);
    // The point (70, 50) is the middle of the 140 x 100 container that receives the disc.
    closeIcon->explode(70, 50, 0, 30000, std::nullopt, discs.get(), "primary");
    panel(620, 860, 140, 100, {0.2, 0.2, 0.2});
    auto implodeClip = tav::Container::create(screen.get(), 140, 100);
    implodeClip->setPosition(620, 860);
    // Set before the call that asks for "accent", so that the disc is drawn in a colour that
    // stands out on the dark panel.
    G.ACCENT_COLOR = {1, 0.6, 0.1};
    closeIcon->implode(70, 50, 0, 1100, std::nullopt, implodeClip.get(), "accent");

    // Captured at 1000 ms; each animation starts so that the capture shows
    // it at the moment its caption names.
    closeIcon->showTarget();
    grown->grow(1.5);
    bent->distort(50, 6, 0, -6, 0, 0, 0, 0, 0);
    // No end of the touch is sent, so the box is still held down at the capture.
    rt->input().touchBegan(230, 880);
    // The start time is 1000 less the age named in the caption: 700 for 300 ms, 850 for 150 ms,
    // 880 for 120 ms, 940 for 60 ms and 960 for 40 ms. A change to the capture time has to move
    // all of these, and the steps must stay in rising order.
    at(700);
    rows[2]->blink(-20);
    rows[3]->blink(20);
    rows[4]->blink(0);
    rows[5]->blink(30);
    at(750);
    squashed->compress(400);
    at(850);
    pulsing->blinkFloating();
    unselecting->unselect();  // its flash shows from 85 ms
    at(880);
    blinking->blink(80);
    at(940);
    pulse->blink();
    at(960);
    selecting->select();
    at(1000);
    // The one state checked in code: the press has lasted from the touch to the capture.
    EXPECT_TRUE(pressed->touchArea()->isPressed());
    save("widgets-gallery.png");
    // A region with a width, so these numbers are pixels of the device and not points.
    save("widgets-gallery-detail.png", {0, 400, 460, 560});
}

// Every plain icon on the primary colour (light icons) and on white (dark).
TEST_F(GalleryTest, IconCatalogue) {
    panel(0, 0, W(), 520, {G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b});
    // The second half starts where the first ends, and 520 + 504 covers a height of 1024.
    panel(0, 520, W(), 504, {1, 1, 1});
    for (int half = 0; half < 2; ++half) {
        for (std::size_t i = 0; i < std::size(kPlainIcons); ++i) {
            // Index 14 lands in column 2 of row 1: x = 40 + 2 * 62 = 164 and y = 40 + 80 = 120, or
            // 640 in the lower half.
            const double x = 40 + static_cast<double>(i % 12) * 62;
            const double y = half * 520 + 40 + static_cast<double>(i / 12) * 80;
            put(iconmodule::create(kPlainIcons[i], x, y, half ? "white" : "grey"));
            auto name = tav::Text::create(screen.get(), kPlainIcons[i], x - 28, y + 24, "Roboto-Regular", 8);
            name->setFill(half ? 0.3 : 1, half ? 0.3 : 1, half ? 0.3 : 1);
        }
    }
    // Placed apart from the list, to the right of its short last row, one in each half.
    put(iconmodule::create("facebookblue", 600, 480));
    put(iconmodule::create("tavrinlogo", 600, 1000 - 20));
    save("widgets-gallery-icons.png");
}

} // namespace
} // namespace tavrin::test
