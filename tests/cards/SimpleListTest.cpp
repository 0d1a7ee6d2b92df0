/*
 * Checks how story JSON becomes list rows through populateSimpleTemplate, then how a last line of
 * cards is padded and how a colour is tweened. The builders story and entry give complete input,
 * and a test changes the part it is about before it reads the records back. The form of a row
 * depends on the booted device, so tablet tests call boot before they populate. In the tween
 * tests, at takes a time on the clock, not a step.
 */
#include "tests/cards/CardsFixture.h"

#include "cards/NewsBoxTemplates.h"

#include "core/AppServices.h"
#include "core/Globals.h"

#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using newsbox::populateSimpleTemplate;

constexpr double kDay = 86400;

// Has all that a row with a picture needs: a recent time, an address and sides of at least 100.
// The title carries an HTML entity so that the row can be seen to decode it.
Json story(const std::string& id, double ageDays = 1) {
    return Json{{"id", id},
                {"title", "Rock &amp; Roll " + id},
                {"site", "Example"},
                {"summary", "A summary."},
                {"createtime", nowSeconds() - ageDays * kDay},
                {"image_url", "https://img.example/" + id + ".jpg"},
                {"image_width", 600},
                {"image_height", 400},
                {"image_bytes", 12345},
                {"image_main_color", "rgb(1,2,3)"},
                {"nbArticles", 4}};
}

// A story with what was done to it, where and when. Its createtime stays one day old, so a row
// that shows seen instead can be told apart.
Json entry(const std::string& id, const std::string& action, double seen) {
    Json e = story(id);
    e["timeline_action"] = action;
    e["timeline_device"] = "Tavrin's iPhone";
    e["timeline_last_seen"] = seen;
    return e;
}

TEST_F(CardsFixture, StoryToRowOnAPhone) {
    Json s = story("101");
    auto items = populateSimpleTemplate(Json::array({s}));
    ASSERT_EQ(items.size(), 1u);
    expectFields(*items[0],
                 Json{{"class", "grid"}, {"subclass", "grid"}, {"rowHeight", 90}, {"useHorizLine", false},
                      {"useThreeDotMenu", true}, {"title", "Rock & Roll 101"}, {"id", "101"}, {"image_width", 600},
                      {"image_height", 400}, {"image_url", "https://img.example/101.jpg"}, {"image_bytes", 12345},
                      {"image_main_color", "rgb(1,2,3)"}, {"summary", "A summary."}, {"site", "Example"},
                      {"useNumArticles", true}, {"numArticles", 4}, {"useOnDevice", false},
                      {"createtime", s["createtime"].get<double>()}, {"useImage", true},
                      {"useTextOnlyPlaceholder", false}, {"positionOnScreen", nullptr}, {"timeFontSize", 13.5},
                      {"timeY", 9}},
                 "row");
}

TEST_F(CardsFixture, WhenAStoryIsTextOnly) {
    struct Photo {
        std::string what;
        std::function<void(Json&)> change;
        bool textOnly;
    };
    // Cases sit on both sides of a limit: 29 days keeps the picture and 31 loses it, a side of 100
    // keeps it and 99 loses it. Missing data is not treated alike: no width means text only, but
    // with no createtime the age rule does not apply.
    const Photo cases[] = {
        {"29 days, 600 x 400", [](Json& s) { s["createtime"] = nowSeconds() - 29 * kDay; }, false},
        {"exactly 100 x 100", [](Json& s) { s["image_width"] = 100, s["image_height"] = 100; }, false},
        {"31 days", [](Json& s) { s["createtime"] = nowSeconds() - 31 * kDay; }, true},
        {"a logo", [](Json& s) { s["image_is_logo"] = 1; }, true},
        {"99 wide", [](Json& s) { s["image_width"] = 99; }, true},
        {"99 high", [](Json& s) { s["image_height"] = 99; }, true},
        {"no address", [](Json& s) { s.erase("image_url"); }, true},
        {"an empty address", [](Json& s) { s["image_url"] = ""; }, true},
        {"no width", [](Json& s) { s.erase("image_width"); }, true},
        {"no time", [](Json& s) { s.erase("createtime"); }, false},
    };
    for (const auto& c : cases) {
        Json s = story("7");
        c.change(s);
        auto items = populateSimpleTemplate(Json::array({s}));
        ASSERT_EQ(items.size(), 1u) << c.what;
        EXPECT_EQ(items[0]->is(bt::useImage), !c.textOnly) << c.what;
        EXPECT_EQ(items[0]->is(bt::useTextOnlyPlaceholder), c.textOnly) << c.what;  // a phone shows the tile
    }
}

