// Following topics for guests and registered users, the topic catalogue with
// its fallbacks, the summary topic string, the topic precache and the
// packaged taxonomy.

#include "tests/core/TopicsFixture.h"

#include "core/Activity.h"
#include "core/Catalogue.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/text/Encoding.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <set>

using namespace tavrin;
using namespace tavrin::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tav::fs::Dir;

namespace {

// Each test starts with an empty list of followed topics. asGuest and asUser replace the whole
// profile, so a loop that calls one of them starts each round without the changes of the round
// before.
class TopicsTest : public TopicsFixture {
protected:
    void SetUp() override {
        TopicsFixture::SetUp();
        G.USER_PROFILE = {{"subjects", Json::array()}};
    }
    void asGuest(Json subjects) {
        G.USER_LOGGED_IN = "guest";
        G.USER_NAME.clear();
        G.USER_PROFILE = {{"subjects", std::move(subjects)}, {"redrawRequired", false}};
    }
    // The default id holds a space and an ampersand, so a post that left out the encoding would
    // show: "u 1&x" has to arrive as "u%201%26x". Unlike asGuest, this profile has no
    // redrawRequired key, so redraw checks after it also cover a missing flag.
    void asUser(Json subjects, const std::string& id = "u 1&x") {
        G.USER_LOGGED_IN = "user logged in";
        G.USER_NAME = id;
        G.USER_PROFILE = {{"subjects", std::move(subjects)}};
    }
    // Indexing turns a null profile into an object with a null "subjects", so tests that set the
    // profile to null should look at something else, as the guest test does with the file.
    Json subjects() const { return G.USER_PROFILE["subjects"]; }
    // Parses without exceptions: a missing or broken file gives a null value, so a comparison
    // fails with a message instead of the test ending in a throw.
    Json guestFile() const {
        auto v = Json::parse(readDoc(kGuestSubjectsFile), nullptr, false);
        return v.is_object() ? v.value("subjects", Json()) : Json();
    }
    std::string topicPost(const std::string& path) const { return G.BACKEND_REQUEST_STRING + path; }
    // The name is the encoded form of "All Topics", the one the cache naming gives it. The content
    // is a bare empty list because the tests look just at whether the file exists.
    void writeAllTopicsCache() { writeFile(Dir::Caches, "All%20Topics.json", "[]"); }
    bool allTopicsCached() const { return std::filesystem::exists(root / "caches" / "All%20Topics.json"); }
};

// --- follow -------------------------------------------------------------------

TEST_F(TopicsTest, GuestFollowChangesTheLocalFileAndSendsNoPost) {
    asGuest({"space"});
    writeAllTopicsCache();
    // The 0 is no usable position, so the name has to decide which topic is meant.
    EXPECT_TRUE(topicsMasterController("add", 0, "s&p 500"));
    EXPECT_EQ(subjects(), Json({"space", "s&p 500"}));
    EXPECT_EQ(guestFile(), subjects());
    // The prefix covers the add, delete and blacklist posts at once. The precache request that a
    // follow also starts goes to /topic and is not counted here.
    EXPECT_THAT(sent(topicPost("/subjects")), IsEmpty());
    EXPECT_THAT(events(), ElementsAre("User/add topic"));
    EXPECT_TRUE(topicsMasterController("redraw"));
    EXPECT_TRUE(allTopicsCached()) << "only an unfollow drops the All Topics list";

    // The controller does not test for a topic already followed.
    topicsMasterController("add", 0, "space");
    EXPECT_EQ(subjects(), Json({"space", "s&p 500", "space"}));
}

TEST_F(TopicsTest, RegisteredFollowPostsTheEncodedFormAndKeepsTheChangeOnFailure) {
    asUser({"space"});
    topicsMasterController("add", 0, "s&p 500");
    auto posts = sent(topicPost("/subjects/add"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->method, "POST");
    // Both values are encoded on their own, so the ampersand inside "s&p 500" becomes %26 and
    // cannot be taken for the one that separates the fields.
    EXPECT_EQ(posts[0]->body, "mobileid=u%201%26x&subject=s%26p%20500");
    // The guest file belongs to guests; a registered user's follow must not create it.
    EXPECT_FALSE(std::filesystem::exists(docPath(kGuestSubjectsFile)));

    // The local list changes before the reply is known and is not rolled back, so after a failed
    // post the topic is still followed on the device.
    answer(topicPost("/subjects/add"), 500, "");
    EXPECT_TRUE(errorSent("topic add network error"));
    EXPECT_EQ(subjects(), Json({"space", "s&p 500"}));
}

// Two separate conditions are tested: first a topic without a user id, then a user id without a
// topic. The second asUser replaces the profile, so the list checked at the end shows the second
// half alone.
TEST_F(TopicsTest, PostsNeedAUserIdAndATopic) {
    asUser(Json::array(), "");
    topicsMasterController("add", 0, "space");
    topicsMasterController("blacklist", 0, "space");
    asUser({"space"});
    topicsMasterController("blacklist");
    topicsMasterController("add");
    EXPECT_THAT(sent(topicPost("/subjects")), IsEmpty());
    EXPECT_EQ(subjects(), Json({"space"})) << "an add without a topic appends nothing";
}

TEST_F(TopicsTest, EachPostReportsItsOwnFailure) {
    struct Case {
        const char* mode;
        const char* path;
        const char* error;
    };
    for (const Case& c : {Case{"add", "/subjects/add", "topic add network error"},
                          Case{"delete", "/subjects/delete", "topic delete network error"},
                          Case{"blacklist", "/subjects/blacklist", "topic blacklist network error"}}) {
        SCOPED_TRACE(c.mode);
        // Recorded errors outlive a round, so they are cleared to make sure that the text found
        // comes from this mode's own failure.
        test::clearRecordedAnalyticsErrors();
        asUser({"Music"});
        topicsMasterController(c.mode, 0, "Music");
        // Failing by the mode's own path leaves the precache request of the "add" round alone. The
        // assertion also proves that the post went out, even though Music was followed already.
        ASSERT_TRUE(failLast(topicPost(c.path)));
        EXPECT_TRUE(errorSent(c.error));
    }
}

// --- unfollow -----------------------------------------------------------------

TEST_F(TopicsTest, UnfollowByNameRemovesEveryCaseVariantAndDropsAllTopics) {
    asGuest({"Space", "Music", "SPACE", "space", "Spaces"});
    writeAllTopicsCache();
    // Names are compared whole and without regard to case: "sPace" removes "Space", "SPACE" and
    // "space", while "Spaces" stays because it is a longer name.
    EXPECT_TRUE(topicsMasterController("delete", 0, "sPace"));
    EXPECT_EQ(subjects(), Json({"Music", "Spaces"}));
    EXPECT_EQ(guestFile(), subjects());
    EXPECT_FALSE(allTopicsCached());
    EXPECT_TRUE(topicsMasterController("redraw"));
    EXPECT_THAT(events(), ElementsAre("User/delete topic"));
}

// The post and the removal of the All Topics cache do not depend on a match in the local list, so
// the backend is told even when the device has nothing to remove.
TEST_F(TopicsTest, UnfollowOfATopicNotFollowedStillPostsAndDropsAllTopics) {
    asUser({"Music"});
    writeAllTopicsCache();
    topicsMasterController("delete", 0, "Golf");
    EXPECT_EQ(subjects(), Json({"Music"}));
    auto posts = sent(topicPost("/subjects/delete"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->body, "mobileid=u%201%26x&subject=Golf");
    EXPECT_FALSE(allTopicsCached());
}

TEST_F(TopicsTest, UnfollowByPositionRemovesOnlyThatEntryAndPostsIt) {
    asUser({"Music", "Space", "Music"});
    // Positions count from 1, so 2 means "Space". The post carries the name found at that place,
    // and the two equal "Music" entries on either side are left alone.
    EXPECT_TRUE(topicsMasterController("delete", 2));
    EXPECT_EQ(subjects(), Json({"Music", "Music"}));
    auto posts = sent(topicPost("/subjects/delete"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->body, "mobileid=u%201%26x&subject=Space");
}

TEST_F(TopicsTest, UnfollowWithoutAUsablePositionDoesNothing) {
    // With three topics the usable positions are 1, 2 and 3. The values here lie past the end,
    // before the start, between two entries, or are no number at all, and the last is absent. None
    // may remove a topic, drop the cache or send a post.
    for (std::optional<double> index : {std::optional<double>(4), std::optional<double>(0),
                                        std::optional<double>(-1), std::optional<double>(1.5),
                                        std::optional<double>(std::nan("")), std::optional<double>()}) {
        asUser({"Music", "Space", "Golf"});
        writeAllTopicsCache();
        EXPECT_FALSE(topicsMasterController("delete", index));
        EXPECT_EQ(subjects(), Json({"Music", "Space", "Golf"}));
        EXPECT_TRUE(allTopicsCached());
    }
    EXPECT_FALSE(topicsMasterController("redraw"));
    EXPECT_THAT(sent(topicPost("/subjects")), IsEmpty());
}

// With no profile in memory there is nothing sensible to store. If either call saved the null
// profile, the guest's stored topics would be lost, so the file must still hold "Kept" after both.
TEST_F(TopicsTest, GuestWithoutAProfileNeverWritesANullProfile) {
    G.USER_LOGGED_IN = "guest";
    writeFile(Dir::Documents, kGuestSubjectsFile, R"({"subjects":["Kept"],"redrawRequired":false})");
    G.USER_PROFILE = nullptr;
    topicsMasterController("add", 0, "Space");
    topicsMasterController("delete", 0, "Kept");
    EXPECT_EQ(guestFile(), Json({"Kept"}));
}

// --- blacklist, redraw ------------------------------------------------------------

TEST_F(TopicsTest, BlacklistPostsForAUserAndChangesNothingLocally) {
    asUser({"Music"});
    EXPECT_TRUE(topicsMasterController("blacklist", 0, "Music"));
    EXPECT_EQ(subjects(), Json({"Music"}));
    ASSERT_EQ(sent(topicPost("/subjects/blacklist")).size(), 1u);
    EXPECT_EQ(sent(topicPost("/subjects/blacklist"))[0]->body, "mobileid=u%201%26x&subject=Music");
    // Blacklisting leaves the followed list as it was, so it must not ask for a redraw either.
    EXPECT_FALSE(topicsMasterController("redraw"));

    asGuest({"Music"});
    topicsMasterController("blacklist", 0, "Music");
    // The transport still lists the user's earlier post, so a count that stays at 1 means that the
    // guest sent none.
    EXPECT_EQ(sent(topicPost("/subjects/blacklist")).size(), 1u);
}

// A change raises the flag and "redraw complete" lowers it, which is how a screen can acknowledge
// that it has drawn the new list. An unknown mode returns false, the same answer as a redraw that
// isn't needed.
TEST_F(TopicsTest, RedrawFlagIsSetByChangesAndClearedByRedrawComplete) {
    asGuest({"Music"});
    EXPECT_FALSE(topicsMasterController("redraw"));
    topicsMasterController("delete", 0, "Music");
    EXPECT_TRUE(topicsMasterController("redraw"));
    EXPECT_TRUE(topicsMasterController("redraw complete"));
    EXPECT_FALSE(topicsMasterController("redraw"));
    EXPECT_FALSE(topicsMasterController("unknown mode"));
}

// --- precache ------------------------------------------------------------------

TEST_F(TopicsTest, FollowPrecachesTheTopicFeedUnderItsEncodedName) {
    asGuest(Json::array());
    topicsMasterController("add", 0, "s&p 500");
    auto reqs = sent(G.BACKEND_REQUEST_TOPIC);
    ASSERT_EQ(reqs.size(), 1u);
    // The encoded name in the query, s%26p%20500, is also the stem of the cache file. The reply is
    // stored under it unchanged, so the file must equal the body byte for byte.
    EXPECT_EQ(reqs[0]->url, G.BACKEND_REQUEST_STRING + "/topic?&json=1&topic=s%26p%20500&stop=30");
    EXPECT_EQ(reqs[0]->timeoutMs, 5000);
    std::string list = R"([{"id":"123","title":"Dinner"}])";
    answer(G.BACKEND_REQUEST_TOPIC, 200, list);
    EXPECT_EQ(fs->read(Dir::Caches, "s%26p%20500.json"), list);
    EXPECT_FALSE(errorSent("topic precache network error"));
}

TEST_F(TopicsTest, PrecacheKeepsTheCachedFeedOnABadReply) {
    writeFile(Dir::Caches, "Golf.json", "[\"old\"]");
    // The same body, an object where a list is needed, comes once with 200 and once with 500. A
    // good status alone is therefore not enough to replace the cached feed.
    for (int status : {200, 500}) {
        test::clearRecordedAnalyticsErrors();
        ASSERT_NE(precacheTopic("Golf"), 0u);
        answer(G.BACKEND_REQUEST_TOPIC, status, R"({"not":"a list"})");
        EXPECT_TRUE(errorSent("topic precache network error"));
        EXPECT_EQ(fs->read(Dir::Caches, "Golf.json"), "[\"old\"]");
    }
    precacheTopic("Golf");
    failLast(G.BACKEND_REQUEST_TOPIC);
    EXPECT_EQ(fs->read(Dir::Caches, "Golf.json"), "[\"old\"]");
    // An empty topic starts no request and gives 0, whereas a started one gives a nonzero value.
    EXPECT_EQ(precacheTopic(""), 0u);
}

// --- lookups -------------------------------------------------------------------

TEST_F(TopicsTest, AvailableAndFollowedChecksAreExact) {
    G.AVAILABLE_CUSTOM_SUBJECTS = {"Space", "Music"};
    EXPECT_TRUE(checkTopicIsAvailableSubject("Space"));
    EXPECT_FALSE(checkTopicIsAvailableSubject("space"));
    EXPECT_FALSE(checkTopicIsAvailableSubject(std::nullopt));
    G.AVAILABLE_CUSTOM_SUBJECTS.clear();
    EXPECT_FALSE(checkTopicIsAvailableSubject("Space"));

    // The number 3 stands for a damaged entry: the lookup has to cope with it and still find
    // "Space". Case counts here, unlike in an unfollow by name.
    asGuest({"Space", 3});
    EXPECT_TRUE(checkUserProfileToSeeIfActiveTopic("Space"));
    EXPECT_FALSE(checkUserProfileToSeeIfActiveTopic("SPACE"));
    G.USER_PROFILE = nullptr;
    EXPECT_FALSE(checkUserProfileToSeeIfActiveTopic("Space"));
}

// --- the summary topic string ---------------------------------------------------------

TEST_F(TopicsTest, CompileSubjectsPutsMostReadFirstThenFollowed) {
    struct Case {
        Json counts;
        Json followed;
        std::optional<double> maximum;
        std::string expected;
    };
    const Json bac = {{"B", 9}, {"A", 5}, {"C", 1}};
    Json twelve = Json::array(), twenty = Json::array();
    for (int i = 1; i <= 12; ++i) twelve.push_back("T" + std::to_string(i));
    for (int i = 1; i <= 20; ++i) twenty.push_back("T" + std::to_string(i));
    const std::string first15 = "T1|T2|T3|T4|T5|T6|T7|T8|T9|T10|T11|T12|T13|T14|T15";
    // Topics with a reading count come first, highest count first, followed by the followed ones:
    // counts of 9, 5 and 1 give B, A, C and then X, Y. A maximum of 2 cuts that to B and A. A
    // count of 0 drops its topic, and a count stored as the text "7" still ranks as a number,
    // below 8.
    for (const Case& c : {
             Case{bac, {"X", "Y"}, std::nullopt, "B|A|C|X|Y"},
             Case{bac, {"X", "Y"}, 2, "B|A"},
             Case{Json::object(), {"X", "Y"}, std::nullopt, "X|Y"},
             Case{nullptr, twelve, 10, "T1|T2|T3|T4|T5|T6|T7|T8|T9|T10"},
             Case{nullptr, twenty, std::nullopt, first15},  // at most 15 topics
             Case{nullptr, twenty, 40, first15},
             Case{{{"B", 9}, {"Z", 0}}, {"X"}, std::nullopt, "B|X"},
             Case{{{"B", "7"}, {"A", 8}}, Json::array(), 40, "A|B"},
             Case{{{"Z", 0}}, Json::array(), std::nullopt, ""},
         }) {
        SCOPED_TRACE(c.expected);
        G.USER_PROFILE = {{"subjects", c.followed}};
        // A null in the table means that the profile has no reading counts at all, so the key is
        // left out instead of being stored as null.
        if (!c.counts.is_null()) G.USER_PROFILE["subject_reading_frequency"] = c.counts;
        Json before = G.USER_PROFILE;
        EXPECT_EQ(compileTavrinSubjects(c.maximum), c.expected);
        EXPECT_EQ(G.USER_PROFILE, before) << "the profile's map is never changed";
    }
}

TEST_F(TopicsTest, CompileSubjectsFallsBackToOneTopicOrNothing) {
    G.USER_PROFILE = {{"subjects", {"Only"}}};
    // A maximum of 0 leaves no room for any topic, so the result falls back to a single followed
    // one and reports it. Without a profile even that is impossible, and the result is an empty
    // string with a different report.
    EXPECT_EQ(compileTavrinSubjects(0), "Only");
    EXPECT_TRUE(errorSent("error compiling subjects for query, using single subject"));
    G.USER_PROFILE = nullptr;
    EXPECT_EQ(compileTavrinSubjects(), "");
    EXPECT_TRUE(errorSent("error compiling subjects for query, no subjects available"));
}

// --- catalogue -------------------------------------------------------------------

class CatalogueTest : public TopicsFixture {
protected:
    std::string listText(const std::vector<std::string>& names) const { return Json(names).dump(); }
    std::vector<std::string> names(int n, const std::string& prefix = "Topic number ") const {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
        return out;
    }
    // Reads the packaged list without going through the app's loader, so that the expected value
    // doesn't depend on the code under test.
    std::vector<std::string> packaged() const {
        std::ifstream in(root / "res" / "txt" / "subjects.json");
        std::vector<std::string> out;
        for (const auto& v : Json::parse(in))
            if (v.is_string()) out.push_back(v);
        return out;
    }
};

TEST_F(CatalogueTest, StoredListWinsAndKeepsOnlyItsTexts) {
    auto stored = names(12);
    Json withJunk = Json(stored);
    // The number goes in at the second place and a null at the end, so the loader must skip them
    // and keep the twelve names in order.
    withJunk.insert(withJunk.begin() + 1, 42);
    withJunk.push_back(nullptr);
    writeFile(Dir::Documents, kSubjectsFile, withJunk.dump());
    EXPECT_TRUE(tavrinutils::loadCachedSubjects("load"));
    EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, stored);

    // More than 10 names already: nothing is read again.
    writeFile(Dir::Documents, kSubjectsFile, listText(names(20, "Other ")));
    EXPECT_FALSE(tavrinutils::loadCachedSubjects("load"));
    EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, stored);
    EXPECT_FALSE(tavrinutils::loadCachedSubjects("download"));
}

TEST_F(CatalogueTest, BadStoredListFallsBackToThePackagedOne) {
    // The stored texts fail in different ways: a very short list, text that isn't valid JSON, an
    // object in place of a list, and a list of numbers with no name in it.
    for (const std::string& bad : {std::string(R"(["Short"])"), std::string(150, '['),
                                   Json({{"list", names(20)}}).dump(), Json(std::vector<int>(60, 7)).dump()}) {
        SCOPED_TRACE(bad.substr(0, 40));
        // A catalogue with more than 10 names is not read again, so without this the second round
        // would stop early and return false.
        G.AVAILABLE_CUSTOM_SUBJECTS.clear();
        writeFile(Dir::Documents, kSubjectsFile, bad);
        EXPECT_TRUE(tavrinutils::loadCachedSubjects("load"));
        EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, packaged());
    }
}

TEST_F(CatalogueTest, NoUsableListLeavesTheCatalogueAlone) {
    std::filesystem::remove(root / "res" / "txt" / "subjects.json");
    // One name is few enough for the loader to try both sources. With neither available it must
    // return false and keep what was there, not empty the catalogue.
    G.AVAILABLE_CUSTOM_SUBJECTS = {"Kept"};
    EXPECT_FALSE(tavrinutils::loadCachedSubjects("load"));
    EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, std::vector<std::string>{"Kept"});
}

