/*
 * Follows text from font name to pixels: names are parsed into families and weights, strings are
 * measured, and nodes are drawn into bitmaps whose ink is read back. The fixture makes the shared
 * PangoTextMetrics current, so Text nodes measure through the same object that the tests query
 * directly. Two caches are watched through counters: the renderer's shaped layouts by shapeCount,
 * and the metrics' measurements by measureHits and measureMisses. The metrics object outlives a
 * single test, so its counters are compared with a value read shortly before, while shapeCount is
 * compared with plain numbers.
 */
#include "RenderTestUtil.h"

#include "platform/display/Text.h"
#include "platform/render/PangoTextMetrics.h"

namespace tav::testing {
namespace {

struct PangoText : RenderFixture {
    PangoText() { PangoTextMetrics::install(); }
    // The current metrics are a global setting; clearing it keeps one test's choice from reaching
    // tests that use another fixture.
    ~PangoText() override { TextMetrics::setCurrent(nullptr); }
    PangoTextMetrics& m = PangoTextMetrics::shared();
};

struct FontCase {
    const char* name;
    const char* family;
    int weight;
    // False when the name was not recognised and family and weight are the Roboto 400 fallback.
    bool known;
};

TEST(FontNames, MapToFamiliesAndWeights) {
    // Condensed bold is accepted in three spellings with one result. A known family with an
    // unknown weight, as in Roboto-Heavy, is unknown as a whole and falls back to weight 400.
    const FontCase cases[] = {
        {"Roboto-Thin", "Roboto", 100, true},
        {"Roboto-Light", "Roboto", 300, true},
        {"Roboto-Regular", "Roboto", 400, true},
        {"Roboto-Medium", "Roboto", 500, true},
        {"Roboto-Bold", "Roboto", 700, true},
        {"Roboto-Black", "Roboto", 900, true},
        {"RobotoCondensed-Light", "Roboto Condensed", 300, true},
        {"RobotoCondensed-Regular", "Roboto Condensed", 400, true},
        {"RobotoCondensed-Bold", "Roboto Condensed", 700, true},
        {"Roboto-Condensed-Bold", "Roboto Condensed", 700, true},
        {"Roboto-CondensedBold", "Roboto Condensed", 700, true},
        {"Helvetica", "Roboto", 400, false},
        {"Roboto-Heavy", "Roboto", 400, false},
        {"", "Roboto", 400, false},
    };
    for (const auto& c : cases) {
        FontSpec s = PangoTextMetrics::parseFontName(c.name);
        EXPECT_EQ(s.family, c.family) << c.name;
        EXPECT_EQ(s.weight, c.weight) << c.name;
        EXPECT_EQ(s.known, c.known) << c.name;
    }
}

TEST_F(PangoText, FontsAreRealAndDistinct) {
    const std::string t = "Headline of the day";
    // The fourth argument is the box width, where 0 means no wrapping, so this is the natural
    // advance of the whole line.
    double regular = m.measure(t, "Roboto-Regular", 20, 0, TextAlign::Left).width;
    // Loose bounds on purpose: for 19 characters they allow about 3 to 16 units each, which
    // catches an empty or wrongly scaled result without tying the test to exact glyph widths.
    EXPECT_GT(regular, 60);
    EXPECT_LT(regular, 300);
    // Strict comparisons, because a single substitute face standing in for all three names would
    // give equal widths.
    EXPECT_GT(m.measure(t, "Roboto-Black", 20, 0, TextAlign::Left).width, regular);
    EXPECT_LT(m.measure(t, "RobotoCondensed-Regular", 20, 0, TextAlign::Left).width, regular);
    // Unknown names measure as Roboto Regular.
    EXPECT_DOUBLE_EQ(m.measure(t, "NoSuchFont", 20, 0, TextAlign::Left).width, regular);
    // Twice the size, twice the advance: no hinting or rounding in the way.
    EXPECT_NEAR(m.measure(t, "Roboto-Regular", 40, 0, TextAlign::Left).width, 2 * regular, 0.01 * regular);
}

TEST_F(PangoText, EmptyTextHasOneLinesHeightAndWrappingAddsLines) {
    auto empty = m.measure("", "Roboto-Regular", 16, 0, TextAlign::Left);
    auto one = m.measure("Ag", "Roboto-Regular", 16, 0, TextAlign::Left);
    EXPECT_GT(empty.height, 10);
    // Line height comes from the font and size and not from the glyphs present, so the empty
    // string matches "Ag" exactly.
    EXPECT_DOUBLE_EQ(empty.height, one.height);
    EXPECT_EQ(empty.lines, 1);

    const std::string t = "The quick brown fox jumps over the lazy dog again and again";
    auto line = m.measure(t, "Roboto-Regular", 16, 0, TextAlign::Left);
    auto wrapped = m.measure(t, "Roboto-Regular", 16, 120, TextAlign::Left);
    EXPECT_EQ(line.lines, 1);
    EXPECT_GT(wrapped.lines, 2);
    EXPECT_LE(wrapped.width, 120);
    // The tolerance is one unit for the whole block, not for each line, so extra spacing between
    // lines shows up as soon as its sum passes 1.
    EXPECT_NEAR(wrapped.height, wrapped.lines * one.height, 1);
    // A newline breaks the line even when the box width is 0.
    EXPECT_EQ(m.measure("one\ntwo", "Roboto-Regular", 16, 0, TextAlign::Left).lines, 2);
    // Bad UTF-8 does not break measuring.
    EXPECT_GT(m.measure("ok\xff\xfe", "Roboto-Regular", 16, 0, TextAlign::Left).width, 0);
}

TEST_F(PangoText, InkLiesInTheMeasuredBoxAtEveryScale) {
    auto t = Text::create(layer(), "Hello", 4, 4, "Roboto-Bold", 16);
    t->setFill(Color{0, 0, 0});
    const double w = t->width(), h = t->height();
    ASSERT_GT(w, 20);
    for (double s : {1.0, 3.0}) {
        SCOPED_TRACE(s);
        auto f = frame(s);
        Ink k = ink(*f);
        ASSERT_FALSE(k.empty());
        // One pixel of slack lets an antialiased edge spill over the box at the left, right and
        // bottom; the top gets none. At scale 3 the node starts at pixel 12, so ink may begin at
        // 11.
        EXPECT_GE(k.x0, int(4 * s) - 1);
        EXPECT_LE(k.x1, int((4 + w) * s) + 1);
        EXPECT_GE(k.y0, int(4 * s));
        EXPECT_LE(k.y1, int((4 + h) * s) + 1);
        // The ink spans most of the advance, whatever the scale.
        EXPECT_GT(k.x1 - k.x0, 0.8 * w * s);
        // Measuring does not depend on the scale the renderer draws at.
        EXPECT_DOUBLE_EQ(t->width(), w);
    }
}

TEST_F(PangoText, AlignmentColourAndEmboss) {
    auto t = Text::create(layer(), "Hi", 0, 0, "Roboto-Bold", 14, 40, 0, TextAlign::Right);
    t->setFill(Color{1, 0, 0});
    auto f = frame(2);
    Ink k = ink(*f);
    ASSERT_FALSE(k.empty());
    EXPECT_GT(k.x0, 40);  // pushed to the right half of the 80-pixel box
    int best = 0;
    // The ink box includes its last column and row, hence the <= in both loops.
    for (int y = k.y0; y <= k.y1; ++y)
        for (int x = k.x0; x <= k.x1; ++x) best = std::max(best, px(*f, x, y).a);
    // At least one pixel must be fully covered, so a glyph drawn faintly throughout fails here.
    EXPECT_EQ(best, 255);
    for (int y = k.y0; y <= k.y1; ++y) {
        for (int x = k.x0; x <= k.x1; ++x) {
            // Fainter edge pixels are skipped. Those kept must be strongly red even at an alpha of
            // 129, which holds only if px reports colour that is not multiplied by alpha.
            if (px(*f, x, y).a > 128) {
                EXPECT_GT(px(*f, x, y).r, 200);
            }
        }
    }

    // Takes the first text out of the layer so that the next frame's ink comes from the embossed
    // one alone.
    t->removeSelf();
    auto e = EmbossedText::create(layer(), "Hi", 2, 4, "Roboto-Bold", 14);
    e->setFill(Color{1, 0, 0, 0});  // only the edges show
    e->highlight = Color{1, 1, 1, 1};
    e->shadow = Color{0, 0, 0, 1};
    f = frame(2);
    Ink both = ink(*f);
    ASSERT_FALSE(both.empty());
    // White on top, black at the bottom: the top ink row is light, the bottom dark.
    int topR = 0, bottomR = 255;
    // The start values are the failing ones: if no pixel in a row passes the alpha threshold, topR
    // stays 0 and bottomR stays 255, and the checks below fail.
    for (int x = both.x0; x <= both.x1; ++x) {
        if (px(*f, x, both.y0).a > 16) topR = std::max(topR, px(*f, x, both.y0).r);
        if (px(*f, x, both.y1).a > 16) bottomR = std::min(bottomR, px(*f, x, both.y1).r);
    }
    EXPECT_GT(topR, 200);
    EXPECT_LT(bottomR, 50);
}

TEST_F(PangoText, LayoutsAreShapedOncePerChange) {
    auto t = Text::create(layer(), "Cached", 0, 0, "Roboto-Regular", 12);
    frame();
    frame(2);
    // Two frames, the second drawn at scale 2, share one shaped layout.
    EXPECT_EQ(renderer.shapeCount(), 1u);
    t->setPosition(5, 5);
    t->setFill(Color{0, 0, 1});
    frame();
    EXPECT_EQ(renderer.shapeCount(), 1u);  // moving or recolouring does not re-shape
    t->setText("Changed");
    frame();
    EXPECT_EQ(renderer.shapeCount(), 2u);
    // Text, box width and font all feed the shaping, so each of these changes costs exactly one
    // more layout.
    t->setBoxWidth(30);
    frame();
    EXPECT_EQ(renderer.shapeCount(), 3u);
    t->setFont("Roboto-Bold");
    frame();
    EXPECT_EQ(renderer.shapeCount(), 4u);

    // Bounded: many texts, a small limit.
    renderer.setCacheLimits(8, 1 << 20);
    // The returned pointers are dropped; the layer keeps the nodes. Forty different strings need
    // forty layouts in one frame, five times the limit of 8.
    for (int i = 0; i < 40; ++i) Text::create(layer(), "row " + std::to_string(i), 0, 0, "Roboto-Regular", 10);
    frame();
    EXPECT_LE(renderer.cachedLayouts(), 8u);
}

} // namespace
} // namespace tav::testing

