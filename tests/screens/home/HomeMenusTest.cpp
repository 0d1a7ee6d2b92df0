// The home screen's pop-up menus: where each opens and what it shows, each
// choice with its setting, message, rebuild, reload, screen and analytics,
// the already-set case, the scrolling topic menu, the tablet advice, the
// sharing panel, and the faults: menus keep their tab and topics, a taken
// slot stays as it is, the view is locked only while a menu holds it,
// Home's tab headers open nothing, delayed go-tos stop once scene1 is left.

#include "tests/screens/home/Scene1Fixture.h"

#include "widgets/PullDownMenu.h"
#include "widgets/SharingBox.h"

#include "core/Database.h"
#include "core/Preferences.h"
#include "core/Stack.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/native/Native.h"
#include "platform/text/Number.h"

#include <gmock/gmock.h>

namespace tavrin::test {
namespace {

using ::testing::ElementsAre;
using pulldownmenu::PullDownMenu;

// Drives the scene by calling its open functions directly and moving a fake clock with advance(),
// so the menus' delays can be tested to the millisecond. The helpers below read the state back:
// the two menu slots, the active tab's lock, stored preferences and logged analytics.
class HomeMenusTest : public Scene1Fixture {
protected:
    // The profile names the simulated device and goes straight to the base fixture. The derived
    // fixtures for tablet and iOS differ from this one mainly in the name they pass here.
    explicit HomeMenusTest(const std::string& profile = "android-phone") : Scene1Fixture(profile) {}

    void SetUp() override {
        Scene1Fixture::SetUp();
        // These go in after the base set-up and before open(), so the scene starts from known
        // choices. They are written to G directly and not to the preferences, which lets later
        // tests read "(none)" as proof that nothing was stored. Relevance and slider must agree:
        // "Normal Relevance" belongs to threshold 5.
        G.SUMMARY_MINUTE_PREF = "2";
        G.PULL_DOWN_RELEVANCE_PREF = "Normal Relevance";
        G.MAGIC_SLIDER_SETTING = 5;
        // "no" is the state from which a first use moves these flags on, so a test of the first
        // use depends on it.
        G.RECOMMENDED_MENU_ACTION_HAPPENED = "no";
        G.TOPIC_FILTER_ACTION_HAPPENED = "no";
        createScreenStacks();
        open();
        // The build's staggered loads come and are answered; the tests then
        // load what they need.
        advance(5000);
        // Stories get consecutive ids from the given start, so the tabs loaded here hold 900, 901
        // and 902. The back key and shake tests open item menus on "900" and rely on this.
        for (const auto& r : transport->requests())
            if (r.state == tav::net::FakeRequest::State::Pending) transport->respond(r.id, 200, stories(3, 900).dump());
        frames(2);
        // Clears a message left by the loads, so that a test expecting bar() to be empty starts
        // from an empty bar.
        dismissSnackboxAlert();
    }

    // Tab n's list, as its reply brings it (tab 1: sections).
    void load(int n, const Json& list) {
        // Indexed by tab number, 1 to 5. The first entry is a filler because tabs are counted from
        // 1, and an n outside the range would read past the table.
        static const char* parts[] = {"", "/summary/user", "/stream?", "/trending?", "/local_search?", "/topics?"};
        scene()->feedRequestController("force new", n);
        // A failed ASSERT in a helper returns from the helper only. The calling test goes on, so
        // its later checks may fail as a consequence of this one.
        ASSERT_TRUE(answer(parts[n], list.dump()));
        frames(2);
    }
    // Loads stories 200, 201 and 202 into Recommended. Only 200 has reasons and subjects, which
    // gives the tests one story with "Why this?" and related topics and others without.
    void loadRecommended(const Json& extra = Json::object()) {
        Json list = stories(3, 200);
        for (auto& c : list) c.update(extra);
        // The reasons and the subjects name the same two topics in opposite order, so a test can
        // tell which field a value came from. The uneven spacing and the extra word also exercise
        // the splitting of the text.
        list[0]["why"] = "Science,Space, TRENDING";
        list[0]["subjects"] = Json::array({"Space", "Science"});
        switchTo(2);
        load(2, list);
    }

