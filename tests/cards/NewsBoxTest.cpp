// The news box renderer on news items: layers, geometry and texts of rows
// and cards, the picture in its crop window, the read look and entrances.

#include "tests/cards/NewsBoxFixture.h"

#include "core/TextHelpers.h"

#include "platform/display/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// Takes a row drawn without its picture from the outermost layer inward. The row is 90 high, which
// gives the 88 of the hit area, and the box sits at the top left of the stage, so content
// coordinates and box coordinates agree.
TEST_F(NewsBoxFixture, PlainStoryRowWithPhoto) {
    auto t = row(story("101"));
    auto box = put(t);
    const auto& el = box->elements();

    // An invisible hit area over the whole row, less its last 2 points.
    ASSERT_TRUE(el.rowHitArea);
    EXPECT_DOUBLE_EQ(el.rowHitArea->width(), 320);
    EXPECT_DOUBLE_EQ(el.rowHitArea->height(), 88);
    EXPECT_DOUBLE_EQ(el.rowHitArea->alpha(), 0.01);
    EXPECT_FALSE(el.card);
    EXPECT_FALSE(el.tile);  // the photo comes later, from loadImage

    // Headline: a text block at (textX, 0.2 x row), at most 3 lines.
    auto headline = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(el.headline);
    ASSERT_TRUE(headline);
    // Compares the first 14 bytes, the trailing space included, so the check does not depend on
    // the rest of the title.
    EXPECT_EQ(textOf(headline).substr(0, 14), "Markets rally ");
    ASSERT_FALSE(headline->lines().empty());
    EXPECT_DOUBLE_EQ(headline->lines()[0].text->x(), 146);
    EXPECT_LE(headline->lines().size(), 3u);
    EXPECT_NEAR(headline->alpha(), G.MAIN_TEXT_ALPHA - 0.15, 1e-9);

    // Time line: the short age and the article count, 9 below the headline
    // (textY added unscaled).
    auto time = std::dynamic_pointer_cast<tav::Text>(el.timeLine);
    ASSERT_TRUE(time);
    // The expected age is worked out from the record's own timestamp, so the test fixes the layout
    // of the line and not the wording of the age.
    EXPECT_EQ(time->text(), prettyPrintTimestamp(*t->get(bt::timestamp), true) + " | 4 articles");
    EXPECT_DOUBLE_EQ(time->x(), 146);
    // The 0.2 that places the headline at a fifth of the row is added here as 0.2 of a point, not
    // as 18 points. The rest is the measured height of the headline, so the line moves down as the
    // headline wraps.
    EXPECT_NEAR(time->y(), 0.2 + headline->getHeight() + 9, 1e-9);
    EXPECT_EQ(time->fill(), tav::Color::black());

    // The three-dot icon: centre at W - 17, 0.21 x row.
    ASSERT_TRUE(el.threeDot);
    auto* tap = static_cast<iconmodule::Icon*>(el.threeDot.get())->tapLayer();
    // The origin of the tap layer is the centre of the icon, so mapping (0, 0) yields the centre:
    // 320 - 17 = 303 across and 0.21 x 90 = 18.9 down.
    const auto c = tap->localToContent(0, 0);
    EXPECT_NEAR(c.x, 303, 1e-9);
    EXPECT_NEAR(c.y, 0.21 * 90, 1e-9);
    EXPECT_DOUBLE_EQ(el.threeDot->alpha(), 0.225);
    EXPECT_FALSE(el.summary);
    EXPECT_EQ(box->getRowNumber(), 1);
}

