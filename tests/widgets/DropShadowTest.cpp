/*
 * Checks the shadow that dropshadow::create() builds around a card: a group of thin rectangles
 * whose order, place, size and grey must match a table. A parameterised test compares the strips
 * one by one on each profile, then the bounds of the whole group. Plain tests cover input that
 * gives an empty group, and a card too small for its strips, whose sizes must stop at zero.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/DropShadow.h"

#include "platform/display/Shapes.h"

#include <cmath>

namespace tavrin::test {
namespace {

// What is expected of the strip at one child index; grey goes into red, green and blue alike.
struct StripBox {
    double left, top, width, height, grey;
};

// The shadow of the card at (10, 20), 300 x 100: its last row b is 119.
const StripBox kCard[] = {
    {10, 20.25, 300, 0.25, 0.925},     {10, 20, 300, 0.25, 0.847},
    {9.25, 21.25, 0.25, 98, 0.957},    {9.5, 21, 0.25, 98.25, 0.845},
    {9.75, 20.75, 0.25, 98.5, 0.855},  {10, 20.5, 0.25, 98.75, 0.882},
    {310, 20.5, 0.25, 98.75, 0.882},   {310.25, 20.75, 0.25, 98.5, 0.855},
    {310.5, 21, 0.25, 98.25, 0.845},   {310.75, 21.25, 0.25, 98, 0.957},
    {9.5, 118.75, 301, 0.25, 0.851},   {9.5, 119, 301, 0.25, 0.851},
    {9.75, 119.25, 300.5, 0.25, 0.851}, {9.75, 119.5, 300.5, 0.25, 0.865},
    {10, 119.75, 300, 0.25, 0.877},    {10.25, 120, 300, 0.25, 0.883},
    {10.5, 120.25, 299, 0.25, 0.898},  {10.625, 120.5, 298.75, 0.25, 0.92},
    {10.75, 120.75, 298.5, 0.25, 0.968}, {11, 121, 298, 0.25, 0.988},
};

class DropShadowProfileTest : public WidgetProfileTest {};

TEST_P(DropShadowProfileTest, TwentyQuarterPointStripsAroundTheCard) {
    auto shadow = dropshadow::create("rectangle", 10, 20, 300, 100);
    ASSERT_TRUE(shadow);
    screen->insert(shadow);
    // Must hold before the loop, which reads one child for each row of the table.
    ASSERT_EQ(shadow->numChildren(), std::size(kCard));
    for (std::size_t i = 0; i < std::size(kCard); ++i) {
        SCOPED_TRACE("strip " + std::to_string(i + 1));
        auto* r = dynamic_cast<tav::Rect*>(shadow->child(i).get());
        ASSERT_TRUE(r);
        const tav::Bounds b = r->contentBounds();
        EXPECT_DOUBLE_EQ(b.xMin, kCard[i].left);
        EXPECT_DOUBLE_EQ(b.yMin, kCard[i].top);
        EXPECT_DOUBLE_EQ(b.width(), kCard[i].width);
        EXPECT_DOUBLE_EQ(b.height(), kCard[i].height);
        EXPECT_EQ(r->fill(), tav::Color(kCard[i].grey, kCard[i].grey, kCard[i].grey));
        EXPECT_EQ(r->alpha(), 1);
    }
    const tav::Bounds all = shadow->contentBounds();
    // The outermost strips set these limits: the right edge is 310.75 + 0.25 = 311, the bottom
    // edge 121 + 0.25 = 121.25.
    EXPECT_DOUBLE_EQ(all.xMin, 9.25);
    EXPECT_DOUBLE_EQ(all.xMax, 311);
    EXPECT_DOUBLE_EQ(all.yMin, 20);
    EXPECT_DOUBLE_EQ(all.yMax, 121.25);

    // A card across the screen of each profile: the shadow follows it.
    auto wide = dropshadow::create("rectangle", 8, 300, W() - 16, 180);
    screen->insert(wide);
    const tav::Bounds around = wide->contentBounds();
    // The same offsets as above from another card: left 8 - 0.75, right (W() - 8) + 1, and bottom
    // 2.25 below the last row, 300 + 180 - 1 = 479.
    EXPECT_DOUBLE_EQ(around.xMin, 7.25);
    EXPECT_DOUBLE_EQ(around.xMax, W() - 8 + 1);
    EXPECT_DOUBLE_EQ(around.yMax, 300 + 179 + 2.25);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DropShadowProfileTest, ::testing::ValuesIn(kProfiles));

// The kind is matched with its case, and a missing, NaN or infinite number gives a group without
// children, not a null pointer.
TEST(DropShadowTest, OtherKindsAndBadNumbersGiveAnEmptyGroup) {
    for (const char* kind : {"", "circle", "Rectangle"}) {
        auto g = dropshadow::create(kind, 10, 20, 300, 100);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->numChildren(), 0u) << kind;
    }
    EXPECT_EQ(dropshadow::create("rectangle", std::nullopt, 20, 300, 100)->numChildren(), 0u);
    EXPECT_EQ(dropshadow::create("rectangle", 10, 20, std::nan(""), 100)->numChildren(), 0u);
    EXPECT_EQ(dropshadow::create("rectangle", 10, 20, 300, INFINITY)->numChildren(), 0u);
}

TEST(DropShadowTest, ATinyCardGetsNoNegativeStrips) {
    auto g = dropshadow::create("rectangle", 0, 0, 1, 0.5);
    ASSERT_EQ(g->numChildren(), 20u);
    for (const auto& child : g->children()) {
        EXPECT_GE(child->width(), 0);
        EXPECT_GE(child->height(), 0);
    }
    // These strips are the card's size less a fixed inset. With w = 1 and h = 0.5 the differences
    // are -1, -1.5, -0.25 and 0, and the negative ones must be cut to zero.
    EXPECT_EQ(g->child(19)->width(), 0) << "w - 2";
    EXPECT_EQ(g->child(2)->height(), 0) << "h - 2";
    EXPECT_EQ(g->child(17)->width(), 0) << "w - 1.25";
    EXPECT_EQ(g->child(16)->width(), 0) << "w - 1";
}

} // namespace
} // namespace tavrin::test
