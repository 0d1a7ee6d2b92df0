// The home screen's answers to its tab view and cards: the screens each
// word opens (parameters, delay, busy flag, removal, the stack), the tip
// flags and analytics, loads, card taps, Home sections, the award page and
// tips, and delayed steps that keep their tab or lapse once scene1 is
// covered.

#include "tests/screens/home/HomeActionsFixture.h"

#include "core/Database.h"
#include "core/Stack.h"

#include "platform/native/Native.h"

#include <gmock/gmock.h>

namespace tavrin::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sends words to a real home screen as its tab view or drawer would, then checks what follows:
// screens opened, requests sent, preferences, rows and analytics. Time moves only when a test
// calls advance() or frames(), so a delay can be checked just before and just after it ends.
// load() asks for a tab's feed, answers the request with made-up stories and shows that tab; act()
// then plays a tap there. SetUp starts every tip flag at "no" and every tab's tip as already
// displayed, so a test that wants a tip row must change TAB_DISPLAYED before it loads the tab.
class HomeActionsTest : public HomeActionsFixture {};

// One word and the screen it must open. The rows of the suite below fill these fields by position,
// so a new field has to be added to every row at the same place.
struct ScreenCase {
    const char* name;
    const char* word;
    // Passed on with the word as they are; null stands for a word sent without that argument.
    Json value, value2;
    bool drawer;       // a drawer action, else a tab-view event
    // The screen must appear between 1 ms before and 1 ms after this moment: with 185 it is absent
    // at 184 and present at 186. With 0 only the later check is made.
    double delayMs;
    bool busyFlag;     // a second tap at once is dropped
    const char* screen;
    Json params;
    // True when a second visit creates the screen anew, false when the first one is kept and shown
    // again.
    bool removedFirst;
};

// Each ScreenCase becomes a test of its own with a new home screen, so a flag left set by one word
// cannot hide a failure of another.
class ActionScreenTest : public HomeActionsFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ActionScreenTest, OpensItsScreenAfterItsDelayWithItsParameters) {
    const auto& c = GetParam();
    open();
    load(3, stories(3));
    // The second round shows that the way back left the word usable: a busy flag still set would
    // swallow the tap, and the create count at the end needs two visits.
    for (int round = 1; round <= 2; ++round) {
        auto send = [&] { c.drawer ? drawerAct(c.word, c.value, c.value2) : act(c.word, c.value, c.value2); };
        send();
        // Sent with no time passing in between. If it were not dropped, the first round would find
        // two openings instead of one and stop at the size check.
        if (c.busyFlag) send();
        // A case without delay has no moment before it to look at, and would step the clock by a
        // negative time.
        if (c.delayMs > 1) {
            advance(c.delayMs - 1);
            // Openings of earlier rounds stay in the record, so round 2 expects the one from round
            // 1 here and two after the delay.
            EXPECT_THAT(opened(c.screen), ::testing::SizeIs(round - 1)) << "not before its delay";
        }
        advance(2);
        auto shown = opened(c.screen);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(round)) << "once per tap";
        EXPECT_EQ(shown.back().params, c.params);
        EXPECT_EQ(screens->currentScreen(), c.screen);
        // scene1 is put on the stack once when it is left and taken off on return. An entry left
        // behind would show up as a second one in the next round.
        EXPECT_THAT(stack(), ElementsAre("scene1"));
        back(c.screen);
        EXPECT_EQ(screens->currentScreen(), Scene1::kName);
        EXPECT_THAT(stack(), IsEmpty());
    }
    // Counts creations over both rounds, not openings: two visits to a removed screen create it
    // twice, while a kept one is created on the first visit only.
    EXPECT_EQ(opened(c.screen, "create").size(), c.removedFirst ? 2u : 1u) << "built fresh unless kept";
}

// The parameters expected of a screen opened without any. It is an empty object because a null
// would not compare equal to one.
const Json kNone = Json::object();

