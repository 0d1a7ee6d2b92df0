/*
 * Checks how the current user's profile and timeline are downloaded, validated, stored and merged,
 * against a scripted transport and a loop whose time the tests advance by hand. A typical test
 * puts state into G and the Documents files, scripts a reply with transport->on, starts a download
 * and calls loop.advance so the reply arrives. Results are read back from G, the stored files, the
 * recorded requests, the hook calls and the analytics errors. The shared rule is that a reply has
 * to pass its checks before it may replace the stored file or the copy in memory.
 */
#include "core/Proposed.h"
#include "core/ProfileSync.h"

#include "AccountsFixture.h"

#include "core/Preferences.h"

using namespace tavrin;
using tav::fs::Dir;
using tav::net::FakeReply;

namespace {

class ProfileSyncTest : public test::AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        G.USER_LOGGED_IN = "user logged in";
        // The space, the slash and the non-ASCII letter each need escaping in a query. They become
        // %20, %2F and, for the two UTF-8 bytes of é, %C3%A9, which gives encodedUser below.
        G.USER_NAME = "u 1/é";
    }
    const std::string encodedUser = "u%201%2F%C3%A9";

    // `extra` is the text of a JSON object merged over the base, so a key it shares with the base
    // wins. Empty text skips the parse, which would throw on it.
    static std::string profileText(const std::vector<std::string>& subjects, const std::string& extra = "") {
        Json p = {{"subjects", subjects}, {"name", "Reader"}};
        if (!extra.empty()) p.update(Json::parse(extra));
        return p.dump();
    }
    // A timeline reply over 100 bytes whose `all` holds the given (action, id, title).
    static std::string timelineText(const std::vector<std::array<std::string, 3>>& all) {
        // Starts as an array so that an empty `all` is written as [] and not as null.
        Json list = Json::array();
        for (auto& [action, id, title] : all)
            list.push_back({{"id", id}, {"title", title}, {"timeline_action", action}, {"site", "Wire"},
                            {"timeline_last_seen", 1767225000}});
        // The pad alone carries the reply past 100 bytes: with three empty lists the text is 123
        // bytes long.
        Json reply = {{"all", list}, {"read", Json::array()}, {"favorite", Json::array()}, {"pad", std::string(80, 'x')}};
        return reply.dump();
    }
    // Differs from the entry timelineText builds for the same action, id and title: it has no site
    // and a later timeline_last_seen. A merge that compared whole objects would therefore match
    // nothing.
    static Json localEntry(const std::string& action, const std::string& id, const std::string& title) {
        return {{"id", id}, {"title", title}, {"timeline_action", action}, {"timeline_last_seen", 1767225500}};
    }
};

TEST_F(ProfileSyncTest, ProfileDownloadStoresDecodesCountsAndRedrawsTheDrawerOnlyWhenTopicsChange) {
    // Memory already holds the topics of the first reply in the same order, so the first round
    // must not redraw the drawer.
    G.USER_PROFILE = Json{{"subjects", {"science", "business"}}};
    transport->on("", FakeReply::ok(profileText({"science", "business"})));
    // A nonzero result means a request was started; the reply itself is handled only once the loop
    // advances.
    ASSERT_NE(downloadUserJsonProfile(G.USER_NAME, true), 0u);
    loop.advance(10);
    const auto* r = transport->last();
    EXPECT_EQ(r->url, G.BACKEND_REQUEST_STRING + "/api/user/view?mobileid=" + encodedUser + "&json=1");
    EXPECT_EQ(r->timeoutMs, 8000);
    EXPECT_EQ(G.USER_PROFILE["name"], "Reader");
    EXPECT_EQ(getPreference("user_profile_subject_count"), "2");
    EXPECT_TRUE(hookCalls.empty()) << "same topics in the same order";

    transport->clearRules();
    // Only the order of the two topics differs from the first reply, and that already counts as a
    // change.
    transport->on("", FakeReply::ok(profileText({"business", "science"}, R"({"proposed_subjects":["space","x"]})")));
    // Forced, because the file the first round has just stored would otherwise count as fresh.
    downloadUserJsonProfile(G.USER_NAME, true);
    loop.advance(10);
    // One call over both rounds, so it comes from the second.
    EXPECT_EQ(hookCalls, (std::vector<test::HookCall>{{"_redrawMenuCallback", "downloadUserJsonProfileListener", 100}}));
    EXPECT_EQ(tavrinutils::proposedPending(), (std::vector<std::string>{"space", "x"}));
}