// Two kinds of refusal: a missing callback handler is reported as an analytics error, while a
// record that lacks a needed field, or is null, is turned down silently. In both, create returns
// an empty result.
TEST_F(NewsBoxFixture, RefusedRecordsDrawNothing) {
    auto t = row(story("1"));
    clearRecordedAnalyticsErrors();
    EXPECT_FALSE(newsbox::create(t, nullptr));
    // Stops the test here if nothing was recorded, since the next line indexes the first entry.
    ASSERT_EQ(recordedAnalyticsErrors().size(), 1u);
    EXPECT_EQ(recordedAnalyticsErrors()[0], std::make_pair(std::string("missing newsbox callback handler"), false));

    clearRecordedAnalyticsErrors();
    for (auto drop : {bt::subclass, bt::class_}) {
        // Each variant starts from a fresh clone, so exactly one field is missing and the refusal
        // can only come from that one.
        auto c = t->clone();
        c->clear(drop);
        EXPECT_FALSE(newsbox::create(c, recorder()));
    }
    auto noHeight = t->clone();
    noHeight->clear(bt::rowHeight);
    EXPECT_FALSE(newsbox::create(noHeight, recorder()));
    EXPECT_FALSE(newsbox::create(nullptr, recorder()));
    // Covers the refusals since the last clear, which are the subclass, class, row height and null
    // record cases. The layout failures below are tried after this check.
    EXPECT_TRUE(recordedAnalyticsErrors().empty());

    // A headline that cannot be placed, a wrapped one without a line count,
    // a relative time line without a headline.
    auto badPos = t->clone();
    badPos->set(bt::textYPosition, "middle");
    auto noLines = t->clone();
    noLines->clear(bt::textLines);
    auto noHeadline = t->clone();
    // The time line of this row is placed from the height of the headline, so with the title
    // switched off it has nothing to hang on and the whole box is refused.
    noHeadline->set(bt::useTitle, false);
    auto noText = t->clone();
    noText->clear(bt::headline);
    for (auto& c : {badPos, noLines, noHeadline, noText}) EXPECT_FALSE(newsbox::create(c, recorder()));
    EXPECT_TRUE(events.empty());
}

// An absent field is a third state, different from a false one: the plain row of the first test
// has the field and gets a hit area without a card, and the same row with the field cleared gets
// neither.
TEST_F(NewsBoxFixture, UseCardAbsentGivesNeitherCardNorHitArea) {
    auto t = row(story("1"));
    t->clear(bt::useCard);
    auto box = put(t);
    EXPECT_FALSE(box->elements().rowHitArea);
    EXPECT_FALSE(box->elements().card);
}

TEST_F(NewsBoxFixture, TextOnlyTileWithTheSitesFirstCharacter) {
    struct Case {
        std::optional<std::string> site;
        std::string letter;
    };
    // The letter must be a whole character, not a byte: in UTF-8 the É takes two bytes and 東 takes
    // three. The last case has no site at all, and then the tile is drawn without a letter.
    const Case cases[] = {{"Example Times", "E"}, {"Élan Quotidien", "É"}, {"東京新聞", "東"}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        Json s = story("205");
        s["image_url"] = "";
        if (c.site) s["site"] = *c.site;
        else s.erase("site");
        auto box = put(row(s));
        const auto& el = box->elements();
        ASSERT_TRUE(el.tile);
        EXPECT_DOUBLE_EQ(el.tile->x(), 14.5);
        EXPECT_DOUBLE_EQ(el.tile->y(), 7.5);
        EXPECT_DOUBLE_EQ(el.tile->width(), 117);
        EXPECT_DOUBLE_EQ(el.tile->height(), 75);
        // The tile colour is derived from the story id, so the same story gets the same colour
        // each time it is drawn.
        const RGB colour = generateColorFromString(std::string("205"));
        EXPECT_EQ(el.tile->fill(), tav::Color(colour.r, colour.g, colour.b));
        if (c.letter.empty()) {
            EXPECT_FALSE(el.tileLetter);
        } else {
            ASSERT_TRUE(el.tileLetter);
            EXPECT_EQ(textOf(el.tileLetter), c.letter);
            const auto b = el.tileLetter->contentBounds();
            // Glyphs differ in width, so the centre of the drawn bounds is compared and not the
            // position of the text: 14.5 + 58.5 = 73 across and 7.5 + 37.5 = 45 down, half of the
            // 90 point row.
            EXPECT_NEAR((b.xMin + b.xMax) / 2, 14.5 + 117.0 / 2, 1e-9);
            EXPECT_NEAR((b.yMin + b.yMax) / 2, 7.5 + 75.0 / 2, 1e-9);
        }
        // Takes the parent off the stage with the box in it, so the next case does not draw over
        // this one.
        box->parent()->removeSelf();
    }
}