TEST_F(CatalogueTest, PackagedCatalogueCoversTheTaxonomyAndTheBackendTopics) {
    auto list = packaged();
    EXPECT_GE(list.size(), 300u);
    std::set<std::string> unique(list.begin(), list.end());
    EXPECT_EQ(unique.size(), list.size());
    // The backend's spelling, which searches and suggestions compare exactly:
    // lower case, the ampersand names in their plain form.
    for (const char* t : {"technology", "business finance", "food and drink", "formula one", "middle east"})
        EXPECT_TRUE(unique.count(t)) << t;
    for (const auto& t : list) {
        std::string lower = t;
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(t, lower);
        EXPECT_EQ(t.find(" & "), std::string::npos) << t;
    }
    // Shown through the display helpers they read as titles again.
    struct Shown {
        const char* topic;
        const char* display;
    } shown[] = {{"business finance", "Business & Finance"}, {"food and drink", "Food & Drink"},
                 {"artificial intelligence", "Artificial Intelligence"}, {"home and garden", "Home and Garden"},
                 {"ipad", "iPad"}, {"nasa", "NASA"}, {"s&p 500", "S&P 500"}};
    for (const auto& d : shown) {
        EXPECT_TRUE(unique.count(d.topic)) << d.topic;
        // The ampersand step runs first and the capitals second. Just certain names gain an
        // ampersand: "food and drink" becomes "Food & Drink", but "home and garden" keeps its
        // "and".
        EXPECT_EQ(convertStringToInitialCaps(fixSubjectFormattingAmpersands(std::string(d.topic))), d.display);
    }
    auto taxonomy = tavrinutils::readTopicsFromFile("txt/initial_signup_topics_full.json");
    ASSERT_TRUE(taxonomy);
    // Walks the parsed file and not the flattened topics, because flattening leaves out the
    // subtopics and these must be in the catalogue too.
    for (const auto& category : taxonomy->file["taxonomy"])
        for (const auto& entry : category["subcategory"]) {
            EXPECT_TRUE(unique.count(entry["topic"])) << entry["topic"];
            for (const auto& sub : entry["subtopics"]) EXPECT_TRUE(unique.count(sub)) << sub;
        }
}

