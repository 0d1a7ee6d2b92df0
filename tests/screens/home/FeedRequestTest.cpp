// The home tabs' requests: every tab's address and cache file in each mode,
// and the reply handler's judgement of each kind of reply.

#include "tests/screens/home/Scene1Fixture.h"

#include "core/FileUtil.h"
#include "core/Preferences.h"
#include "core/Topics.h"

#include "platform/native/Native.h"

#include <gmock/gmock.h>

namespace tavrin::test {
namespace {

using ::testing::ElementsAre;
using tav::fs::Dir;

// One row of the address table. The address and the file are expected separately, since a row can
// have either one without the other.
struct UrlCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits only.
    const char* name;
    int tab;
    const char* mode;
    const char* account;   // "user" or "guest"
    // Also used by two more tabs: on tab 1 it is the request type, where empty ends up as
    // "refresh" in the address, and on tab 4 "no fix" leaves the recorded position unset by the
    // test.
    const char* setting;   // hot news kind (tab 3) or topic (tab 5)
    const char* url;       // after the backend root; "" = no address
    const char* file;      // "" = no file
    Dir dir;
};

class FeedUrlTest : public Scene1Fixture, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(FeedUrlTest, AddressAndFileByTabAndMode) {
    const auto& c = GetParam();
    if (std::string(c.account) == "guest") guest();
    if (c.tab == 3) G.PULL_DOWN_HOT_NEWS_PREF = c.setting;
    if (c.tab == 5) G.NEWS_VIEW_LAST_TOPIC = c.setting;
    if (c.tab == 4 && std::string(c.setting) != "no fix") {
        G.LAST_RECORDED_TRUNCATED_LAT = 45.5;
        G.LAST_RECORDED_TRUNCATED_LON = -73.57;
        // The literal is split after \xA9 because a hex escape takes in every hex digit that
        // follows, and the "a" of "al" is one.
        G.LAST_RECORDED_FORMATTED_LOCATION = "Montr\xC3\xA9" "al, QC";
    }
    const bool older = std::string(c.mode) == "append";
    // Older pages start at 31, and the tab adds its own page size: Recommended asks up to 131, Hot
    // News up to 81 and a topic up to 61. Only tab 1 is given a type.
    auto url = home::buildFeedRequestUrl(c.tab, c.mode, older ? 31 : 0, c.tab == 1 ? c.setting : "");
    if (*c.url) {
        ASSERT_TRUE(url);
        EXPECT_EQ(*url, G.BACKEND_REQUEST_STRING + c.url);
    } else {
        EXPECT_FALSE(url) << *url;
    }
    // The time passed for an older page becomes part of the file name, as in
    // user-recommended-1700000000.json, so older pages do not overwrite the tab's main file.
    auto file = home::feedFileFor(c.tab, c.mode, older ? "1700000000" : "");
    if (*c.file) {
        ASSERT_TRUE(file);
        EXPECT_EQ(file->name, c.file);
        EXPECT_EQ(file->dir, c.dir);
    } else {
        EXPECT_FALSE(file);
    }
}

// A macro because the rows rely on the compiler joining neighbouring string literals, which a
// constant could not do. It is undefined again right after the table.
#define ID "0123456789abcdef0123456789abcdef"

// Guest rows carry no mobileid, and Recommended has neither address nor file for a guest.
// LocalNoFix has no address but still names its file, so a stored reply can be found, while
// HomeNeverPages has an address and no file. "Hottest News" and "Top + Trending News" share one
// file although their addresses differ.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedUrlTest,
    ::testing::Values(
        UrlCase{"HomeLaunch", 1, "force new", "user", "launch",
                "/summary/user?json=1&mobileid=" ID "&type=launch&build=55", "user-summary.json", Dir::Documents},
        UrlCase{"HomeResume", 1, "force new", "user", "resume",
                "/summary/user?json=1&mobileid=" ID "&type=resume&build=55", "user-summary.json", Dir::Documents},
        UrlCase{"HomeRefreshGuest", 1, "new", "guest", "",
                "/summary/topics?json=1&topnews=1&topics=science%7Cworld%20news&type=refresh&build=55",
                "guest-summary.json", Dir::Documents},
        UrlCase{"HomeNeverPages", 1, "append", "user", "", "/summary/user?json=1&mobileid=" ID "&type=refresh&build=55",
                "", Dir::Documents},
        UrlCase{"Recommended", 2, "force new", "user", "", "/stream?stop=100&json=1&mobileid=" ID "&build=55",
                "user-recommended.json", Dir::Documents},
        UrlCase{"RecommendedOlder", 2, "append", "user", "",
                "/stream?&start=31&stop=131&json=1&mobileid=" ID "&build=55", "user-recommended-1700000000.json",
                Dir::Caches},
        UrlCase{"RecommendedGuest", 2, "force new", "guest", "", "", "", Dir::Documents},
        UrlCase{"HotTrendingOnly", 3, "new", "user", "Trending News Only",
                "/trending?json=1&type=2&stop=70&mobileid=" ID "&build=55", "popularnews.json", Dir::Documents},
        UrlCase{"HotHottest", 3, "new", "user", "Hottest News", "/trending?json=1&stop=80&mobileid=" ID "&build=55",
                "toppopularnews.json", Dir::Documents},
        UrlCase{"HotTopAndTrending", 3, "force new", "guest", "Top + Trending News", "/trending?json=1&stop=50&build=55",
                "toppopularnews.json", Dir::Documents},
        UrlCase{"HotTopOnlyOlder", 3, "append", "user", "Top News Only",
                "/trending?json=1&type=1&start=31&stop=81&mobileid=" ID "&build=55", "topnews-1700000000.json",
                Dir::Caches},
        UrlCase{"Local", 4, "new", "user", "fix",
                "/local_search?lat=45.5&lon=-73.57&json=1&locFormatted=Montr%C3%A9al%2C%20QC&mobileid=" ID "&build=55",
                "localnews.json", Dir::Documents},
        UrlCase{"LocalOlder", 4, "append", "guest", "fix",
                "/local_search?lat=45.5&lon=-73.57&json=1&offset=31&locFormatted=Montr%C3%A9al%2C%20QC&build=55",
                "localnews-1700000000.json", Dir::Caches},
        UrlCase{"LocalNoFix", 4, "new", "user", "no fix", "", "localnews.json", Dir::Documents},
        UrlCase{"AllTopics", 5, "force new", "user", "All Topics",
                "/topics?json=1&topics=science%7Cworld%20news&stop=30&queryType=mainMultiple&mobileid=" ID "&build=55",
                "All%20Topics.json", Dir::Caches},
        UrlCase{"OneTopicOlderGuest", 5, "append", "guest", "art & design",
                "/topic?&json=1&topic=art%20%26%20design&start=31&stop=61&queryType=mainSingle&build=55",
                "art%20%26%20design-1700000000.json", Dir::Caches}),
    [](const auto& info) { return std::string(info.param.name); });