namespace tav::testing {
namespace {

TEST_F(PangoText, ANodeShowingWhatAnotherShowedIsNotShapedAgain) {
    auto row = Text::create(layer(), "Storm warning for the coast", 0, 0, "Roboto-Medium", 12, 36);
    auto f = frame(2);
    const Ink first = ink(*f);
    EXPECT_EQ(renderer.shapeCount(), 1u);
    row->removeSelf();
    // Draws a frame without the row, so its layout has to survive a frame in which nothing uses
    // it.
    frame(2);
    // The row made again during a fling, and a second node with the same text.
    row = Text::create(layer(), "Storm warning for the coast", 0, 0, "Roboto-Medium", 12, 36);
    auto twin = Text::create(layer(), "Storm warning for the coast", 0, 0, "Roboto-Medium", 12, 36);
    twin->setVisible(false);
    f = frame(2);
    EXPECT_EQ(renderer.shapeCount(), 1u);
    const Ink again = ink(*f);
    // Equal ink edges show that the reused layout is drawn in the same place as the first one, not
    // just that shaping was skipped.
    EXPECT_EQ(again.x0, first.x0);
    EXPECT_EQ(again.y1, first.y1);
    twin->setVisible(true);
    twin->setFont("Roboto-Bold");  // its own layout; the other keeps the shared one
    frame(2);
    EXPECT_EQ(renderer.shapeCount(), 2u);
    renderer.clearCaches();
    frame(2);
    // Both layouts, medium and bold, have to be shaped again after the clear: 2 + 2 = 4.
    EXPECT_EQ(renderer.shapeCount(), 4u);
}

TEST_F(PangoText, OffScreenTextIsNotShapedAndIdleLayoutsAreDropped) {
    auto far = Text::create(layer(), "far away", 500, 500, "Roboto-Regular", 12);
    auto near = Text::create(layer(), "here", 0, 0, "Roboto-Regular", 12);
    frame();
    EXPECT_EQ(renderer.shapeCount(), 1u);
    // Moving the node into view is what triggers its first shaping, which takes the count from 1
    // to 2.
    far->setPosition(2, 10);
    frame();
    EXPECT_EQ(renderer.shapeCount(), 2u);
    near->removeSelf();
    auto small = Bitmap::make(40, 30);
    // Only far is rendered here, so its layout is used on each pass while the one for near sits
    // idle until it is dropped.
    for (int i = 0; i < 2100; ++i) renderer.render(*far, *small, 1);
    EXPECT_EQ(renderer.cachedLayouts(), 1u);
}

} // namespace
} // namespace tav::testing