TEST_F(CatalogueTest, DownloadReplacesFileAndCatalogueOnlyWithAGoodList) {
    writeFile(Dir::Documents, kSubjectsFile, listText(names(15, "Old ")));
    G.AVAILABLE_CUSTOM_SUBJECTS = names(15, "Old ");
    const std::string before = readDoc(kSubjectsFile);
    struct Bad {
        int status;
        std::string body;
    };
    // The last case has a perfectly good list, so it is the status 503 alone that must stop it. In
    // the others the status is 200 and the body is at fault.
    for (const Bad& b : {Bad{200, R"(["Tiny"])"}, Bad{200, Json({{"x", names(20)}}).dump()},
                         Bad{200, "[\"unterminated" + std::string(200, 'a')}, Bad{503, listText(names(30))}}) {
        SCOPED_TRACE(b.body.substr(0, 30));
        test::clearRecordedAnalyticsErrors();
        // The result says that the call was taken, not that the list arrived: it is true here
        // although the reply is then refused. The 15 names already loaded don't hold back a
        // download.
        EXPECT_TRUE(loadAllCustomSubjects("download"));
        ASSERT_TRUE(answer(G.BACKEND_REQUEST_STRING + "/subjects", b.status, b.body));
        EXPECT_EQ(readDoc(kSubjectsFile), before);
        EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, names(15, "Old "));
        EXPECT_TRUE(errorSent("subject list download error"));
    }

    loadAllCustomSubjects("download");
    // The requests of the refused rounds are still listed, so the newest is taken.
    auto req = sent(G.BACKEND_REQUEST_STRING + "/subjects").back();
    EXPECT_EQ(req->url, G.BACKEND_REQUEST_STRING + "/subjects");
    EXPECT_EQ(req->timeoutMs, 8000);
    answer(G.BACKEND_REQUEST_STRING + "/subjects", 200, listText(names(30, "New ")));
    EXPECT_EQ(G.AVAILABLE_CUSTOM_SUBJECTS, names(30, "New "));
    EXPECT_EQ(readDoc(kSubjectsFile), listText(names(30, "New ")));
}