TEST_F(CardsFixture, TabletCardsAndTheirTextOnlyForms) {
    boot("ipad-air");  // three cards per line in portrait
    Json old = story("2", 40);
    auto items = populateSimpleTemplate(Json::array({story("1"), old}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->get(bt::subclass), "thirdcard");
    EXPECT_TRUE(items[0]->is(bt::useImage));
    EXPECT_FALSE(items[1]->is(bt::useImage));
    // A third card without a picture gets the tile, unlike the half card below.
    EXPECT_TRUE(items[1]->is(bt::useTextOnlyPlaceholder));
    boot("ipad-mini");  // two per line: the image-less half card shows its summary, no tile
    items = populateSimpleTemplate(Json::array({story("2", 40)}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->get(bt::subclass), "halfcard");
    EXPECT_FALSE(items[0]->is(bt::useImage));
    EXPECT_FALSE(items[0]->is(bt::useTextOnlyPlaceholder));
    EXPECT_TRUE(items[0]->is(bt::useSummary));
    EXPECT_EQ(items[0]->get(bt::positionOnScreen), 1);
}

TEST_F(CardsFixture, HistoryAndBookmarksTimeLines) {
    // An hour ago against the story's one day: the row's createtime must come from
    // timeline_last_seen.
    const double seen = nowSeconds() - 3600;
    const Json list = Json::array({entry("1", "read", seen), entry("2", "favorite", seen), entry("3", "share", seen)});
    auto history = populateSimpleTemplate(list, "History");
    ASSERT_EQ(history.size(), 2u);  // the bookmark is left out of History
    expectFields(*history[0],
                 Json{{"id", "1"}, {"useOnDevice", true}, {"onDevice", "Tavrin's iPhone"},
                      {"useLocalTimelineMode", false}, {"createtime", seen}, {"onDeviceAction", "Read"},
                      {"timeFontSize", 12.5}, {"timeY", 9.015}},
                 "read");
    // Index 1 holds id 3, because the rows close up over the entry left out.
    expectFields(*history[1], Json{{"id", "3"}, {"onDeviceAction", "Shared"}, {"timeFontSize", 12.5}}, "share");

    auto bookmarks = populateSimpleTemplate(list, "Bookmarks");
    ASSERT_EQ(bookmarks.size(), 3u);
    // Under Bookmarks the favourite keeps its device but has an empty action text, and its time is
    // set at 12, not at the 12.5 of a row with an action.
    expectFields(*bookmarks[1],
                 Json{{"id", "2"}, {"onDeviceAction", ""}, {"useOnDevice", true}, {"useLocalTimelineMode", false},
                      {"timeFontSize", 12}, {"timeY", 9.015}},
                 "bookmark");
}

TEST_F(CardsFixture, LocalEntriesAndOtherModesShowToday) {
    // A guest's entry has no device: it shows "Today", as a local entry.
    Json local = story("5");
    // With no timeline_device the row turns to local mode: onDevice is null and createtime stays
    // the story's own, not timeline_last_seen.
    local["timeline_action"] = "read";
    local["timeline_last_seen"] = nowSeconds();
    for (const char* mode : {"History", "Bookmarks", "Topics"}) {
        auto items = populateSimpleTemplate(Json::array({local}), std::string(mode));
        ASSERT_EQ(items.size(), 1u) << mode;
        expectFields(*items[0],
                     Json{{"useOnDevice", true}, {"useLocalTimelineMode", true}, {"onDeviceAction", ""},
                          {"onDevice", nullptr}, {"createtime", local["createtime"].get<double>()},
                          {"timeFontSize", 12}, {"timeY", 9.015}},
                     mode);
    }
}

TEST_F(CardsFixture, TabletHistoryNumbersTheKeptCardsAlongTheirLines) {
    boot("ipad-air");
    const double seen = nowSeconds() - 60;
    Json list = Json::array({entry("1", "read", seen), entry("2", "favorite", seen), entry("3", "read", seen),
                             Json{{"title", "no id"}}, entry("4", "share", seen), entry("5", "read", seen)});
    auto items = populateSimpleTemplate(list, "History");
    ASSERT_EQ(items.size(), 4u);
    const char* ids[] = {"1", "3", "4", "5"};
    // Places are counted over the kept rows and start again after three. Counted over the input,
    // indexes 0, 2, 4 and 5 would give 1, 3, 2 and 3.
    const double places[] = {1, 2, 3, 1};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->get(bt::id), ids[i]);
        EXPECT_EQ(items[i]->get(bt::positionOnScreen), places[i]);
        EXPECT_EQ(items[i]->get(bt::class_), "card");
    }
}

