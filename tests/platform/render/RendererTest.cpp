/*
 * Checks what the renderer draws by building small node trees, rendering them and reading pixels
 * at chosen spots. Positions are set in points and pixels are read in device pixels, so a point
 * coordinate is multiplied by the frame's scale before it is compared. Samples usually come in
 * pairs, one just inside a shape and one just outside, which pins down its edges. Filters, masks
 * and group alpha are also tested on groups, where the children have to be merged into one layer
 * first.
 */
#include "RenderTestUtil.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/render/Capture.h"

#include <cstring>
#include <functional>
#include <limits>

namespace tav::testing {
namespace {

using Shapes = RenderFixture;

// Runs the same test at several pixel scales, with a fresh stage and renderer for each value.
class RectAtScale : public RenderFixture, public ::testing::WithParamInterface<double> {};

TEST_P(RectAtScale, CoversExactlyItsDevicePixels) {
    const double s = GetParam();
    auto r = Rect::create(layer(), 10, 5, 8, 4);
    r->setFill(1, 0, 0);
    auto f = frame(s);
    ASSERT_EQ(f->width, int(40 * s));
    ASSERT_EQ(f->height, int(30 * s));
    // At scale 2 this gives x 20..35 and y 10..17. The last pixel is inclusive, hence the - 1. The
    // checks below then probe one pixel beyond each of the four sides, so a blurred or shifted
    // edge fails.
    const int x0 = int(10 * s), x1 = int(18 * s) - 1, y0 = int(5 * s), y1 = int(9 * s) - 1;
    EXPECT_TRUE(near(px(*f, x0, y0), kRed));
    EXPECT_TRUE(near(px(*f, x1, y1), kRed));
    EXPECT_TRUE(near(px(*f, x0 - 1, y0), kClear));
    EXPECT_TRUE(near(px(*f, x1 + 1, y1), kClear));
    EXPECT_TRUE(near(px(*f, x0, y0 - 1), kClear));
    EXPECT_TRUE(near(px(*f, x1, y1 + 1), kClear));
}
INSTANTIATE_TEST_SUITE_P(Scales, RectAtScale, ::testing::Values(1.0, 2.0, 3.0),
                         [](const auto& info) { return "x" + std::to_string(static_cast<int>(info.param)); });

// The same stage is rendered both ways, so the difference comes from the flag passed to the
// renderer and not from the stage's own colour.
TEST_F(Shapes, BackgroundOnlyForTheDisplay) {
    stage->background = Color{0, 0, 1};
    EXPECT_TRUE(near(px(*frame(1, true), 0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(near(px(*frame(1, false), 0, 0), kClear));
}

TEST_F(Shapes, AlphaOfANodeAndOfAGroupAsOneLayer) {
    auto r = Rect::create(layer(), 0, 0, 10, 10);
    r->setFill(1, 0, 0);
    r->setAlpha(0.5);
    auto g = Group::create(layer());
    g->setAlpha(0.5);
    auto a = Rect::create(g.get(), 20, 0, 10, 10);
    auto b = Rect::create(g.get(), 25, 0, 10, 10);
    // The two squares overlap at x 25..30. Blending them one after the other at half alpha would
    // give 1 - 0.5 * 0.5 = 0.75 there, about 191 instead of 128.
    a->setFill(0, 1, 0), b->setFill(0, 1, 0);
    auto hidden = Rect::create(layer(), 0, 20, 10, 10);
    hidden->setVisible(false);
    auto f = frame();
    EXPECT_TRUE(near(px(*f, 5, 5), {255, 0, 0, 128}));
    // The overlap is as translucent as the rest: the group is composited once.
    EXPECT_TRUE(near(px(*f, 22, 5), {0, 255, 0, 128}));
    EXPECT_TRUE(near(px(*f, 27, 5), {0, 255, 0, 128}));
    EXPECT_TRUE(near(px(*f, 5, 25), kClear));
}

// The child reaches from (0, 0) to (30, 30) on the stage, well past the container on all sides.
// Only the container's 5..15 points may show, which at scale 2 are pixels 10..29.
TEST_F(Shapes, ContainerClipsItsChildren) {
    auto c = Container::create(layer(), 10, 10);
    c->setPosition(5, 5);
    auto r = Rect::create(c.get(), -5, -5, 30, 30);
    r->setFill(1, 0, 0);
    auto f = frame(2);
    EXPECT_TRUE(near(px(*f, 9, 9), kClear));
    EXPECT_TRUE(near(px(*f, 10, 10), kRed));
    EXPECT_TRUE(near(px(*f, 29, 29), kRed));
    EXPECT_TRUE(near(px(*f, 30, 30), kClear));
}

TEST_F(Shapes, RotationAndScaleAboutTheAnchor) {
    auto r = Rect::create(layer(), 0, 0, 20, 4);
    r->setAnchor(0.5, 0.5);
    // With the anchor at the middle, the position names the centre of the rect, so turning and
    // scaling leave (20, 15) in place.
    r->setPosition(20, 15);
    r->setRotation(90);
    r->setFill(1, 0, 0);
    auto f = frame();
    EXPECT_TRUE(near(px(*f, 20, 6), kRed));   // now spans y 5..25
    EXPECT_TRUE(near(px(*f, 20, 23), kRed));
    EXPECT_TRUE(near(px(*f, 28, 15), kClear));  // no longer spans x 10..30
    EXPECT_TRUE(near(px(*f, 20, 3), kClear));
    r->setRotation(0);
    // The box now spans x 15..25 and y 11..19, so (16, 12) is just inside, while (14, 15) and (20,
    // 10) are just outside.
    r->setScale(0.5, 2);  // 10 x 8 about (20, 15)
    f = frame();
    EXPECT_TRUE(near(px(*f, 16, 12), kRed));
    EXPECT_TRUE(near(px(*f, 14, 15), kClear));
    EXPECT_TRUE(near(px(*f, 20, 10), kClear));
}

TEST_F(Shapes, CircleRoundedRectLineAndStroke) {
    auto c = Circle::create(layer(), 10, 10, 8);
    c->setFill(1, 0, 0);
    auto rr = RoundedRect::create(layer(), 20, 2, 16, 16, 6);
    rr->setFill(1, 0, 0);
    rr->setStroke(Color{0, 0, 1}, 2);
    auto l = Line::create(layer(), 0, 25, 40, 25);
    l->setColor(Color{0, 1, 0});
    l->setLineWidth(2);
    auto f = frame();
    EXPECT_TRUE(near(px(*f, 10, 10), kRed));
    EXPECT_TRUE(near(px(*f, 3, 3), kClear));     // the square's corner, outside the circle
    EXPECT_TRUE(near(px(*f, 28, 10), kRed));
    // The corner arc is centred on (26, 8) with radius 6. This pixel's centre is about 7.8 away,
    // so even a 2 point stroke centred on the arc, reaching out to 7, misses it.
    EXPECT_TRUE(near(px(*f, 20, 2), kClear));    // rounded away
    EXPECT_TRUE(near(px(*f, 28, 2), {0, 0, 255, 255}));  // stroke on the edge
    EXPECT_TRUE(near(px(*f, 10, 25), {0, 255, 0, 255}));
    // A width of 2 around y = 25 covers 24..26, which leaves row 27 empty.
    EXPECT_TRUE(near(px(*f, 10, 27), kClear));
}

using Images = RenderFixture;

TEST_F(Images, ScaledToItsSizeAndTinted) {
    // Four quadrant colours in a 2 x 2 picture drawn at 20 x 20 points.
    auto bmp = Bitmap::make(2, 2);
    // Colours are 0xAARRGGBB.
    setPixel(*bmp, 0, 0, 0xffff0000);
    setPixel(*bmp, 1, 0, 0xff00ff00);
    setPixel(*bmp, 0, 1, 0xff0000ff);
    setPixel(*bmp, 1, 1, 0xffffffff);
    auto img = Image::fromBitmap(layer(), bmp, 20, 20);
    auto f = frame(2);
    // Samples sit near the outer corners because enlarging 2 x 2 pixels to 40 x 40 may blend the
    // colours towards the middle. The tolerance of 8 allows for what blending remains.
    EXPECT_TRUE(near(px(*f, 4, 4), kRed, 8));
    EXPECT_TRUE(near(px(*f, 36, 4), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(near(px(*f, 4, 36), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(near(px(*f, 36, 36), kWhite, 8));
    EXPECT_TRUE(near(px(*f, 41, 20), kClear));

    // Each channel is multiplied by the tint: white becomes (255, 128, 0), green keeps half its
    // value, and blue turns black. Alpha is untouched, so black stays opaque and the area outside
    // stays clear.
    img->setFill(Color{1, 0.5, 0});  // multiply
    f = frame(2);
    EXPECT_TRUE(near(px(*f, 36, 36), {255, 128, 0, 255}, 4));
    EXPECT_TRUE(near(px(*f, 36, 4), {0, 128, 0, 255}, 4));
    EXPECT_TRUE(near(px(*f, 4, 36), {0, 0, 0, 255}, 4));
    EXPECT_TRUE(near(px(*f, 41, 20), kClear));
}

TEST_F(Images, MovedCornersReshapeThePicture) {
    auto img = Image::fromBitmap(layer(), solid(4, 4, 0xffffffff), 10, 10);
    img->setPosition(5, 5);
    auto before = frame();
    EXPECT_TRUE(near(px(*before, 20, 14), kClear));
    // Top-right and bottom-right corners pulled 10 points to the right.
    img->setCornerOffsets({Point{0, 0}, Point{10, 0}, Point{10, 0}, Point{0, 0}});
    auto f = frame();
    // The right edge moved from x = 15 to 25, so (20, 10) is now covered and (26, 10) is not.
    EXPECT_TRUE(near(px(*f, 20, 10), kWhite, 8));
    EXPECT_TRUE(near(px(*f, 6, 6), kWhite, 8));
    EXPECT_TRUE(near(px(*f, 26, 10), kClear));
    // A top-left corner pulled inwards leaves its old place empty.
    img->setCornerOffsets({Point{5, 5}, Point{0, 0}, Point{0, 0}, Point{0, 0}});
    f = frame();
    EXPECT_TRUE(near(px(*f, 5, 5), kClear));
    // The top-left corner now sits at (10, 10), right on the diagonal between the top-right and
    // bottom-left corners. What remains is the triangle below that diagonal, and (12, 12) lies in
    // it.
    EXPECT_TRUE(near(px(*f, 12, 12), kWhite, 8));
}

TEST_F(Images, ScaledSurfacesAreCachedAndBounded) {
    auto img = Image::fromBitmap(layer(), solid(64, 64, 0xff00ff00), 20, 20);
    frame(1);
    const std::size_t one = renderer.cachedImageBytes();
    EXPECT_GT(one, 0u);
    frame(1);
    // A second frame at the same scale must reuse the scaled copy, so the byte count may not grow.
    EXPECT_EQ(renderer.cachedImageBytes(), one);
    renderer.setCacheLimits(16, 1);  // tiny: each frame keeps at most what it last drew
    frame(2);
    frame(3);
    // At scale 3 the image is 60 x 60 pixels of 4 bytes, 14400 in all. Keeping the 40 x 40 copy
    // from scale 2 as well would add 6400 and break the limit.
    EXPECT_LE(renderer.cachedImageBytes(), 60u * 60 * 4);
    // Tight limits may cost time but must not change the picture.
    EXPECT_TRUE(near(px(*frame(3), 30, 30), {0, 255, 0, 255}));
}

struct FilterCase {
    const char* name;
    Filter filter;
    // The colour expected in the middle of a plain red rect once the filter has run.
    Px inside;
};

class Filters : public RenderFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filters, ChangeTheNodesPixels) {
    const auto& c = GetParam();
    auto r = Rect::create(layer(), 10, 10, 20, 10);
    r->setFill(1, 0, 0);
    r->setFilter(c.filter);
    auto f = frame(2);
    // At scale 2 the rect covers pixels 20..59 by 20..39, so this is its middle. Blur and pixelate
    // leave it red because they mix it with nothing but more red.
    EXPECT_TRUE(near(px(*f, 40, 30), c.inside, 3));
    EXPECT_TRUE(near(px(*f, 10, 10), kClear));
}
// Red's luminance is about 0.3 * 255, hence 77 for greyscale. Brightness moves each channel
// towards white: at 0.5, green and blue go from 0 to 128 while red is already at 255.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Filters,
    ::testing::Values(FilterCase{"greyscale", Filter{FilterKind::Greyscale}, {77, 77, 77, 255}},
                      FilterCase{"white", Filter{FilterKind::Brightness, 1}, kWhite},
                      FilterCase{"half", Filter{FilterKind::Brightness, 0.5}, {255, 128, 128, 255}},
                      FilterCase{"unchanged", Filter{FilterKind::Brightness, 0}, kRed},
                      FilterCase{"pixelate", Filter{FilterKind::Pixelate, 0, 4}, kRed},
                      FilterCase{"blur", Filter{FilterKind::Blur, 0, 4, 6}, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Images, PixelateAndBlurMixNeighbours) {
    // Left half red, right half blue, 8 device pixels per block.
    auto bmp = Bitmap::make(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) setPixel(*bmp, x, y, x < 2 ? 0xffff0000 : 0xff0000ff);
    auto img = Image::fromBitmap(layer(), bmp, 20, 20);  // at 2x: 40 px, boundary at 20
    img->setFilter(Filter{FilterKind::Pixelate, 0, 16});
    auto f = frame(2);
    // The block spanning x 16..31 of the layer averages both halves.
    Px mid = px(*f, 20, 4);
    // With the colour change at x = 20, the block 16..31 holds 4 red columns and 12 blue ones. Red
    // averages about 255 * 4 / 16 = 64, just over the limit, and blue about 191.
    EXPECT_GT(mid.r, 60);
    EXPECT_GT(mid.b, 60);
    // Columns 16 and 23 lie in the same block but on different sides of the colour change, so
    // equal values show that the block was averaged.
    EXPECT_EQ(px(*f, 16, 4).r, px(*f, 23, 4).r);

    img->setFilter(Filter{FilterKind::Blur, 0, 4, 8});
    f = frame(2);
    EXPECT_GT(px(*f, 20, 20).b, 40);
    EXPECT_GT(px(*f, 19, 20).r, 40);
    EXPECT_GT(px(*f, 41, 20).a, 0);  // spills past the edge
    // Blur lowers the alpha near the edge by an amount this test doesn't fix, so the pixel's own
    // alpha is used as the expected one and just the colour is compared. It must stay pure red,
    // since blur may not darken it with the empty surroundings.
    EXPECT_TRUE(near(px(*f, 2 + 0, 20), {255, 0, 0, px(*f, 2, 20).a}, 10));
}

TEST_F(Images, AGroupIsFilteredAndMaskedAsOneLayer) {
    auto g = Group::create(layer());
    g->setPosition(10, 10);
    auto a = Rect::create(g.get(), 0, 0, 10, 10);
    auto b = Rect::create(g.get(), 10, 0, 10, 10);
    a->setFill(1, 0, 0), b->setFill(0, 0, 1);
    // Centred on the edge at stage x = 30, the stroke reaches 32, or pixel 63, while the group's
    // bounds end at pixel 60. A filter layer sized from the bounds alone would cut it off.
    b->setStroke(Color{0, 1, 0}, 4);  // sticks out of the group's bounds
    g->setFilter(Filter{FilterKind::Greyscale});
    g->setAlpha(0.5);
    auto f = frame(2);
    // Greyscale runs before the alpha of 0.5 is applied, so the colour is full grey and alpha
    // alone drops to 128. The blue and green checks below follow from their luminances, 29 and
    // 150.
    EXPECT_TRUE(near(px(*f, 30, 30), {77, 77, 77, 128}));
    EXPECT_TRUE(near(px(*f, 50, 30), {29, 29, 29, 128}));
    EXPECT_TRUE(near(px(*f, 61, 30), {150, 150, 150, 128}));  // stroke outside, still drawn
    // Filter and alpha are removed first so that the mask is judged on plain, opaque red.
    g->clearFilter();
    g->setAlpha(1);
    Mask m;
    m.kind = MaskKind::Circle;
    m.radius = 4;  // about the group's origin, the top-left of `a`
    g->setMask(m);
    f = frame(2);
    // The disc is centred on pixel (20, 20) with radius 8. This pixel is about 3.5 away, and (30,
    // 30) is about 15 away.
    EXPECT_TRUE(near(px(*f, 22, 22), kRed));
    EXPECT_TRUE(near(px(*f, 30, 30), kClear));
}

using Masks = RenderFixture;

TEST_F(Masks, CircleMaskKeepsTheDiscMovedAndScaled) {
    auto r = Rect::create(layer(), 0, 0, 30, 30);
    r->setFill(1, 0, 0);
    Mask m;
    m.kind = MaskKind::Circle;
    // For a rect the mask is centred on its middle, here (15, 15), so the disc spans 10..20. A
    // group's mask is centred on its origin instead.
    m.radius = 5;
    r->setMask(m);
    auto f = frame();
    EXPECT_TRUE(near(px(*f, 15, 15), kRed));
    EXPECT_TRUE(near(px(*f, 15, 9), kClear));
    EXPECT_TRUE(near(px(*f, 2, 2), kClear));
    // The offset counts from the node's middle: 15 + 8 = 23. The doubled x scale stretches the
    // disc to x 13..33 while y stays 10..20, so (29, 15) shows and (23, 9) doesn't.
    m.x = 8, m.xScale = 2;  // centre at (23, 15), 10 wide
    r->setMask(m);
    f = frame();
    EXPECT_TRUE(near(px(*f, 15, 15), kRed));
    EXPECT_TRUE(near(px(*f, 30 - 1, 15), kRed));
    EXPECT_TRUE(near(px(*f, 23, 9), kClear));
}

TEST_F(Masks, BitmapMaskByLuminanceCentredOnTheNode) {
    TempDir tmp;
    // 10 x 10 mask: white left half, black right half.
    auto mb = Bitmap::make(10, 10);
    // The black half is opaque too, so hiding it proves that the mask goes by luminance and not by
    // the picture's alpha.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) setPixel(*mb, x, y, x < 5 ? 0xffffffff : 0xff000000);
    // Stops the test if the mask can't be written, as the pixel checks below would mean nothing
    // without it.
    ASSERT_TRUE(writePng(*mb, tmp.file("mask.png")));
    auto r = Rect::create(layer(), 10, 0, 20, 20);  // centre (20, 10)
    r->setFill(1, 0, 0);
    Mask m;
    m.kind = MaskKind::Bitmap;
    m.path = tmp.file("mask.png");
    r->setMask(m);
    auto f = frame();
    EXPECT_TRUE(near(px(*f, 17, 10), kRed));    // white half: x 15..20
    EXPECT_TRUE(near(px(*f, 22, 10), kClear));  // black half
    // The mask picture spans x 15..25 around the rect's centre. Beyond it the rect is hidden, not
    // left as it was.
    EXPECT_TRUE(near(px(*f, 11, 10), kClear));  // outside the mask picture
    m.xScale = m.yScale = 2;                    // now x 10..20 shows
    r->setMask(m);
    f = frame();
    EXPECT_TRUE(near(px(*f, 11, 10), kRed));
    EXPECT_TRUE(near(px(*f, 22, 10), kClear));
}

TEST_F(Shapes, SubtreeRenderIsPlacedThroughItsParents) {
    auto g = Group::create(layer());
    g->setPosition(10, 10);
    auto r = Rect::create(g.get(), 5, 0, 4, 4);
    r->setFill(1, 0, 0);
    auto bmp = Bitmap::make(40, 30);
    // Rendering starts at the child, but its parent's offset still counts: it lands at x 10 + 5 =
    // 15..19 and y 10..14. Had the offset been dropped, (6, 1) would be red.
    renderer.render(*r, *bmp, 1);
    EXPECT_TRUE(near(px(*bmp, 16, 11), kRed));
    EXPECT_TRUE(near(px(*bmp, 6, 1), kClear));
}

} // namespace
} // namespace tav::testing

namespace tav::testing {
namespace {

// Bad numbers in one node draw nothing for it and never spoil its siblings.
TEST_F(Shapes, BadNumbersDoNotBlankTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Written against Node so that the same change can be applied to both a rect and a text. The
    // lambdas hold nan and inf by reference, which is fine as long as they run inside this test.
    const std::function<void(Node&)> breakers[] = {
        [](Node& n) { n.setScale(0, 1); },
        [&](Node& n) { n.setX(nan); },
        [&](Node& n) { n.setRotation(inf); },
        [&](Node& n) { n.setSize(nan, 5); },
        [](Node& n) { n.setSize(-5, -5); },
        [&](Node& n) { n.setAlpha(nan); },
        [&](Node& n) { n.setStroke(Color{0, 0, 1}, nan); },
        [&](Node& n) { n.setFilter(Filter{FilterKind::Blur, 0, nan, nan}); },
        [&](Node& n) { n.setFilter(Filter{FilterKind::Pixelate, 0, -3, 0}); },
        [&](Node& n) { n.setMask(Mask{MaskKind::Circle, "", nan, 0, 0, 1, 1}); },
        [&](Node& n) { n.setMask(Mask{MaskKind::Bitmap, "/no/such/mask.png", 0, 0, 0, 1, 1}); },
    };
    for (std::size_t i = 0; i < std::size(breakers); ++i) {
        SCOPED_TRACE(i);
        // Clears the nodes of the previous round, so a failure belongs to the breaker whose index
        // is in the trace.
        layer()->removeAll();
        auto bad = Rect::create(layer(), 0, 0, 10, 10);
        auto badText = Text::create(layer(), "x", 0, 0, "Roboto-Regular", 12);
        breakers[i](*bad);
        breakers[i](*badText);
        // Added after the broken nodes, so it is drawn later in the same frame and shows whether
        // they upset the drawing that follows. It covers pixels 40..49 at scale 2.
        auto good = Rect::create(layer(), 20, 20, 5, 5);
        good->setFill(1, 0, 0);
        EXPECT_TRUE(near(px(*frame(2), 44, 44), kRed));
    }
    auto bmp = Bitmap::make(4, 4);
    // A scale of NaN or 0 leaves no pixels to expect; the two calls just have to return.
    renderer.render(*layer(), *bmp, nan);
    renderer.render(*layer(), *bmp, 0);
}

} // namespace
} // namespace tav::testing