    // Gives null both when the slot is empty and when its menu is still waiting to open, so a test
    // must use layoutMenuOpen() to tell these apart. The pointer is not owning and must not be
    // used once the scene has dropped the menu.
    PullDownMenu* layoutMenu() const { return dynamic_cast<PullDownMenu*>(scene()->layoutMenuView().get()); }
    PullDownMenu* itemMenu() const { return dynamic_cast<PullDownMenu*>(scene()->itemMenuView().get()); }
    // A null menu gives an empty list, so a menu that failed to open shows up as a failed
    // comparison instead of a crash.
    static std::vector<std::string> labels(const PullDownMenu* m) {
        std::vector<std::string> out;
        if (m)
            for (const auto& r : m->rows()) out.push_back(r.label);
        return out;
    }
    // Recognises the set value by its text colour, the primary colour, since that is what the user
    // sees. Unlike labels(), it needs a menu that is not null.
    static std::vector<std::string> highlighted(const PullDownMenu* m) {
        std::vector<std::string> out;
        for (const auto& r : m->rows())
            if (r.text->fill() == tav::Color(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b))
                out.push_back(r.label);
        return out;
    }
    // A finger on the row's label, on screen; the choice is made 300 ms later.
    void tapRow(const PullDownMenu* m, const std::string& label, bool settle = true) {
        ASSERT_TRUE(m) << "no menu for " << label;
        for (const auto& r : m->rows())
            if (r.label == label) {
                // In a scrolling menu a row's top is counted from the scrolled content, so the
                // scroll position and the menu's top are added. With the menu at 80, the content
                // moved to -86 and a row at 100, the tap falls at 100 - 86 + 80 + 20 = 114.
                // Otherwise the row's top is used as it is.
                const double scrolled = m->scrolling() ? m->scrollArea()->getContentPosition().y + m->top() : 0;
                tap(m->left() + 30, r.top + scrolled + 20);
                // Passing false leaves the clock alone, so a test can look at the time between the
                // touch and the choice.
                if (settle) advance(300);
                return;
            }
        ADD_FAILURE() << "no row " << label;
    }
    void tapOutside(bool settle = true) {
        // Near the bottom left corner, away from the menus the tests open at the top, so the touch
        // lands beside the menu and dismisses it.
        tap(5, rt->stage().contentHeight() - 5);
        // Longer than the 180 ms after which a touch beside the menu closes it.
        if (settle) advance(300);
    }
    int active() const { return scene()->tabs()->getActiveTab(); }
    // Reads the lock of whichever tab is active now. After a switch of tabs this is a different
    // tab from the one the menu was opened on. A missing tab counts as unlocked.
    bool locked() const {
        const auto* t = scene()->tabs()->view()->tab(scene()->tabs()->getActiveTab());
        return t && t->isLocked;
    }
    int events(const std::string& action) const {
        int n = 0;
        for (const auto& h : analytics.log().calls("event"))
            if (h.value("action", "") == action) ++n;
        return n;
    }
    // Takes the first matching event in the log, not the latest. A test that repeats an action
    // must clear the log between rounds, or it will keep reading the first label.
    Json label(const std::string& action) const {
        for (const auto& h : analytics.log().calls("event"))
            if (h.value("action", "") == action) return h["label"];
        return "none sent";
    }
    // Shows what was stored, as opposed to what G holds in memory. "(none)" means the key has no
    // stored value.
    std::string pref(const std::string& key) const { return getPreference(key).value_or("(none)"); }
    // Carries just an id and a type. Whatever else a menu shows or uses about a story has to be
    // found by that id in the tab's list.
    Json record(const std::string& id, const std::string& type = "cluster") const {
        return {{"id", id}, {"type", type}};
    }
    void item(int tab, const std::string& id, const std::string& type = "cluster") {
        scene()->openItemMenu(tab, record(id, type), 300, 200);
        // 185 ms is the wait between the request and the menu, so the menu is open when the helper
        // returns, provided one is made.
        advance(185);
    }
    void filter(int tab) {
        // Filter menus share the slot of the item menu, so their result is read with itemMenu(),
        // and an open item menu blocks them.
        scene()->openFilterMenu(tab, 250, 60);
        advance(185);
    }
    void layout(int tab) {
        scene()->openLayoutMenu(tab, 250, 60);
        advance(185);
    }
    // Every visible node named `name` under `n`.
    static void named(tav::Node* n, const std::string& name, std::vector<tav::Node*>& out) {
        // A hidden node ends the search below it too, so an icon inside a hidden group is not
        // found, even if the icon itself is marked visible.
        if (!n || !n->visible()) return;
        if (n->name() == name) out.push_back(n);
        // A parent is added before its children and siblings keep their order, so the first result
        // is the first match in drawing order.
        if (auto* g = dynamic_cast<tav::Group*>(n))
            for (const auto& c : g->children()) named(c.get(), name, out);
    }
};

// --- opening -----------------------------------------------------------------------

struct OpenCase {
    const char* name;
    int tab;
    // True opens the layout menu, false the tab's filter menu. It also decides which of the two
    // slots must be filled and which must stay empty.
    bool layoutMenu;
    // x is where the touch is, left is where the menu's left edge is then expected.
    double x, left, width;
    std::vector<std::string> rows;
    std::vector<std::string> highlighted;
};

class MenuOpeningTest : public HomeMenusTest, public ::testing::WithParamInterface<OpenCase> {};

// The cases share one set of settings, so a menu that looked at the wrong tab or the wrong setting
// would highlight the wrong row. For example, the layout is "magazine" on tab 3 only, and tab 1
// must still show "Normal layout".
TEST_P(MenuOpeningTest, OpensAfterItsDelayAtItsPlaceWithTheSetValueHighlighted) {
    const auto& c = GetParam();
    G.NEWS_VIEW_TEMPLATE[3] = "magazine";
    G.PULL_DOWN_HOT_NEWS_PREF = "Top News Only";
    G.NEWS_VIEW_LAST_TOPIC = "world news";
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news", "arts & crafts"});
    const double t0 = loop.now();
    if (c.layoutMenu) scene()->openLayoutMenu(c.tab, c.x, 60);
    else scene()->openFilterMenu(c.tab, c.x, 60);
    // Stopping one millisecond early and then taking the last one pins the delay at exactly 185
    // ms, neither shorter nor longer.
    advance(184);
    EXPECT_FALSE(layoutMenu() || itemMenu());
    EXPECT_FALSE(locked()) << "a filter or layout menu locks when it opens";
    advance(1);
    EXPECT_EQ(loop.now() - t0, 185);
    auto* m = c.layoutMenu ? layoutMenu() : itemMenu();
    ASSERT_TRUE(m);
    // The other slot must stay empty: one request fills one slot.
    EXPECT_EQ(c.layoutMenu ? itemMenu() : layoutMenu(), nullptr);
    EXPECT_EQ(m->left(), c.left);
    EXPECT_EQ(m->top(), G.STATUS_BAR_OFFSET + 20);
    EXPECT_EQ(m->menuWidth(), c.width);
    EXPECT_EQ(m->panel()->fill(), tav::Color(1, 1, 1));
    EXPECT_FALSE(m->scrolling());
    EXPECT_EQ(labels(m), c.rows);
    EXPECT_EQ(highlighted(m), c.highlighted);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(m->isOnStage());
}

// A touch at 250 puts the left edge at 85, which is 165 to the left whatever the menu's width. Hot
// News sits 175 to the left, at 75. A touch at 100 would give 100 - 165 = -65, off the screen, so
// the menu is held at 20.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuOpeningTest,
    ::testing::Values(
        OpenCase{"Layout", 3, true, 250, 85, 165,
                 {"Normal layout", "Compact layout", "Big photo layout", "Card layout", "Headlines only"},
                 {"Big photo layout"}},
        OpenCase{"LayoutNearTheLeftEdge", 1, true, 100, 20, 165,
                 {"Normal layout", "Compact layout", "Big photo layout", "Card layout", "Headlines only"},
                 {"Normal layout"}},
        OpenCase{"ReadingTime", 1, false, 250, 85, 185,
                 {"1 Minute Read Time", "2 Minute Read Time", "3 Minute Read Time"}, {"2 Minute Read Time"}},
        OpenCase{"Relevance", 2, false, 250, 85, 165, {"Higher Relevance", "Normal Relevance", "Lower Relevance"},
                 {"Normal Relevance"}},
        OpenCase{"HotNewsSitsFurtherLeft", 3, false, 250, 75, 180,
                 {"Top + Trending News", "Top News Only", "Trending News Only"}, {"Top News Only"}},
        OpenCase{"Topics", 5, false, 250, 85, 190, {"All Topics", "Science", "World News", "Arts & Crafts"},
                 {"World News"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three ways to have no filter: a tab without one, the Topics tab with nothing followed, and a tab
// number that does not exist. In these cases the slot must be free and the view unlocked
// afterwards, or later menus would be blocked.
TEST_F(HomeMenusTest, LocalNewsAndATopicsTabWithoutFollowsHaveNoFilterMenu) {
    filter(4);
    EXPECT_FALSE(scene()->itemMenuOpen());
    G.USER_PROFILE["subjects"] = Json::array();
    filter(5);
    EXPECT_FALSE(scene()->itemMenuOpen());
    EXPECT_FALSE(locked());
    filter(9);
    EXPECT_FALSE(scene()->itemMenuOpen());
}

TEST_F(HomeMenusTest, FirstUseFlagsAreSetOnlyFromNo) {
    filter(2);
    EXPECT_EQ(pref("recommended_menu_action_happened"), "yes");
    // Frees the item slot. Without this the second filter request would be ignored and the checks
    // below would pass without having tested anything.
    scene()->removeMenus();
    G.TOPIC_FILTER_ACTION_HAPPENED = "displayed alert";
    // The flag is no longer "no", so opening the menu must neither change it nor write it to the
    // preferences.
    filter(5);
    EXPECT_EQ(G.TOPIC_FILTER_ACTION_HAPPENED, "displayed alert");
    EXPECT_EQ(pref("topic_filter_action_happened"), "(none)");
}

// --- the topic menu ------------------------------------------------------------------

struct TopicRowsCase {
    const char* name;
    // Followed topics only. The menu has one row more, for "All Topics".
    int followed;
    bool retina, landscape;
    bool scrolls;
    // How many rows fit in the scroll area. It is 0 and not looked at when the menu does not
    // scroll.
    int visible;
};

class TopicMenuRowsTest : public HomeMenusTest, public ::testing::WithParamInterface<TopicRowsCase> {};

TEST_P(TopicMenuRowsTest, ScrollsFromTheVisibleRowCountOn) {
    const auto& c = GetParam();
    G.IS_RETINA_DEVICE = c.retina;
    if (c.landscape) applyDevice("landscapeLeft");
    Json subjects = Json::array();
    // One letter per topic keeps the names distinct and short enough not to be cut. It serves for
    // up to 26 topics.
    for (int i = 0; i < c.followed; ++i) subjects.push_back("topic " + std::string(1, static_cast<char>('a' + i)));
    G.USER_PROFILE["subjects"] = subjects;
    filter(5);
    auto* m = itemMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->count(), c.followed + 1);
    EXPECT_EQ(m->scrolling(), c.scrolls);
    // With seven topics followed, the area is 7 * 43 + 12 = 313 high and the scroll height is 8 *
    // 43 - 43 = 301.
    if (c.scrolls) {
        EXPECT_EQ(m->scrollArea()->height(), c.visible * 43 + 12);
        EXPECT_EQ(m->scrollArea()->scrollHeight(), (c.followed + 1) * 43 - 43) << "a trim of 2";
    }
}

// The first four cases stand on both sides of a limit: six topics do not scroll and seven do, and
// on high density eight do not and nine do. The last shows that landscape comes before density:
// five topics scroll there although the device is high density.
INSTANTIATE_TEST_SUITE_P(Counts, TopicMenuRowsTest,
                         ::testing::Values(TopicRowsCase{"SevenScroll", 7, false, false, true, 7},
                                           TopicRowsCase{"SixDoNot", 6, false, false, false, 0},
                                           TopicRowsCase{"NineOnHighDensity", 9, true, false, true, 9},
                                           TopicRowsCase{"EightOnHighDensityDoNot", 8, true, false, false, 0},
                                           TopicRowsCase{"FiveOnALandscapePhone", 5, true, true, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeMenusTest, TopicLabelsAreDisplayFormsCutAbove18) {
    // The two names lie on either side of the limit. Eighteen characters stay whole, while
    // nineteen become the first sixteen and three dots.
    const std::string n18 = "abcdefghijklmnopqr", n19 = "abcdefghijklmnopqrs";
    // "é" takes bytes 16 and 17: the cut backs off before it.
    const std::string accented = "abcdefghijklmno\xC3\xA9" "tude";
    // The length that counts is that of the displayed form. "health medical pharma" has 21
    // characters, but it is shown as "Health & Medicine", which has 17, and so it is not cut.
    G.USER_PROFILE["subjects"] = Json::array({n18, n19, "r&d", accented, "health medical pharma"});
    filter(5);
    EXPECT_THAT(labels(itemMenu()),
                ElementsAre("All Topics", convertStringToInitialCaps(n18),
                            convertStringToInitialCaps(n19).substr(0, 16) + "...",
                            convertStringToInitialCaps(fixSubjectFormattingAmpersands("r&d")), "Abcdefghijklmno...",
                            "Health & Medicine"));
    // The row stands for the raw topic.
    tapRow(itemMenu(), labels(itemMenu())[2]);
    // The row tapped was the shortened one, yet the setting gets the full topic in its original
    // spelling. Storing the label would ask the server for a topic that does not exist.
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, n19);
}

TEST_F(HomeMenusTest, ScrollingTopicMenuAnswersFromTheTopicsItWasBuiltWith) {
    Json subjects = Json::array();
    for (const char* t : {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}) subjects.push_back(t);
    // Eight topics are more than the seven that make the menu scroll on this phone.
    G.USER_PROFILE["subjects"] = subjects;
    filter(5);
    auto* m = itemMenu();
    ASSERT_TRUE(m && m->scrolling());
    // A drag that scrolls the menu leaves it open.
    const double x = m->left() + 40, y = m->top() + 200;
    // 86 is two rows of 43, far enough to count as a scroll and not as a tap on a row.
    drag(x, y, x, y - 86);
    // Longer than both the 180 ms of a closing touch and the 300 ms of a choice, so a drag
    // mistaken for either would have removed the menu by now.
    advance(400);
    ASSERT_EQ(itemMenu(), m);
    EXPECT_LT(m->scrollArea()->getContentPosition().y, 0);
    EXPECT_TRUE(locked());
    // Meanwhile a follow puts a topic before the others.
    G.USER_PROFILE["subjects"] = Json::array({"a0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"});
    // "B3" is the fourth row, after "All Topics", "B1" and "B2". Looked up by position in the
    // changed topics, that row would now give "b2", because "a0" has moved the others down by one.
    tapRow(m, "B3");
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "b3");
    EXPECT_FALSE(scene()->itemMenuOpen());
    EXPECT_FALSE(locked());
}

// --- choices ---------------------------------------------------------------------------

TEST_F(HomeMenusTest, LayoutChoiceStoresTheTabsLayoutAndRebuildsAListOfMoreThanOne) {
    loadRecommended();
    // Rebuilds are checked as a difference, since opening and loading have already drawn the tab
    // some number of times.
    const int before = tab(2).redraws;
    layout(2);
    tapRow(layoutMenu(), "Compact layout");
    EXPECT_EQ(G.NEWS_VIEW_TEMPLATE[2], "smart compact");
    EXPECT_EQ(pref("news_view_template_2"), "smart compact");
    EXPECT_EQ(bar(), "Changed Recommended screen layout");
    EXPECT_EQ(label("changed layout template"), "2");
    EXPECT_EQ(tab(2).redraws, before + 1);
    // The counter alone would not show that the new layout was used, so the first row is checked
    // to have been built in the compact form.
    EXPECT_EQ(tab(2).rows.front()->get(bt::subclass).value_or(""), "compact grid");
    EXPECT_FALSE(locked());

    // Each label gives its word; a one-entry list keeps its rows.
    const std::pair<const char*, const char*> words[] = {{"Normal layout", "smart"},
                                                          {"Big photo layout", "magazine"},
                                                          {"Card layout", "small card"},
                                                          {"Headlines only", "textonly"}};
    switchTo(5);
    // One story is too short a list to rebuild, so the loop below can check the stored words while
    // the redraw count stays still.
    load(5, stories(1, 500));
    const int five = tab(5).redraws;
    for (const auto& [row, word] : words) {
        SCOPED_TRACE(row);
        // "grid" is the word of none of the rows, so each round is a real change. A layout that is
        // already set would be ignored and nothing would be stored.
        G.NEWS_VIEW_TEMPLATE[5] = "grid";
        layout(5);
        tapRow(layoutMenu(), row);
        EXPECT_EQ(pref("news_view_template_5"), word);
        EXPECT_EQ(bar(), "Changed Topics screen layout");
    }
    EXPECT_EQ(tab(5).redraws, five);
}

TEST_F(HomeMenusTest, HomeWithOneSectionKeepsItsRowsOnALayoutChange) {
    // Home's list is made of sections, so one section of four stories counts as one entry and is
    // not rebuilt, although the setting is stored and the message shown.
    load(1, Json::array({stories(4, 100)}));
    const int before = tab(1).redraws;
    layout(1);
    tapRow(layoutMenu(), "Card layout");
    EXPECT_EQ(pref("news_view_template_1"), "small card");
    EXPECT_EQ(bar(), "Changed Home screen layout");
    EXPECT_EQ(tab(1).redraws, before);
    // Two sections are more than one entry, so from here the same kind of choice does rebuild.
    load(1, Json::array({stories(2, 100), stories(2, 300)}));
    layout(1);
    tapRow(layoutMenu(), "Headlines only");
    EXPECT_EQ(tab(1).redraws, before + 2) << "the load, then the rebuild";
}

TEST_F(HomeMenusTest, ReadingTimeFadesHomeOutRebuildsItAndFadesItIn) {
    load(1, Json::array({stories(3, 100), stories(3, 300)}));
    const int before = tab(1).redraws;
    filter(1);
    tapRow(itemMenu(), "3 Minute Read Time");
    EXPECT_EQ(G.SUMMARY_MINUTE_PREF, "3");
    EXPECT_EQ(pref("summary_minute_pref"), "3");
    // Taken before the rebuild and read after it, so this relies on the rebuild replacing the rows
    // and not the list node itself.
    auto* list = scene()->tabs()->view()->tab(1)->list.get();
    // The fade out takes 150 ms and so does the fade in, with the rebuild between them. The checks
    // fall at 75 (half faded), 150 (rebuilt), 225 (half back) and 325 ms (fully visible), counted
    // from the choice.
    advance(75);
    // The wide tolerance allows for the fade moving in whole frames, so the exact value at 75 ms
    // is not fixed.
    EXPECT_NEAR(list->alpha(), 0.5, 0.15);
    EXPECT_EQ(tab(1).redraws, before);
    advance(75);
    EXPECT_EQ(tab(1).redraws, before + 1);
    advance(75);
    EXPECT_NEAR(list->alpha(), 0.5, 0.15);
    advance(100);
    EXPECT_EQ(list->alpha(), 1);
    // This choice shows no message and sends no layout event, unlike a change of layout.
    EXPECT_EQ(bar(), "");
    EXPECT_EQ(events("changed layout template"), 0);
}

TEST_F(HomeMenusTest, RelevanceSetsTheThresholdAndRebuildsRecommended) {
    Json ranked = stories(3, 200);
    for (int i = 0; i < 3; ++i) ranked[i]["rank"] = 9 - 3 * i;  // 9, 6, 3
    switchTo(2);
    load(2, ranked);
    // Threshold 5 keeps the stories ranked 9 and 6 and drops the one ranked 3.
    EXPECT_EQ(rowIds(2).size(), 2u);
    // The order matters. Normal Relevance is already set at the start, so choosing it first would
    // do nothing; it comes last, when it is a change again. The thresholds 8, 1 and 5 keep one,
    // three and two of the ranks 9, 6 and 3.
    const struct {
        const char* row;
        double threshold;
        std::size_t kept;
    } cases[] = {{"Higher Relevance", 8, 1}, {"Lower Relevance", 1, 3}, {"Normal Relevance", 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        filter(2);
        tapRow(itemMenu(), c.row);
        EXPECT_EQ(pref("pull_down_relevance_pref"), c.row);
        EXPECT_EQ(G.MAGIC_SLIDER_SETTING, c.threshold);
        // The preference and the message use the same text for the number, so 8 appears as "8"
        // without decimals.
        const std::string t = tav::text::formatNumber(c.threshold);
        EXPECT_EQ(pref("magic_slider_setting"), t);
        EXPECT_EQ(bar(), "Changed relevance threshold to " + t + " of 10");
        EXPECT_EQ(rowIds(2).size(), c.kept);
    }
    // The log was not cleared in the loop, so this is the label of the first choice, Higher
    // Relevance.
    EXPECT_EQ(label("changed recommended filter"), "8");
}

TEST_F(HomeMenusTest, HotNewsFilterRebuildsFromTheLoadedStories) {
    Json list = stories(3, 300);
    // The first and the third story are marked as trending and the middle one is not, so the
    // filtered list must be 300 and 302, in their old order.
    list[0]["trending"] = 2;
    list[2]["trending"] = 2;
    switchTo(3);
    load(3, list);
    // Counted after the load, so a request sent by the filter itself would show. The filter has to
    // work on the stories the tab already holds.
    const auto requests = transport->requests().size();
    filter(3);
    tapRow(itemMenu(), "Trending News Only");
    EXPECT_EQ(pref("pull_down_hot_news_pref"), "Trending News Only");
    EXPECT_EQ(bar(), "Changed Hot News setting");
    EXPECT_EQ(events("changed hot news filter"), 1);
    EXPECT_EQ(transport->requests().size(), requests) << "no new request";
    EXPECT_THAT(rowIds(3), ElementsAre("300", "302"));
}

TEST_F(HomeMenusTest, TopicChoiceEmptiesRetitlesAndReloadsTopics) {
    switchTo(5);
    load(5, stories(3, 500));
    filter(5);
    tapRow(itemMenu(), "World News");
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "world news");
    EXPECT_EQ(pref("news_view_last_topic"), "(none)") << "kept in memory only";
    // The request for the new topic is left unanswered, so the tab can be seen in its emptied
    // state, before new stories come.
    EXPECT_TRUE(tab(5).pageIsError);
    EXPECT_EQ(page(5), "");
    EXPECT_EQ(tab(5).label, "world news");
    EXPECT_TRUE(tab(5).downArrow);
    // The space in the topic must be encoded as %20 in the request, while the tab's label keeps it
    // as it is.
    EXPECT_EQ(sent("/topic?&json=1&topic=world%20news").size(), 1u);
    filter(5);
    tapRow(itemMenu(), "All Topics");
    // Going back to "All Topics" stores that text itself as the topic.
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "All Topics");
}

TEST_F(HomeMenusTest, ChoosingWhatIsAlreadySetDoesNothingAtAll) {
    loadRecommended();
    // Makes "Compact layout" the value already set on this tab. The other cases rely on the values
    // from SetUp and on the scene's starting values.
    G.NEWS_VIEW_TEMPLATE[2] = "smart compact";
    const struct {
        bool layoutMenu;
        int tab;
        const char* row;
    } cases[] = {{true, 2, "Compact layout"},
                 {false, 1, "2 Minute Read Time"},
                 {false, 2, "Normal Relevance"},
                 {false, 3, "Top + Trending News"},
                 {false, 5, "All Topics"}};
    // The counts are taken after the loads and before the first choice, so a single redraw,
    // request or event from any of the five choices breaks the checks below.
    const int redraws = tab(2).redraws, home = tab(1).redraws;
    const auto requests = transport->requests().size();
    const auto hits = analytics.log().calls("event").size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.layoutMenu) layout(c.tab);
        else filter(c.tab);
        tapRow(c.layoutMenu ? layoutMenu() : itemMenu(), c.row);
        advance(300);
        EXPECT_FALSE(locked());
    }
    // SetUp fills G without storing anything, so a value found here could only have been written
    // by one of the choices.
    for (const char* key : {"news_view_template_2", "summary_minute_pref", "pull_down_relevance_pref",
                            "magic_slider_setting", "pull_down_hot_news_pref"})
        EXPECT_EQ(pref(key), "(none)") << key;
    EXPECT_EQ(bar(), "");
    EXPECT_EQ(tab(2).redraws, redraws);
    // Home's rebuild after a reading time choice comes late, behind a fade, so time is given for
    // it before the count is compared.
    advance(300);
    EXPECT_EQ(tab(1).redraws, home);
    EXPECT_EQ(transport->requests().size(), requests);
    EXPECT_EQ(analytics.log().calls("event").size(), hits);
}

// --- the tablet advice -----------------------------------------------------------------

class HomeMenusTabletTest : public HomeMenusTest {
protected:
    HomeMenusTabletTest() : HomeMenusTest("android-tablet") {}
    void SetUp() override {
        // The scene is built during the base set-up, so the flag has to be there before it runs.
        G.DEVICE_IS_TABLET = true;
        HomeMenusTest::SetUp();
        // Set once more, so that the tests see a tablet whatever the base set-up has done to the
        // flag.
        G.DEVICE_IS_TABLET = true;
    }
};

TEST_F(HomeMenusTabletTest, FirstLayoutMenuOnATabletAdvisesCardLayoutOnce) {
    auto& alerts = native.alerts();
    scene()->openLayoutMenu(1, 700, 60);
    // The advice has to come together with the menu, after the full 185 ms, and not at the touch.
    advance(184);
    EXPECT_FALSE(alerts.current());
    advance(1);
    ASSERT_TRUE(alerts.current());
    EXPECT_EQ(alerts.current()->title, "Just so you know...");
    EXPECT_EQ(alerts.current()->message, "We recommend only Card layout for tablets.");
    EXPECT_THAT(alerts.current()->buttons, ElementsAre("GOT IT"));
    EXPECT_EQ(pref("scene1_tablet_warning_shown"), "was shown");
    EXPECT_EQ(layoutMenu()->menuWidth(), 175) << "10 wider on a tablet";
    // Presses the single button, counted from 1. The menu stays open behind the advice and still
    // has to be closed, or its slot would block the second opening.
    alerts.answer(1);
    tapOutside();
    // The second opening finds the stored mark and shows the menu without the advice.
    layout(1);
    EXPECT_FALSE(alerts.current());
    ASSERT_TRUE(layoutMenu());
}

// --- the item menu ---------------------------------------------------------------------

TEST_F(HomeMenusTest, ItemMenuLocksAtTheTapAndOpensBesideItWithTheRowsOfItsRecord) {
    loadRecommended();
    // Topics are matched with their exact spelling: "science" is followed and offers "Stop
    // following", while "Science" is not and offers "Follow topic".
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news"});
    // The story's tab and its data decide the rows. "Not interested" is offered on Recommended
    // only, so story 201 loses it when the menu is opened for tab 3, and "Why this?" needs a story
    // with reasons, which only 200 has.
    const struct {
        const char* name;
        int tab;
        const char* id;
        const char* type;
        std::vector<std::string> rows;
    } cases[] = {
        {"followed topic", 1, "science", "topic", {"Stop following", "Explore related topics"}},
        {"other topic", 1, "Science", "topic", {"Follow topic", "Explore related topics"}},
        {"recommended with reasons", 2, "200", "cluster",
         {"Not interested", "Why this?", "Bookmark", "Related topics", "Share", "Report a problem"}},
        {"recommended without", 2, "201", "cluster",
         {"Not interested", "Bookmark", "Related topics", "Share", "Report a problem"}},
        {"another tab", 3, "201", "cluster", {"Bookmark", "Related topics", "Share", "Report a problem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->openItemMenu(c.tab, record(c.id, c.type), 300, 200);
        // Unlike the filter and layout menus, this one locks the view at once, 185 ms before it
        // appears, so the list cannot move away under the finger.
        EXPECT_TRUE(locked()) << "at the tap";
        EXPECT_EQ(label("tap on three-dot menu scene 1"), c.type);
        // label() returns the oldest match, so without clearing the log the next round would read
        // this round's type.
        analytics.log().clear();
        advance(185);
        auto* m = itemMenu();
        ASSERT_TRUE(m);
        EXPECT_EQ(labels(m), c.rows);
        // The menu's right edge is put at the touch: 300 - 200 = 100. Its top is at the height of
        // the touch.
        EXPECT_EQ(m->left(), 100);
        EXPECT_EQ(m->top(), 200);
        EXPECT_EQ(m->menuWidth(), 200);
        EXPECT_EQ(m->panel()->fill(), tav::Color(0.93, 0.93, 0.93));
        EXPECT_TRUE(highlighted(m).empty());
        tapOutside();
        EXPECT_FALSE(locked());
        EXPECT_FALSE(scene()->itemMenuOpen());
    }
}

TEST_F(HomeMenusTest, StoryChoicesActOnTheMenusStory) {
    loadRecommended();
    item(2, "201");
    tapRow(itemMenu(), "Bookmark");
    EXPECT_EQ(bar(), "Saved bookmark");
    item(2, "202");
    tapRow(itemMenu(), "Not interested");
    EXPECT_EQ(bar(), "Marked as not interested");
    // The story is remembered as unwanted by its id, and the list on screen is left as it was.
    EXPECT_EQ(allClusterIds("articles_hated"), std::vector<std::string>{"202"});
    EXPECT_THAT(rowIds(2), ElementsAre("200", "201", "202")) << "the card stays";
    item(2, "200");
    tapRow(itemMenu(), "Share");
    auto shares = native.popups().log().calls("showPopup");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["name"], "androidShare");
    EXPECT_EQ(shares[0]["options"]["url"], "http://x/200");
    item(2, "200");
    tapRow(itemMenu(), "Report a problem");
    auto urls = native.urls().log().calls("openURL");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].dump().find("app_report"), std::string::npos);
    EXPECT_NE(urls[0].dump().find("200"), std::string::npos);