TEST_F(CardsFixture, SimpleListEdges) {
    EXPECT_TRUE(populateSimpleTemplate(Json()).empty());
    EXPECT_TRUE(populateSimpleTemplate(Json::object()).empty());
    EXPECT_TRUE(populateSimpleTemplate(Json::array()).empty());
    Json bare{{"id", "9"}, {"nbArticles", 0}};
    // An id has to be a string: the number, the text and the object with the number 9 as its id
    // are skipped, and only bare is left.
    auto items = populateSimpleTemplate(Json::array({3, "x", Json{{"id", 9}}, bare}));
    ASSERT_EQ(items.size(), 1u);
    // Absent input leaves its fields null, and nbArticles 0 counts as none, so useNumArticles is
    // null too.
    expectFields(*items[0],
                 Json{{"id", "9"}, {"title", nullptr}, {"site", nullptr}, {"summary", nullptr},
                      {"useNumArticles", nullptr}, {"createtime", nullptr}, {"useImage", false},
                      {"useTextOnlyPlaceholder", true}},
                 "bare");
    // Each call makes new records.
    auto again = populateSimpleTemplate(Json::array({bare}));
    EXPECT_NE(items[0], again[0]);
}

// ---------------------------------------------------------------- padding

TEST_F(CardsFixture, CardPaddingFillsTheLastLine) {
    struct Pad {
        std::size_t items;
        double perLine;
        std::size_t result;
    };
    // The result is the next multiple of perLine: 5 by 3 needs one more, 1 by 4 needs three, 4 by
    // 2 is full already. An empty list stays empty, and a perLine that is zero, negative,
    // fractional or NaN changes nothing.
    const Pad cases[] = {{5, 3, 6}, {2, 3, 3}, {4, 2, 4}, {1, 4, 4}, {7, 1, 7}, {0, 3, 0},
                         {3, 0, 3}, {3, -2, 3}, {3, 2.5, 3}, {3, std::nan(""), 3}};
    for (const auto& c : cases) {
        BoxTemplateList list;
        for (std::size_t i = 0; i < c.items; ++i) list.push_back(newsbox::getTemplates("card", "thirdcard"));
        auto& out = tavrinutils::addCardPadding(list, c.perLine);
        EXPECT_EQ(&out, &list) << "in place";
        ASSERT_EQ(list.size(), c.result) << c.items << " by " << c.perLine;
        // Only added records are looked at; they take the first record's row height. In the empty
        // case the loop does not run, so list[0] is not read.
        for (std::size_t i = c.items; i < list.size(); ++i) {
            expectFields(*list[i],
                         Json{{"class", "special"}, {"subclass", "placeholder"},
                              {"rowHeight", *list[0]->get(bt::rowHeight)}},
                         "placeholder");
        }
    }
}

