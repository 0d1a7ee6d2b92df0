// The home screen's card lists: the Home summary with its budget, the flat
// lists with their filters and layouts on each device class, the tips and
// the banner.

#include "tests/core/CoreFixture.h"

#include "screens/home/HomeSummary.h"

#include "cards/NewsBoxTemplates.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"

#include "platform/display/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {
namespace {

using home::buildCardList;
using home::buildHomeSummary;

// A story with `words` words in its title.
Json story(const std::string& id, int words = 5, const std::string& key = "", bool photo = false) {
    std::string title;
    // Numbering the words gives "w0 w1 w2" for three. The word count is what the tests vary,
    // because titles are what use up the summary's reading budget. Zero words would give an empty
    // title.
    for (int i = 0; i < words; ++i) title += (i ? " w" : "w") + std::to_string(i);
    // The single article repeats the story's title and nbArticles is 1, so the story has a
    // representative article and gets a card. The article's site is "Site " plus the id while the
    // story's own is plain "Site", so a test can tell which of the two a card shows.
    Json s = {{"id", id},
              {"title", title},
              {"site", "Site"},
              {"summary", "Summary."},
              {"createtime", 1700000000},
              {"nbArticles", 1},
              {"articles", Json::array({{{"title", title}, {"site", "Site " + id}, {"url", "http://x/" + id}}})}};
    // Flat lists use stories without a section, so the field is left out rather than stored empty.
    if (!key.empty()) s["chosen_for_topic"] = key;
    // 640 x 360 lies above 100 on both sides, so the photo qualifies for a big card. Tests that
    // need a photo at or below the limit overwrite the sizes afterwards.
    if (photo) {
        s["image_url"] = "http://img/" + id + ".jpg";
        s["image_width"] = 640;
        s["image_height"] = 360;
    }
    return s;
}

// Ids count up from firstId, so section("alpha", {8, 9, 14, 7}, 100) holds stories 100 to 103.
// Callers space their sections so that ids never collide. An empty word list gives an empty array,
// which the empty section case relies on.
Json section(const std::string& key, const std::vector<int>& titleWords, int firstId) {
    Json out = Json::array();
    for (std::size_t i = 0; i < titleWords.size(); ++i)
        out.push_back(story(std::to_string(firstId + i), titleWords[i], key));
    return out;
}

// One letter per record: C card, B big card, H header, M more arrow, D
// divider, P placeholder, T tip or banner, and the tail's rows.
std::string shape(const BoxTemplateList& rows) {
    std::string out;
    for (const auto& r : rows) {
        // Either field may be missing on a row. An empty string then stands in and matches none of
        // the tests below, so a row with neither field shows as '?'.
        const std::string cls = r->get(bt::class_).value_or(""), sub = r->get(bt::subclass).value_or("");
        // The first match wins, so the order matters: a big card must be caught by its subclass
        // before its class could turn it into a plain C.
        if (cls == "overlay") out += 'T';
        else if (sub == "big") out += 'B';
        else if (cls == "grid" || cls == "card" || cls == "smart") out += 'C';
        else if (sub == "topic") out += 'H';
        else if (sub == "downarrow") out += 'M';
        else if (sub == "divider") out += 'D';
        else if (sub == "placeholder") out += 'P';
        else if (sub == "add topics") out += 'A';
        else if (sub == "goto bookmarks" || sub == "goto history") out += 'G';
        else if (sub == "bottom trophy") out += 'Z';
        else out += '?';
    }
    return out;
}

// Gives story ids in drawing order. Unlike shape(), it skips rows of class "smart" and takes in
// big cards whose class is grid or card.
std::vector<std::string> cardIds(const BoxTemplateList& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        const std::string cls = r->get(bt::class_).value_or("");
        if (cls == "grid" || cls == "card") out.push_back(r->get(bt::id).value_or(""));
    }
    return out;
}