    // A story no longer listed (a reload replaced it): nothing.
    item(2, "201");
    // The menu for 201 is open while the list is replaced by 700 and 701. The story is looked up
    // again at the choice, is not found, and the choice must pass without a message.
    load(2, stories(2, 700));
    analytics.log().clear();
    dismissSnackboxAlert();
    tapRow(itemMenu(), "Bookmark");
    EXPECT_EQ(bar(), "");
}

TEST_F(HomeMenusTest, RelatedTopicsOpensTheTopicPageOfTheFirstSubject) {
    loadRecommended();
    item(2, "200");
    tapRow(itemMenu(), "Related topics");
    ASSERT_EQ(opened(scenes::kScene6Topics).size(), 1u);
    const Json p = opened(scenes::kScene6Topics)[0].params;
    // The topic is the first of the story's subjects. The reasons start with "Science", so this
    // also shows that they are not the source.
    EXPECT_EQ(p["topic"], "Space");
    EXPECT_EQ(p["searchIconOption"], "do not show");
    EXPECT_EQ(p["kgTopicForTab"], Json::array({"Space", "Science"}));
    // The home screen is noted on the stack so that the topic page can lead back to it. After
    // goBack() the stack must be empty again, which is checked at the end.
    EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene1"));
    EXPECT_EQ(screens->currentScreen(), scenes::kScene6Topics);
    standIn(scenes::kScene6Topics)->goBack();
    advance(400);
    EXPECT_EQ(screens->currentScreen(), Scene1::kName);
    // Without subjects: nothing.
    item(2, "201");
    // Story 201 has no subjects. The count of opened pages stays at one and nothing is put on the
    // stack.
    tapRow(itemMenu(), "Related topics");
    EXPECT_EQ(opened(scenes::kScene6Topics).size(), 1u);
    EXPECT_TRUE(G.SCREEN_STACK->list().empty());
}