TEST_F(CardsFixture, CardPaddingWithoutAFirstRowHeightKeepsTheCatalogues) {
    // This record has no rowHeight to copy, so the added one keeps its template's own value, 0.
    BoxTemplateList list{BoxTemplate::create()};
    tavrinutils::addCardPadding(list, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->get(bt::rowHeight), 0);
}

// ---------------------------------------------------------------- colour tween

TEST_F(CardsFixture, ColourTweenOfAFillAndOfAText) {
    auto rect = tav::Rect::create(screen.get(), 0, 0, 10, 10);
    // RGB carries no alpha, so the tween has to leave this 0.5 as it is.
    rect->setFill(0, 0, 0, 0.5);
    auto text = tav::Text::create(screen.get(), "A", 0, 0, "Roboto-Regular", 12);
    // Runs for 400 ms after a delay of 100, so at 300 it is at (300 - 100) / 400 = 0.5 and the
    // channels read 0.5, 0.25 and 0.1. The text has no delay: 300 of 1000 ms takes it from 1 to
    // 0.7.
    newsbox::fromtocolor(rect, RGB{0, 0, 0}, RGB{1, 0.5, 0.2}, 400, 100);
    newsbox::fromtocolor(text, RGB{1, 1, 1}, RGB{0, 0, 0});  // default 1000 ms, linear
    at(50);
    EXPECT_NEAR(rect->fill().r, 0, 1e-9);
    at(300);  // half way
    EXPECT_NEAR(rect->fill().r, 0.5, 1e-9);
    EXPECT_NEAR(rect->fill().g, 0.25, 1e-9);
    EXPECT_NEAR(rect->fill().b, 0.1, 1e-9);
    EXPECT_NEAR(rect->fill().a, 0.5, 1e-9);  // the fill's own alpha stays
    EXPECT_NEAR(text->fill().r, 0.7, 1e-9);
    at(500);
    EXPECT_NEAR(rect->fill().r, 1, 1e-9);
    EXPECT_NEAR(rect->fill().b, 0.2, 1e-9);
    at(1000);
    EXPECT_NEAR(text->fill().g, 0, 1e-9);
}

TEST_F(CardsFixture, ColourTweenCancelsAndIsBoundToItsNode) {
    auto rect = tav::Rect::create(screen.get(), 0, 0, 10, 10);
    auto id = newsbox::fromtocolor(rect, RGB{0, 0, 0}, RGB{1, 1, 1}, 200);
    ASSERT_NE(id, 0u);
    at(100);
    // Cancelling leaves the colour where it had got to: 100 of 200 ms is 0.5, which must still
    // hold at 300.
    EXPECT_TRUE(rt->tweens().cancel(id));
    at(300);
    EXPECT_NEAR(rect->fill().r, 0.5, 1e-9);
    // Time 0 sets the end colour at once.
    newsbox::fromtocolor(rect, RGB{0, 0, 0}, RGB{0.25, 0.25, 0.25}, 0);
    EXPECT_NEAR(rect->fill().r, 0.25, 1e-9);
    // A removed node: nothing runs, nothing breaks.
    auto gone = tav::Rect::create(screen.get(), 0, 0, 10, 10);
    auto running = newsbox::fromtocolor(gone, RGB{0, 0, 0}, RGB{1, 1, 1}, 200);
    gone->removeSelf();
    at(600);
    EXPECT_FALSE(rt->tweens().running(running));
    // An id of 0 means that no tween was started, here for a removed node and for null.
    EXPECT_EQ(newsbox::fromtocolor(gone, RGB{0, 0, 0}, RGB{1, 1, 1}), 0u);
    EXPECT_EQ(newsbox::fromtocolor(nullptr, RGB{0, 0, 0}, RGB{1, 1, 1}), 0u);
}

} // namespace
} // namespace tavrin::test