TEST_F(NewsBoxFixture, TileFadesInFrom350To650UnlessAlreadyFaded) {
    Json s = story("7");
    s.erase("image_url");
    auto box = put(row(s));
    auto tile = box->elements().tile;
    // The fade runs for 300 from 350 on. One step before its start the tile must still be fully
    // clear, and at 500 it is (500 - 350) / 300 = 0.5 of the way.
    at(349);
    EXPECT_DOUBLE_EQ(tile->alpha(), 0);
    at(500);
    EXPECT_NEAR(tile->alpha(), 0.5, 1e-9);
    at(650);
    EXPECT_DOUBLE_EQ(tile->alpha(), 1);
    EXPECT_DOUBLE_EQ(box->elements().tileLetter->alpha(), 1);

    // The second argument says that the row has already faded in. The tile must be opaque at once,
    // which is why it is checked before the clock moves again.
    auto again = put(row(s), true);
    EXPECT_DOUBLE_EQ(again->elements().tile->alpha(), 1);
}

TEST_F(NewsBoxFixture, LongHeadlineStopsAtItsLineCountWithAnEllipsis) {
    Json s = story("9");
    s["title"] = "A very long headline about the committee that met for many hours to decide nothing at all in "
                 "the end and then went home again tired";
    auto box = put(row(s));
    auto block = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(box->elements().headline);
    ASSERT_EQ(block->lines().size(), 3u);
    const std::string last = block->lines().back().text->text();
    // The ellipsis is one character of three bytes in UTF-8, so the last three bytes are exactly
    // that character and not three dots.
    EXPECT_EQ(last.substr(last.size() - 3), "…");
    // The time line follows the taller block.
    EXPECT_NEAR(box->elements().timeLine->y(), 0.2 + block->getHeight() + 9, 1e-9);
}

// --- time lines -----------------------------------------------------------------------

struct TimeCase {
    // Names the case in the trace of a failing check.
    std::string what;
    // Laid over a plain row field by field; keys that are not named here keep the value the row
    // came with.
    Json fields;
    std::string expected;  // "{long}" and "{short}" stand for the age
};