TEST_F(ProfileSyncTest, BadProfileRepliesKeepTheStoredCopyAndTheProfileInMemory) {
    const std::string stored = profileText({"science"});
    // Each row breaks one condition. The 503 row carries a well-formed profile, so its status is
    // the only ground for refusing it, and the row without a topic list has a plain string where
    // an array is needed.
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"undecodable", FakeReply::ok(R"({"subjects":["x")")},
        {"a list", FakeReply::ok(R"(["a","b"])")},
        {"empty", FakeReply::ok("")},
        // The backend's answer for an account it does not know, with 200.
        {"error object", FakeReply::ok(R"({"status":-1,"error":"unknown user"})")},
        {"no topic list", FakeReply::ok(R"({"name":"Reader","subjects":"science"})")},
        {"status 503", FakeReply::ok(profileText({"other"}), 503)},
        {"transport error", FakeReply::failure()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // File and memory are put back for each row, so a row cannot fail or pass because of what
        // the one before it left behind.
        files::writeAtomic(Dir::Documents, kUserProfileFile, stored);
        G.USER_PROFILE = Json{{"subjects", {"science"}}};
        // Without this, an error recorded for an earlier row would satisfy the errorSent check
        // below.
        test::clearRecordedAnalyticsErrors();
        transport->clearRules();
        transport->on("", c.reply);
        downloadUserJsonProfile(G.USER_NAME, true);
        loop.advance(10);
        EXPECT_EQ(files::read(Dir::Documents, kUserProfileFile), stored);
        EXPECT_EQ(G.USER_PROFILE, (Json{{"subjects", {"science"}}}));
        EXPECT_TRUE(errorSent("user profile download error"));
        EXPECT_TRUE(hookCalls.empty());
    }
}

TEST_F(ProfileSyncTest, ProfileCacheAgeDecidesUnlessForced) {
    files::writeAtomic(Dir::Documents, kUserProfileFile, profileText({}));
    // The age limit lies between the two ages used here: a copy 120 seconds old is kept, one 240
    // seconds old is fetched again.
    files::setModificationTime(Dir::Documents, kUserProfileFile, nowSeconds() - 120);
    EXPECT_EQ(downloadUserJsonProfile(G.USER_NAME), 0u);
    EXPECT_NE(downloadUserJsonProfile(G.USER_NAME, true), 0u);
    files::setModificationTime(Dir::Documents, kUserProfileFile, nowSeconds() - 240);
    EXPECT_NE(downloadUserJsonProfile(G.USER_NAME), 0u);
    // The file is old enough for a download by now, so the zero comes from the empty name. The
    // next line shows that forcing does not help a missing name either.
    EXPECT_EQ(downloadUserJsonProfile(std::string()), 0u);
    EXPECT_EQ(downloadUserJsonProfile(std::nullopt, true), 0u);
    // The two requests are the forced one and the one for the 240-second-old file.
    EXPECT_EQ(transport->requests().size(), 2u);
}

TEST_F(ProfileSyncTest, AReplyForAnotherUserIsIgnoredAndNeverStored) {
    transport->on("", FakeReply::ok(profileText({"old user topic"})).after(500));
    downloadUserJsonProfile(G.USER_NAME, true);
    // The user changes while the reply is still 500 ms away, so on arrival the name it was
    // requested for no longer matches G.
    G.USER_NAME = "someone-else";
    G.USER_PROFILE = Json{{"subjects", Json::array()}};
    loop.advance(1000);
    EXPECT_FALSE(files::exists(Dir::Documents, kUserProfileFile));
    EXPECT_EQ(G.USER_PROFILE, (Json{{"subjects", Json::array()}}));
    // A late reply for another user is dropped quietly and not reported as a download error.
    EXPECT_TRUE(test::recordedAnalyticsErrors().empty());
}

TEST_F(ProfileSyncTest, ATimelineForAnotherUserIsIgnoredAndNeverStored) {
    // The local entry matches the reply in action, id and title, so a merge would remove it. Its
    // survival shows that the merge did not run.
    G.TIMELINE_LOCAL_TABLE = Json::array({localEntry("read", "11", "Storm")});
    transport->on("", FakeReply::ok(timelineText({{"read", "11", "Storm"}})).after(500));
    downloadUserJsonTimeline(G.USER_NAME);
    G.USER_NAME = "someone-else";
    loop.advance(1000);
    EXPECT_FALSE(files::exists(Dir::Documents, kUserTimelineFile));
    EXPECT_TRUE(G.TIMELINE_TABLE.empty());
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
}

