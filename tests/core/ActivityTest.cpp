#include "core/Activity.h"
#include "Recorded.h"

#include "CoreFixture.h"
#include "TopLayerFixture.h"

#include "core/Backend.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"

#include "platform/net/FakeTransport.h"
#include "platform/display/Text.h"
#include "platform/net/Http.h"

#include <gmock/gmock.h>

using namespace tavrin;
using tav::fs::Dir;

namespace {

class ActivityTest : public test::CoreFixture {
protected:
    void SetUp() override {
        test::CoreFixture::SetUp();
        transport->on("", tav::net::FakeReply::ok("{}"));
        device.model = "Pixel 5";
        applyDevice();
        G.USER_LOGGED_IN = "user logged in";
        G.USER_NAME = "dev+1/ü";
    }
    void TearDown() override {
        closeSQL();
        test::CoreFixture::TearDown();
    }

    void beGuest() {
        G.USER_LOGGED_IN = "guest";
        G.USER_NAME = "";
    }
    std::vector<std::string> bodies(const std::string& path) {
        std::vector<std::string> out;
        for (auto* r : transport->matching(G.BACKEND_REQUEST_STRING + path)) out.push_back(r->body);
        return out;
    }
    std::string guestLog() { return files::read(Dir::Documents, "guest-actions.log").value_or(""); }
    bool errorSent(const std::string& text) {
        return test::analyticsErrorSent(text, false);
    }

    // clock starts at 1767225600 s.
    const std::string now = "1767225600";
    Json story = Json::parse(R"({"id":"1001","title":"Storm","site":"Wire","rank":9,
                                 "articles":[{"title":"Storm","url":"http://a"}],"nbArticles":1})");
};

} // namespace

TEST_F(ActivityTest, StoryActionPostsTheExactFormForARegisteredUser) {
    EXPECT_EQ(timelineLogEvent("read", "1001", story), true);
    ASSERT_EQ(transport->requests().size(), 1u);
    auto& r = transport->requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, G.BACKEND_REQUEST_STRING + "/timeline/add");
    EXPECT_EQ(r.body, "mobileid=dev%2B1%2F%C3%BC&action=read&clusterid=1001&device=Pixel%205&timestamp=" + now);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(ActivityTest, GivenTimestampIsSentInWholeSeconds) {
    timelineLogEvent("share", "1001", story, "1700000000.7");
    timelineLogEvent("browse", "1001", story, 1600000000);
    timelineLogEvent("get_info", "1001", story, "soon");  // not a time: now
    EXPECT_THAT(bodies("/timeline/add"),
                ::testing::ElementsAre(::testing::EndsWith("&timestamp=1700000000"),
                                       ::testing::EndsWith("&timestamp=1600000000"),
                                       ::testing::EndsWith("&timestamp=" + now)));
}

TEST_F(ActivityTest, SameReadTwicePostsTwiceButKeepsOneLocalEntry) {
    timelineLogEvent("read", "1001", story);
    loop.advance(5000);
    timelineLogEvent("read", "1001", story);
    EXPECT_EQ(bodies("/timeline/add").size(), 2u);
    ASSERT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    auto& e = G.TIMELINE_LOCAL_TABLE[0];
    EXPECT_EQ(e["timeline_action"], "read");
    EXPECT_EQ(e["timeline_last_seen"], 1767225600);
    EXPECT_FALSE(e.contains("timeline_device"));
    EXPECT_FALSE(e.contains("rank"));
    EXPECT_FALSE(files::exists(Dir::Documents, kGuestTimelineFile));  // only guests keep the file
}

TEST_F(ActivityTest, LocalEntriesOnlyForReadFavoriteShareNotYetSeen) {
    G.TIMELINE_TABLE = Json::parse(R"({"all":[{"id":"1001","timeline_action":"share"}]})");
    for (auto a : {"hate", "browse", "get_info", "share"}) timelineLogEvent(a, "1001", story);
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());  // share already in the downloaded timeline
    timelineLogEvent("favorite", "1001", story, nullptr, true);
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());  // the caller says already seen
    timelineLogEvent("favorite", "1001", story);
    ASSERT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE[0]["timeline_action"], "favorite");
    EXPECT_EQ(bodies("/timeline/add").size(), 6u);  // every action is posted
}