#undef ID

class FeedReplyTest : public Scene1Fixture {
protected:
    // A built home screen whose Home request the test answers.
    Scene1& openGuestHome() {
        // The account has to be set before the screen opens, because opening it already sends the
        // Home request, and a guest's goes to /summary/topics.
        guest();
        return open();
    }
    // A Home reply is a list of sections, each a list of stories, unlike the flat lists of the
    // other tabs. Ids run on across sections: two sections of three from 100 give 100 to 102 and
    // 103 to 105.
    std::string homeReply(int sections, int perSection, int firstId = 100) {
        Json reply = Json::array();
        for (int s = 0; s < sections; ++s) reply.push_back(stories(perSection, firstId + s * perSection));
        return reply.dump();
    }
};

TEST_F(FeedReplyTest, EmptyBoundIs150BytesAndShortRepliesNeverReplaceTheStoredFile) {
    openGuestHome();
    const std::string stored = homeReply(1, 2);
    // Stored beforehand so that each later check can tell whether a reply replaced the file.
    store(Dir::Documents, "guest-summary.json", stored);
    // 149 bytes: empty; the tab shows the empty page and the file stays.
    std::string s149 = "[[" + std::string(145, ' ') + "]]";
    // Guards the padding: two brackets, 145 spaces and two brackets make 149. The text is a valid
    // empty summary, so its length alone makes it count as empty.
    ASSERT_EQ(s149.size(), 149u);
    ASSERT_TRUE(answer("/summary/topics", s149));
    EXPECT_EQ(page(1), "download empty error");
    EXPECT_EQ(readDoc("guest-summary.json"), stored);
    EXPECT_THAT(errors(), ::testing::Contains("json new non-empty truncated error"));

    // 150 bytes of an empty summary: content, written and drawn (no rows).
    std::string s150 = "[[" + std::string(146, ' ') + "]]";
    // Each reply answers one request, so the next case has to send its own.
    scene()->feedRequestController("force new", 1);
    ASSERT_TRUE(answer("/summary/topics", s150));
    EXPECT_EQ(readDoc("guest-summary.json"), s150);
    EXPECT_EQ(page(1), "");

    // Long but not a list: "Unable to load articles", the file stays.
    const std::string object = "{\"a\": \"" + std::string(300, 'x') + "\"}";
    // Valid JSON and well over 150 bytes, so it is turned down for being an object. The file must
    // still hold the 150 byte reply of the case before.
    scene()->feedRequestController("force new", 1);
    ASSERT_TRUE(answer("/summary/topics", object));
    EXPECT_EQ(bar(), "Unable to load articles");
    EXPECT_EQ(readDoc("guest-summary.json"), s150);
}