// Starts from a state in which no tip, intro or banner is due, so that a list holds just its own
// rows. Each test then switches on the one thing it is about.
class HomeSummaryTest : public CoreFixture {
protected:
    // The profile goes to CoreFixture at construction, so a derived fixture that needs another
    // device has to pass it here and cannot change it in SetUp.
    explicit HomeSummaryTest(const std::string& profile = "android-phone") : CoreFixture(profile) {}
    void SetUp() override {
        CoreFixture::SetUp();
        // The home code keeps its display list and expanded sections between calls. Without this
        // reset, and the one in TearDown, a section expanded in one test could stay open in the
        // next.
        home::resetHomeSummaryState();
        // The device type decides the cap on counted title words: 10.5 on Android, 12 on iOS.
        // Tests whose numbers rest on the iOS cap set "ios" themselves.
        G.DEVICE_TYPE = "android";
        G.USER_NAME = "0123456789abcdef0123456789abcdef";
        G.USER_LOGGED_IN = "user logged in";
        // Tips other than the intros need a boot counter of at least 2, so the first boot keeps
        // them away.
        G.BOOT_COUNTER = "1";
        // One minute allows 105.3 counted title words before the summary stops.
        G.SUMMARY_MINUTE_PREF = "1";
        G.SHOW_SUMMARY_OVERLAY = "disable overlay";
        G.HOT_NEWS_ENABLED = "enabled";
        // Tabs are numbered from 1, so slot 0 is left alone. "displayed" means that the tab's
        // intro was already shown.
        for (int t = 1; t <= 5; ++t) {
            G.TAB_DISPLAYED[t] = "displayed";
            G.NEWS_VIEW_TEMPLATE[t] = "smart";
        }
        // "yes" records that the user has already done what a tip teaches, which silences the tip.
        // A test brings one back by setting its flag to "no" and raising the boot counter.
        for (auto* s : {&G.SCENE1_LEFT_RIGHT_SWIPED, &G.SCENE1_LAYOUT_MODE_CHANGED, &G.SCENE1_SEARCH_ICON_TAPPED,
                        &G.SCENE1_LEFT_MENU_SHOWN, &G.DISLIKE_ACTION_HAPPENED, &G.RECOMMENDED_MENU_ACTION_HAPPENED,
                        &G.TOPIC_FILTER_ACTION_HAPPENED})
            *s = "yes";
        // The topic filter tip appears only while this is "All Topics", so its test case needs no
        // further setup.
        G.NEWS_VIEW_LAST_TOPIC = "All Topics";
        // With 8, the Recommended tab keeps a story of rank 9 and drops one of rank 7 or without a
        // rank. Flat list tests on tab 2 therefore give their stories rank 9.
        G.MAGIC_SLIDER_SETTING = 8;
        G.PULL_DOWN_HOT_NEWS_PREF = "Top + Trending News";
        G.ACTIVE_TAB = 1;
    }
    void TearDown() override {
        home::resetHomeSummaryState();
        CoreFixture::TearDown();
    }
    // Turns a missing result into an empty list so that tests can index rows directly. A test that
    // has to tell the two apart calls buildHomeSummary itself.
    BoxTemplateList summary(const Json& sections, std::optional<int> expandGroup = std::nullopt) {
        auto r = buildHomeSummary(sections, 1, true, expandGroup);
        return r ? r->templates : BoxTemplateList{};
    }
    // Stores the layout in the globals first, then asks for the device's template and passes its
    // class, subclass and cards per line on, so the setting and the arguments agree. The layout
    // stays set for the tab after the call. The mode "partial" stands for an older page.
    std::optional<home::CardList> list(const Json& l, int tab, const std::string& layout, const std::string& mode = "full") {
        G.NEWS_VIEW_TEMPLATE[tab] = layout;
        auto dt = newsbox::getDeviceTemplate(layout, tab);
        return buildCardList(l, tab, true, dt.cls, dt.subclass, dt.perLine, mode, "test", std::nullopt);
    }
    // The text of the message bar, or an empty string when its view is missing or is not a Text.
    std::string bar() const {
        auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
        return text ? text->text() : "";
    }
};

// --- budget and sections -------------------------------------------------------------

TEST_F(HomeSummaryTest, WorkedExampleDrawsNineCardsWithArrowsAndTheShortBanner) {
    G.DEVICE_TYPE = "ios";
    G.SHOW_SUMMARY_OVERLAY = "enable overlay";
    // With titles capped at 12, alpha counts 8 + 9 + 12 = 29, beta 10 + 9 + 11 = 30 and gamma 12 +
    // 6 + 5 = 23. The total of 82 stays within 105.3, so each section draws its three cards.
    Json sections = Json::array({section("alpha", {8, 9, 14, 7}, 100), section("beta", {10, 9, 11}, 200),
                                 section("gamma", {13, 6, 5, 5, 5}, 300)});
    auto rows = summary(sections);
    // Alpha has four stories and gamma five, so both get an arrow; beta has exactly three and gets
    // none. The closing "ADGGDZ" is the tail of a logged-in user.
    EXPECT_EQ(shape(rows), "THCCCMDHCCCDHCCCMDADGGDZ");
    EXPECT_EQ(rows[0]->get(bt::overlayText).value_or(""),
              "Below are 9 articles that will take less than a minute to browse.");
    EXPECT_EQ(rows[0]->get(bt::secondButtonText).value_or(""), "   DON'T SHOW AGAIN   ");
    EXPECT_EQ(rows[0]->get(bt::icon).value_or(""), "access-time");
    // The display list holds the nine stories drawn, not the twelve passed in.
    EXPECT_EQ(home::homeDisplayList().size(), 9u);
    // Arrows name their section.
    EXPECT_EQ(rows[5]->get(bt::groupCount), 1);
    EXPECT_EQ(rows[5]->get(bt::target).value_or(""), "alpha");
    // The header's id is the section's number, counted from 1, and matches the arrow's groupCount
    // above.
    EXPECT_EQ(rows[1]->get(bt::id).value_or(""), "1");
}

// One row of the budget table: each inner vector is a section, each number the word count of one
// title.
struct BudgetCase {
    const char* name;
    std::vector<std::vector<int>> sections;  // title words
    std::string minutes;
    std::string device;
    std::string shape;  // cards, headers, arrows and dividers only
};