TEST_F(ActivityTest, ResultsForMissingArguments) {
    EXPECT_EQ(timelineLogEvent(std::nullopt, "1001", story), false);
    EXPECT_EQ(timelineLogEvent("read", std::nullopt, story), false);
    EXPECT_EQ(timelineLogEvent("read", "1001"), std::nullopt);
    EXPECT_EQ(timelineLogEvent("read", "1001", Json::parse(R"({"title":"no id"})")), std::nullopt);
    EXPECT_EQ(timelineLogEvent("read", "1001", Json("1001")), std::nullopt);
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ActivityTest, SearchPostsTopicForARegisteredUserOnly) {
    EXPECT_EQ(timelineLogEvent("search", "Rock & Roll"), true);
    EXPECT_THAT(bodies("/timeline/add"),
                ::testing::ElementsAre("mobileid=dev%2B1%2F%C3%BC&action=search&device=Pixel%205&topic=Rock%20%26%20Roll"
                                       "&timestamp=" + now));
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());

    beGuest();
    EXPECT_EQ(timelineLogEvent("search", "Jazz"), true);
    EXPECT_EQ(bodies("/timeline/add").size(), 1u);
    EXPECT_EQ(guestLog(), "");
}

TEST_F(ActivityTest, NothingCarriesMobileidWithoutAUserName) {
    G.USER_NAME = "";
    EXPECT_EQ(timelineLogEvent("read", "1001", story), true);
    EXPECT_EQ(timelineLogEvent("search", "Jazz"), true);
    EXPECT_FALSE(timelineRemoveEvent("1001", "read"));
    timelineLogEvent("read", "1001", story, now, false, "implicit upload");
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);  // still kept on the device
    EXPECT_EQ(guestLog(), "");                     // not a guest
}

TEST_F(ActivityTest, ImplicitUploadPostsTheLoggedTimeAndNothingElse) {
    EXPECT_EQ(timelineLogEvent("hate", "1001", nullptr, "1700000001", false, "implicit upload"), true);
    EXPECT_THAT(bodies("/timeline/add"),
                ::testing::ElementsAre("mobileid=dev%2B1%2F%C3%BC&action=hate&clusterid=1001&device=Pixel%205"
                                       "&timestamp=1700000001"));
    EXPECT_EQ(timelineLogEvent("read", "1001", story, nullptr, false, "implicit upload"), true);
    EXPECT_TRUE(errorSent("unable to log timeline event, invalid implicit upload param"));
    EXPECT_EQ(bodies("/timeline/add").size(), 1u);
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());
}

TEST_F(ActivityTest, FailedRequestsBecomeAnalyticsErrors) {
    transport->on(G.BACKEND_REQUEST_TIMELINE_ADD, tav::net::FakeReply::ok("", 500));
    timelineLogEvent("read", "1001", story);
    loop.advance(50);
    EXPECT_TRUE(errorSent("unable to log timeline event, error 500"));

    transport->on(G.BACKEND_REQUEST_TIMELINE_ADD, tav::net::FakeReply::failure());
    timelineLogEvent("read", "1001", story);
    loop.advance(50);
    EXPECT_TRUE(errorSent("unable to log timeline event, no error status"));
    EXPECT_EQ(transport->requests().size(), 2u);  // never retried
}

TEST_F(ActivityTest, GuestActionsGoToTheLogAndTheGuestTimelineFile) {
    beGuest();
    for (auto a : {"hate", "browse", "get_info"}) timelineLogEvent(a, "1001", story);
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());
    loop.advance(2000);
    timelineLogEvent("read", "1001", story);
    timelineLogEvent("read", "1001", story);
    EXPECT_EQ(guestLog(), now + ",hate,1001\n" + now + ",browse,1001\n" + now + ",get_info,1001\n" +
                              "1767225602,read,1001\n1767225602,read,1001\n");
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    auto saved = parseReplyText(files::read(Dir::Documents, kGuestTimelineFile).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, G.TIMELINE_LOCAL_TABLE);
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ActivityTest, GuestLogTakesOnlyValidIdsAndPlainWords) {
    beGuest();
    Json odd = story;
    timelineLogEvent("read", "10,01\n9", odd);
    timelineLogEvent("re,ad", "1001", odd);
    EXPECT_EQ(guestLog(), "");
}