namespace tav::testing {
namespace {

// The measure cache answers a repeated (font, size, width, alignment, text)
// from memory with the very numbers shaping gave, keeps every key apart, and
// stays within its bound by dropping the least recently used entry.
struct MeasureCache : PangoText {
    // The metrics object is shared, so entries left by earlier tests would turn expected misses
    // into hits.
    MeasureCache() { m.clearMeasureCache(); }
    ~MeasureCache() override {
        // A test may leave the limit at 0, which would switch caching off for whatever runs next.
        m.setMeasureCacheLimit(PangoTextMetrics::kDefaultMeasureCacheEntries);
        m.clearMeasureCache();
    }
    TextLayoutInfo measure(const std::string& t, const std::string& font = "Roboto-Regular", double size = 15,
                           double width = 0, TextAlign a = TextAlign::Left) {
        return m.measure(t, font, size, width, a);
    }
};

TEST_F(MeasureCache, RepeatsAreLookupsWithTheSameNumbers) {
    const std::string head = "Council approves the new river crossing after a decade of debate";
    const std::size_t misses = m.measureMisses();
    const TextLayoutInfo first = measure(head, "Roboto-Medium", 15, 228);
    const TextLayoutInfo again = measure(head, "Roboto-Medium", 15, 228);
    // Two equal calls, one miss: the second was answered from the cache.
    EXPECT_EQ(m.measureMisses(), misses + 1);
    EXPECT_DOUBLE_EQ(again.width, first.width);
    EXPECT_DOUBLE_EQ(again.height, first.height);
    EXPECT_EQ(again.lines, first.lines);
    EXPECT_DOUBLE_EQ(again.baseline, first.baseline);
    EXPECT_GT(first.lines, 1);

    // Each part of the key tells entries apart, and each gives what a fresh
    // shaping gives.
    struct Case {
        const char* what;
        std::string text;
        const char* font;
        double size, width;
        TextAlign align;
    };
    // Each row changes one part of the key measured above: Roboto-Medium, 15, 228, left, with the
    // headline as text.
    const Case cases[] = {
        {"font", head, "Roboto-Bold", 15, 228, TextAlign::Left},
        {"size", head, "Roboto-Medium", 16, 228, TextAlign::Left},
        {"width", head, "Roboto-Medium", 15, 150, TextAlign::Left},
        {"one line", head, "Roboto-Medium", 15, 0, TextAlign::Left},
        {"alignment", head, "Roboto-Medium", 15, 228, TextAlign::Center},
        {"text", head + "s", "Roboto-Medium", 15, 228, TextAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = m.measureMisses();
        const TextLayoutInfo got = measure(c.text, c.font, c.size, c.width, c.align);
        EXPECT_EQ(m.measureMisses(), before + 1);
        // Limit 0 forces the next call to shape. The default goes back right after it, so the
        // following case runs with the cache on.
        m.setMeasureCacheLimit(0);
        const TextLayoutInfo fresh = measure(c.text, c.font, c.size, c.width, c.align);
        m.setMeasureCacheLimit(PangoTextMetrics::kDefaultMeasureCacheEntries);
        EXPECT_DOUBLE_EQ(got.width, fresh.width);
        EXPECT_EQ(got.lines, fresh.lines);
    }
    // Where the font name ends and the text begins is part of the key.
    measure("b", std::string("Roboto\0a", 8));
    // Joined by a NUL, both pairs would give the same bytes: Roboto, NUL, a, NUL, b. The lengths 8
    // and 3 keep the embedded NULs, which a plain char pointer would cut at.
    const std::size_t before = m.measureMisses();
    measure(std::string("a\0b", 3), "Roboto");
    EXPECT_EQ(m.measureMisses(), before + 1);

    // The numbers differ where they should.
    EXPECT_GT(measure(head, "Roboto-Bold", 15, 0).width, measure(head, "Roboto-Medium", 15, 0).width);
    EXPECT_GT(measure(head, "Roboto-Medium", 15, 150).lines, first.lines);
}

TEST_F(MeasureCache, BoundDropsTheLeastRecentlyUsed) {
    m.setMeasureCacheLimit(3);
    // The comma operator runs these left to right, so alpha is the oldest entry until it is
    // measured again.
    measure("alpha"), measure("beta"), measure("gamma");
    measure("alpha");  // now the most recent
    measure("delta");  // drops beta, the least recent
    EXPECT_EQ(m.measureCacheSize(), 3u);
    std::size_t misses = m.measureMisses();
    // Three hits prove that beta was the one dropped. They also leave alpha the oldest, so
    // measuring beta next pushes alpha out and the size stays 3.
    measure("alpha"), measure("gamma"), measure("delta");
    EXPECT_EQ(m.measureMisses(), misses);
    measure("beta");
    EXPECT_EQ(m.measureMisses(), misses + 1);
    EXPECT_EQ(m.measureCacheSize(), 3u);

    m.setMeasureCacheLimit(1);  // shrinking drops at once
    EXPECT_EQ(m.measureCacheSize(), 1u);
    m.setMeasureCacheLimit(0);  // off: every measure shapes
    EXPECT_EQ(m.measureCacheSize(), 0u);
    misses = m.measureMisses();
    measure("beta"), measure("beta");
    EXPECT_EQ(m.measureMisses(), misses + 2);
}

TEST_F(MeasureCache, RowsMadeAgainMeasureTheirHeadlineFromTheCache) {
    auto make = [&] {
        return Text::create(layer(), "Markets close higher as energy shares recover", 0, 0, "Roboto-Medium", 15,
                            200);
    };
    auto a = make();
    // The height is read before the counters, so the first measurement is not counted against the
    // second row.
    const double h = a->height();
    const std::size_t misses = m.measureMisses(), hits = m.measureHits();
    a->removeSelf();
    auto b = make();  // the row drawn again during a fling
    EXPECT_DOUBLE_EQ(b->height(), h);
    EXPECT_EQ(m.measureMisses(), misses);
    // Creating the second row and reading its height costs one lookup in total.
    EXPECT_EQ(m.measureHits(), hits + 1);
}

} // namespace
} // namespace tav::testing