TEST_F(FeedReplyTest, GoodHomeReplyIsDrawnWithReadStoriesLeftOut) {
    openGuestHome();
    // Recorded before the reply arrives, since read stories are left out when the reply is drawn.
    insertArticleAlreadyReadSQL("summary_read", "101");
    ASSERT_TRUE(answer("/summary/topics", homeReply(2, 3)));
    // 6 stories, 1 read: 5 unread of 2 sections, so the read one goes.
    EXPECT_THAT(rowIds(1), ElementsAre("100", "102", "103", "104", "105"));
    // For Home this counts sections, not stories: both are kept, although one of the six stories
    // is not drawn.
    EXPECT_EQ(scene()->tabList(1).size(), 2u);
    EXPECT_TRUE(scene()->readSet().count("101"));
    EXPECT_FALSE(scene()->loading(1));
}

TEST_F(FeedReplyTest, TheTabViewDrawsTheHomeCardsAndAlertPages) {
    openGuestHome();
    ASSERT_TRUE(answer("/summary/topics", homeReply(2, 4)));
    const auto& view = scene()->tabs()->view();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->tab(1));
    std::size_t storyCards = 0;
    for (const auto& r : view->tab(1)->records)
        if (r->get(bt::class_) == "grid") ++storyCards;
    EXPECT_EQ(storyCards, 6u) << "three of each section of four: the fourth waits behind its arrow";
    EXPECT_GT(view->liveBoxCount(), 0u) << "boxes of the first screen are drawn";
    EXPECT_EQ(view->tab(1)->label.value_or(""), "Home");
    // The other tabs are built along with the active one, so Recommended already has its guest
    // page while Home is on show.
    EXPECT_TRUE(view->tab(2)->error) << "the guest page on Recommended";
    advance(1500);
    savePng("scene1-home-guest");
}