TEST_F(ActivityTest, UnfavoriteChangesOnlyTheLocalLists) {
    G.TIMELINE_TABLE = Json::parse(R"({"favorite":[{"id":"1001","timeline_action":"favorite"},
                                                   {"id":"2","timeline_action":"favorite"}],
                                       "all":[{"id":"1001","timeline_action":"favorite"}]})");
    G.TIMELINE_LOCAL_TABLE = Json::parse(R"([{"id":"1001","timeline_action":"favorite"},
                                             {"id":"1001","timeline_action":"read"}])");
    EXPECT_EQ(timelineLogEvent("unfavorite", "1001"), true);
    EXPECT_EQ(G.TIMELINE_TABLE["favorite"], Json::parse(R"([{"id":"2","timeline_action":"favorite"}])"));
    EXPECT_EQ(G.TIMELINE_TABLE["all"].size(), 1u);
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE, Json::parse(R"([{"id":"1001","timeline_action":"read"}])"));
    EXPECT_TRUE(transport->requests().empty());  // the backend is not told

    beGuest();
    G.TIMELINE_LOCAL_TABLE = Json::parse(R"([{"id":"5","timeline_action":"favorite"}])");
    timelineLogEvent("unfavorite", "5");
    EXPECT_EQ(files::read(Dir::Documents, kGuestTimelineFile), "[]");
    EXPECT_EQ(guestLog(), "");
}

TEST_F(ActivityTest, NewActionBringsTheStoryBackFromItsRemovalList) {
    for (auto t : {"bookmark_blacklist", "history_blacklist"}) {
        ASSERT_TRUE(tavrinutils::tableInsertRow(t, "1001"));
        ASSERT_TRUE(tavrinutils::tableInsertRow(t, "1001"));
        ASSERT_TRUE(tavrinutils::tableInsertRow(t, "2002"));
    }
    timelineLogEvent("hate", "1001", story);
    EXPECT_EQ(allClusterIds("history_blacklist").size(), 3u);
    timelineLogEvent("read", "1001", story);
    EXPECT_EQ(allClusterIds("history_blacklist"), (std::vector<std::string>{"2002"}));
    EXPECT_EQ(allClusterIds("bookmark_blacklist").size(), 3u);
    timelineLogEvent("favorite", "1001", story);
    EXPECT_EQ(allClusterIds("bookmark_blacklist"), (std::vector<std::string>{"2002"}));
    ASSERT_TRUE(tavrinutils::tableInsertRow("history_blacklist", "1001"));
    timelineLogEvent("share", "1001", story);
    EXPECT_EQ(allClusterIds("history_blacklist"), (std::vector<std::string>{"2002"}));
}

TEST_F(ActivityTest, RemoveEventPostsForARegisteredUserOnly) {
    EXPECT_TRUE(timelineRemoveEvent("1001", "favorite"));
    EXPECT_THAT(bodies("/timeline/remove"),
                ::testing::ElementsAre("mobileid=dev%2B1%2F%C3%BC&action=favorite&clusterid=1001"));
    EXPECT_FALSE(timelineRemoveEvent(std::nullopt, "read"));
    EXPECT_FALSE(timelineRemoveEvent("1001", std::nullopt));
    beGuest();
    EXPECT_FALSE(timelineRemoveEvent("1001", "read"));
    EXPECT_EQ(transport->requests().size(), 1u);
}

// --- guest files

TEST_F(ActivityTest, GuestLoadWithoutFilesStartsAfreshAndWritesBoth) {
    beGuest();
    G.TIMELINE_LOCAL_TABLE = Json::parse(R"([{"id":"1"}])");
    EXPECT_TRUE(guestLocalStorageMasterController("load"));
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE, Json::array());
    EXPECT_EQ(G.USER_PROFILE, Json::parse(R"({"subjects":[],"redrawRequired":false})"));
    EXPECT_EQ(files::read(Dir::Documents, kGuestTimelineFile), "[]");
    EXPECT_EQ(parseReplyText(*files::read(Dir::Documents, kGuestSubjectsFile)), G.USER_PROFILE);
}