TEST_F(HomeMenusTest, WhyThisOpensTheReasonsWithTheBannerOrSaysDataNotAvailable) {
    // A rank above 0 adds a sentence with the number. A rank of 0 is treated like a missing one,
    // so the banner does not tell the user that the relevance is 0 of 10.
    const struct {
        const char* name;
        Json rank;
        const char* banner;
    } cases[] = {
        {"rank", 7.5, "Estimated relevance for you is 7.5 of 10. Tavrin recommended it because you've read about these topics."},
        {"rank 0", 0, "Tavrin recommended it because you've read about these topics."},
        {"no rank", nullptr, "Tavrin recommended it because you've read about these topics."},
    };
    loadRecommended();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the visits of the round before, so that exactly one opening can be expected.
        visits->clear();
        // Starts from the list now loaded and changes nothing but the rank of story 200, so its
        // reasons are still there after the reload.
        Json list = scene()->tabList(2);
        if (c.rank.is_null()) list[0].erase("rank");
        else list[0]["rank"] = c.rank;
        // With the usual threshold of 5 the relevance filter could drop the story ranked 0. At 0
        // it stays listed.
        G.MAGIC_SLIDER_SETTING = 0;
        load(2, list);
        item(2, "200");
        tapRow(itemMenu(), "Why this?");
        ASSERT_EQ(opened(scenes::kScene12AddSubjects).size(), 1u);
        const Json p = opened(scenes::kScene12AddSubjects)[0].params;
        // "Science,Space, TRENDING" is split at the commas and TRENDING is left out, as it is not
        // a topic to follow. The order is that of the reasons, not that of the subjects.
        EXPECT_EQ(p["source"], Json::array({"Science", "Space"}));
        EXPECT_EQ(p["mode"], "news source");
        EXPECT_EQ(p["text"], "Follow Topics");
        EXPECT_EQ(p["bannerText"], c.banner);
        EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene1"));
        standIn(scenes::kScene12AddSubjects)->goBack();
        advance(400);
    }
    EXPECT_EQ(events("tap on why recommended"), 3);
    // The story gone by the time of the choice.
    visits->clear();
    item(2, "200");
    // The menu was built with "Why this?" while story 200 was listed, and the reload then takes
    // the story away. Here the user gets a message and an error is logged, whereas "Bookmark"
    // passes silently in the same case.
    load(2, stories(2, 700));
    tapRow(itemMenu(), "Why this?");
    EXPECT_EQ(bar(), "Data not available");
    EXPECT_THAT(errors(), ::testing::Contains("unable to display why recommended"));
    EXPECT_EQ(opened(scenes::kScene12AddSubjects).size(), 0u);
}