TEST_F(FeedReplyTest, FewUnreadStoriesShowTheWholeSummary) {
    openGuestHome();
    // 5 sections of one story, 3 read: 2 unread < 4 and < 5 sections.
    for (const char* id : {"100", "101", "102"}) insertArticleAlreadyReadSQL("summary_read", id);
    ASSERT_TRUE(answer("/summary/topics", homeReply(5, 1)));
    // With so few unread stories the three read ones are drawn as well, so the page does not look
    // almost empty.
    EXPECT_EQ(rowIds(1).size(), 5u);
}

TEST_F(FeedReplyTest, FailedForceNewShowsTheStoredReplyOrDownloadFailed) {
    // Set before open(), because the request that goes out is built from it: "Top News Only" asks
    // with type=1.
    G.PULL_DOWN_HOT_NEWS_PREF = "Top News Only";
    open();
    advance(850 + 2 * 850);  // Hot News goes out
    // The user changes the kind meanwhile: the stored file of the new kind shows.
    G.PULL_DOWN_HOT_NEWS_PREF = "Trending News Only";
    store(Dir::Documents, "popularnews.json", stories(3, 500).dump());
    // The failing request is still the one for the old kind, but the file to fall back on is
    // chosen when the failure is handled. That is why popularnews.json is read, and id 500 shows
    // that the rows came from it.
    ASSERT_TRUE(fail("/trending?json=1&type=1"));
    EXPECT_EQ(scene()->tabList(3).size(), 3u);
    EXPECT_EQ(scene()->tabList(3)[0]["id"], "500");

    // Recommended times out with nothing stored: "download failed".
    advance(100);
    // Nothing was stored for this tab, so the fallback finds no file and the page itself has to
    // report the failure.
    scene()->feedRequestController("force new", 2);
    ASSERT_TRUE(fail("/stream?"));
    EXPECT_EQ(page(2), "download failed");
    EXPECT_THAT(errors(), ::testing::Contains("nil json cache error"));
}

TEST_F(FeedReplyTest, FailuresOfOtherModesTellTheActiveTabOnly) {
    open();
    scene()->feedRequestController("new", 1);
    // An answer with a bad status and no answer at all are told apart, both in the message and in
    // the logged error.
    ASSERT_TRUE(answer("/summary/user", "", 500));
    EXPECT_EQ(bar(), "Network problem, status: 500");
    scene()->feedRequestController("new", 1);
    ASSERT_TRUE(fail("/summary/user"));
    EXPECT_EQ(bar(), "Network timeout");
    EXPECT_THAT(errors(), ::testing::IsSupersetOf({"json download error 500", "json download nil error"}));
    // Clears the timeout message, which would otherwise still be there when the last check expects
    // an empty bar.
    dismissSnackboxAlert();
    scene()->feedRequestController("new", 3);
    ASSERT_TRUE(fail("/trending"));
    EXPECT_EQ(bar(), "") << "tab 3 is not shown";
}

TEST_F(FeedReplyTest, A200WhoseFileWasNotWrittenIsAFailedReadNotTheOldFile) {
    open();
    const std::string old = stories(3, 700).dump();
    store(Dir::Documents, "user-recommended.json", old);
    // A directory under the file's name: the download cannot be moved in.
    std::filesystem::remove(root / "documents" / "user-recommended.json");
    // A directory of the same name keeps the finished download from being moved into place, so the
    // request succeeds with 200 while there is no file to read.
    std::filesystem::create_directory(root / "documents" / "user-recommended.json");
    scene()->feedRequestController("force new", 2);
    ASSERT_TRUE(answer("/stream?", stories(4, 800).dump()));
    EXPECT_EQ(bar(), "Problem connecting to network");
    EXPECT_THAT(errors(), ::testing::Contains("json nil error"));
    // The four stories of the reply must not be drawn from anywhere else: what counts is the file,
    // not the status.
    EXPECT_TRUE(scene()->tabList(2).empty());
}