TEST_F(ActivityTest, CorruptTimelineFileNeverCostsTheTopics) {
    const std::string topics = R"({"subjects":["Science","Art & Design"],"redrawRequired":true})";
    writeFile(Dir::Documents, kGuestSubjectsFile, topics);
    writeFile(Dir::Documents, kGuestTimelineFile, "[{\"id\":\"1\",");
    G.USER_PROFILE = Json::parse(R"({"subjects":[]})");  // what an account reset leaves in memory
    EXPECT_TRUE(guestLocalStorageMasterController("load"));
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE, Json::array());
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::parse(R"(["Science","Art & Design"])"));
    EXPECT_EQ(G.USER_PROFILE["redrawRequired"], false);
    EXPECT_EQ(readDoc(kGuestSubjectsFile), topics);  // untouched
    EXPECT_EQ(readDoc(kGuestTimelineFile), "[]");
}

TEST_F(ActivityTest, CorruptSubjectsFileNeverCostsTheTimeline) {
    const std::string timeline = R"([{"id":"1","timeline_action":"read","title":"T"}])";
    writeFile(Dir::Documents, kGuestTimelineFile, timeline);
    writeFile(Dir::Documents, kGuestSubjectsFile, "not json");
    EXPECT_TRUE(guestLocalStorageMasterController("load"));
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE, Json::parse(timeline));
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::array());
    EXPECT_EQ(readDoc(kGuestTimelineFile), timeline);
    EXPECT_EQ(parseReplyText(readDoc(kGuestSubjectsFile)), G.USER_PROFILE);
}

TEST_F(ActivityTest, GuestSaveModesWriteTheirOwnFileAtomically) {
    G.TIMELINE_LOCAL_TABLE = Json::parse(R"([{"id":"1"}])");
    G.USER_PROFILE = Json::parse(R"({"subjects":["A"],"redrawRequired":false})");
    EXPECT_TRUE(guestLocalStorageMasterController("save timeline"));
    EXPECT_FALSE(files::exists(Dir::Documents, kGuestSubjectsFile));
    EXPECT_TRUE(guestLocalStorageMasterController("save subjects"));
    EXPECT_EQ(readDoc(kGuestSubjectsFile), R"({"redrawRequired":false,"subjects":["A"]})");

    G.USER_PROFILE = nullptr;  // after a user switch: nothing to write
    EXPECT_FALSE(guestLocalStorageMasterController("save"));
    EXPECT_EQ(readDoc(kGuestSubjectsFile), R"({"redrawRequired":false,"subjects":["A"]})");
    EXPECT_TRUE(guestLocalStorageMasterController());
    EXPECT_FALSE(guestLocalStorageMasterController("delete everything"));

    std::vector<std::string> names = files::list(Dir::Documents);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kGuestSubjectsFile, kGuestTimelineFile}));  // no temporaries left
}

// What identifies the account and all a guest has survive a power cut: each
// is flushed to disk before it replaces the old file; other files are not.
TEST_F(ActivityTest, AccountAndGuestFilesAreWrittenDurably) {
    beGuest();
    auto flushed = [this] { return fs->flushedFiles(); };
    auto n = flushed();
    for (const char* key : {"user_name", "user_logged_in", "embark_process_complete"}) {
        ASSERT_TRUE(savePreference(key, "x"));
        EXPECT_EQ(flushed(), ++n) << key;
    }
    ASSERT_TRUE(savePreference("boot_counter", "2"));
    ASSERT_TRUE(savePreference("dark_theme_enabled", "enabled"));
    EXPECT_EQ(flushed(), n) << "other preferences are not worth a disk flush";

    G.USER_PROFILE = Json::parse(R"({"subjects":["A"],"redrawRequired":false})");
    ASSERT_TRUE(guestLocalStorageMasterController("save"));
    EXPECT_EQ(flushed(), n += 2);
    ASSERT_EQ(timelineLogEvent("hate", "1001", story), true);
    EXPECT_EQ(flushed(), n += 1) << "the guest log line";
    ASSERT_EQ(timelineLogEvent("read", "1001", story), true);
    EXPECT_EQ(flushed(), n += 2) << "the log line and the guest timeline";
}