TEST_F(ProfileSyncTest, StoredProfileThatDoesNotDecodeKeepsTheCurrentOne) {
    G.USER_PROFILE = Json{{"subjects", {"a"}}};
    // No file has been written yet, so this is the case of a missing copy.
    EXPECT_FALSE(loadStoredUserProfile());
    files::writeAtomic(Dir::Documents, kUserProfileFile, "{\"subjects\": [");
    EXPECT_FALSE(loadStoredUserProfile());
    EXPECT_EQ(G.USER_PROFILE, (Json{{"subjects", {"a"}}}));
    // An error reply an earlier version stored is no profile either.
    files::writeAtomic(Dir::Documents, kUserProfileFile, R"({"status":-1,"error":"unknown user"})");
    // This text decodes well but has no topic list, so decoding alone is not enough to accept a
    // stored profile.
    EXPECT_FALSE(loadStoredUserProfile());
    EXPECT_EQ(G.USER_PROFILE, (Json{{"subjects", {"a"}}}));
    files::writeAtomic(Dir::Documents, kUserProfileFile, profileText({"b"}));
    EXPECT_TRUE(loadStoredUserProfile());
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json({"b"}));
    EXPECT_TRUE(hookCalls.empty()) << "only a download redraws the drawer";
}

TEST_F(ProfileSyncTest, TimelineDownloadMergesTheLocalList) {
    // Only an entry that agrees with the server in action, id and title is dropped. "read 11
    // Storm" goes, "favorite 11" differs in action, 12 is unknown to the server and 13 has another
    // title, so those three stay in their order.
    G.TIMELINE_LOCAL_TABLE = Json::array({localEntry("read", "11", "Storm"), localEntry("favorite", "11", "Storm"),
                                          localEntry("read", "12", "Calm"), localEntry("read", "13", "Other title")});
    transport->on("", FakeReply::ok(timelineText({{"read", "11", "Storm"}, {"read", "13", "Changed title"}})));
    ASSERT_TRUE(downloadUserJsonTimeline(G.USER_NAME));
    loop.advance(10);
    EXPECT_EQ(transport->last()->url,
              G.BACKEND_REQUEST_STRING + "/timeline?mobileid=" + encodedUser + "&nbitems=100");
    EXPECT_EQ(transport->last()->timeoutMs, 8000);
    // The server's two entries are taken as they came; the local ones are not added to them.
    ASSERT_EQ(G.TIMELINE_TABLE["all"].size(), 2u);
    std::vector<std::string> kept;
    for (auto& e : G.TIMELINE_LOCAL_TABLE) kept.push_back(e["timeline_action"].get<std::string>() + e["id"].get<std::string>());
    EXPECT_EQ(kept, (std::vector<std::string>{"favorite11", "read12", "read13"}));
}

TEST_F(ProfileSyncTest, ATimelineWithoutEntriesKeepsEveryLocalEntry) {
    G.TIMELINE_LOCAL_TABLE = Json::array({localEntry("read", "11", "Storm")});
    // The reply has no `all` key but is otherwise accepted. The 100 characters of the note keep it
    // from being refused as too short.
    transport->on("", FakeReply::ok(R"({"read":[],"favorite":[],"note":")" + std::string(100, 'x') + "\"}"));
    downloadUserJsonTimeline(G.USER_NAME);
    loop.advance(10);
    EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    // Indexing a missing key yields null, which also counts as empty, so this holds with or
    // without an `all` list.
    EXPECT_TRUE(G.TIMELINE_TABLE["all"].empty());
}

TEST_F(ProfileSyncTest, BadTimelineRepliesChangeNothing) {
    const std::string stored = timelineText({{"read", "5", "Kept"}});
    // The first row is valid JSON of only 10 bytes and is refused for its length. The others are
    // padded or long, so they are refused for what they contain, their status or the transport
    // error.
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"short", FakeReply::ok(R"({"all":[]})")},
        {"undecodable", FakeReply::ok(stored.substr(0, stored.size() - 2))},
        {"a list", FakeReply::ok("[" + std::string(120, ' ') + "]")},
        {"error object", FakeReply::ok(R"({"status":-1,"error":"unknown user","pad":")" + std::string(100, 'x') + "\"}")},
        {"a list of another type", FakeReply::ok(R"({"all":{"read":[]},"pad":")" + std::string(100, 'x') + "\"}")},
        {"status 500", FakeReply::ok(timelineText({{"read", "6", "New"}}), 500)},
        {"transport error", FakeReply::failure()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files::writeAtomic(Dir::Documents, kUserTimelineFile, stored);
        // The marker differs from the stored file, so a fallback that reloaded the old file after
        // a bad reply would show up here.
        G.TIMELINE_TABLE = Json{{"marker", 1}};
        G.TIMELINE_LOCAL_TABLE = Json::array({localEntry("read", "5", "Kept")});
        transport->clearRules();
        transport->on("", c.reply);
        downloadUserJsonTimeline(G.USER_NAME);
        loop.advance(10);
        EXPECT_EQ(files::read(Dir::Documents, kUserTimelineFile), stored);
        EXPECT_EQ(G.TIMELINE_TABLE, (Json{{"marker", 1}}));
        EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.size(), 1u);
    }
}