TEST_F(CatalogueTest, DownloadNetworkErrorIsReportedAndOtherModesSendNothing) {
    loadAllCustomSubjects("download");
    failLast(G.BACKEND_REQUEST_STRING + "/subjects");
    EXPECT_TRUE(errorSent("subject list download error"));
    // Counts requests to any address, so the check below would catch the other modes sending
    // something elsewhere.
    std::size_t n = transport->requests().size();
    EXPECT_TRUE(loadAllCustomSubjects("load"));
    EXPECT_TRUE(loadAllCustomSubjects("anything"));
    EXPECT_EQ(transport->requests().size(), n);
}

// --- taxonomy --------------------------------------------------------------------

TEST_F(TopicsTest, TaxonomyFlattensCategoriesInOrderMarkingEachFirstEntry) {
    // The input mixes good entries with ones to skip: a category without topics, a text where a
    // category belongs, and an entry without a topic. That last one comes first in "Arts" but must
    // not use up the mark, so "Music" carries isFirst.
    writeFile(Dir::Resources, "tax.json", R"({"updated":"x","updatedBy":"y","taxonomy":[
        {"category":"Sport","subcategory":[{"topic":"Golf","subtopics":["PGA"]},{"topic":"Tennis"}]},
        {"category":"Empty","subcategory":[]},
        "junk",
        {"category":"Arts","subcategory":[{"subtopics":[]},{"topic":"Music"}]}]})");
    auto t = tavrinutils::readTopicsFromFile("tax.json");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->topics, Json::parse(R"([{"topic":"Golf","rendered":false,"isFirst":"Sport"},
                                         {"topic":"Tennis","rendered":false},
                                         {"topic":"Music","rendered":false,"isFirst":"Arts"}])"));
    EXPECT_EQ(t->file["updated"], "x");
    // A successful read must not navigate; going to the home screen is kept for files that can't
    // be read.
    EXPECT_THAT(entries, IsEmpty());

    // A valid object without a taxonomy counts as readable and gives an empty list, not a failure.
    writeFile(Dir::Resources, "none.json", R"({"updated":"x"})");
    auto none = tavrinutils::readTopicsFromFile("none.json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->topics, Json::array());
}