TEST_F(HomeMenusTest, FollowStopFollowingAndExploreAHomeSectionsTopic) {
    item(1, "Space", "topic");
    tapRow(itemMenu(), "Follow topic");
    EXPECT_THAT(G.USER_PROFILE["subjects"], ::testing::Contains("Space"));
    EXPECT_EQ(bar(), *truncateTopicForSnackbox("add", "Space"));
    EXPECT_FALSE(topicsMasterController("redraw")) << "the drawer's topics were redrawn";
    item(1, "Space", "topic");
    // The same record now gives the opposite row, which shows that the rows are worked out at each
    // opening from the followed topics.
    EXPECT_EQ(labels(itemMenu()).front(), "Stop following");
    tapRow(itemMenu(), "Stop following");
    EXPECT_THAT(G.USER_PROFILE["subjects"], ::testing::Not(::testing::Contains("Space")));
    EXPECT_EQ(bar(), *truncateTopicForSnackbox("delete", "Space"));

    // Not removed: the chooser keeps its state.
    screens->gotoScreen(scenes::kScene13PhysicsSubjectSelection);
    screens->gotoScreen(Scene1::kName);
    // The chooser has been visited, so it exists. Comparing this pointer later shows whether the
    // same screen was shown again or a new one was made.
    auto* chooser = screens->getScreen(scenes::kScene13PhysicsSubjectSelection);
    // Drops the creation noted during the first visit, so a "create" found later would mean that
    // the screen was built anew.
    visits->clear();
    item(1, "Space", "topic");
    tapRow(itemMenu(), "Explore related topics");
    ASSERT_EQ(opened(scenes::kScene13PhysicsSubjectSelection).size(), 1u);
    const Json p = opened(scenes::kScene13PhysicsSubjectSelection)[0].params;
    EXPECT_EQ(p["sceneSendIndex"], "Space");
    EXPECT_EQ(p["scenePrevious"], "scene1");
    EXPECT_EQ(screens->getScreen(scenes::kScene13PhysicsSubjectSelection), chooser);
    EXPECT_TRUE(opened(scenes::kScene13PhysicsSubjectSelection, "create").empty());
    EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene1"));
}