TEST_F(ProfileSyncTest, TimelineListenerChecksTheEventAndTheStoredFile) {
    // A completion built by hand, so the listener can be called without a download. The later
    // copies start from this accepted one and change a single field.
    tav::net::Completion c;
    c.status = 200;
    c.fileWritten = true;
    c.responseFile = kUserTimelineFile;
    c.responseDir = Dir::Documents;
    files::writeAtomic(Dir::Documents, kUserTimelineFile, timelineText({{"read", "1", "A"}}));
    EXPECT_TRUE(downloadUserJsonTimelineListener(&c));
    auto wrong = c;
    wrong.responseFile = "other.json";
    EXPECT_FALSE(downloadUserJsonTimelineListener(&wrong));
    // Copied afresh so that the wrong file name does not stay in place beside the error flag.
    wrong = c;
    wrong.isError = true;
    EXPECT_FALSE(downloadUserJsonTimelineListener(&wrong));
    EXPECT_FALSE(downloadUserJsonTimelineListener(nullptr));

    G.TIMELINE_TABLE = Json{{"marker", 1}};
    // The text is cut off inside the list, and the 120 spaces keep its length from being the
    // reason for the refusal.
    files::writeAtomic(Dir::Documents, kUserTimelineFile, "{\"all\": [" + std::string(120, ' '));
    EXPECT_FALSE(downloadUserJsonTimelineListener(nullptr, true));
    EXPECT_EQ(G.TIMELINE_TABLE, (Json{{"marker", 1}}));
}

TEST_F(ProfileSyncTest, GuestsAndMissingUsersDownloadNoTimeline) {
    G.USER_LOGGED_IN = "guest";
    // True here does not mean that a request was sent. The name passed in is not empty, so it is
    // the state in G that prevents the download, first through the guest status and then through
    // the empty user name.
    EXPECT_TRUE(downloadUserJsonTimeline(std::string("x")));
    G.USER_LOGGED_IN = "user logged in";
    G.USER_NAME.clear();
    EXPECT_TRUE(downloadUserJsonTimeline(std::string("x")));
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ProfileSyncTest, CachedTimelineLoadsOncePerRun) {
    files::writeAtomic(Dir::Documents, kUserTimelineFile, timelineText({{"read", "1", "A"}}));
    EXPECT_TRUE(loadCachedTimeline());
    // Emptied by hand so that a second load would be seen filling it again.
    G.TIMELINE_TABLE = Json::object();
    EXPECT_FALSE(loadCachedTimeline());
    EXPECT_TRUE(G.TIMELINE_TABLE.empty());
}

TEST_F(ProfileSyncTest, PeriodicRefreshEvery500SecondsForARegisteredUser) {
    transport->on("", FakeReply::never());
    startPeriodicProfileRefresh();
    auto times = [this](const std::string& path) {
        std::vector<double> out;
        for (auto* r : sent(path)) out.push_back(r->atMs);
        return out;
    };
    // The first round is due at 500000 + 7000 = 507000 ms, and this stops one millisecond before
    // it. The timeline follows the profile by 3500 ms, at 510500.
    loop.advance(500000 + 7000 - 1);
    EXPECT_TRUE(transport->requests().empty());
    loop.advance(1);
    EXPECT_EQ(times("/api/user/view"), std::vector<double>{507000});
    loop.advance(3500);
    EXPECT_EQ(times("/timeline"), std::vector<double>{510500});
    // A guest by the second round: nothing is sent, but the refresh goes on.
    G.USER_LOGGED_IN = "guest";
    // Runs from 510500 to 1010500 and so passes both moments of the second round, 1007000 and
    // 1010500.
    loop.advance(500000);
    EXPECT_EQ(transport->requests().size(), 2u);
    G.USER_LOGGED_IN = "user logged in";
    // With no stored copy, the age check cannot hold back the third round's profile request.
    files::remove(Dir::Documents, kUserProfileFile);
    // Ends exactly at 1510500, when the third round's timeline request is due.
    loop.advance(500000);
    EXPECT_EQ(times("/api/user/view"), (std::vector<double>{507000, 1507000}));
    EXPECT_EQ(times("/timeline"), (std::vector<double>{510500, 1510500}));
}

} // namespace