TEST_F(TopicsTest, PackagedTaxonomyReads) {
    auto t = tavrinutils::readTopicsFromFile("txt/initial_signup_topics_full.json");
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->topics.empty());
    EXPECT_EQ(t->topics[0]["topic"], "technology");
    EXPECT_EQ(t->topics[0]["isFirst"], "technology");
    int firsts = 0;
    for (const auto& e : t->topics) firsts += e.contains("isFirst");
    // The two numbers agree only if each packaged category contributes at least one topic, since
    // an empty category leaves no mark.
    EXPECT_EQ(firsts, static_cast<int>(t->file["taxonomy"].size()));
}

TEST_F(TopicsTest, UnreadableTaxonomyGoesHome) {
    writeFile(Dir::Resources, "broken.json", "{\"taxonomy\": [");
    // Covers no path, a file that doesn't exist, one that is cut off, and a path that climbs out
    // of the resource directory. They share one outcome: an empty result and a move to scene1.
    for (std::optional<std::string> path : {std::optional<std::string>(), std::optional<std::string>("missing.json"),
                                            std::optional<std::string>("broken.json"),
                                            std::optional<std::string>("../escape.json")}) {
        screens->gotoScreen("scene2");
        loop.advance(50);
        // Drops the entry that going to scene2 has just logged, so the one left to find comes from
        // the failed read.
        entries.clear();
        EXPECT_FALSE(tavrinutils::readTopicsFromFile(path));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].screen, "scene1");
        EXPECT_EQ(entries[0].params, Json::object());
        // A cross-fade of 200 ms: half-way both screens are half shown.
        loop.advance(100);
        ASSERT_TRUE(screens->transitioning());
        EXPECT_NEAR(screens->getScreen("scene1")->view()->alpha(), 0.5, 0.1);
        EXPECT_NEAR(screens->getScreen("scene2")->view()->alpha(), 0.5, 0.1);
        // Together with the 100 ms before, this passes the 200 ms of the fade, so the next round
        // starts with no transition running.
        loop.advance(120);
        EXPECT_FALSE(screens->transitioning());
    }
}

