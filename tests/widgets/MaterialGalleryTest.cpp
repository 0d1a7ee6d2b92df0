// A gallery screen of the card shadow, the tap ripple, the radio buttons and
// the edge glows in each of their states, beside the text block and a check
// box on the cards they decorate, on a phone and a tablet. The PNGs go under
// the build tree for a person to look at.

#include "tests/widgets/WidgetFixture.h"

#include "widgets/CheckBoxModule.h"
#include "widgets/DropShadow.h"
#include "widgets/HeadlineBox.h"
#include "widgets/RadioButtons.h"
#include "widgets/SideGlow.h"
#include "widgets/TapBox.h"

#include "core/Device.h"

#include "platform/display/Shapes.h"

#include <filesystem>
#include <stdexcept>

namespace tavrin::test {
namespace {

class MaterialGalleryTest : public WidgetProfileTest {
protected:
    template <class W>
    std::shared_ptr<W> put(std::shared_ptr<W> w, tav::Group* into = nullptr) {
        if (!w) throw std::runtime_error("a widget of the gallery was not built");
        (into ? into : screen.get())->insert(w);
        return w;
    }
    void label(const std::string& text, double x, double y) {
        tav::Text::create(screen.get(), text, x, y, "Roboto-Medium", 9)->setFill(0.3, 0.3, 0.3);
    }
    // A white card of the news list at (10, y) with its shadow and its
    // headline, in a row group of its own.
    tav::GroupPtr card(double y, double h, const std::string& headline) {
        auto row = tav::Group::create(screen.get());
        row->setY(y);
        // As a news box draws it: the card, then its shadow over the edges.
        tav::RoundedRect::create(row.get(), 10, 0, W() - 20, h, 2.2)->setFill(1, 1, 1);
        put(dropshadow::create("rectangle", 10, 0, W() - 20, h - 2), row.get());
        put(headlinebox::create(headline, 20, 22, W() - 90, G.HEADLINE_FONT_MEDIUM, fontSizeAdjustForDevice(15), 2,
                                0.13, 0.13, 0.13),
            row.get());
        return row;
    }
    tapbox::TapBoxPtr ripple(tav::Group* row, double h, double tapX, double tapY) {
        tapbox::Options o;
        o.x = 10, o.y = 0, o.width = W() - 20, o.height = h;
        o.eventX = tapX, o.eventY = tapY;
        o.clipping = tapbox::kClipping;
        o.clipX = 10, o.clipY = row->y();
        o.animateTime = 75;
        return put(tapbox::create(o), row);
    }
    radiobuttons::RadioButtonsPtr radios(double x, double y, std::optional<double> r, std::optional<double> g,
                                         std::optional<double> b) {
        auto group = put(radiobuttons::create({}, 3, 34, x, y, r, g, b));
        const char* names[] = {"Smart", "Cards", "Text"};
        for (int i = 1; i <= 3; ++i)
            if (!group->addLabel(i, std::string(names[i - 1]), x + 22, "Roboto-Regular", fontSizeAdjustForDevice(14)))
                throw std::runtime_error("no label");
        return group;
    }
};

TEST_P(MaterialGalleryTest, EveryStateOnOneScreen) {
    const double w = W(), h = rt->stage().contentHeight();
    tav::Rect::create(screen.get(), 0, 0, w, h)->setFill(0.93, 0.93, 0.93);

    label("dropshadow: card at rest, with a check box", 10, 6);
    auto rest = card(22, 70, "A card at rest with its soft shadow on every side");
    put(checkboxmodule::create("World", w - 40, 35), rest.get())->select(0);
    label("tapbox: circle at peak (37.5 ms); flash at peak (262.5 ms), tap clamped", 10, 100);
    auto early = card(116, 70, "Tapped near the left: the grey circle grows");
    auto late = card(196, 70, "Tapped at the right edge: the light-blue flash");

    label("radiobuttons: 1 chosen; tap on 2 (125 ms in); white, 3 chosen", 10, 278);
    auto chosen = radios(44, 312, 0.961, 0.498, 0.090);
    chosen->select(1);
    auto tapped = radios(w / 3 + 34, 312, 0.961, 0.498, 0.090);
    tapped->select(1);
    tav::Rect::create(screen.get(), 2 * w / 3, 290, w / 3 - 4, 110)->setFill(0.25, 0.3, 0.35);
    auto white = radios(2 * w / 3 + 16, 312, std::nullopt, std::nullopt, std::nullopt);
    white->select(3);

    label("sideglow: left (default) at W/2, right (monochrome) at W", 50, 420);
    // Centred low, as under a tab view's pages, to leave the rows above clear.
    auto left = put(sideglow::create("left", "default", h - 60));
    auto right = put(sideglow::create("right", "monochrome", h - 60));

    // Captured at 1000 ms; each animation starts so that the capture shows
    // it at the moment its caption names.
    at(737.5);
    ripple(late.get(), 70, w - 12, 196 + 40)->animate();
    at(875);
    tap(w / 3 + 34, 346);
    at(900);
    left->update(w / 2);
    right->update(w);
    at(962.5);
    auto peak = ripple(early.get(), 70, 60, 116 + 30);
    peak->animate();
    at(1000);

    ASSERT_TRUE(peak->circle());
    EXPECT_NEAR(peak->circle()->alpha(), 0.275, 1e-9);
    EXPECT_TRUE(tapped->button(2).selected);
    EXPECT_FALSE(tapped->button(1).selected);
    const std::string path = pngPath("widgets-gallery-material-" + GetParam() + ".png");
    ASSERT_TRUE(tav::Capture::toPng(rt->stage(), path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    // The resting card's bottom-left corner, where the shadow is widest.
    ASSERT_TRUE(tav::Capture::toPng(rt->stage(), pngPath("widgets-gallery-material-shadow-" + GetParam() + ".png"),
                                    {0, 76, 40, 20}));
}

INSTANTIATE_TEST_SUITE_P(Profiles, MaterialGalleryTest, ::testing::Values("iphone5", "ipad-air"));

} // namespace
} // namespace tavrin::test