TEST_F(NewsBoxFixture, TimeLineTexts) {
    const double now = nowSeconds();
    const double hourAgo = now - 3600, twoDaysAgo = now - 2 * 86400;
    const std::string device20 = "Twenty byte device.."; // 20 bytes
    // Long texts are cut by bytes, and three dots follow. "Shared today on " is 16 bytes, so a cut
    // at 28 leaves 12 for the device: "Twenty byte ". In "Jürgen Gäärtner" byte 12 falls inside
    // the second ä, which is dropped whole. A topic keeps two bytes less than its limit: 25 leaves
    // the 23 of "International Space Sta", and 9 leaves 7, which is three Greek letters and half
    // of a fourth, so three stay.
    const TimeCase cases[] = {
        {"plain age", {{"timestamp", hourAgo}}, "{long}"},
        {"history read today", {{"timestamp", hourAgo}, {"useOnDevice", true}, {"onDevice", "iPad"},
                                {"onDeviceAction", "Read"}, {"useNumArticles", true}, {"numArticles", 4}},
         "Read today on iPad | 4 articles"},
        {"history read before", {{"timestamp", twoDaysAgo}, {"useOnDevice", true}, {"onDevice", "iPad"},
                                 {"onDeviceAction", "Read"}},
         "Read {long} on iPad"},
        {"bookmark today", {{"timestamp", hourAgo}, {"useOnDevice", true}, {"onDevice", "iPad"}, {"onDeviceAction", ""}},
         "Today on iPad"},
        {"bookmark before", {{"timestamp", twoDaysAgo}, {"useOnDevice", true}, {"onDevice", "iPad"},
                             {"onDeviceAction", ""}, {"useNumArticles", true}, {"numArticles", 1}},
         "{short} on iPad | 1 article"},
        {"cut at 28 bytes", {{"timestamp", hourAgo}, {"useOnDevice", true}, {"onDevice", device20},
                             {"onDeviceAction", "Shared"}, {"useNumArticles", true}, {"numArticles", 2}},
         "Shared today on Twenty byte ... | 2 articles"},
        {"exactly 30 bytes", {{"timestamp", hourAgo}, {"useOnDevice", true}, {"onDevice", "Exactly fourteen"},
                              {"onDeviceAction", ""}},
         "Today on Exactly fourteen"},
        {"cut keeps whole characters", {{"timestamp", hourAgo}, {"useOnDevice", true},
                                        {"onDevice", "Jürgen Gäärtner"}, {"onDeviceAction", "Shared"}},
         "Shared today on Jürgen Gä..."},
        {"local mode without device", {{"timestamp", hourAgo}, {"useLocalTimelineMode", true},
                                       {"useNumArticles", true}, {"numArticles", 3}},
         "Today  | 3 articles"},
        {"local mode with device", {{"timestamp", hourAgo}, {"useLocalTimelineMode", true}, {"onDevice", "iPad"}},
         "Today on iPad "},
        {"topic trimmed", {{"timestamp", hourAgo}, {"useTopic", true}, {"topic", "international space station news"},
                           {"topicTrimChars", 25}},
         "In International Space Sta... • {short}"},
        {"topic trim keeps whole characters", {{"timestamp", hourAgo}, {"useTopic", true},
                                               {"topic", "Ελληνικά νέα"}, {"topicTrimChars", 9}},
         "In Ελλ... • {short}"},
        {"topic without trim", {{"timestamp", hourAgo}, {"useTopic", true}, {"topic", "Science"}, {"topicTrimChars", nullptr}},
         "{short}"},
        {"news source", {{"timestamp", hourAgo}, {"useNewsSource", true}, {"newsSource", "Example Times + 2 more"}},
         "{short} • Example Times + 2 more"},
        {"time 0", {{"timestamp", 0}}, "over a year ago"},
        {"time 0 short", {{"timestamp", 0}, {"useNumArticles", true}, {"numArticles", 2}}, "1y | 2 articles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = row(story("3"));
        // The plain row brings its own article count, which would add " | 4 articles" to each
        // text. Both fields go first, so a count shows only where a case sets it.
        t->clear(bt::useNumArticles);
        t->clear(bt::numArticles);
        // Written straight into the JSON, so a case can also store null. With a null
        // topicTrimChars the topic is left out and only the short age remains.
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) t->json()[it.key()] = *it;
        auto box = put(t);
        const double ts = t->number(bt::timestamp, 0);
        std::string expected = c.expected;
        auto replace = [&](const std::string& key, const std::string& with) {
            // Replaces the first match and does nothing when the key is not there, which is enough
            // because no case uses a placeholder twice.
            if (auto p = expected.find(key); p != std::string::npos) expected.replace(p, key.size(), with);
        };
        // Both ages are measured against the one moment from which the timestamps of the cases
        // were derived.
        replace("{long}", prettyPrintTimestamp(ts, false, now));
        replace("{short}", prettyPrintTimestamp(ts, true, now));
        // An exact comparison, so spaces count too: local mode without a device leaves two spaces
        // before the bar, and with a device and no count it leaves one at the end.
        EXPECT_EQ(textOf(box->elements().timeLine), expected);
        box->parent()->removeSelf();
    }
}

TEST_F(NewsBoxFixture, ConditionalSummaryDecidesOnceAndWritesItBack) {
    // The compact row: 107 high, summary only below 0.8 of the row.
    struct Case {
        double timeBottom;
        bool drawn;
        double y;
        double lines;
    };
    // The limit is 0.8 x 107 = 85.6. Time lines that end at 60 and 80 lie above it and get a
    // summary 16 lower, at 76 and 96; the one ending at 90 gets none. The start at 96 leaves just
    // 11 points of the row, so one line is allowed there instead of two.
    const Case cases[] = {{60, true, 76, 2}, {80, true, 96, 1}, {90, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeBottom);
        auto t = rendered(getTemplates("grid", "compact grid"));
        t->set(bt::headline, "Short");
        t->set(bt::summary, "One line of summary.");
        t->set(bt::useTimestamp, true);
        t->set(bt::timeYPosition, "absolute");
        // The time line's height at this size decides where it ends.
        const double lineH = tav::Text("x", *t->get(bt::timeFont), *t->get(bt::timeFontSize)).height();
        // The absolute position is a fraction of the row height, so the wanted top edge is divided
        // by 107. For 60 the top lies at 60 - lineH and the bottom comes out at 60.
        t->set(bt::timeY, (c.timeBottom - lineH) / 107);
        auto box = put(t);
        EXPECT_EQ(static_cast<bool>(box->elements().summary), c.drawn);
        EXPECT_EQ(t->is(bt::useSummary), c.drawn);
        if (c.drawn) {
            // The position is written back as a fraction of the row too, hence the factor of 107
            // to get points again.
            EXPECT_NEAR(*t->get(bt::summaryY) * 107, c.y, 1e-9);
            EXPECT_EQ(t->get(bt::summaryMaxLines), c.lines);
        }
        // Drawn again, the record's decision stands.
        auto again = put(t);
        EXPECT_EQ(static_cast<bool>(again->elements().summary), c.drawn);
    }
}

