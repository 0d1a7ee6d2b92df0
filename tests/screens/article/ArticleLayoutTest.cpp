// The decisions behind a page: constants, photo layout, summary, related
// articles and topics.
#include "screens/article/ArticleLayout.h"

#include "core/Constants.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace tavrin::articlelayout {
namespace {

// Resets the shared globals around each test, because one of them calls setGlobalConstants() and
// its values must not reach the others.
class Layout : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

// Wide mode needs a tablet and landscape together; a phone on its side keeps its portrait values.
// For the large tablet at 1024 the inset is 0.225 * 1024 = 230.4, and the photo height drops from
// 512 to 0.75 * 512 = 384.
TEST_F(Layout, ConstantsByDeviceClassAndWideMode) {
    struct Case {
        std::string cls;
        bool tablet, landscape;
        double W, margin, headlineMargin, size, extra, inset, photo;
    };
    const double base = 768 / 1.5;
    for (const auto& c : {Case{"phone", false, false, 320, 20, 20, 23.5, 0, 0, base},
                          Case{"phone", false, true, 568, 20, 20, 23.5, 0, 0, base},
                          Case{"small tablet", true, false, 768, 0.15 * 768, 25, 27, 1, 0, base},
                          Case{"large tablet", true, false, 768, 0.225 * 768, 25, 27, 2, 0, base},
                          Case{"large tablet", true, true, 1024, 0.225 * 1024, 25, 27, 2, 0.225 * 1024, 0.75 * base}}) {
        SCOPED_TRACE(c.cls + (c.landscape ? " landscape" : " portrait"));
        auto k = constantsFor(c.cls, c.tablet, c.landscape, c.W, 600, base);
        EXPECT_DOUBLE_EQ(k.textMargin, c.margin);
        EXPECT_DOUBLE_EQ(k.headlineMargin, c.headlineMargin);
        EXPECT_DOUBLE_EQ(k.headlineSize, c.size);
        EXPECT_DOUBLE_EQ(k.summaryExtra, c.extra);
        EXPECT_EQ(k.wide, c.tablet && c.landscape);
        EXPECT_DOUBLE_EQ(k.wideInset, c.inset);
        EXPECT_DOUBLE_EQ(k.photoHeight, c.photo);
    }
}

// The fields hold what the story says about its picture, while w and h are the size of the one
// that was loaded. The two may disagree, as when a size is missing or -1.
struct PhotoCase {
    std::string name;
    Json fields;
    double w, h;  // the loaded picture
    std::string site = "Harbour Times";
    bool wide = false;
    PhotoLayout expected;
};

// Decides in two steps: the story's data can rule the picture out by itself, and otherwise the
// loaded size and the site are considered too.
TEST_F(Layout, PhotoDecision) {
    const auto phone = constantsFor("phone", false, false, 320, 568, 320 / 1.5);
    const auto wideTablet = constantsFor("large tablet", true, true, 1024, 768, 768 / 1.5);
    // Several cases sit on either side of a limit. The phone's photo height is 213.3, so a stated
    // height of 140 is under 143.3 and gives text. Aspect 3.5 still passes and 3.6 does not. A 0.7
    // portrait fills the height at 29001 bytes but is a normal photo at 29000, and 0.5 with the
    // small file becomes text. A byte count of -1 does not count as small. Two particular sites
    // and wide mode keep their portraits as normal photos.
    const std::vector<PhotoCase> cases = {
        {"landscape photo", {{"image_width", 640}, {"image_height", 400}, {"image_bytes", 40000}}, 640, 400, "", false, PhotoLayout::Photo},
        {"logo", {{"image_is_logo", 1}, {"image_width", 640}, {"image_height", 400}}, 640, 400, "", false, PhotoLayout::TextOnly},
        {"width 200", {{"image_width", 200}, {"image_height", 400}}, 200, 400, "", false, PhotoLayout::TextOnly},
        {"width missing", {{"image_height", 400}}, 640, 400, "", false, PhotoLayout::TextOnly},
        {"height -1", {{"image_width", 640}, {"image_height", -1}}, 640, 400, "", false, PhotoLayout::TextOnly},
        {"height below photo minus 70", {{"image_width", 640}, {"image_height", 140}}, 640, 400, "", false, PhotoLayout::TextOnly},
        {"sizes 0 decide nothing", {{"image_width", 0}, {"image_height", 0}}, 640, 400, "", false, PhotoLayout::Photo},
        {"portrait 0.7 big file", {{"image_width", 700}, {"image_height", 1000}, {"image_bytes", 29001}}, 700, 1000, "", false, PhotoLayout::FullHeight},
        {"portrait 0.7 small file", {{"image_width", 700}, {"image_height", 1000}, {"image_bytes", 29000}}, 700, 1000, "", false, PhotoLayout::Photo},
        {"portrait 0.5 small file", {{"image_width", 500}, {"image_height", 1000}, {"image_bytes", 29000}}, 500, 1000, "", false, PhotoLayout::TextOnly},
        {"portrait without bytes", {{"image_width", 700}, {"image_height", 1000}, {"image_bytes", -1}}, 700, 1000, "", false, PhotoLayout::FullHeight},
        {"portrait from Reuters", {{"image_width", 500}, {"image_height", 1000}, {"image_bytes", 100}}, 500, 1000, "Reuters", false, PhotoLayout::Photo},
        {"portrait from AP", {{"image_width", 700}, {"image_height", 1000}, {"image_bytes", 90000}}, 700, 1000, "AP", false, PhotoLayout::Photo},
        {"aspect 3.6", {{"image_width", 3600}, {"image_height", 1000}}, 3600, 1000, "", false, PhotoLayout::TextOnly},
        {"aspect 3.5", {{"image_width", 3500}, {"image_height", 1000}}, 3500, 1000, "", false, PhotoLayout::Photo},
        {"wide tablet portrait", {{"image_width", 700}, {"image_height", 1000}, {"image_bytes", 90000}}, 700, 1000, "", true, PhotoLayout::Photo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& k = c.wide ? wideTablet : phone;
        Json story = c.fields;
        const std::string site = c.site.empty() ? "Harbour Times" : c.site;
        // This value stays when the data rules the picture out, so both ways to a text page are
        // compared alike.
        PhotoLayout got = PhotoLayout::TextOnly;
        if (!textOnlyByData(story, k, "graphics enabled")) got = decidePhoto(story, c.w, c.h, site, k).layout;
        EXPECT_EQ(got, c.expected);
    }
    Json plain = {{"image_width", 640}, {"image_height", 400}};
    EXPECT_TRUE(textOnlyByData(plain, phone, "text only"));
}

// A picture takes the photo height unless that leaves it too narrow; then it is scaled up to the
// required width. On the phone a square would be 213.3 wide, so it grows to 320 by 320, while
// aspect 2.5 gives 533.3 and keeps the height.
TEST_F(Layout, PhotoSizeFillsTheWidthOrTheWideColumn) {
    const auto phone = constantsFor("phone", false, false, 320, 568, 320 / 1.5);
    auto d = decidePhoto(Json::object(), 400, 400, "X", phone);
    EXPECT_DOUBLE_EQ(d.width, 320);
    EXPECT_DOUBLE_EQ(d.height, 320);
    d = decidePhoto(Json::object(), 1000, 400, "X", phone);
    EXPECT_DOUBLE_EQ(d.height, 320 / 1.5);
    EXPECT_DOUBLE_EQ(d.width, 2.5 * 320 / 1.5);
    const auto wide = constantsFor("large tablet", true, true, 1024, 768, 512);
    d = decidePhoto(Json::object(), 1000, 400, "X", wide);
    EXPECT_DOUBLE_EQ(wide.photoHeight, 384);
    EXPECT_DOUBLE_EQ(d.width, 960);  // already wider than 0.55 W
    // At a height of 384, aspect 0.75 would be 288 wide, short of 0.55 * 1024 = 563.2, so the
    // width is raised to that and the height becomes 750.9.
    d = decidePhoto(Json::object(), 300, 400, "X", wide);
    EXPECT_NEAR(d.width, 0.55 * 1024, 1e-9);
    EXPECT_NEAR(d.height, 0.55 * 1024 / 0.75, 1e-9);
}

// The limits belong to the lower side: 100 bytes show no summary and 101 do, 300 get the short
// line count and 301 the long one. On a phone, landscape lowers 9 and 15 lines to 4 and 7. Columns
// appear for the long text in wide mode, but not for the short one.
TEST_F(Layout, SummaryLinesByLengthOrientationAndWideMode) {
    setGlobalConstants();
    struct Case {
        std::string name;
        std::size_t bytes;
        std::string cls;
        bool tablet, landscape;
        bool shown, columns;
        double lines;
    };
    for (const auto& c : {Case{"100 bytes", 100, "phone", false, false, false, false, 0},
                          Case{"101 bytes", 101, "phone", false, false, true, false, 9},
                          Case{"300 bytes", 300, "phone", false, false, true, false, 9},
                          Case{"301 bytes", 301, "phone", false, false, true, false, 15},
                          Case{"phone landscape short", 101, "phone", false, true, true, false, 4},
                          Case{"phone landscape long", 301, "phone", false, true, true, false, 7},
                          Case{"tablet landscape long", 301, "large tablet", true, true, true, true, 26},
                          Case{"tablet landscape short", 200, "large tablet", true, true, true, false, 4}}) {
        SCOPED_TRACE(c.name);
        auto k = constantsFor(c.cls, c.tablet, c.landscape, c.landscape ? 1024 : 320, 700, 200);
        auto s = summaryLayout(std::string(c.bytes, 'x'), k, false);
        EXPECT_EQ(s.shown, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_DOUBLE_EQ(s.maxLines, c.lines);
        EXPECT_DOUBLE_EQ(s.width, k.W - 2 * k.textMargin);
    }
    // With the same text, the last argument raises the leading from 1 to 3, and the small tablet's
    // type is one larger, matching its summaryExtra of 1.
    auto phone = constantsFor("phone", false, false, 320, 568, 200);
    auto small = constantsFor("small tablet", true, false, 768, 1024, 200);
    auto a = summaryLayout(std::string(200, 'x'), phone, false);
    auto i = summaryLayout(std::string(200, 'x'), phone, true);
    auto t = summaryLayout(std::string(200, 'x'), small, true);
    EXPECT_DOUBLE_EQ(a.leading, 1);
    EXPECT_DOUBLE_EQ(i.leading, 3);
    EXPECT_DOUBLE_EQ(t.size, i.size + 1);
}

// The six entries are counted before the feed keys are skipped, so those keys use up places. The
// first list stops after D, which leaves four topics, and E and F are not reached.
TEST_F(Layout, RelatedTopicsTakeSixEntriesAndSkipTheFeedKeys) {
    Json story = {{"subjects", Json::array({"TOP_NEWS", "A", "B", "LATEST_NEWS", "C", "D", "E", "F"})}};
    auto rows = relatedTopics(story);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].topic, "A");
    // The row is the entry's place in the subjects list counted from 1, so A, behind one feed key,
    // has 2.
    EXPECT_EQ(rows[0].row, 2);
    EXPECT_EQ(rows[3].topic, "D");
    story["subjects"] = Json::array({"TOP_NEWS", "A", "B", "C", "D", "E", "F", "G"});
    EXPECT_EQ(relatedTopics(story).size(), 5u);
    // An entry that is not a string is passed over. Subjects that are no array, or a story that is
    // no object, give an empty result.
    story["subjects"] = Json::array({"A", 3, "B"});
    EXPECT_EQ(relatedTopics(story).size(), 2u);
    EXPECT_TRUE(relatedTopics(Json{{"subjects", "A"}}).empty());
    EXPECT_TRUE(relatedTopics(Json("x")).empty());
}

// A text of 33 bytes is cut to 30 and gets three dots, which makes it 33 again; 32 bytes stay
// whole.
TEST_F(Layout, TopicLabelsCutAt32BytesOnACharacterBoundary) {
    EXPECT_EQ(topicLabel(std::string(32, 'a')).size(), 32u);
    const std::string cut = topicLabel(std::string(33, 'a'));
    EXPECT_EQ(cut.size(), 33u);
    EXPECT_EQ(cut.substr(30), "...");
    // 29 ASCII bytes, then a two-byte letter across the 30-byte mark.
    const std::string label = topicLabel(std::string(29, 'a') + "\xC3\xA9" + "bbbb");
    EXPECT_EQ(label, std::string(1, 'A') + std::string(28, 'a') + "...");
}

// Both title and summary must differ from the story's; sharing either one drops the article. The
// entry "junk" is no object and is skipped, while "W" stays, since a missing summary does not
// equal "S".
TEST_F(Layout, RelatedArticlesDifferInTitleAndSummary) {
    Json story = {{"title", "T"}, {"summary", "S"},
                  {"articles", Json::array({Json{{"title", "T"}, {"summary", "S"}},
                                            Json{{"title", "T"}, {"summary", "other"}},
                                            Json{{"title", "other"}, {"summary", "S"}},
                                            Json{{"title", "U"}, {"summary", "V"}}, "junk",
                                            Json{{"title", "W"}}})}};
    auto rel = relatedArticles(story);
    ASSERT_EQ(rel.size(), 2u);
    EXPECT_EQ(rel[0]["title"], "U");
    EXPECT_EQ(rel[1]["title"], "W");
    EXPECT_TRUE(relatedArticles(Json{{"articles", 3}}).empty());
}

} // namespace
} // namespace tavrin::articlelayout
