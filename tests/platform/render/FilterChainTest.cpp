// A node carrying the greyscale layer and a filter at once, drawn in their
// fixed order (tweens of each, on the virtual clock: tests/platform/ui).

#include "RenderTestUtil.h"

#include "platform/display/Shapes.h"

namespace tav::testing {
namespace {

struct FilterChain : RenderFixture {
    std::shared_ptr<Rect> r = Rect::create(layer(), 10, 10, 20, 10);
    FilterChain() { r->setFill(1, 0, 0); }
    Px inside() { return px(*frame(2), 40, 30); }
};

// Red's luminance is 77. Grey first, then the slot's filter.
TEST_F(FilterChain, GreyThenTheFiltersOwnStep) {
    const struct {
        const char* what;
        double grey;
        Filter filter;
        Px want;
    } cases[] = {
        {"grey, then half way to white", 1, Filter{FilterKind::Brightness, 0.5}, {166, 166, 166, 255}},
        {"grey, then white", 1, Filter{FilterKind::Brightness, 1}, kWhite},
        {"grey with brightness at 0", 1, Filter{FilterKind::Brightness, 0}, {77, 77, 77, 255}},
        {"half grey", 0.5, Filter{}, {166, 39, 39, 255}},
        {"half grey, then half way to white", 0.5, Filter{FilterKind::Brightness, 0.5}, {210, 147, 147, 255}},
        {"grey twice is grey", 1, Filter{FilterKind::Greyscale}, {77, 77, 77, 255}},
        {"grey, then pixelated", 1, Filter{FilterKind::Pixelate, 0, 4}, {77, 77, 77, 255}},
        {"neither", 0, Filter{}, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r->setGreyscale(c.grey);
        r->setFilter(c.filter);
        EXPECT_TRUE(near(inside(), c.want, 3));
        EXPECT_TRUE(near(px(*frame(2), 10, 10), kClear));
    }
}

} // namespace
} // namespace tav::testing