TEST_F(FeedReplyTest, NewComparesPlacesAndAppendAddsOnlyNewStories) {
    open();
    // Messages such as "No newer items" are shown for the active tab only, so tab 2 has to be on
    // screen.
    switchTo(2);
    scene()->feedRequestController("force new", 2);
    ASSERT_TRUE(answer("/stream?", stories(3, 100).dump()));
    ASSERT_THAT(rowIds(2), ElementsAre("100", "101", "102"));

    // Same stories in the same places, one more behind: nothing new.
    scene()->feedRequestController("new", 2);
    // The reply holds 100 to 103. Places one to three match what the tab has, so the extra story
    // at the end does not count as news and the list stays at three.
    ASSERT_TRUE(answer("/stream?", stories(4, 100).dump()));
    EXPECT_EQ(bar(), "No newer items");
    EXPECT_EQ(scene()->tabList(2).size(), 3u);

    // A different story at a held place: replaced, duplicates dropped.
    Json fresh = stories(3, 200);
    // The reply is now 200, 201, 202, 200. The first place differs, so the whole list is replaced,
    // and the repeated 200 is dropped.
    fresh.push_back(fresh[0]);
    scene()->feedRequestController("new", 2);
    ASSERT_TRUE(answer("/stream?", fresh.dump()));
    EXPECT_THAT(rowIds(2), ElementsAre("200", "201", "202"));

    // An older page: only the stories not held yet are added and drawn.
    Json older = stories(2, 201, 1600000000);
    // The older page is 201, 202, 300. The first two are already held, so only 300 is added.
    older.push_back(stories(1, 300, 1500000000)[0]);
    scene()->feedRequestController("append", 2);
    // Three stories are held, so the next page starts at 4 and stops 100 further on, at 104.
    ASSERT_EQ(sent("/stream?&start=4&stop=104").size(), 1u);
    EXPECT_TRUE(scene()->appending(2));
    ASSERT_TRUE(answer("/stream?&start=4", older.dump()));
    EXPECT_FALSE(scene()->appending(2));
    EXPECT_THAT(rowIds(2), ElementsAre("200", "201", "202", "300"));
    EXPECT_EQ(scene()->tabList(2).size(), 4u);
    // The tab's own data must grow together with the screen's list; both end at four.
    EXPECT_EQ(tab(2).data.size(), 4u);
}

TEST_F(FeedReplyTest, HomeNeverAsksForAnOlderPage) {
    openGuestHome();
    ASSERT_TRUE(answer("/summary/topics", homeReply(1, 3)));
    const auto before = transport->requests().size();
    // The address builder does return an address for this mode, as the HomeNeverPages row shows,
    // so it is the controller that has to hold the request back.
    scene()->feedRequestController("append", 1);
    EXPECT_EQ(transport->requests().size(), before);
}

TEST_F(FeedReplyTest, DisabledProfileOffersOneAlertAndActsOnlyForThatAccount) {
    // Set so that the test can see the 417 reply end the booting state.
    G.APP_IS_BOOTING = true;
    open();
    scene()->jsonForcePrependItemsToTab1([] {
        tav::net::Completion c;
        c.status = 417;
        return c;
    }());
    // The same reply a second time, while the first alert is still waiting for an answer.
    scene()->jsonForcePrependItemsToTab1([] {
        tav::net::Completion c;
        c.status = 417;
        return c;
    }());
    EXPECT_FALSE(G.APP_IS_BOOTING);
    auto& alerts = native.alerts();
    ASSERT_TRUE(alerts.current());
    EXPECT_EQ(alerts.current()->title, "Alert");
    EXPECT_EQ(alerts.queued(), 1u) << "one alert at a time";
    // Gives the button something to act on: a stored name that must be removed, and a profile
    // whose subjects must be carried over.
    savePreference("user_name", kUserId);
    G.USER_PROFILE = {{"subjects", Json::array({"science"})}, {"email", "x@y"}};
    ASSERT_TRUE(alerts.answerLabel("Create new profile"));
    frames(2);
    EXPECT_EQ(G.USER_NAME, "");
    EXPECT_FALSE(getPreference("user_name"));
    EXPECT_EQ(getPreference("user_logged_in"), "guest");
    EXPECT_EQ(getPreference("facebook_user_id"), "none");
    auto guestFile = Json::parse(readDoc("guestUserSubjects.json"), nullptr, false);
    // The subjects move to the guest's file, so the new guest keeps the topics chosen before. The
    // e-mail is in the same profile, but only the subjects are checked here.
    EXPECT_EQ(guestFile["subjects"], Json::array({"science"}));
    EXPECT_EQ(page(2), "Tavrin profile suspended.");
    // One button press leads to both requests: the guest's Home summary and the creation of a new
    // device account.
    EXPECT_EQ(sent("/summary/topics").size(), 1u) << "Home again, as a guest";
    EXPECT_EQ(sent("/api/user/createdeviceaccount").size(), 1u);
    EXPECT_EQ(bar(), "Creating new Tavrin News account");
}