// Inherits the quiet starting state, so a case changes just the minutes, the device and the login.
class BudgetTable : public HomeSummaryTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(BudgetTable, CardsSectionsAndArrows) {
    const auto& c = GetParam();
    G.SUMMARY_MINUTE_PREF = c.minutes;
    G.DEVICE_TYPE = c.device;
    G.USER_LOGGED_IN = "guest";
    Json sections = Json::array();
    // Sections get the keys k0, k1 and so on, with ids from 100, 200 and so on, which keeps ids
    // apart for up to 100 stories a section.
    for (std::size_t i = 0; i < c.sections.size(); ++i)
        sections.push_back(section("k" + std::to_string(i), c.sections[i], 100 * (static_cast<int>(i) + 1)));
    std::string s = shape(summary(sections));
    // Must stop the test here: for a shorter string, size() - 3 would wrap round to a huge
    // unsigned number and the comparison below would mean nothing.
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.substr(0, s.size() - 3), c.shape);  // without a guest's tail "ADZ"
}

// An arrow goes with a section of more than three stories, however few cards it drew. In the
// second case the last section has four stories and ends as "HCMD"; in the two minute case the
// eighth has three and ends as "HCD", although two of its stories are not shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetTable,
    ::testing::Values(
        // Android caps a title at 10.5 words: 3 x 10.5 = 31.5 per section.
        // 105.3 is passed on the 11th card (10 x 10.5 = 105 is not over).
        BudgetCase{"CapAndCrossingCardCounts", {{20, 20, 20, 20}, {20, 20, 20}, {20, 20, 20}, {20, 20, 20, 20}},
                   "1", "android", "HCCCMDHCCCDHCCCDHCCMD"},
        // The budget reached on a folded section's third card: the next
        // section draws one card and the summary ends; a fourth never shows.
        // C = 11 falls on the third card of the fourth section.
        BudgetCase{"ReachedOnAThirdCardLetsOneMoreCardIn",
                   {{20, 20, 20, 20}, {20, 20}, {20, 20, 20, 20}, {20, 20, 20, 20}, {20, 20, 20, 20}, {20, 20}},
                   "1", "android", "HCCCMDHCCDHCCCMDHCCCMDHCMD"},
        // M = 2: 210.6 is not passed by 20 capped cards (210), the 21st passes.
        BudgetCase{"TwoMinutesAndroid", {{11, 11, 11}, {11, 11, 11}, {11, 11, 11}, {11, 11, 11}, {11, 11, 11},
                                         {11, 11, 11}, {11, 11, 11}, {11, 11, 11}},
                   "2", "android", "HCCCDHCCCDHCCCDHCCCDHCCCDHCCCDHCCCDHCD"},
        // Short titles never pass the budget: every section, three cards each.
        BudgetCase{"BudgetNeverPassed", {{2, 2, 2, 2, 2}, {2}, {2, 2}}, "1", "ios", "HCCCMDHCDHCCD"},
        // An empty section draws nothing, not even a divider.
        BudgetCase{"EmptySectionDrawsNothing", {{3, 3}, {}, {3}}, "1", "ios", "HCCDHCD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeSummaryTest, ExpandedSectionShowsAllItsStoriesAndGrowsTheTarget) {
    Json sections = Json::array({section("alpha", {2, 2, 2, 2, 2, 2}, 100), section("beta", {2, 2, 2, 2}, 200)});
    // The expansion is remembered by the home code until it is cleared. The 1 passed to summary()
    // is separate: it names the section that was just opened, which is what sets off the
    // animation.
    home::expandSection(1, 1);
    auto rows = summary(sections, 1);
    // All six alpha stories are drawn and its arrow is gone, while beta stays folded at three.
    // Rows 1 to 3 are the cards that were visible before, so row 4 is the first one revealed.
    EXPECT_EQ(shape(rows), "HCCCCCCDHCCCMDADGGDZ");
    // Cards after the third fade in and slide down (this section was just
    // expanded); the others do neither.
    EXPECT_TRUE(rows[4]->is(bt::fadeIn));
    EXPECT_TRUE(rows[4]->is(bt::animateDown));
    EXPECT_FALSE(rows[1]->is(bt::animateDown));
    EXPECT_FALSE(rows[1]->is(bt::fadeIn));
    // Clearing folds the section again for the same input, which shows that the open state lived
    // in the home code and not in the stories.
    home::clearExpandedSections(1);
    EXPECT_EQ(shape(summary(sections)), "HCCCMDHCCCMDADGGDZ");
}

TEST_F(HomeSummaryTest, BigCardIsTheFirstStoryWithAPhotoAboveOneHundredAtItsPlace) {
    Json first = section("alpha", {2, 2, 2}, 100);
    // Sits on the limit to pin down that a big card needs more than 100, while a photo of exactly
    // 100 may still be shown on an ordinary card.
    first[1]["image_url"] = "http://img/exact.jpg";  // exactly 100 x 100: shown, never big
    first[1]["image_width"] = 100;
    first[1]["image_height"] = 100;
    Json second = section("beta", {2, 2, 2}, 200);
    // The second story of beta, so the big card must appear in the middle of its section and not
    // be moved to the front.
    second[1] = story("201", 2, "beta", true);
    auto rows = summary(Json::array({first, second}));
    EXPECT_EQ(shape(rows), "HCCCDHCBCDADGGDZ");
    EXPECT_EQ(rows[7]->get(bt::id).value_or(""), "201");
    EXPECT_EQ(rows[7]->get(bt::textLines), 3);
    EXPECT_TRUE(rows[2]->is(bt::useImage) || rows[2]->has(bt::useImage));
    // The header stays before the section's first card, and the big card
    // counts towards its section's three.
    EXPECT_EQ(home::homeDisplayList()[4]["id"], "201");
}

TEST_F(HomeSummaryTest, HeadersCutLongKeysAtAWholeCharacterAndNameHotNews) {
    // 30 and 31 bytes lie on either side of the limit. The longer key is cut to 27 bytes plus
    // three dots, which makes 30 again.
    const std::string thirty(30, 'a'), thirtyOne(31, 'b');
    // 26 ASCII bytes and a two-byte character: the cut at 27 backs off.
    const std::string accented = std::string(26, 'c') + "\xC3\xA9" + "xxxx";
    Json sections = Json::array({section("TOP_NEWS", {2}, 100), section(thirty, {2}, 200),
                                 section(thirtyOne, {2}, 300), section(accented, {2}, 400)});
    // Each section has one story and draws "HCD", so the headers are rows 0, 3, 6 and 9.
    auto rows = summary(sections);
    ASSERT_EQ(shape(rows), "HCDHCDHCDHCDADGGDZ");
    EXPECT_EQ(rows[0]->get(bt::truncatedTarget).value_or(""), "Hot News");
    // For this section the target is the display name too, not the key TOP_NEWS.
    EXPECT_EQ(rows[0]->get(bt::target).value_or(""), "Hot News");
    EXPECT_FALSE(rows[0]->is(bt::useThreeDotMenu));
    EXPECT_EQ(rows[3]->get(bt::truncatedTarget).value_or(""), thirty);
    EXPECT_EQ(rows[6]->get(bt::truncatedTarget).value_or(""), std::string(27, 'b') + "...");
    // The two-byte character takes bytes 27 and 28, so a cut at 27 would leave half of it and
    // break the UTF-8 text. The cut moves back to 26.
    EXPECT_EQ(rows[9]->get(bt::truncatedTarget).value_or(""), std::string(26, 'c') + "...");
    EXPECT_TRUE(rows[3]->is(bt::useThreeDotMenu));
}

TEST_F(HomeSummaryTest, HotNewsSectionLeftOutWhenDisabled) {
    G.HOT_NEWS_ENABLED = "disabled";
    Json sections = Json::array({section("TOP_NEWS", {2}, 100), section("alpha", {2}, 200)});
    auto rows = summary(sections);
    EXPECT_EQ(cardIds(rows), std::vector<std::string>{"200"});
    // A lone Hot News section stays.
    EXPECT_EQ(cardIds(summary(Json::array({section("TOP_NEWS", {2}, 100)}))), std::vector<std::string>{"100"});
}

TEST_F(HomeSummaryTest, StoriesWithoutARepresentativeArticleGetNoCardAndAreNotCounted) {
    Json s = section("alpha", {2, 2, 2, 2}, 100);
    s[0].erase("nbArticles");
    s[1]["nbArticles"] = "1";         // not a number: missing
    s[2]["articles"] = Json::array();  // no articles
    auto rows = summary(Json::array({s}));
    EXPECT_EQ(cardIds(rows), std::vector<std::string>{"103"});
    // The display list must match the cards drawn, so the three skipped stories do not appear in
    // it either. Nor do they count towards folding: the section has four stories, yet its shape
    // below has no arrow.
    EXPECT_EQ(home::homeDisplayList().size(), 1u);
    // The header comes from the section's first story with a card.
    EXPECT_EQ(shape(rows), "HCDADGGDZ");
    // An empty array, or input that is not an array, gives no result at all rather than a list
    // with just the tail.
    EXPECT_TRUE(buildHomeSummary(Json::array(), 1, true, std::nullopt) == std::nullopt);
    EXPECT_TRUE(buildHomeSummary(Json::object(), 1, true, std::nullopt) == std::nullopt);
}

TEST_F(HomeSummaryTest, RepresentativeArticleSearchesTheFirstNbArticlesOnly) {
    Json s = story("1", 3);
    s["title"] = "Match";
    s["site"] = "Here";
    s["nbArticles"] = 2;
    s["articles"] = Json::array({{{"title", "Other"}, {"site", "A"}},
                                 {{"title", "Nope"}, {"site", "B"}},
                                 {{"title", "Match"}, {"site", "Here"}}});
    // The article with the story's title and site is third, outside the two that count, so the
    // search falls back to the first article.
    EXPECT_EQ(home::representativeArticle(s)->index, 0u);
    s["nbArticles"] = 3;
    // Raising nbArticles to 3 brings the same article within reach.
    EXPECT_EQ(home::representativeArticle(s)->index, 2u);
    EXPECT_EQ(home::representativeArticle(s)->site, "Here");
}

TEST_F(HomeSummaryTest, TailForAGuestAndCommonFields) {
    G.USER_LOGGED_IN = "guest";
    Json s = section("alpha", {2}, 100);
    s[0]["subjects"] = Json::array({"science"});
    s[0]["image_main_color"] = "#aabbcc";
    std::set<std::string> tapped = {"100"};
    home::CardContext ctx;
    // The context holds a pointer, so the set has to outlive the call. It is matched by story id.
    ctx.tapped = &tapped;
    auto r = buildHomeSummary(Json::array({s}), 1, true, std::nullopt, ctx);
    ASSERT_TRUE(r);
    EXPECT_EQ(shape(r->templates), "HCDADZ");
    const auto& card = r->templates[1];
    // The site comes from the representative article; the story's own is just "Site".
    EXPECT_EQ(card->get(bt::site).value_or(""), "Site 100");
    EXPECT_EQ(card->raw("chosen_for_topic"), "alpha");
    EXPECT_TRUE(card->is(bt::markedAsTapped));
    // The story does carry a createtime, but summary cards switch the timestamp off.
    EXPECT_TRUE(card->isFalse(bt::useTimestamp));
    EXPECT_EQ(card->get(bt::image_main_color).value_or(""), "#aabbcc");
    EXPECT_EQ(r->grey, newsbox::getBackgroundColor("smart"));
}

// --- banner and tips -----------------------------------------------------------------------

struct BannerCase {
    const char* name;
    std::string minutes;
    int titleWords;  // per card (capped at 12 on iOS)
    int cards;
    std::string text;
};
class BannerTable : public HomeSummaryTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTable, Texts) {
    const auto& c = GetParam();
    // The word counts in the cases below assume the iOS cap of 12.
    G.DEVICE_TYPE = "ios";
    G.SHOW_SUMMARY_OVERLAY = "enable overlay";
    G.SUMMARY_MINUTE_PREF = c.minutes;
    Json sections = Json::array();
    // The braces make a vector of one title, so each card has a section of its own and nothing is
    // folded away. Where the budget is passed, it is passed on the last card: with one minute,
    // eight cards count 96 and the ninth brings 108.
    for (int i = 0; i < c.cards; ++i) sections.push_back(section("k" + std::to_string(i), {c.titleWords}, 100 + i));
    auto rows = summary(sections);
    EXPECT_EQ(rows[0]->get(bt::overlayText).value_or(""), c.text);
}