// --- three-dot menu actions

namespace {

class MenuActionsTest : public test::TopLayerFixture {
protected:
    void SetUp() override {
        test::TopLayerFixture::SetUp();
        transport->on("", tav::net::FakeReply::ok("{}"));
        G.USER_LOGGED_IN = "user logged in";
        G.USER_NAME = "u1";
        G.DISLIKE_ACTION_HAPPENED = "no";
    }
    void TearDown() override {
        closeSQL();
        test::TopLayerFixture::TearDown();
    }
    std::string barText() {
        auto t = std::dynamic_pointer_cast<tav::Text>(snackboxText());
        return t ? t->text() : "";
    }
    std::vector<std::string> actionsPosted() {
        std::vector<std::string> out;
        for (auto* r : transport->matching(G.BACKEND_REQUEST_TIMELINE_ADD)) out.push_back(r->body);
        return out;
    }

    Json story = Json::parse(R"({"id":"1001","title":"Storm","site":"Wire"})");
};

} // namespace

TEST_F(MenuActionsTest, NotInterestedLogsHatesAndRemembersTheFirstDislike) {
    tavrinutils::markNotInterested("1001", story, "scene 1");
    EXPECT_EQ(barText(), "Marked as not interested");
    EXPECT_NEAR(test::messageBarSeconds(loop), 2, 1e-9);
    EXPECT_THAT(actionsPosted(), ::testing::ElementsAre(::testing::HasSubstr("action=hate&clusterid=1001")));
    EXPECT_EQ(allClusterIds("articles_hated"), (std::vector<std::string>{"1001"}));
    EXPECT_THAT(events(), ::testing::Contains("User/hated tap scene 1"));
    EXPECT_EQ(G.DISLIKE_ACTION_HAPPENED, "yes");
    EXPECT_EQ(getPreference("dislike_action_happened"), "yes");
    EXPECT_TRUE(G.TIMELINE_LOCAL_TABLE.empty());  // a hate makes no local entry
}

TEST_F(MenuActionsTest, BookmarkLogsAFavoriteButWritesNoLikesRow) {
    tavrinutils::bookmark("1001", story, "scene 5");
    EXPECT_EQ(barText(), "Saved bookmark");
    EXPECT_NEAR(test::messageBarSeconds(loop), 2.5, 1e-9);
    EXPECT_THAT(actionsPosted(), ::testing::ElementsAre(::testing::HasSubstr("action=favorite&clusterid=1001")));
    ASSERT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE[0]["timeline_action"], "favorite");
    EXPECT_THAT(events(), ::testing::Contains("User/bookmark added scene 5"));
    EXPECT_TRUE(isClusterMarkedAsSaved("1001"));  // through the local entry
    EXPECT_TRUE(allClusterIds("likes").empty());
}

TEST_F(MenuActionsTest, InvalidArgumentsOnlySendAnEvent) {
    tavrinutils::markNotInterested(std::nullopt, story, "scene 1");
    tavrinutils::markNotInterested("1001", Json("1001"), "scene 1");
    tavrinutils::bookmark("1001", story, std::nullopt);
    EXPECT_FALSE(tavrinutils::markAsTappedSQL(std::nullopt));
    EXPECT_EQ(events(), (std::vector<std::string>{"User/pull down menu invalid params for mark not interested",
                                                  "User/pull down menu invalid params for mark not interested",
                                                  "User/pull down menu invalid params for bookmark",
                                                  "User/invalid params for mark as tapped"}));
    EXPECT_EQ(barText(), "");
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(G.DISLIKE_ACTION_HAPPENED, "no");

    EXPECT_TRUE(tavrinutils::markAsTappedSQL("1001"));
    EXPECT_EQ(allClusterIds("cluster_tapped"), (std::vector<std::string>{"1001"}));
}