TEST_F(FeedReplyTest, DisabledProfileButtonAfterAnAccountSwitchDoesNothing) {
    open();
    tav::net::Completion c;
    c.status = 417;
    scene()->jsonForcePrependItemsToTab1(c);
    // The account changes while the alert is open. The button belongs to the account the alert was
    // raised for, so it must leave the new name and its logged in state alone.
    G.USER_NAME = "ffffffffffffffffffffffffffffffff";
    ASSERT_TRUE(native.alerts().answerLabel("Create new profile"));
    EXPECT_EQ(G.USER_NAME, "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(G.USER_LOGGED_IN, "user logged in");
}

TEST_F(FeedReplyTest, A417ForOtherAccountsOrTabsIsAnOrdinaryFailure) {
    G.USER_LOGGED_IN = "pending";
    open();
    tav::net::Completion c;
    c.status = 417;
    // The listener is called directly, with no request sent. The account is "pending", not logged
    // in, so the 417 gets the plain network message and no alert.
    scene()->feedReplyListener(&c, "new", 1, nullptr, false);
    EXPECT_FALSE(native.alerts().current());
    EXPECT_EQ(bar(), "Network problem, status: 417");
}

TEST_F(FeedReplyTest, AStaleTopicReplyIsNotDrawnAndTheCurrentTopicIsAsked) {
    open();
    scene()->feedRequestController("force new", 5);
    ASSERT_EQ(sent("/topics?json=1").size(), 1u);
    G.NEWS_VIEW_LAST_TOPIC = "science";
    scene()->feedRequestController("force new", 5);  // dropped: a load is under way
    // The reply belongs to the topic asked for first, so its three stories are thrown away. The
    // controller then has to ask for "science" itself: the earlier request for it was dropped, and
    // without a new one the tab would stay empty.
    ASSERT_TRUE(answer("/topics?json=1", stories(3).dump()));
    EXPECT_TRUE(scene()->tabList(5).empty());
    ASSERT_EQ(sent("/topic?&json=1&topic=science").size(), 1u);
    ASSERT_TRUE(answer("/topic?&json=1&topic=science", stories(2, 900).dump()));
    EXPECT_EQ(scene()->tabList(5)[0]["id"], "900");
}

TEST_F(FeedReplyTest, UseCacheAnswersFromAFreshFileWithoutTheNetwork) {
    open();
    store(Dir::Documents, "toppopularnews.json", stories(3, 400).dump());
    const auto before = transport->requests().size();
    // The third argument allows a stored file to answer. The file was written a moment ago, so the
    // three stories appear and the request count does not change.
    scene()->feedRequestController("force new", 3, true);
    EXPECT_EQ(transport->requests().size(), before);
    EXPECT_EQ(scene()->tabList(3).size(), 3u);
    // Ten minutes later the file is too old for the cache.
    clock.setWallSeconds(clock.wallSeconds() + 600);
    scene()->feedRequestController("force new", 3, true);
    EXPECT_EQ(transport->requests().size(), before + 1);
}

} // namespace
} // namespace tavrin::test