// --- the picture ------------------------------------------------------------------------

TEST_F(NewsBoxFixture, PictureIsScaledToCoverItsCropWindow) {
    struct Case {
        int w, h;
        double shownW, shownH;
    };
    // The larger of the two ratios wins, so the window is covered with no gap. For 300 x 100 that
    // is max(117/300, 75/100) = 0.75, giving 225 x 75; for 100 x 300 it is max(1.17, 0.25) = 1.17,
    // giving 117 x 351.
    const Case cases[] = {{300, 100, 225, 75}, {100, 300, 117, 351}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        writePicture("42-thumbnail.png", c.w, c.h);
        // The row is put 100 points down the stage, which tells content coordinates from box
        // coordinates: the window's 7.5 becomes 107.5 below.
        auto box = put(row(story("42")), false, 100);
        EXPECT_EQ(box->loadImage(std::string("42"), "none"), true);
        EXPECT_TRUE(box->isImageLoaded());
        const auto& el = box->elements();
        EXPECT_DOUBLE_EQ(el.picture->width(), c.shownW);
        EXPECT_DOUBLE_EQ(el.picture->height(), c.shownH);
        // The window: 117 x 75 at (14.5, 7.5); the picture centred in it.
        EXPECT_DOUBLE_EQ(el.pictureWindow->width(), 117);
        EXPECT_DOUBLE_EQ(el.pictureWindow->height(), 75);
        const auto corner = el.pictureWindow->localToContent(0, 0);
        EXPECT_DOUBLE_EQ(corner.x, 14.5);
        EXPECT_DOUBLE_EQ(corner.y, 107.5);
        const auto b = el.picture->contentBounds();
        // The bounds are those of the whole picture, not only the part that shows. The wide one
        // sticks out by (225 - 117) / 2 = 54 on each side, so its left edge is at -39.5; the tall
        // one starts 138 above the window.
        EXPECT_NEAR(b.xMin, 14.5 - (c.shownW - 117) / 2, 1e-9);
        EXPECT_NEAR(b.yMin, 107.5 - (c.shownH - 75) / 2, 1e-9);
        // Without fade the picture shows at once, on top of the box.
        EXPECT_DOUBLE_EQ(el.picture->alpha(), 1);
        // Later children are drawn over earlier ones, so being last means that the picture covers
        // what was drawn before it.
        EXPECT_EQ(box->children().back(), el.pictureWindow);
        box->parent()->removeSelf();
    }
}

// loadImage has three answers: true when a picture is shown, false when one was wanted but could
// not be shown, and no value when there was nothing to load.
TEST_F(NewsBoxFixture, WhichFileThePictureComesFrom) {
    writePicture("50.png", 200, 150);
    auto fromFull = put(row(story("50")));
    EXPECT_EQ(fromFull->loadImage(std::string("50"), "fade"), true);  // thumbnail missing: full size

    auto big = row(story("51"));
    // With this flag there is no fallback: the thumbnail written below exists, yet the load fails.
    // The other way round, a missing thumbnail is replaced by the full-size file.
    big->set(bt::useFullSizeImageFile, true);
    writePicture("51-thumbnail.png", 200, 150);
    EXPECT_EQ(put(big)->loadImage(std::string("51"), "fade"), false);  // the full-size file is missing

    EXPECT_EQ(put(row(story("52")))->loadImage(std::string("52"), "fade"), false);  // nothing at all

    // No picture for this record: no answer.
    auto textOnly = row(story("50"));
    textOnly->set(bt::useImage, false);
    EXPECT_EQ(put(textOnly)->loadImage(std::string("50"), "fade"), std::nullopt);
    EXPECT_EQ(fromFull->loadImage(std::nullopt, "fade"), std::nullopt);

    // Ids that are not all digits never name a file.
    EXPECT_EQ(put(row(story("50")))->loadImage(std::string("../50"), "fade"), false);

    // A box that was removed takes no picture.
    auto gone = put(row(story("50")));
    // The file 50.png is still there, so the refusal below comes from the removed box alone.
    gone->parent()->removeSelf();
    EXPECT_EQ(gone->loadImage(std::string("50"), "fade"), false);
    EXPECT_FALSE(gone->isImageLoaded());
}