// The 94.7 counts once for each minute M of the setting: with M = 2 and W = 120, E = (189.4 + 120)
// / 200 = 1.547, shown as 1.5. As 94.7 + 105.3 = 200, a summary that just passes its budget comes
// out slightly above M. An estimate that rounds to 1.0, 2.0 or 3.0 is written as a word, one below
// 1 as "less than a minute".
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerTable,
    ::testing::Values(
        // E = (94.7 + W) / 200.
        BannerCase{"LessThanAMinute", "1", 5, 3, "Below are 3 articles that will take less than a minute to browse."},
        // W = 9 x 12 = 108 passes 105.3 -> E = 1.0135: "1.0".
        BannerCase{"AboutOneMinute", "1", 12, 9, "Below are 9 articles that will take about one minute to browse."},
        // M = 2, W = 12 x 18 = 216 -> E = 2.027.
        BannerCase{"AboutTwoMinutes", "2", 12, 18, "Below are 18 articles that will take about two minutes to browse."},
        // M = 3, W = 12 x 27 = 324 -> E = 3.04.
        BannerCase{"AboutThreeMinutes", "3", 12, 27,
                   "Below are 27 articles that will take about three minutes to browse."},
        // M = 2, W = 12 x 10 = 120 within the budget -> E = 1.547.
        BannerCase{"AboutDecimalMinutes", "2", 12, 10,
                   "Below are 10 articles that will take about 1.5 minutes to browse."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeSummaryTest, TipWinsOverTheBannerAndIsShownOnce) {
    G.SHOW_SUMMARY_OVERLAY = "enable overlay";
    G.BOOT_COUNTER = "2";
    // Two tips are due at once and the banner is enabled too, so the three calls below show the
    // order in which they take turns.
    G.SCENE1_LAYOUT_MODE_CHANGED = "no";
    G.SCENE1_LEFT_MENU_SHOWN = "no";
    Json sections = Json::array({section("alpha", {2}, 100)});
    auto rows = summary(sections);
    ASSERT_EQ(shape(rows).substr(0, 2), "TH");
    EXPECT_EQ(rows[0]->get(bt::subclass).value_or(""), "instruction");
    EXPECT_EQ(rows[0]->get(bt::overlayText).value_or(""),
              "Tip: You can change layouts by tapping the grid icon at the top right.");
    // Building the list is what marks the tip as shown, both in the globals and in the stored
    // preferences, so it does not return after a restart.
    EXPECT_EQ(G.SCENE1_LAYOUT_MODE_CHANGED, "displayed alert");
    EXPECT_EQ(getPreference("scene1_layout_mode_changed").value_or(""), "displayed alert");
    // The next list gets the next tip, then the banner.
    EXPECT_EQ(summary(sections)[0]->get(bt::overlayText).value_or(""),
              "Tip: View bookmarks and history by tapping the top left menu icon.");
    // With both tips used up, the banner gets the first row; its subclass is "home".
    EXPECT_EQ(summary(sections)[0]->get(bt::subclass).value_or(""), "home");
}

struct TipCase {
    const char* name;
    int tab;
    std::string mode;
    // Runs inside the test body, after SetUp has silenced everything, so it switches on just what
    // the case needs.
    std::function<void()> setup;
    std::string text;  // "" = no tip
    std::string kind;
};
class TipTable : public HomeSummaryTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipTable, Rows) {
    const auto& c = GetParam();
    c.setup();
    // Starting from an empty list leaves the tip as the only row that can come back.
    auto r = home::insertTipCard({}, c.tab, c.mode);
    if (c.text.empty()) {
        // When no tip is due, the list comes back as it was and the flag says so; the caller need
        // not compare lists.
        EXPECT_FALSE(r.inserted);
        EXPECT_TRUE(r.templates.empty());
        return;
    }
    ASSERT_TRUE(r.inserted);
    ASSERT_EQ(r.templates.size(), 1u);
    EXPECT_EQ(r.templates[0]->get(bt::overlayText).value_or(""), c.text);
    EXPECT_EQ(r.templates[0]->get(bt::subclass).value_or(""), c.kind);
    EXPECT_EQ(r.templates[0]->get(bt::offset), 1);
    EXPECT_EQ(r.templates[0]->get(bt::theme).value_or(""), c.kind == "intro" ? "dark" : "instruction");
}