// Cache names after topics: short names are the encoded topic; long ones
// stay within the bound, never split an escape, differ by their ends and
// share their stem with the older pages.
TEST(TopicCacheNames, LongTopicsAreCutAtAWholeEscapeAndEndInTheirDigest) {
    EXPECT_EQ(topicCacheFileName("All Topics"), "All%20Topics.json");
    EXPECT_EQ(topicPageCacheFileName("All Topics", "1450000000"), "All%20Topics-1450000000.json");
    // A name of exactly the allowed length is still kept whole; the digest starts one byte later.
    const std::string exact(kTopicCacheStemMaxBytes, 'a');
    EXPECT_EQ(topicCacheStem(exact), exact);

    std::string accents;
    for (int i = 0; i < 60; ++i) accents += "\xC3\xA9";  // 360 encoded bytes
    // Each accent encodes to six bytes, two escapes of three. Putting one or two letters in front
    // shifts the escapes, so the cut meets them at different offsets and a split would show in at
    // least one case.
    for (const std::string& topic : {std::string(201, 'b'), accents, "x" + accents, "xx" + accents}) {
        const std::string encoded = tav::text::percentEncode(topic);
        const std::string stem = topicCacheStem(topic);
        ASSERT_LE(stem.size(), kTopicCacheStemMaxBytes) << topic.size();
        // The ending takes 41 bytes, a hyphen and the 40 hex digits of a SHA-1. Checking the size
        // first keeps the subtraction below from wrapping round.
        ASSERT_GT(stem.size(), 41u);
        EXPECT_EQ(stem.substr(stem.size() - 41), "-" + tav::text::sha1Hex(encoded));
        const std::string kept = stem.substr(0, stem.size() - 41);
        EXPECT_EQ(encoded.compare(0, kept.size(), kept), 0);
        const auto pct = kept.rfind('%');
        // An escape needs its percent sign and two digits, so the last one must start at least
        // three bytes before the end. The topic made of plain letters has none, hence the test for
        // npos.
        if (pct != std::string::npos) EXPECT_LE(pct + 3, kept.size()) << "an escape was split: " << kept;
        EXPECT_TRUE(tav::fs::FileSystem::validName(Dir::Caches, topicCacheFileName(topic)));
        EXPECT_EQ(topicPageCacheFileName(topic, "7"), stem + "-7.json");
    }
    // The two topics differ in the last character alone, far behind the cut, so the kept parts are
    // equal and the digest of the full name has to tell them apart.
    EXPECT_NE(topicCacheStem(std::string(300, 'c') + "1"), topicCacheStem(std::string(300, 'c') + "2"));
}

} // namespace