TEST_F(NewsBoxFixture, UndecodablePictureIsAMissAndIsDeleted) {
    auto* fs = tav::fs::FileSystem::current();
    // The file exists under the right name but holds HTML, so the lookup succeeds and the decoding
    // fails.
    ASSERT_TRUE(fs->write(tav::fs::Dir::Caches, "60-thumbnail.png", "<html>not a picture</html>"));
    Json s = story("60");
    auto t = row(s);
    // Asks for the tile even though the story has a picture, so there is something to see when the
    // load fails.
    t->set(bt::useTextOnlyPlaceholder, true);
    auto box = put(t);
    EXPECT_EQ(box->loadImage(std::string("60"), "fade"), false);
    // Deleting the file keeps later loads from finding the same bad data in the cache.
    EXPECT_FALSE(cached("60-thumbnail.png"));
    EXPECT_FALSE(box->isImageLoaded());
    EXPECT_TRUE(box->elements().tile->isOnStage());  // the tile stays
}

TEST_F(NewsBoxFixture, PictureComesUpFromWhite) {
    writePicture("70-thumbnail.png", 300, 200);
    auto box = put(row(story("70")));
    ASSERT_EQ(box->loadImage(std::string("70"), "fade"), true);
    auto pic = box->elements().picture;
    // At brightness 1 the picture is plain white. Between 50 and 350 the alpha rises from 0 to 1
    // while the brightness falls from 1 to 0, so at 200 both stand at 0.5.
    EXPECT_EQ(pic->filter().kind, tav::FilterKind::Brightness);
    EXPECT_DOUBLE_EQ(pic->alpha(), 0);
    at(50);  // the grid row's delay
    EXPECT_DOUBLE_EQ(pic->alpha(), 0);
    EXPECT_DOUBLE_EQ(pic->filter().intensity, 1);
    at(200);
    EXPECT_NEAR(pic->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(pic->filter().intensity, 0.5, 1e-9);
    at(350);
    EXPECT_DOUBLE_EQ(pic->alpha(), 1);
    EXPECT_DOUBLE_EQ(pic->filter().intensity, 0);
    EXPECT_DOUBLE_EQ(pic->greyscale(), 0);
}

// --- the read look ------------------------------------------------------------------------

TEST_F(NewsBoxFixture, ReadLookCombinesWithTheFadeAndIsKept) {
    writePicture("80-thumbnail.png", 300, 200);
    auto t = row(story("80"));
    auto box = put(t);
    ASSERT_EQ(box->loadImage(std::string("80"), "fade"), true);
    auto pic = box->elements().picture;
    // Half-way through the fade of 50 to 350, so that marking the row as read meets a running
    // transition.
    at(200);
    // Sets the flag in the record and changes the look at once: the checks below run without
    // another step of the clock.
    box->markAsRead();
    EXPECT_TRUE(t->is(bt::markedAsTapped));
    EXPECT_DOUBLE_EQ(pic->greyscale(), 1);
    EXPECT_DOUBLE_EQ(box->elements().headline->alpha(), 0.35);
    EXPECT_DOUBLE_EQ(box->elements().timeLine->alpha(), 0.35);
    // The fade from white goes on under the grey.
    EXPECT_NEAR(pic->filter().intensity, 0.5, 1e-9);
    at(400);
    EXPECT_DOUBLE_EQ(pic->alpha(), 1);
    EXPECT_DOUBLE_EQ(pic->filter().intensity, 0);
    // Greyscale is a property apart from the brightness filter, so the end of the fade does not
    // take the grey away.
    EXPECT_DOUBLE_EQ(pic->greyscale(), 1);

    // Drawn again from the record: read from the start, the picture grey at once.
    auto again = put(t);
    EXPECT_DOUBLE_EQ(again->elements().headline->alpha(), 0.35);
    ASSERT_EQ(again->loadImage(std::string("80"), "fade"), true);
    EXPECT_DOUBLE_EQ(again->elements().picture->greyscale(), 1);
    EXPECT_DOUBLE_EQ(again->elements().picture->alpha(), 1);
    // A fade was asked for, but a picture that is already read skips it and gets no brightness
    // filter at all.
    EXPECT_EQ(again->elements().picture->filter().kind, tav::FilterKind::None);
}

TEST_F(NewsBoxFixture, MarkedTextOnlyRowIsGreyFromTheStart) {
    Json s = story("81");
    // The story keeps its picture address; a width of 50 is what makes this a text-only row with a
    // tile.
    s["image_width"] = 50;
    auto t = row(s);
    // Set before the box is drawn, so the read look must come from the record and not from a call
    // to markAsRead.
    t->set(bt::markedAsTapped, true);
    auto box = put(t);
    // The fixed grey takes the place of the colour derived from the id.
    EXPECT_EQ(box->elements().tile->fill(), tav::Color(0.82, 0.82, 0.82));
    EXPECT_EQ(box->elements().tileLetter->fill(), tav::Color::white());
    EXPECT_DOUBLE_EQ(box->elements().headline->alpha(), 0.35);
    EXPECT_DOUBLE_EQ(box->elements().timeLine->alpha(), 0.35);
}

// --- entrances ------------------------------------------------------------------------------

TEST_F(NewsBoxFixture, EntrancesRunOncePerRecord) {
    auto t = row(story("90"));
    t->set(bt::newsBoxFadeIn, true);
    t->set(bt::newsBoxAnimateIn, true);
    t->set(bt::newsBoxAnimateDirection, "from bottom");
    // With the delay of 100 the entrance runs from 100 to 400, so 250 is its middle.
    t->set(bt::newsBoxAnimateTime, 300);
    t->set(bt::newsBoxDelayTime, 100);
    auto box = put(t);
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    // Coming from the bottom, the box starts 20 below its final place and ends at 0.
    EXPECT_DOUBLE_EQ(box->y(), 20);
    // Both flags are switched off as soon as the box is made, before the animation has moved. A
    // second box from the same record therefore stands in its place at once, fully opaque.
    EXPECT_TRUE(t->isFalse(bt::newsBoxFadeIn));
    EXPECT_TRUE(t->isFalse(bt::newsBoxAnimateIn));
    at(100);
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    at(250);
    EXPECT_NEAR(box->alpha(), 0.5, 1e-9);  // exponential ease-in-out is half-way at half time
    at(400);
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
    EXPECT_DOUBLE_EQ(box->y(), 0);

    auto again = put(t);
    EXPECT_DOUBLE_EQ(again->alpha(), 1);
    EXPECT_DOUBLE_EQ(again->y(), 0);

    auto down = row(story("91"));
    down->set(bt::newsBoxAnimateIn, true);
    down->set(bt::newsBoxAnimateTime, 300);
    // No direction is set here, and the box then comes from above, starting at -20.
    EXPECT_DOUBLE_EQ(put(down)->y(), -20);
}

// --- cards ------------------------------------------------------------------------------------

TEST_F(NewsBoxFixture, HalfCardOnATablet) {
    boot("ipad-air");
    const double w = W();
    auto t = rendered(getTemplates("card", "halfcard"));
    t->set(bt::headline, "Markets rally as central bank holds rates");
    // Two margins of 10 and the width of the first card lie to the left of the second one.
    t->set(bt::cardX, 10 * 2 + *t->get(bt::cardWidth));  // second on its line
    t->set(bt::id, "77");
    t->set(bt::site, "Example");
    t->set(bt::useTextOnlyPlaceholder, true);
    auto box = put(t);
    const auto& el = box->elements();
    ASSERT_TRUE(el.card);
    // Two cards share the width with three margins of 10. For a width of 768 each would be 369
    // wide, the second running from 389 to 758, which leaves the last margin of 10.
    const double cw = (w - 30) / 2;
    EXPECT_DOUBLE_EQ(el.card->x(), 20 + cw);
    EXPECT_DOUBLE_EQ(el.card->width(), cw);
    EXPECT_DOUBLE_EQ(el.card->height(), *t->get(bt::rowHeight) - 10);
    EXPECT_FALSE(el.rowHitArea);
    ASSERT_TRUE(el.shadow);
    // The tile fills the card's crop window; texts inset by 10 inside the card.
    EXPECT_DOUBLE_EQ(el.tile->x(), 20 + cw);
    EXPECT_DOUBLE_EQ(el.tile->width(), cw);
    auto block = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(el.headline);
    EXPECT_DOUBLE_EQ(block->lines()[0].text->x(), 30 + cw);
    // Headline below the crop, the three-dot icon 25 below it at the card's right edge.
    const double cropH = *t->get(bt::cropH);
    const auto dot = static_cast<iconmodule::Icon*>(el.threeDot.get())->tapLayer()->localToContent(0, 0);
    // The right edge of the second card is at 20 + 2 x cw, and the icon's centre lies 10 inside
    // it.
    EXPECT_NEAR(dot.x, 20 + 2 * cw - 10, 1e-9);
    EXPECT_NEAR(dot.y, cropH + 25, 1e-9);
    // timeY is added as points here, not as a fraction of the row height.
    EXPECT_NEAR(el.timeLine->y(), cropH + 27 + block->getHeight() + t->number(bt::timeY, 0), 1e-9);
}

// --- the time line below the headline ---------------------------------------------------

// The lowest edge of what the headline drew, in the box's coordinates.
double headlineBottom(const tav::NodePtr& headline) {
    if (auto block = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(headline)) {
        // Lines are placed relative to their block, so the lowest edge is found first and the
        // block's own offset is added at the end. A block without lines counts as ending at its
        // top.
        double bottom = 0;
        for (auto& line : block->lines()) bottom = std::max(bottom, line.text->y() + line.text->height());
        return block->y() + bottom;
    }
    // A headline that is not a block is a single node, and its own position and height are enough.
    return headline->y() + headline->height();
}

// On phones and tablets, upright and turned, every layout that shows both a
// headline and a time line puts the time line below the headline, for a
// one-line headline and one that fills its lines. A picture of the rows of
// each device is kept (newsbox-time-lines-*.png).
TEST_F(NewsBoxFixture, TimeLineStartsBelowTheHeadlineInEveryLayout) {
    struct Layout {
        const char* cls;
        const char* sub;
        bool noImage;
    };
    const Layout layouts[] = {{"grid", "grid", false},         {"grid", "grid", true},  {"grid", "compact grid", false},
                              {"grid", "textonly", false},     {"grid", "big", false},  {"grid", "big", true},
                              {"card", nullptr, false},        {"card", nullptr, true}};
    const std::string titles[] = {
        "Markets rally",
        "A very long headline about the committee that met for many hours to decide nothing at all in the end "
        "and then went home again to think about it"};
    for (const char* device : {"iphone5", "android-phone", "android-tablet", "ipad-air"}) {
        for (const char* turn : {"portrait", "landscapeLeft"}) {
            boot(device);
            rotate(turn);
            double top = 0;
            for (const auto& l : layouts) {
                // A null subclass stands for the card that suits the device. It is looked up
                // inside the loop because it can change with each boot and turn.
                const std::string sub = l.sub ? l.sub : *newsbox::getDeviceTemplate("card").subclass;
                for (const auto& title : titles) {
                    SCOPED_TRACE(std::string(device) + " " + turn + " " + l.cls + "/" + sub +
                                 (l.noImage ? " no photo " : " ") + title.substr(0, 13));
                    auto t = rendered(getTemplates(l.cls, sub, l.noImage));
                    t->set(bt::headline, title);
                    t->set(bt::useTopic, true);
                    t->set(bt::topic, "health");
                    // Layouts with a variable x position take it from the record, so it is filled
                    // in before the box is drawn.
                    if (t->is(bt::variableXPosition)) t->set(bt::cardX, 10);
                    auto box = put(t, true, top);
                    // Stacks the rows below each other, so the kept picture shows them all without
                    // overlap.
                    top += *t->get(bt::rowHeight);
                    const auto& el = box->elements();
                    ASSERT_TRUE(el.headline && el.timeLine);
                    // The tolerance lets the time line touch the headline's lower edge despite
                    // rounding.
                    EXPECT_GE(el.timeLine->y(), headlineBottom(el.headline) - 1e-9);
                }
            }
            // Lets running fades finish before the picture is taken.
            rt->step(1000);
            ASSERT_TRUE(tav::Capture::toPng(rt->stage(),
                                            pngPath(std::string("newsbox-time-lines-") + device + "-" + turn + ".png"),
                                            {}, tav::CaptureUnits::Points));
        }
    }
}

} // namespace
} // namespace tavrin::test