// The intros depend on TAB_DISPLAYED and appear even on the first boot; the other tips also need a
// second one. A boot counter that is not a number counts as too low. In "partial" mode the
// Recommended intro stays away.
INSTANTIATE_TEST_SUITE_P(
    Cases, TipTable,
    ::testing::Values(
        TipCase{"HomeIntro", 1, "", [] { G.TAB_DISPLAYED[1] = "not displayed"; },
                "Your Home screen shows a summary of your news at a glance.", "intro"},
        TipCase{"SwipeTipNeedsASecondBoot", 1, "", [] { G.SCENE1_LEFT_RIGHT_SWIPED = "no"; }, "", ""},
        TipCase{"SwipeTip", 1, "", [] { G.SCENE1_LEFT_RIGHT_SWIPED = "no"; G.BOOT_COUNTER = "3"; },
                "You can swipe left or right to switch between tabs.", "instruction"},
        TipCase{"SearchTip", 1, "", [] { G.SCENE1_SEARCH_ICON_TAPPED = "no"; G.BOOT_COUNTER = "2"; },
                "Tip: You can add topics by tapping the search icon at the top right.", "instruction"},
        TipCase{"RecommendedIntroOnlyFull", 2, "partial", [] { G.TAB_DISPLAYED[2] = "not displayed"; }, "", ""},
        TipCase{"RecommendedIntro", 2, "full", [] { G.TAB_DISPLAYED[2] = "not displayed"; },
                "Recommended news is suggested based on your individual interests.", "intro"},
        TipCase{"DislikeTip", 2, "full", [] { G.DISLIKE_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "2"; },
                "Tip: Dislike items by choosing \"Not interested\" in the three-dot menu.", "instruction"},
        TipCase{"DislikeTipNotForAGuest", 2, "full",
                [] { G.DISLIKE_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "2"; G.USER_LOGGED_IN = "guest"; }, "", ""},
        TipCase{"RelevanceTip", 2, "full", [] { G.RECOMMENDED_MENU_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "2"; },
                "Tip: Adjust relevance by tapping the down arrow next to Recommended.", "instruction"},
        TipCase{"HotNewsIntro", 3, "full", [] { G.TAB_DISPLAYED[3] = "not displayed"; },
                "Hot News shows top and trending stories \xE2\x80\x94 what's being talked about today.", "intro"},
        TipCase{"LocalIntro", 4, "full", [] { G.TAB_DISPLAYED[4] = "not displayed"; },
                "Local News shows what's happening near you.", "intro"},
        TipCase{"TopicsIntro", 5, "full", [] { G.TAB_DISPLAYED[5] = "not displayed"; },
                "These are topics you're following.", "intro"},
        TipCase{"TopicFilterTip", 5, "full", [] { G.TOPIC_FILTER_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "2"; },
                "Tip: View a single topic by tapping the arrow next to All Topics.", "instruction"},
        TipCase{"TopicFilterTipOnlyOnAllTopics", 5, "full",
                [] { G.TOPIC_FILTER_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "2"; G.NEWS_VIEW_LAST_TOPIC = "science"; },
                "", ""},
        TipCase{"BootCounterNotANumber", 5, "full",
                [] { G.TOPIC_FILTER_ACTION_HAPPENED = "no"; G.BOOT_COUNTER = "many"; }, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- flat lists and filters --------------------------------------------------------------------

TEST_F(HomeSummaryTest, RecommendedKeepsRanksAtLeastTheRelevanceSetting) {
    Json l = Json::array({story("1"), story("2"), story("3")});
    // Story 3 is given no rank, to show that a missing rank is dropped like a low one.
    l[0]["rank"] = 9;
    l[1]["rank"] = 7;
    G.ACTIVE_TAB = 2;
    auto r = list(l, 2, "smart");
    ASSERT_TRUE(r);
    EXPECT_EQ(cardIds(r->templates), std::vector<std::string>{"1"});
}

TEST_F(HomeSummaryTest, HotNewsKinds) {
    // Story 6 has no trending value and must be missing from every selection below.
    Json l = Json::array({story("1"), story("2"), story("3"), story("4"), story("5"), story("6")});
    l[0]["trending"] = 1;
    l[1]["trending"] = 2;
    l[2]["trending"] = 3;
    l[2]["trending_rank"] = 4;
    l[3]["trending"] = 3;
    l[3]["trending_rank"] = 5;
    l[4]["trending"] = 3;  // no rank
    struct Case {
        const char* pref;
        std::vector<std::string> ids;
    } cases[] = {{"Top + Trending News", {"1", "2", "3", "4", "5"}},
                 {"Top News Only", {"1", "3", "4", "5"}},
                 {"Trending News Only", {"2"}},
                 {"Hottest News", {"4"}}};
    G.ACTIVE_TAB = 3;
    for (const auto& c : cases) {
        // The filter reads the preference on each build, so the same list gives a different
        // selection each time. Trending 3 counts as top news but not as "Trending News Only".
        // "Hottest News" also wants a rank: 5 passes, while 4 or none does not.
        G.PULL_DOWN_HOT_NEWS_PREF = c.pref;
        auto r = list(l, 3, "smart");
        ASSERT_TRUE(r) << c.pref;
        EXPECT_EQ(cardIds(r->templates), c.ids) << c.pref;
    }
}

TEST_F(HomeSummaryTest, EmptyListOnTheTabShowingSaysSoAndDrawsNothing) {
    Json l = Json::array({story("1")});  // no rank: filtered away
    G.ACTIVE_TAB = 2;
    G.USER_LOGGED_IN = "pending";
    // On the tab being shown, an empty outcome gives no list at all, so the caller can keep what
    // is on screen; the message bar tells the user instead.
    EXPECT_FALSE(list(l, 2, "smart"));
    EXPECT_EQ(bar(), "No Recommended news available yet");
    G.ACTIVE_TAB = 3;
    EXPECT_FALSE(list(Json::array(), 3, "smart"));
    EXPECT_EQ(bar(), "Empty news feed");
    // A hidden tab draws what remains: here nothing but the list itself.
    G.ACTIVE_TAB = 1;
    auto hidden = list(Json::array(), 3, "smart");
    // A hidden tab does get a list, though with no rows in it, and this differs from the missing
    // result above.
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->templates.empty());
}

TEST_F(HomeSummaryTest, MagazineMakesEveryCardBigWithADividerAndTextOnlyNeverBig) {
    Json l = Json::array({story("1", 3, "", true), story("2", 3, "", true)});
    G.ACTIVE_TAB = 2;
    // Rank 9 gets both stories past the relevance filter, so the layout alone decides the shapes.
    l[0]["rank"] = l[1]["rank"] = 9;
    auto magazine = list(l, 2, "magazine");
    ASSERT_TRUE(magazine);
    EXPECT_EQ(shape(magazine->templates), "BDBD");
    auto textonly = list(l, 2, "textonly");
    EXPECT_EQ(shape(textonly->templates), "CC");
    // In a flat list just the first story may be big, although the second has an equally large
    // photo.
    auto smart = list(l, 2, "smart");
    EXPECT_EQ(shape(smart->templates), "BC");
    // An older page never starts with a big card.
    EXPECT_EQ(shape(list(l, 2, "smart", "partial")->templates), "CC");
    // Nor does a logo.
    l[0]["image_is_logo"] = 1;
    // The second story still has a usable photo but does not take over the big place. This differs
    // from the Home summary, where a later story in a section can be the big one.
    EXPECT_EQ(shape(list(l, 2, "smart")->templates), "CC");
}

TEST_F(HomeSummaryTest, CompactCardsShowTheSourceAndTheOtherTopicCount) {
    Json l = Json::array({story("1"), story("2")});
    l[0]["subjects"] = Json::array({"science"});
    l[1]["subjects"] = Json::array({"a", "b", "c"});
    // Changes the article's site and not the story's, since the article's is the one the card
    // shows.
    l[1]["articles"][0]["site"] = "A very long site name indeed";
    l[0]["rank"] = l[1]["rank"] = 9;
    G.ACTIVE_TAB = 2;
    auto r = list(l, 2, "smart compact");
    ASSERT_TRUE(r);
    // The number is the count of subjects less one: one subject gives 0, and the three of the next
    // story give 2.
    EXPECT_EQ(r->templates[0]->get(bt::newsSource).value_or(""), "Site 1 + 0 more");
    // The name is cut after 16 characters and gets three dots, while the count is kept whole.
    EXPECT_EQ(r->templates[1]->get(bt::newsSource).value_or(""), "A very long site... + 2 more");
    EXPECT_TRUE(r->templates[0]->isFalse(bt::useTopic));
    auto grid = list(l, 2, "smart");
    // The same story in the grid layout shows its first subject as the topic, and the source line
    // with its count is not needed for that.
    EXPECT_EQ(grid->templates[1]->get(bt::topic).value_or(""), "a");
    EXPECT_TRUE(grid->templates[1]->is(bt::useTopic));
}

TEST_F(HomeSummaryTest, NoPhotoTakesTheTextOnlyVariantOrDropsThePhoto) {
    Json l = Json::array({story("1"), story("2", 3, "", true)});
    // A width of 99 is just under the limit, so this photo must be treated like the missing one of
    // story 1, even with its height of 360.
    l[1]["image_width"] = 99;
    l[0]["rank"] = l[1]["rank"] = 9;
    G.ACTIVE_TAB = 2;
    for (const char* layout : {"smart", "smart compact", "magazine", "textonly", "small card"}) {
        auto r = list(l, 2, layout);
        ASSERT_TRUE(r) << layout;
        for (const auto& t : r->templates) {
            // Dividers and similar rows hold no story, so the photo rule does not apply to them.
            if (t->get(bt::class_) == "special") continue;
            // A card may ask for an image only when that image is the text-only placeholder.
            EXPECT_FALSE(t->is(bt::useImage) && !t->is(bt::useTextOnlyPlaceholder)) << layout;
        }
    }
}

// --- every layout on each device class -------------------------------------------------------

struct DeviceCase {
    const char* name;
    const char* profile;
    const char* orientation;
};

class LayoutOnDevice : public HomeSummaryTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    // GetParam() may be used this early because googletest sets the parameter before it constructs
    // the test object, and the function is static.
    LayoutOnDevice() : HomeSummaryTest(GetParam().profile) {}
    void SetUp() override {
        HomeSummaryTest::SetUp();
        // The turn comes first so that detection and the boot defaults run with the final screen
        // shape; cards per line are looked up after that.
        applyDevice(GetParam().orientation);
        detectDevice();
        setDefaultVariablesOnBoot();
    }
};

TEST_P(LayoutOnDevice, FlattenedHomeLinesUpItsCards) {
    Json sections = Json::array({section("alpha", {2, 2, 2}, 100), section("beta", {2, 2}, 200)});
    for (const char* layout : {"smart compact", "magazine", "textonly", "small card"}) {
        // Asks for the same template that list() will use, so the checks below can count with its
        // cards per line.
        auto dt = newsbox::getDeviceTemplate(layout, 1);
        auto r = list(sections, 1, layout);
        ASSERT_TRUE(r) << layout;
        const std::string s = shape(r->templates);
        // Headers fill their lines; a section's last line is filled before
        // the next header.
        int line = 0;
        for (char ch : s) {
            if (ch == 'H') {
                EXPECT_EQ(line % dt.perLine, 0) << layout << " " << s;
            }
            // Counts the cells of the card grid; dividers and other full rows take none. With two
            // per line, H P C C C P puts the next header at cell 6, and 6 % 2 is 0.
            if (ch == 'H' || ch == 'C' || ch == 'B' || ch == 'P') ++line;
        }
        // Flattening keeps each of the three plus two stories, with no folding as in the summary.
        EXPECT_EQ(cardIds(r->templates).size(), 5u) << layout;
        const bool trophy = !s.empty() && s.back() == 'Z';
        // The closing trophy row is left out on tablets and in card layouts.
        EXPECT_EQ(trophy, !G.DEVICE_IS_TABLET && dt.cls != "card") << layout << " " << s;
        if (dt.cls == "card") {
            int expect = 1;
            for (const auto& t : r->templates) {
                if (t->get(bt::class_) != "card") continue;
                EXPECT_EQ(t->get(bt::positionOnScreen), expect) << layout;
                // Positions run from 1 to perLine and start over: with three per line, 1, 2, 3, 1.
                expect = expect % dt.perLine + 1;
                // Story 102 is the last of alpha. Beta begins on a new line, so its first card is
                // at position 1 even when alpha's last line was not full.
                if (t->get(bt::id) == "102") expect = 1;  // the section ends
            }
        }
    }
    // The summary itself never depends on the device class.
    EXPECT_EQ(shape(summary(sections)), "HCCCDHCCDADGGDZ");
}

TEST_P(LayoutOnDevice, TipFillsItsLineOfCards) {
    // Makes the Local intro due, which puts a tip in front of the three cards.
    G.TAB_DISPLAYED[4] = "not displayed";
    Json l = Json::array({story("1"), story("2"), story("3")});
    G.ACTIVE_TAB = 4;
    auto dt = newsbox::getDeviceTemplate("small card", 4);
    auto r = list(l, 4, "small card");
    ASSERT_TRUE(r);
    // The tip takes one cell and placeholders take the rest of its line, so the first card begins
    // a new one. Two per line gives "TPCCC"; one per line needs no placeholder.
    EXPECT_EQ(shape(r->templates), "T" + std::string(dt.perLine - 1, 'P') + "CCC");
    EXPECT_EQ(r->grey, newsbox::getBackgroundColor("card"));
}

// The layout tests run once for each device. The names must be unique and made of letters and
// digits, since they become part of the googletest names.
INSTANTIATE_TEST_SUITE_P(Devices, LayoutOnDevice,
                         ::testing::Values(DeviceCase{"Phone", "android-phone", "portrait"},
                                           DeviceCase{"SmallTabletTurned", "ipad-mini", "landscape"},
                                           DeviceCase{"LargeTablet", "android-tablet", "portrait"},
                                           DeviceCase{"Desktop", "desktop", "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrin::test