// --- faults ----------------------------------------------------------------------------

TEST_F(HomeMenusTest, EachMenuKeepsTheTabItWasStartedFor) {
    loadRecommended();
    // Layout asked for on Recommended, then a swipe to Hot News during the delay.
    scene()->openLayoutMenu(2, 250, 60);
    switchTo(3);
    advance(185);
    // Recommended and Hot News both have the normal layout here, so this alone does not tell the
    // tabs apart. The two settings checked after the choice do.
    EXPECT_EQ(highlighted(layoutMenu()), std::vector<std::string>{"Normal layout"});
    tapRow(layoutMenu(), "Headlines only");
    EXPECT_EQ(G.NEWS_VIEW_TEMPLATE[2], "textonly");
    EXPECT_EQ(G.NEWS_VIEW_TEMPLATE[3], "smart");
    EXPECT_EQ(bar(), "Changed Recommended screen layout");
    // An item menu of Recommended acts on Recommended's story from another tab.
    switchTo(2);
    scene()->openItemMenu(2, record("200"), 300, 200);
    switchTo(3);
    advance(185);
    // Opened for Hot News, the same story would have four rows, without "Not interested" and "Why
    // this?".
    EXPECT_EQ(labels(itemMenu()).size(), 6u) << "Recommended's rows";
    tapRow(itemMenu(), "Not interested");
    EXPECT_EQ(allClusterIds("articles_hated"), std::vector<std::string>{"200"});
}