// The name in each row becomes the end of the test's name, so it must be unique and made of
// letters and digits. "quantum physics" opens the topic screen because the user does not follow
// it; followed topics switch tabs instead, as the section header test shows. GuestHelp waits 185
// ms but has no busy flag, so its repeat tap is not tried.
INSTANTIATE_TEST_SUITE_P(
    Words, ActionScreenTest,
    ::testing::Values(
        ScreenCase{"Search", "searchlight", nullptr, nullptr, false, 185, true, "scene3-search",
                   {{"sceneSendIndex", ""}, {"scenePrevious", "scene1"}}, true},
        ScreenCase{"AddTopicIcon", "addtopic", nullptr, nullptr, false, 185, true, "scene22-editedsubjects", kNone, true},
        ScreenCase{"AddTopicsCard", "add topics", nullptr, nullptr, false, 185, true, "scene22-editedsubjects", kNone,
                   true},
        ScreenCase{"BookmarksCard", "goto bookmarks", nullptr, nullptr, false, 185, true, "scene5-timeline",
                   {{"sceneAction", "Bookmarks"}, {"scenePrevious", "scene1"}}, true},
        ScreenCase{"HistoryCard", "goto history", nullptr, nullptr, false, 185, true, "scene5-timeline",
                   {{"sceneAction", "History"}, {"scenePrevious", "scene1"}}, true},
        ScreenCase{"GuestHelp", "recommended guest", nullptr, nullptr, false, 185, false, "scene8-webview",
                   {{"webTarget", "local"}, {"webUrl", "html/help.html"}, {"shortName", "help"},
                    {"fullName", "FAQ and other help"}},
                   true},
        ScreenCase{"UnfollowedSectionHeader", "readmore", "quantum physics", nullptr, false, 0, false, "scene6-topics",
                   {{"topic", "quantum physics"}}, true},
        ScreenCase{"DrawerButton", "tap on floating action button", 120, 340, true, 366.25, true,
                   "scene22-editedsubjects",
                   {{"x", 120}, {"y", 340}, {"mode", "explore subjects"}, {"previousScene", "scene1"}}, true},
        ScreenCase{"DrawerHistory", "switch screen", "History", nullptr, true, 180, true, "scene5-timeline",
                   {{"sceneAction", "History"}, {"scenePrevious", "scene1"}}, true},
        ScreenCase{"DrawerRelatedTopics", "related topics", "science", nullptr, true, 0, false,
                   "scene13-physics-subject-selection", {{"sceneSendIndex", "science"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the same four words twice, first with the flags at "no", then at "displayed alert". Only
// the first run may write "yes"; otherwise a tip the user has already seen would count as due
// again.
TEST_F(HomeActionsTest, TipFlagsBecomeYesOnlyFromNoAndAShownTipKeepsItsWord) {
    open();
    act("log swipe left", 2);
    act("apps-white");
    drawerAct("distort menu icon");
    // The flag is saved at the tap, before the 185 ms wait for the search screen. The checks below
    // therefore pass without moving the clock, and the search screen is opened and closed only
    // afterwards.
    act("searchlight");
    EXPECT_EQ(pref("scene1_left_right_swiped"), "yes");
    EXPECT_EQ(pref("scene1_layout_mode_changed"), "yes");
    EXPECT_EQ(pref("scene1_left_menu_shown"), "yes");
    EXPECT_EQ(pref("scene1_search_icon_tapped"), "yes");
    advance(200);
    back("scene3-search");

    for (auto* flag : {&G.SCENE1_SEARCH_ICON_TAPPED, &G.SCENE1_LAYOUT_MODE_CHANGED, &G.SCENE1_LEFT_MENU_SHOWN,
                       &G.SCENE1_LEFT_RIGHT_SWIPED})
        *flag = "displayed alert";
    // The stored preferences are set along with the flags in memory, so the final comparison would
    // notice a write from any of the four words.
    for (const char* key : {"scene1_left_right_swiped", "scene1_layout_mode_changed", "scene1_left_menu_shown",
                            "scene1_search_icon_tapped"})
        savePreference(key, "displayed alert");
    act("log swipe right", 1);
    act("apps-white");
    drawerAct("distort menu icon");
    act("searchlight");
    for (const char* key : {"scene1_left_right_swiped", "scene1_layout_mode_changed", "scene1_left_menu_shown",
                            "scene1_search_icon_tapped"})
        EXPECT_EQ(pref(key), "displayed alert") << key;
}

// Tap events carry the tab they are given. Swipe events are given the tab arrived at but report
// the one left: a left swipe to 3 reports 2, a right swipe to 4 reports 5.
TEST_F(HomeActionsTest, TabLogsSendTheirEventsWithTheTabAsText) {
    open();
    act("log tap to switch tab", 3);
    act("log tap on active tab", 2);
    act("log swipe left", 3);   // from 2 to 3
    act("log swipe right", 4);  // from 5 to 4
    EXPECT_THAT(events("tap on screen 1 tab"), ElementsAre("3"));
    EXPECT_THAT(events("tap on screen 1 active tab"), ElementsAre("2"));
    EXPECT_THAT(events("screen 1 swipe left"), ElementsAre("2"));
    EXPECT_THAT(events("screen 1 swipe right"), ElementsAre("5"));
}

TEST_F(HomeActionsTest, OverscrollsRefreshOrAskForOlderItemsOnce) {
    open();
    load(3, stories(3));
    const auto before = sent("/trending?").size();
    act("top overscroll");
    EXPECT_EQ(sent("/trending?").size(), before + 1) << "a refresh goes to the network";
    // Settles the refresh, so that the next two overscrolls compete with each other and not with a
    // request still open.
    ASSERT_TRUE(answer("/trending?", stories(3).dump()));
    act("overscroll bottom", 3);
    act("overscroll bottom", 3);
    // Counted from the start: one refresh and one older page. The second bottom overscroll sends
    // nothing while the first is unanswered, yet its event is logged, hence "3" twice below.
    EXPECT_EQ(sent("/trending?").size(), before + 2) << "one older page at a time";
    EXPECT_NE(sent("/trending?").back()->url.find("start="), std::string::npos);
    EXPECT_THAT(events("top overscroll"), ElementsAre("3"));
    EXPECT_THAT(events("bottom overscroll"), ElementsAre("3", "3"));

    // Home has no older pages: only the event.
    switchTo(1);
    // Takes the count of all requests, whatever their address, so a request to some other feed
    // would be noticed too.
    const auto requests = transport->requests().size();
    act("overscroll bottom", 1);
    EXPECT_EQ(transport->requests().size(), requests);
    EXPECT_THAT(events("bottom overscroll"), ElementsAre("3", "3", "1"));
}

// Ids may come as text or as a number; both end up as text in the set in memory and in the table.
// "1" is asked for without having been marked, to show that the query returns only stored ids.
TEST_F(HomeActionsTest, MarkAsReadStoresTheIdAndTheReadSet) {
    open();
    act("mark as read", "4711");
    act("mark as read", 4712);
    EXPECT_TRUE(scene()->readSet().count("4711"));
    EXPECT_TRUE(scene()->readSet().count("4712"));
    EXPECT_THAT(tavrinutils::checkAgainstSQL("summary_read", {"4711", "4712", "1"}), ElementsAre("4711", "4712"));
}

TEST_F(HomeActionsTest, CardButtonsActAfterTheirDelay) {
    open();
    load(3, stories(3));
    act("enable location");
    act("hotNewsButton");  // already on 3
    act("recommendedNewsButton");
    // Nothing has moved yet: all three taps are waiting for their 185 ms. The hot news tap then
    // has no effect, as tab 3 is already shown, and the recommended tap leads to tab 2.
    EXPECT_EQ(active(), 3);
    EXPECT_TRUE(events("tap to switch to settings app").empty());
    // One millisecond past the delay starts the tab switch; the frames after it let the switch
    // finish before the active tab is read.
    advance(186);
    frames(20);
    EXPECT_EQ(active(), 2);
    EXPECT_THAT(events("tap to switch to settings app"), ElementsAre("-"));
    ASSERT_EQ(native.urls().log().count("openURL"), 1u);
    EXPECT_EQ(native.urls().log().last("openURL").value("url", ""), "app-settings:");
    auto views = screenViews();
    // Looks for the name anywhere in the log, so neither the order of the screen views nor their
    // number matters here.
    EXPECT_NE(std::find(views.begin(), views.end(), "main hot news"), views.end());
    act("myTopicsButton");
    advance(186);
    frames(20);
    EXPECT_EQ(active(), 5);
}

// --- tap on a card --------------------------------------------------------------------------

TEST_F(HomeActionsTest, ACardTapOpensTheArticleViewWithTheStoriesThatGotACard) {
    open();
    Json list = stories(4);
    list[1].erase("articles");  // no article: no card
    list[2]["image_url"] = "http://img/x.jpg";
    list[2]["image_width"] = 600;
    list[2]["image_height"] = 400;
    load(3, list);
    ASSERT_THAT(rowIds(3), ElementsAre("100", "102", "103"));
    act("tap on item", "103", 3);
    auto shown = opened("scene2");
    ASSERT_EQ(shown.size(), 1u);
    // The index counts from 1 and only over stories with a card: 103 is the fourth story of the
    // answer but the third card, since 101 has no article.
    EXPECT_EQ(shown[0].params.value("sceneSendIndex", 0.0), 3);
    EXPECT_EQ(shown[0].params.value("scenePrevious", ""), "scene1");
    // Story 102 has the image, not the tapped 103, so this also shows that a neighbour's picture
    // is not handed on.
    EXPECT_EQ(shown[0].params.value("sceneLoadImage", ""), "no image");
    // The article view gets the list itself as an object beside its plain parameters. It must hold
    // the same stories in the same order as the cards, or the index sent with it would point at
    // another story.
    const auto* table = shown[0].all.getObject<std::vector<RecordRef>>("clusterTable");
    ASSERT_TRUE(table);
    std::vector<std::string> ids;
    for (const auto& r : *table) ids.push_back((*r)["id"]);
    EXPECT_THAT(ids, ElementsAre("100", "102", "103"));
    EXPECT_THAT(stack(), ElementsAre("scene1"));

    // Back at once: taps within 900 ms are dropped, then the card is tapped.
    back("scene2");
    // Falls within the 900 ms after the return, so no second article view opens. Story 103 is not
    // yet marked as tapped either; that happens when the wait ends.
    act("tap on item", "100");
    EXPECT_EQ(opened("scene2").size(), 1u);
    EXPECT_FALSE(scene()->tappedSet().count("103"));
    advance(900);
    EXPECT_TRUE(scene()->tappedSet().count("103"));
    EXPECT_TRUE(tab(3).tapped.count("103"));
    // Asks for 100 as well, whose tap was dropped: a dropped tap must leave no trace in the table.
    EXPECT_THAT(tavrinutils::checkAgainstSQL("cluster_tapped", {"103", "100"}), ElementsAre("103"));
    act("tap on item", "100");
    EXPECT_EQ(opened("scene2").size(), 2u);
    EXPECT_EQ(opened("scene2").back().params.value("sceneSendIndex", 0.0), 1);
}

// Two sections of four stories give ids 100 to 103 and 104 to 107, of which three each are shown.
// So 104 is the fourth card, not the fifth. Opening section 2 adds 107 as the seventh card, while
// 103 stays folded and is left out of the table.
TEST_F(HomeActionsTest, HomeCardsOpenInTheOrderOfTheSummaryAndAnExpandedSectionJoinsIt) {
    open();
    load(1, homeSections(2, 4));
    ASSERT_THAT(rowIds(1), ElementsAre("100", "101", "102", "104", "105", "106"));
    act("tap on item", "104");
    ASSERT_EQ(opened("scene2").size(), 1u);
    EXPECT_EQ(opened("scene2")[0].params.value("sceneSendIndex", 0.0), 4);
    back("scene2");
    // Lets the tap on 104 finish; before that, the later tap on 107 would be dropped.
    advance(900);
    act("downarrow", 2);
    EXPECT_THAT(rowIds(1), ElementsAre("100", "101", "102", "104", "105", "106", "107"));
    act("tap on item", "107");
    const auto shown = opened("scene2");
    const auto* table = shown.back().all.getObject<std::vector<RecordRef>>("clusterTable");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 7u);
    EXPECT_EQ(shown.back().params.value("sceneSendIndex", 0.0), 7);
}

TEST_F(HomeActionsTest, ATapOnACardMissingFromTheListSaysSoAndReloads) {
    open();
    load(3, stories(2));
    act("tap on item", "999");
    EXPECT_EQ(bar(), "Experienced error, reloading");
    EXPECT_TRUE(opened("scene2").empty());
    act("tap on item", "");  // ignored without an id
    // No time has passed since the failed tap, so this opens only if both the unknown id and the
    // empty one left the tap flag clear.
    act("tap on item", "101");
    EXPECT_EQ(opened("scene2").size(), 1u) << "the failure cleared the tap flag";
}

// --- Home sections ------------------------------------------------------------------------

TEST_F(HomeActionsTest, ADownArrowOpensItsSectionOnceAndANewHomeListFoldsItAgain) {
    // Each section has five stories and shows three, so the list goes from 6 rows to 3 + 5 = 8
    // when section 2 opens. A second arrow tap neither redraws nor logs. The new list has ids from
    // 500 on, and the open section must not carry over to it.
    open();
    load(1, homeSections(2, 5));
    ASSERT_EQ(rowIds(1).size(), 6u);
    act("downarrow", 2, 9);
    EXPECT_EQ(rowIds(1).size(), 8u);
    EXPECT_THAT(home::expandedSections(1), ElementsAre(2));
    const int redraws = tab(1).redraws;
    act("downarrow", 2, 9);
    EXPECT_EQ(tab(1).redraws, redraws) << "already open";
    EXPECT_THAT(events("tap on summary down arrow"), ElementsAre("-"));
    advance(500);
    load(1, homeSections(2, 5, 500));
    EXPECT_THAT(home::expandedSections(1), IsEmpty());
    EXPECT_EQ(rowIds(1).size(), 6u);
    // Other tabs have no sections.
    load(3, stories(3));
    act("downarrow", 1);
    EXPECT_THAT(home::expandedSections(3), IsEmpty());
}

// A section header's topic, the tab it leads to, and whether the topic tab has to request that
// topic again.
struct HeaderCase {
    const char* topic;
    int tab;
    bool reloadsTopic;
};

TEST_F(HomeActionsTest, SectionHeadersSwitchToTheirTab) {
    open();
    load(1, homeSections(2, 3));
    G.NEWS_VIEW_LAST_TOPIC = "world news";
    // The order matters: "world news" needs to come while it is still the last topic shown,
    // because the "science" case replaces it and triggers the one expected request.
    const HeaderCase cases[] = {
        {"Hot News", 3, false}, {"Recommended", 2, false}, {"Local News", 4, false},
        {"world news", 5, false},  // the topic tab already shows it
        {"science", 5, true},      // followed
    };
    std::vector<std::string> labels;
    for (const auto& c : cases) {
        // Starts each case from Home, where these headers stand; the two cases that end on tab 5
        // would otherwise prove nothing after one another.
        switchTo(1);
        const auto topicRequests = sent("topic=science").size();
        act("readmore", c.topic);
        frames(20);
        EXPECT_EQ(active(), c.tab) << c.topic;
        labels.push_back(std::to_string(c.tab));
        EXPECT_EQ(sent("topic=science").size(), topicRequests + (c.reloadsTopic ? 1 : 0)) << c.topic;
    }
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "science");
    EXPECT_EQ(tab(5).label, "science");
    EXPECT_EQ(events("tap on summary switch view"), labels);
    EXPECT_TRUE(opened("scene6-topics").empty());
}

// --- award page -------------------------------------------------------------------------------

TEST_F(HomeActionsTest, TheAwardPageReplacesHomeUntilClosed) {
    open();
    load(1, homeSections(2, 3));
    const auto homeRows = rowIds(1);
    act("show award", 1);
    // The award is a single row in place of all sections. Pull to refresh, bottom overscroll and
    // app bar hiding are switched off with it and must be restored on closing.
    ASSERT_EQ(tab(1).rows.size(), 1u);
    EXPECT_EQ(tab(1).rows[0]->get(bt::class_), "fullscreen");
    EXPECT_EQ(tab(1).rows[0]->get(bt::subclass), "trophy animate");
    EXPECT_EQ(tab(1).background, G.TROPHY_BOX_COLOR);
    EXPECT_FALSE(tab(1).pullToRefresh);
    EXPECT_FALSE(tab(1).bottomOverscroll);
    EXPECT_TRUE(tab(1).appBarHidingDisabled);
    EXPECT_TRUE(tab(1).listLocked);
    EXPECT_FALSE(tab(1).downArrow);
    EXPECT_TRUE(scene()->awardShown());
    EXPECT_THAT(events("showing award"), ElementsAre("1"));
    // The list is locked only at first, and is free again by 500 ms while the page is still shown.
    advance(500);
    EXPECT_FALSE(tab(1).listLocked);

    // Its buttons only switch tabs.
    act("hotNewsButton");
    advance(186);
    frames(20);
    EXPECT_EQ(active(), 3);
    EXPECT_TRUE(scene()->awardShown());
    switchTo(1);

    act("closeButton");
    // The state changes at the tap, but the rows are put back only after the fade. Code that runs
    // in between sees no award and still one row.
    EXPECT_FALSE(scene()->awardShown());
    EXPECT_EQ(tab(1).rows.size(), 1u) << "the page fades out first";
    advance(186);
    EXPECT_EQ(rowIds(1), homeRows);
    EXPECT_TRUE(tab(1).pullToRefresh);
    EXPECT_TRUE(tab(1).bottomOverscroll);
    EXPECT_EQ(tab(1).background, (RGB{1, 1, 1}));
    EXPECT_FALSE(tab(1).appBarHidingDisabled);
    EXPECT_TRUE(tab(1).downArrow);

    // The layout icon closes it too; "show award" of another tab does nothing.
    act("show award", 2);
    EXPECT_FALSE(scene()->awardShown());
    act("show award", 1);
    // Closes by the same path as the button, so the former rows return after the same wait.
    act("apps-white");
    EXPECT_FALSE(scene()->awardShown());
    advance(186);
    EXPECT_EQ(rowIds(1), homeRows);
}

// --- tips ---------------------------------------------------------------------------------------

TEST_F(HomeActionsTest, ATipIsMarkedAndItsRowDeletedAfterTheWait) {
    open();
    // Set before the load, because it is the load that puts the tip in front of the stories: one
    // tip and three stories make 4 rows.
    G.TAB_DISPLAYED[3] = "not displayed";
    load(3, stories(3));
    ASSERT_EQ(tab(3).rows.front()->get(bt::class_), "overlay");
    act("don't show again");
    act("overlay");  // dropped while the first is handled
    EXPECT_EQ(G.TAB_DISPLAYED[3], "displayed");
    EXPECT_EQ(pref("tab3_displayed"), "displayed");
    EXPECT_EQ(pref("show_summary_overlay"), "disable overlay");
    EXPECT_EQ(tab(3).rows.size(), 4u);
    // Had the second tap been accepted, a second deletion would have taken story 100 along with
    // the tip. The tab view's own records are checked as well, since they must shrink together
    // with the rows.
    advance(186);
    EXPECT_THAT(rowIds(3), ElementsAre("100", "101", "102"));
    EXPECT_EQ(tab(3).rows.size(), 3u) << "one row only";
    ASSERT_TRUE(scene()->tabs()->view()->tab(3));
    EXPECT_EQ(scene()->tabs()->view()->tab(3)->records.size(), 3u);
}

TEST_F(HomeActionsTest, ATipRowIsDeletedFromItsOwnTabAndOnlyWhileItLeadsIt) {
    open();
    load(2, stories(3, 200));
    G.TAB_DISPLAYED[3] = "not displayed";
    load(3, stories(3));
    // The tab is settled at the tap, not when the wait ends. If the active tab were used at that
    // point, story 200 of tab 2 would be deleted and the tip would stay.
    act("overlay");
    switchTo(2);  // a swipe during the wait
    advance(186);
    EXPECT_THAT(rowIds(2), ElementsAre("200", "201", "202")) << "the other tab keeps its first row";
    EXPECT_EQ(tab(3).rows.size(), 3u) << "the tip's own tab lost it";
    EXPECT_EQ(pref("tab3_displayed"), "displayed");

    // A reload during the wait put other rows first: nothing is deleted.
    G.TAB_DISPLAYED[2] = "not displayed";
    load(2, stories(3, 300));
    ASSERT_EQ(tab(2).rows.front()->get(bt::class_), "overlay");
    act("overlay");
    // Tab 2's tip now counts as displayed, so this list starts with story 400. Deleting the first
    // row without looking at it would remove that story.
    load(2, stories(3, 400));
    advance(186);
    EXPECT_THAT(rowIds(2), ElementsAre("400", "401", "402"));
}

// --- delayed steps ------------------------------------------------------------------------------

TEST_F(HomeActionsTest, ADelayedGoToLapsesOnceTheHomeScreenIsCovered) {
    open();
    act("searchlight");
    act("goto history");
    drawerAct("tap on floating action button", 10, 10);
    screens->gotoScreen(scenes::kScene9Settings);
    // Longer than the slowest of the three waits, 366.25 ms, so each has run out by now. None may
    // open its screen or put scene1 on the stack.
    advance(400);
    EXPECT_TRUE(opened("scene3-search").empty());
    EXPECT_TRUE(opened("scene5-timeline").empty());
    EXPECT_TRUE(opened("scene22-editedsubjects").empty());
    EXPECT_THAT(stack(), IsEmpty());
    EXPECT_EQ(screens->currentScreen(), scenes::kScene9Settings);
    // The busy flags were cleared: the icons answer again back home.
    screens->gotoScreen(Scene1::kName);
    act("searchlight");
    advance(186);
    EXPECT_EQ(opened("scene3-search").size(), 1u);
}

// The reload belongs to the tab where the button was tapped. Both feeds are counted because a
// reload of the tab active after the wait would go to "/stream?" instead of "/trending?".
TEST_F(HomeActionsTest, TryAgainReloadsTheTabItWasTappedOn) {
    open();
    load(2, stories(3, 200));
    load(3, stories(3));
    const auto stream = sent("/stream?").size(), trending = sent("/trending?").size();
    act("try again");
    switchTo(2);
    advance(186);
    EXPECT_EQ(sent("/trending?").size(), trending + 1);
    EXPECT_EQ(sent("/stream?").size(), stream);
}

TEST_F(HomeActionsTest, TheMenuIconOpensTheDrawerAfter150ms) {
    open();
    advance(20);  // the drawer is built
    ASSERT_TRUE(scene()->drawer());
    act("menu");
    // Together with the 2 ms below this looks at 149 and 151 ms, either side of the 150 ms delay.
    advance(149);
    EXPECT_FALSE(scene()->drawer()->isOpen());
    advance(2);
    EXPECT_TRUE(scene()->drawer()->isOpen());
    EXPECT_EQ(scene()->drawer()->currentTab(), 1);
}

} // namespace
} // namespace tavrin::test
