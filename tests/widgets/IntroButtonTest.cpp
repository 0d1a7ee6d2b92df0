/*
 * Checks a row of page dots, where each page has a grey dot and a black one at the same spot.
 * select() hides the black dots at once, drops pending fades and, for a page in the row, fades its
 * black dot in after a delay. The tests step the fixture's clock with absolute times and read the
 * opacities.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/IntroButton.h"

#include <cmath>

namespace tavrin::test {
namespace {

class PageDotsTest : public WidgetFixture {
protected:
    // Null when the count is refused, in which case the screen is left as it was.
    introbutton::PageDotsPtr make(double count = 5) {
        auto d = introbutton::create(count, 400);
        if (d) screen->insert(d);
        return d;
    }
};

class PageDotsProfileTest : public WidgetProfileTest {};

TEST_P(PageDotsProfileTest, FiveDotsCentredElevenApart) {
    auto dots = introbutton::create(5, 400);
    ASSERT_TRUE(dots);
    screen->insert(dots);
    ASSERT_EQ(dots->count(), 5u);
    ASSERT_EQ(dots->numChildren(), 10u);
    // Dot i stands at (i - 3) × 11 from the middle, and dots are numbered from 1, hence the i - 1
    // below.
    const double offsets[] = {-22, -11, 0, 11, 22};
    for (std::size_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        for (auto* dot : {dots->greyDot(i), dots->blackDot(i)}) {
            EXPECT_EQ(dot->x(), W() / 2 + offsets[i - 1]);
            EXPECT_EQ(dot->y(), 400);
            EXPECT_EQ(dot->width(), 7);
            EXPECT_EQ(dot->height(), 7);
            EXPECT_EQ(dot->anchorX(), 0.5);
        }
        EXPECT_NE(dots->greyDot(i)->path().find("circle-grey"), std::string::npos);
        EXPECT_NE(dots->blackDot(i)->path().find("circle-black"), std::string::npos);
        EXPECT_EQ(dots->greyDot(i)->alpha(), 1);
        EXPECT_EQ(dots->blackDot(i)->alpha(), 0);
        // The black dot comes later in the group, so it is drawn over its grey one.
        EXPECT_LT(dots->indexOf(dots->greyDot(i)), dots->indexOf(dots->blackDot(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PageDotsProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(PageDotsTest, SelectFadesThePagesDotInAfterADelay) {
    auto dots = make();
    dots->select(1);
    at(100);
    EXPECT_EQ(dots->blackDot(1)->alpha(), 0);
    // The fade waits 100 ms and takes 300, so 250 is half way and 400 the end.
    at(250);
    EXPECT_NEAR(dots->blackDot(1)->alpha(), 0.5, 1e-9);
    at(400);
    EXPECT_EQ(dots->blackDot(1)->alpha(), 1);

    dots->select(2);
    EXPECT_EQ(dots->blackDot(1)->alpha(), 0) << "hidden at once";
    at(500);
    EXPECT_EQ(dots->blackDot(2)->alpha(), 0);
    at(650);
    EXPECT_NEAR(dots->blackDot(2)->alpha(), 0.5, 1e-9);
    at(800);
    EXPECT_EQ(dots->blackDot(2)->alpha(), 1);
}

TEST_F(PageDotsTest, SelectCancelsTheFadesStillPending) {
    auto dots = make();
    dots->select(1);
    at(50);
    dots->select(2);  // dot 1's fade had not started yet
    at(200);
    dots->select(3);  // dot 2's fade is half way
    // Dot 3 finishes at 200 + 400 = 600. By 1000 a fade left running on dot 1 or 2 would have
    // reached 1 and shown up here.
    at(1000);
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(dots->blackDot(i)->alpha(), i == 3 ? 1 : 0) << i;
}

TEST_F(PageDotsTest, PagesOutsideTheRowAndBadCounts) {
    auto dots = make();
    dots->select(2);
    at(500);
    // Dot 2 is fully visible when page 0 is chosen, so the first pass proves that a page outside
    // the row still clears it. 2.5 is not rounded to a neighbour.
    for (std::optional<double> page : {std::optional<double>(0), std::optional<double>(6), std::optional<double>(-1),
                                       std::optional<double>(2.5), std::optional<double>(std::nan("")),
                                       std::optional<double>()}) {
        dots->select(page);
        at(rt->loop().now() + 500);
        for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(dots->blackDot(i)->alpha(), 0) << i;
    }
    // Zero and negative counts give an empty row, not null, unlike the refused values that follow.
    EXPECT_EQ(make(0)->numChildren(), 0u);
    EXPECT_EQ(make(-3)->numChildren(), 0u);
    EXPECT_FALSE(introbutton::create(std::nan(""), 10));
    EXPECT_FALSE(introbutton::create(3, std::nullopt));
    EXPECT_FALSE(introbutton::create(1e12, 10));

    dots->select(1);
    at(rt->loop().now() + 50);
    // Removal comes before dot 1's fade has begun; neither that fade nor one from the later
    // select() may run.
    dots->removeSelf();
    dots->select(2);
    at(rt->loop().now() + 1000);
    EXPECT_EQ(dots->blackDot(1)->alpha(), 0);
    EXPECT_EQ(dots->blackDot(2)->alpha(), 0);
}

} // namespace
} // namespace tavrin::test