TEST_F(HomeMenusTest, ATakenSlotStaysAsItIs) {
    loadRecommended();
    // Five requests compete for two slots, and the first for each slot wins: one layout menu and
    // the item menu for story 200. The filter request loses because it uses the item slot.
    scene()->openLayoutMenu(2, 250, 60);
    scene()->openLayoutMenu(2, 250, 60);
    scene()->openItemMenu(2, record("200"), 300, 200);
    scene()->openItemMenu(2, record("201"), 300, 300);
    scene()->openFilterMenu(2, 250, 60);
    advance(185);
    // Counts the menus actually in the groups beside the tab view, not the slots. A second menu
    // that was drawn but forgotten by the scene would otherwise go unnoticed.
    auto menusInOverlay = [&] {
        std::size_t n = 0;
        for (const auto& c : scene()->tabs()->view()->parent()->children())
            if (auto* g = dynamic_cast<tav::Group*>(c.get()))
                for (const auto& m : g->children()) n += dynamic_cast<PullDownMenu*>(m.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(menusInOverlay(), 2u);
    EXPECT_EQ(itemMenu()->top(), 200) << "the first request's menu";
    // Once a row is chosen, the slot is still taken until the menu goes.
    tapRow(itemMenu(), "Bookmark", false);
    // Refused because the chosen menu is still there. The request is dropped and not kept for
    // later, so no menu may appear after the old one goes and another 185 ms have passed.
    scene()->openItemMenu(2, record("202"), 300, 300);
    advance(300);
    EXPECT_FALSE(scene()->itemMenuOpen());
    advance(185);
    EXPECT_FALSE(scene()->itemMenuOpen());
    EXPECT_EQ(menusInOverlay(), 1u);
}

TEST_F(HomeMenusTest, TheViewIsLockedOnlyWhileAMenuHoldsIt) {
    loadRecommended();
    // Tap listener: unlocked at the tap, the choice and removal 300 ms later.
    item(2, "200");
    tapRow(itemMenu(), "Bookmark", false);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(scene()->itemMenuOpen());
    // The menu goes after 180 ms and the choice is made 120 ms later, at 300. The choice must
    // therefore not depend on the menu still being there.
    advance(180);
    EXPECT_FALSE(scene()->itemMenuOpen()) << "the touch's end closes it after 180 ms";
    advance(120);
    EXPECT_EQ(bar(), "Saved bookmark");

    // A touch that ends on the catcher without a tap (a drag): closed after 180 ms.
    layout(2);
    ASSERT_TRUE(locked());
    // Starts and ends beside the menu and moves too far for a tap, so it is the end of the touch
    // that closes the menu.
    drag(100, 400, 200, 420);
    advance(179);
    EXPECT_TRUE(layoutMenu());
    advance(1);
    EXPECT_FALSE(layoutMenu());
    EXPECT_FALSE(locked());

    // Back key, cover, re-layout, resume reset: every removal unlocks.
    const std::function<void()> removals[] = {
        [&] { scene()->removeMenus(); },
        [&] {
            screens->gotoScreen(scenes::kScene9Settings);
            screens->gotoScreen(Scene1::kName);
        },
        [&] { scene()->relayout(); },
        [&] {
            screens->gotoScreen(scenes::kScene9Settings);
            // Set while another screen is in front, so that coming back takes the path of a
            // resumed app and not that of a plain return.
            G.RESUME_FROM_SUSPEND = true;
            screens->gotoScreen(Scene1::kName);
        },
    };
    for (std::size_t i = 0; i < std::size(removals); ++i) {
        SCOPED_TRACE(i);
        item(2, "200");
        // Both slots are filled on purpose. If a removal dealt with one menu only, the other would
        // still hold the lock.
        layout(2);
        ASSERT_TRUE(locked() && itemMenu() && layoutMenu());
        removals[i]();
        EXPECT_FALSE(scene()->itemMenuOpen() || scene()->layoutMenuOpen());
        EXPECT_FALSE(locked());
        EXPECT_EQ(itemMenu(), nullptr);
        // Lets the screen change and pending timers finish, so that one round does not disturb the
        // next.
        advance(400);
    }
    // A menu removed while it waited does not open later.
    scene()->openItemMenu(2, record("200"), 300, 200);
    // The menu is not there yet, but its lock is, so removing a waiting menu has to release the
    // view as well as stop the opening.
    EXPECT_TRUE(locked());
    scene()->removeMenus();
    EXPECT_FALSE(locked());
    advance(185);
    EXPECT_FALSE(scene()->itemMenuOpen());
    EXPECT_FALSE(locked());

    // A three-dot tap whose menu is not made leaves another open menu's lock.
    layout(2);
    // This header opens no menu, so its tap takes no lock. It must not release one either, because
    // the layout menu still needs it.
    scene()->openItemMenu(2, record("Recommended", "topic"), 300, 200);
    advance(185);
    EXPECT_TRUE(locked());
    tapOutside();
    EXPECT_FALSE(locked());
}

TEST_F(HomeMenusTest, HomeTabHeadersOpenNoItemMenu) {
    for (const char* header : {"Recommended", "Local News"}) {
        SCOPED_TRACE(header);
        scene()->openItemMenu(1, record(header, "topic"), 300, 200);
        // Checked before the delay: the refusal comes at the tap, so the view is not locked even
        // for a moment.
        EXPECT_FALSE(locked());
        advance(185);
        EXPECT_FALSE(scene()->itemMenuOpen());
    }
    EXPECT_EQ(events("tap on three-dot menu scene 1"), 2) << "the tap itself is counted";
    // Nor does a record without an id.
    scene()->openItemMenu(1, Json{{"type", "cluster"}}, 300, 200);
    // A record that is plain text and not an object must be refused in the same way, without an
    // exception.
    scene()->openItemMenu(1, Json("200"), 300, 200);
    advance(185);
    EXPECT_FALSE(scene()->itemMenuOpen());
    EXPECT_FALSE(locked());
}

TEST_F(HomeMenusTest, DelayedMenusAndScreensStopOnceScene1IsLeft) {
    loadRecommended();
    // A menu asked for just before another screen covers the home screen.
    scene()->openItemMenu(2, record("200"), 300, 200);
    scene()->openLayoutMenu(2, 250, 60);
    screens->gotoScreen(scenes::kScene9Settings);
    advance(185);
    EXPECT_FALSE(scene()->itemMenuOpen() || scene()->layoutMenuOpen());
    // Coming back must not revive the two requests: they ended when the screen was covered, and no
    // lock may be left behind.
    screens->gotoScreen(Scene1::kName);
    advance(400);
    EXPECT_FALSE(itemMenu() || layoutMenu());
    EXPECT_FALSE(locked());
    // A screen chosen just before leaving.
    item(2, "200");
    tapRow(itemMenu(), "Related topics", false);
    // Falls inside the 300 ms between the touch and the choice. If the choice still went through,
    // the topic page would open over the settings and scene1 would be left on the stack.
    screens->gotoScreen(scenes::kScene9Settings);
    advance(300);
    EXPECT_TRUE(opened(scenes::kScene6Topics).empty());
    EXPECT_TRUE(G.SCREEN_STACK->list().empty());
    EXPECT_EQ(screens->currentScreen(), scenes::kScene9Settings);
}

// --- the back key and shakes while a menu is open ---------------------------------------

TEST_F(HomeMenusTest, TheBackKeyOnlyRemovesTheOpenMenu) {
    // Without followed topics the topic filter would not open and its case would fail before the
    // key is pressed.
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news"});
    const struct {
        const char* name;
        int tab;
        std::function<void()> open;
    } cases[] = {
        {"layout menu", 3, [&] { layout(3); }},
        {"layout menu still waiting", 3, [&] { scene()->openLayoutMenu(3, 250, 60); }},
        {"Hot News filter", 3, [&] { filter(3); }},
        {"topic filter", 5, [&] { filter(5); }},
        {"item menu", 3, [&] { item(3, "900"); }},
        // On Home with nothing open the key would send the app away.
        {"reading time", 1, [&] { filter(1); }},
        {"item menu still waiting", 1, [&] { scene()->openItemMenu(1, record("900"), 300, 200); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        switchTo(c.tab);
        c.open();
        // The slots count as taken from the request on, so this holds for the waiting menus as
        // well.
        ASSERT_TRUE(scene()->layoutMenuOpen() || scene()->itemMenuOpen());
        // Held weakly so that the test does not keep the view alive. For a menu still waiting both
        // views are null, and the empty pointer counts as expired.
        std::weak_ptr<tav::Group> view = scene()->layoutMenuView() ? scene()->layoutMenuView() : scene()->itemMenuView();
        // A copy of the settings, compared as a whole afterwards: closing with the key must not
        // count as a choice.
        const auto settings = std::make_tuple(G.NEWS_VIEW_TEMPLATE, G.SUMMARY_MINUTE_PREF, G.PULL_DOWN_HOT_NEWS_PREF,
                                              G.NEWS_VIEW_LAST_TOPIC);
        // Taken after the menu was opened, so the events of the opening are included and only
        // those caused by the key would show.
        const auto calls = analytics.log().calls("event").size() + analytics.log().calls("screen").size();
        const auto requests = transport->requests().size();

        EXPECT_TRUE(rt->backKey());
        EXPECT_FALSE(scene()->layoutMenuOpen() || scene()->itemMenuOpen());
        EXPECT_TRUE(view.expired() || !view.lock()->isOnStage());
        EXPECT_FALSE(locked());
        advance(600);  // the menus' delays run out
        EXPECT_FALSE(layoutMenu() || itemMenu()) << "a waiting menu does not open later";
        EXPECT_EQ(active(), c.tab);
        // An unhandled back key on Home would ask the system to put the app in the background.
        EXPECT_EQ(native.popups().backgroundRequests(), 0);
        EXPECT_EQ(std::make_tuple(G.NEWS_VIEW_TEMPLATE, G.SUMMARY_MINUTE_PREF, G.PULL_DOWN_HOT_NEWS_PREF,
                                  G.NEWS_VIEW_LAST_TOPIC),
                  settings);
        EXPECT_EQ(analytics.log().calls("event").size() + analytics.log().calls("screen").size(), calls);
        EXPECT_EQ(transport->requests().size(), requests);
        EXPECT_EQ(bar(), "");
    }
    // With the menu gone the key is the tab's again.
    switchTo(3);
    // On a tab other than Home, with no menu open, the key goes back to Home.
    EXPECT_TRUE(rt->backKey());
    advance(300);
    EXPECT_EQ(active(), 1);
}

TEST_F(HomeMenusTest, WithTheDrawerAndAMenuOpenTheBackKeyClosesOnlyTheDrawer) {
    switchTo(3);
    scene()->drawer()->show(3);
    layout(3);
    advance(400);
    ASSERT_TRUE(scene()->drawer()->onscreen() && layoutMenu() && locked());

    // One press undoes one layer, the drawer first. The menu and its lock must come through
    // unharmed.
    EXPECT_TRUE(rt->backKey());
    advance(400);
    EXPECT_FALSE(scene()->drawer()->onscreen());
    ASSERT_TRUE(layoutMenu());
    EXPECT_TRUE(layoutMenu()->isOnStage());
    EXPECT_TRUE(locked()) << "the menu still holds the view";
    EXPECT_EQ(active(), 3);

    EXPECT_TRUE(rt->backKey());
    EXPECT_FALSE(layoutMenu());
    EXPECT_FALSE(locked());
    advance(300);
    // The second press was used up by the menu, so the tab has not changed. Going Home would take
    // a third one.
    EXPECT_EQ(active(), 3);
}

TEST_F(HomeMenusTest, ShakesDoNothingWhileAMenuIsOpen) {
    G.TOPIC_SHAKE_ENABLED = "shake enabled";
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news"});
    G.NEWS_VIEW_LAST_TOPIC = "All Topics";
    switchTo(5);
    // Without this check the test would pass just as well with the shakes switched off.
    ASSERT_TRUE(scene()->shakeListening());
    for (const std::function<void()>& open : std::vector<std::function<void()>>{
             [&] { filter(5); }, [&] { layout(5); }, [&] { scene()->openLayoutMenu(5, 250, 60); },
             [&] { item(5, "900"); }}) {
        open();
        const auto requests = transport->requests().size();
        // The shake is still reported as handled; it simply changes nothing, shows nothing and
        // sends nothing.
        EXPECT_TRUE(rt->shake());
        frames(1);
        EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "All Topics");
        EXPECT_EQ(bar(), "");
        EXPECT_EQ(transport->requests().size(), requests);
        scene()->removeMenus();
        advance(400);
    }
    // Nothing open: the shake moves on.
    rt->shake();
    frames(1);
    // From "All Topics" the next topic is the first one followed. This shows that it was the open
    // menus that held the shakes back before.
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "science");
    EXPECT_EQ(bar(), "Switched to Science");
}

// --- real taps and pictures ----------------------------------------------------------

TEST_F(HomeMenusTest, TheCardsThreeDotIconAndTheAppBarOpenTheirMenusAtTheTouch) {
    loadRecommended();
    std::vector<tav::Node*> dots;
    // Searches the whole stage for visible icons, so the tap goes through the real card and its
    // listener and not through the scene's open function.
    named(stage.get(), "threeDotMenu", dots);
    ASSERT_FALSE(dots.empty());
    const auto b = dots.front()->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    tap(x, y);
    EXPECT_TRUE(locked());
    advance(185);
    ASSERT_TRUE(itemMenu());
    // The menu's right edge follows the touch but stays 4 inside the stage. On a stage 320 wide, a
    // touch at 318 would put the edge at 316.
    EXPECT_NEAR(itemMenu()->left() + 200, std::min(x, rt->stage().contentWidth() - 4), 1e-9);
    EXPECT_EQ(labels(itemMenu()).front(), "Not interested");
    tapOutside();

    auto* appBar = scene()->tabs()->view()->appBar();
    ASSERT_TRUE(appBar);
    auto centreTap = [&](tav::Node* n) {
        const auto nb = n->contentBounds();
        tap((nb.xMin + nb.xMax) / 2, (nb.yMin + nb.yMax) / 2);
    };
    iconmodule::Icon* apps = nullptr;
    // Finds the layout button by its icon, because its place among the right-hand icons is not
    // what is tested here.
    for (int k = 1; k <= 4; ++k)
        if (auto* i = appBar->rightIcon(k); i && i->iconName() == "apps-white") apps = i;
    ASSERT_TRUE(apps);
    centreTap(apps);
    advance(185);
    ASSERT_TRUE(layoutMenu());
    EXPECT_EQ(labels(layoutMenu()).front(), "Normal layout");
    tapOutside();
    ASSERT_TRUE(appBar->downArrow());
    centreTap(appBar->downArrow());
    advance(185);
    EXPECT_EQ(labels(itemMenu()).front(), "Higher Relevance");
}

// The pictures are for looking at. The test itself checks only that each file was written, not
// what it shows.
TEST_F(HomeMenusTest, SavesPicturesOfEachMenuOnAPhone) {
    loadRecommended();
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news", "space exploration and astronomy"});
    const struct {
        const char* name;
        std::function<void()> open;
    } shots[] = {
        {"home-menu-layout-phone", [&] { layout(2); }},
        {"home-menu-relevance-phone", [&] { filter(2); }},
        {"home-menu-reading-time-phone", [&] { filter(1); }},
        {"home-menu-hot-news-phone", [&] { filter(3); }},
        {"home-menu-topics-phone", [&] { filter(5); }},
        {"home-menu-item-phone", [&] { item(2, "200"); }},
        {"home-menu-topics-scrolling-phone",
         [&] {
             // Eight topics instead of three, so that this last picture shows the scrolling form
             // of the menu.
             G.USER_PROFILE["subjects"] = Json::array({"arts", "business", "health", "science", "space", "sports",
                                                       "technology", "world news"});
             filter(5);
         }},
    };
    for (const auto& s : shots) {
        s.open();
        // Well beyond the 185 ms, so the menu has come to rest before the picture is taken.
        advance(600);
        EXPECT_FALSE(savePng(s.name).empty());
        // Filter and item menus share a slot, so the next menu could not open with this one still
        // in place.
        scene()->removeMenus();
    }
}

TEST_F(HomeMenusTabletTest, SavesPicturesOfEachMenuOnATablet) {
    loadRecommended();
    G.USER_PROFILE["subjects"] = Json::array({"science", "world news", "space exploration and astronomy"});
    const struct {
        const char* name;
        std::function<void()> open;
    } shots[] = {
        {"home-menu-layout-tablet", [&] { scene()->openLayoutMenu(2, 700, 60); }},
        {"home-menu-topics-tablet", [&] { scene()->openFilterMenu(5, 300, 60); }},
        {"home-menu-item-tablet", [&] { scene()->openItemMenu(2, record("200"), 760, 300); }},
    };
    for (const auto& s : shots) {
        s.open();
        advance(800);
        EXPECT_FALSE(savePng(s.name).empty());
        // The first layout menu on a tablet brings up the advice. It is answered after its
        // picture, so that it does not cover the following ones.
        if (native.alerts().current()) native.alerts().answer(1);
        scene()->removeMenus();
    }
}

// --- the iOS sharing panel -------------------------------------------------------------

class HomeMenusIosTest : public HomeMenusTest {
protected:
    HomeMenusIosTest() : HomeMenusTest("iphone5") {}
    void SetUp() override {
        HomeMenusTest::SetUp();
        // Set after the base set-up so that nothing in it can overwrite the value. Sharing goes by
        // this when the choice is made.
        G.DEVICE_TYPE = "ios";
    }
};

TEST_F(HomeMenusIosTest, ShakesDoNothingWhileTheSharingPanelIsOpen) {
    G.TOPIC_SHAKE_ENABLED = "shake enabled";
    G.IOS_SHARING_PANEL = "normal sharing panel";
    G.USER_PROFILE["subjects"] = Json::array({"science"});
    G.NEWS_VIEW_LAST_TOPIC = "All Topics";
    loadRecommended();
    item(2, "200");
    tapRow(itemMenu(), "Share");
    ASSERT_TRUE(scene()->sharingPanelOpen());
    // Shakes belong to the Topics tab, so the test moves there with the panel still open. On
    // another tab they would do nothing anyway and the check would prove nothing.
    switchTo(5);
    ASSERT_TRUE(scene()->shakeListening());
    advance(400);
    rt->shake();
    frames(1);
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "All Topics");
    tap(5, 30);  // "Cancel"
    advance(400);
    ASSERT_FALSE(scene()->sharingPanelOpen());
    // The same shake as before, now with the panel gone, moves to the first followed topic. So it
    // was the panel that stopped the first one.
    rt->shake();
    frames(1);
    EXPECT_EQ(G.NEWS_VIEW_LAST_TOPIC, "science");
}

TEST_F(HomeMenusIosTest, ShareOpensTheInAppPanelOrTheSheetWhenForced) {
    loadRecommended();
    G.IOS_SHARING_PANEL = "normal sharing panel";
    item(2, "200");
    tapRow(itemMenu(), "Share");
    // Kept in a variable because currentPanel() speaks for the panel now open, while the checks
    // below read this one's state after it was closed.
    auto panel = sharingbox::currentPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(scene()->sharingPanelOpen());
    EXPECT_TRUE(panel->shown());
    EXPECT_EQ(panel->record()->value("url", ""), "http://x/200");
    advance(400);
    savePng("home-menu-sharing-panel-ios");
    tap(5, 30);  // the dimmer: "Cancel"
    EXPECT_TRUE(panel->hidden());
    // The panel is hidden at the tap but removed exactly 350 ms later, which leaves time for it to
    // slide away. The scene counts it as open until it is removed.
    advance(349);
    EXPECT_FALSE(panel->removed());
    advance(1);
    EXPECT_TRUE(panel->removed());
    EXPECT_FALSE(scene()->sharingPanelOpen());

    // This setting passes over the in-app panel and hands the story to the system's own sheet, so
    // no panel may be open afterwards.
    G.IOS_SHARING_PANEL = "force sharing panel";
    item(2, "200");
    tapRow(itemMenu(), "Share");
    EXPECT_FALSE(scene()->sharingPanelOpen());
    auto sheets = native.popups().log().calls("showPopup");
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.back()["name"], "activity") << "the iOS share sheet";
}

} // namespace
} // namespace tavrin::test
