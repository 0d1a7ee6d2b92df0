/*
 * Starts a sample backend on the local machine and checks over HTTP that its replies have the
 * shapes and values the app's requests rely on. Tests on the shared fixture talk to one server
 * through small request helpers, and a reset request after each of them turns off switches set on
 * the way. State such as the log file is common to those tests, so they use distinct account
 * addresses and marker ids to find their own data. The remaining tests start a server with other
 * options, or call the story generator and the command line parser directly. A server has to be
 * started before a client is made, because the client asks it for its port.
 */
#include "tools/sample-backend/Backend.h"
#include "tools/sample-backend/Fixtures.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <unistd.h>

using tav::backend::Backend;
using tav::backend::Json;
using tav::backend::Options;

namespace {

// Goes into the server's options and into the account requests meant to succeed, so both sides
// agree. It holds only letters, digits and hyphens, so it can stand in a form body without percent
// encoding.
const char* kKey = "test-device-key-0123456789abcdefghijklmn";

// Per process: ctest may run several of these tests at once.
std::string logPath()
{
    // The name is built anew on each call, but the process id stays the same, so setup, teardown
    // and the log tests all reach one file.
    return (std::filesystem::temp_directory_path() / ("tavrin-backend-test-" + std::to_string(getpid()) + ".log"))
        .string();
}

// GoogleTest makes a new fixture object for each test, so the server is held in a static member
// and its helpers are static too.
class BackendTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. It clears away a log left under the same
    // process id, as the log tests read the file from its beginning.
    static void SetUpTestSuite()
    {
        std::filesystem::remove(logPath());
        Options o;
        // The seed decides which stories are made up, so a fixed one keeps the checks from
        // depending on a different set each run.
        o.seed = 7;
        o.logPath = logPath();
        o.deviceAccountKey = kKey;
        s_backend = new Backend(o);
        ASSERT_TRUE(s_backend->start());
    }
    static void TearDownTestSuite()
    {
        // The server is destroyed before its log file is removed, so the file is not deleted under
        // a running server.
        delete s_backend;
        s_backend = nullptr;
        std::filesystem::remove(logPath());
    }
    // Runs even when a test stopped early at a failed ASSERT, so a fail switch or version policy
    // set there doesn't reach the next test.
    void TearDown() override { get("/__admin/reset"); }

    // Gives a fresh client for each request, so no connection state carries over. The timeouts, in
    // seconds, turn a hanging server into a failed request instead of a stuck test run.
    static httplib::Client client()
    {
        httplib::Client c("127.0.0.1", s_backend->port());
        c.set_connection_timeout(2);
        c.set_read_timeout(5);
        return c;
    }
    // The result is false only when no reply arrived; an error status still counts as a reply. The
    // target must already be percent-encoded.
    static httplib::Result get(const std::string& target) { return client().Get(target.c_str()); }
    // The body is sent as it stands, so callers encode reserved characters in the values
    // themselves, such as %7C for the bar between topics.
    static httplib::Result post(const std::string& path, const std::string& body)
    {
        return client().Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }
    // For requests that should answer 200. The checks here don't stop the calling test: without a
    // reply it gets a null value and goes on. Tests that expect another status use get() instead.
    static Json getJson(const std::string& target)
    {
        auto r = get(target);
        EXPECT_TRUE(r) << target;
        if (!r)
            return {};
        EXPECT_EQ(r->status, 200) << target;
        // The last argument turns parse exceptions off, so a broken body gives a discarded value
        // that fails the caller's type checks.
        return Json::parse(r->body, nullptr, false);
    }
    // Returns the new account's id, which later requests pass as mobileid. Each caller needs its
    // own address, since creating an account twice for one address is refused.
    static std::string createAccount(const std::string& email)
    {
        auto r = post("/api/user/createdeviceaccount", "email=" + tav::backend::percentEncode(email) + "&sk=" + kKey +
                                                           "&os=android&model=Pixel");
        Json j = r ? Json::parse(r->body, nullptr, false) : Json();
        EXPECT_EQ(j.value("status", 0), 1) << (r ? r->body : "no reply");
        return j.value("mobileid", "");
    }

    // Valid from SetUpTestSuite to TearDownTestSuite; client() reads the port from it.
    static Backend* s_backend;
};

Backend* BackendTest::s_backend = nullptr;

// Checks the fields every story record of a list carries.
void expectCluster(const Json& c)
{
    // A failed ASSERT leaves only this function, not the test that called it, so a loop over
    // stories goes on to the next one.
    ASSERT_TRUE(c.is_object());
    ASSERT_TRUE(c["id"].is_string());
    // The id is a number kept as text: "1234" has no character outside the digits and gives npos,
    // while "12a4" would give 2 and fail.
    EXPECT_EQ(c["id"].get<std::string>().find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(c["title"].is_string());
    EXPECT_TRUE(c["site"].is_string());
    EXPECT_TRUE(c["createtime"].is_number_integer());
    EXPECT_TRUE(c["subjects"].is_array() && !c["subjects"].empty());
    ASSERT_TRUE(c["articles"].is_array());
    // The count is sent beside the list and has to equal its real length, which lies between 1 and
    // 5.
    EXPECT_EQ(c["nbArticles"], c["articles"].size());
    EXPECT_GE(c["articles"].size(), 1u);
    EXPECT_LE(c["articles"].size(), 5u);
    for (const auto& a : c["articles"])
        for (const char* f : {"title", "site", "url", "summary", "imageUrl"})
            EXPECT_TRUE(a[f].is_string()) << f;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_TRUE(c["image_main_color"].get<std::string>().rfind("rgb(", 0) == 0);
    // The place name and coordinates are required only of stories with the value 2 here; others
    // may leave them out.
    if (c["have_location"] == 2) {
        EXPECT_TRUE(c["location_formatted"].is_string());
        EXPECT_TRUE(c["lat"].is_number() && c["lon"].is_number());
    }
}

// Pairs one request with the check for its reply. std::function lets lambdas of different types
// share one table.
struct ShapeCase {
    const char* target;
    std::function<void(const Json&)> check;
};

TEST_F(BackendTest, EveryFeedEndpointAnswersListsOfStories)
{
    // Turns a check for one story into a check for a whole reply: a non-empty array whose stories
    // have the common fields and pass the extra check. The extra check is captured by value
    // because the returned function outlives this call.
    auto eachCluster = [](std::function<void(const Json&)> extra) {
        return [extra](const Json& j) {
            ASSERT_TRUE(j.is_array());
            ASSERT_FALSE(j.empty());
            for (const auto& c : j) {
                expectCluster(c);
                if (extra)
                    extra(c);
            }
        };
    };
    // A story passes when at least one of its subjects is in the set, so a request for two topics
    // accepts stories of either.
    auto hasSubject = [](std::set<std::string> topics) {
        return [topics](const Json& c) {
            bool any = false;
            for (const auto& s : c["subjects"])
                any = any || topics.count(s.get<std::string>());
            EXPECT_TRUE(any) << c["subjects"].dump();
        };
    };
    const ShapeCase cases[] = {
        {"/trending?json=1&type=1&stop=50&build=1", eachCluster([](const Json& c) {
             // Type 1 admits the values 1 and 3, type 2 below only the value 2, and a request
             // without a type any value from 1 up.
             EXPECT_TRUE(c["trending"] == 1 || c["trending"] == 3);
             EXPECT_TRUE(c["trending_rank"].is_number());
         })},
        {"/trending?json=1&type=2&stop=70", eachCluster([](const Json& c) { EXPECT_EQ(c["trending"], 2); })},
        {"/trending?json=1&stop=80", eachCluster([](const Json& c) { EXPECT_GE(c["trending"], 1); })},
        {"/local_search?lat=51.51&lon=-0.13&json=1&locFormatted=London&build=1", [&](const Json& j) {
             // eachCluster returns a function, which is called on the reply at once so that the
             // London check can follow in the same lambda.
             eachCluster([](const Json& c) { EXPECT_EQ(c["have_location"], 2); })(j);
             EXPECT_NE(j[0]["location_formatted"].get<std::string>().find("London"), std::string::npos);
         }},
        {"/topic?&json=1&topic=apple&stop=30&build=1", eachCluster(hasSubject({"apple"}))},
        {"/topics?json=1&topics=apple%7Cfootball&stop=30&queryType=mainMultiple",
         eachCluster(hasSubject({"apple", "football"}))},
        {"/search?q=football&json=1&nbitems=35", [&](const Json& j) {
             // A null extra check becomes an empty std::function, which eachCluster skips, so only
             // the common fields are tested. Matching the search word is not checked.
             eachCluster(nullptr)(j);
             EXPECT_LE(j.size(), 35u);
         }},
    };
    for (const auto& c : cases) {
        // The checks are shared lambdas, so a failure's line alone doesn't tell which request it
        // came from; the trace adds the target.
        SCOPED_TRACE(c.target);
        c.check(getJson(c.target));
    }
}

TEST_F(BackendTest, HomeSummaryIsSectionsLedByTopNews)
{
    // The first request names its topics, the second gives a user without an account. Both must
    // still yield top news and at least one more section.
    for (const char* target : {"/summary/topics?json=1&topnews=1&topics=apple%7Cfootball&type=launch&build=1",
                               "/summary/user?json=1&mobileid=nobody&type=refresh&build=1"}) {
        SCOPED_TRACE(target);
        Json j = getJson(target);
        ASSERT_TRUE(j.is_array());
        ASSERT_GE(j.size(), 2u);
        EXPECT_EQ(j[0][0]["chosen_for_topic"], "TOP_NEWS");
        // Lives outside the section loop, so a story fails the test when it turns up in two
        // sections as well as twice in one.
        std::set<std::string> ids;
        for (const auto& section : j) {
            ASSERT_TRUE(section.is_array() && !section.empty());
            for (const auto& c : section) {
                expectCluster(c);
                // A section has no name of its own; its stories repeat it, so all of them have to
                // agree with the first.
                EXPECT_EQ(c["chosen_for_topic"], section[0]["chosen_for_topic"]);
                EXPECT_TRUE(ids.insert(c["id"]).second) << "story twice in one summary";
            }
        }
    }
    Json guest = getJson("/summary/topics?json=1&topnews=1&topics=apple%7Cfootball");
    // Sections follow the order of the request after top news: "apple|football" puts apple at
    // index 1 and football at index 2.
    EXPECT_EQ(guest[1][0]["chosen_for_topic"], "apple");
    EXPECT_EQ(guest[2][0]["chosen_for_topic"], "football");
    // Topics match whatever their case, and sections keep the asked spelling.
    Json upper = getJson("/summary/topics?json=1&topnews=1&topics=Business%20Finance");
    // One topic asked for gives exactly two sections, top news and that topic.
    ASSERT_EQ(upper.size(), 2u);
    EXPECT_EQ(upper[1][0]["chosen_for_topic"], "Business Finance");
}

TEST_F(BackendTest, OtherEndpointsAnswerTheirShapes)
{
    Json version = getJson("/static/version.json");
    for (const char* f : {"limitVersion", "limitString", "upgradeLinkApple", "upgradeLinkAndroid", "warnVersion",
                          "warnString", "ratingBuildThreshold", "ratingBuildAction", "ratingUrlAndroid",
                          "ratingUrlApple", "earlyRelease"})
        EXPECT_TRUE(version.contains(f)) << f;

    Json subjects = getJson("/subjects");
    ASSERT_TRUE(subjects.is_array());
    EXPECT_EQ(subjects.size(), 40u);
    EXPECT_TRUE(subjects[0].is_string());

    // The limit of 13 is an upper bound; the topic must give at least 5 edges, and the first has
    // to be the one with the relation "is".
    Json related = getJson("/egraph/subgraph?expand_on=destination%7Cdestination&num_hop=1&source=apple&limit=13");
    ASSERT_TRUE(related["edges"].is_array());
    EXPECT_LE(related["edges"].size(), 13u);
    EXPECT_GE(related["edges"].size(), 5u);
    EXPECT_EQ(related["edges"][0]["relation"], "is");
    EXPECT_EQ(related["edges"][0]["destination"], "technology internet");
    for (const auto& e : related["edges"]) {
        EXPECT_EQ(e["source"], "apple");
        EXPECT_TRUE(e["destination"].is_string());
    }
    // An unknown topic is no error: getJson still requires status 200, and the list of edges is
    // just empty.
    EXPECT_TRUE(getJson("/egraph/subgraph?source=no%20such%20topic")["edges"].empty());

    Json orgs = getJson("/egraph/lookup?relations=publish_about&destinations=apple&limit=7");
    ASSERT_FALSE(orgs["edges"].empty());
    EXPECT_LE(orgs["edges"].size(), 7u);
    EXPECT_EQ(orgs["edges"][0]["destination"], "apple");
    // Looks the relation up in both directions: a site found by its topic is then used as the
    // source, and the edges returned must start from that same site. Its name is encoded because
    // it goes into a query string.
    std::string site = orgs["edges"][0]["source"];
    Json siteTopics = getJson("/egraph/lookup?relations=publish_about&sources=" + tav::backend::percentEncode(site));
    ASSERT_FALSE(siteTopics["edges"].empty());
    EXPECT_EQ(siteTopics["edges"][0]["source"], site);

    EXPECT_EQ(getJson("/metric/record?mid=3&value=1.25")["status"], 1);
    auto crash = post("/crash", "ostrel_version=1&os=android&os_version=13");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->status, 200);

    for (const char* page : {"/zendesk/app_report?username=abc&currentScene=scene1", "/share?url=http%3A%2F%2Fx"}) {
        auto r = get(page);
        ASSERT_TRUE(r) << page;
        EXPECT_EQ(r->status, 200);
        // Searches inside the header instead of comparing it whole, so an added charset doesn't
        // matter.
        EXPECT_NE(r->get_header_value("Content-Type").find("text/html"), std::string::npos);
    }
    auto picture = get("/graph/1234567/picture?type=large");
    ASSERT_TRUE(picture);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
}

TEST_F(BackendTest, ReverseGeocodingGivesTheNearestLocalityAsItsSecondResult)
{
    // Both paths have to give the same kind of answer for the same coordinates.
    for (const char* path : {"/geocode/json", "/maps/api/geocode/json"}) {
        Json j = getJson(std::string(path) + "?latlng=37.77%2C-122.42&sensor=true");
        EXPECT_EQ(j["status"], "OK");
        ASSERT_GE(j["results"].size(), 2u);
        // The app takes the first result whose first component is a locality.
        EXPECT_EQ(j["results"][0]["address_components"][0]["types"][0], "street_number");
        EXPECT_EQ(j["results"][1]["address_components"][0]["types"][0], "locality");
        EXPECT_EQ(j["results"][1]["formatted_address"], "San Francisco, CA, USA");
        EXPECT_TRUE(j["results"][1]["geometry"]["location"]["lng"].is_number());
    }
    // Bad coordinates are reported in the body, while the HTTP status stays 200 as getJson
    // requires. The first value is no number pair; in the second, 95 lies outside the latitude
    // range of -90 to 90.
    EXPECT_EQ(getJson("/geocode/json?latlng=abc")["status"], "INVALID_REQUEST");
    EXPECT_EQ(getJson("/geocode/json?latlng=95,10")["status"], "INVALID_REQUEST");
}

// Positions count from 1 and stop is exclusive once start is given: start=11 and stop=21 give ten
// stories, which are indexes 10 to 19 of the list fetched with stop=20.
TEST_F(BackendTest, PagesFollowStartAndStop)
{
    Json first20 = getJson("/trending?json=1&stop=20");
    Json first10 = getJson("/trending?json=1&stop=10");
    Json next10 = getJson("/trending?json=1&start=11&stop=21");
    ASSERT_EQ(first20.size(), 20u);
    ASSERT_EQ(first10.size(), 10u);
    ASSERT_EQ(next10.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(first10[i]["id"], first20[i]["id"]);
        EXPECT_EQ(next10[i]["id"], first20[i + 10]["id"]);
    }
    // A page beyond the last story is an empty array with status 200, not an error.
    EXPECT_TRUE(getJson("/trending?json=1&start=100000&stop=100010").empty());
    Json local = getJson("/local_search?lat=40.7&lon=-74&json=1");
    // The offset counts from 1 as well, so after a first page of 30 stories the next one begins at
    // 31.
    Json localNext = getJson("/local_search?lat=40.7&lon=-74&json=1&offset=" + std::to_string(local.size() + 1));
    ASSERT_EQ(local.size(), 30u);
    ASSERT_FALSE(localNext.empty());
    // Compares the first story of the second page with the whole first page, which catches an
    // overlap at the border.
    for (const auto& c : local)
        EXPECT_NE(localNext[0]["id"], c["id"]);
}

TEST_F(BackendTest, DeviceAccountNeedsTheConfiguredKey)
{
    std::string id = createAccount("phone-1@devices.example");
    EXPECT_EQ(id.size(), 32u);

    // A wrong key and an absent key are refused alike, with -1 in the body.
    for (const char* body : {"email=x%40y&sk=wrong", "email=x%40y"}) {
        auto r = post("/api/user/createdeviceaccount", body);
        ASSERT_TRUE(r);
        EXPECT_EQ(Json::parse(r->body)["status"], -1) << body;
    }
    // The same device address twice: the account exists already.
    auto again = post("/api/user/createdeviceaccount",
                      std::string("email=phone-1%40devices.example&sk=") + kKey);
    EXPECT_EQ(Json::parse(again->body)["status"], -1);

    Json profile = getJson("/api/user/view?mobileid=" + id + "&json=1");
    // These fields must be present even for an account that has done nothing yet.
    for (const char* f : {"subjects", "hate_subjects", "proposed_subjects", "subject_reading_frequency", "create_time",
                          "user_interests_update_time", "last_stream_update_time", "num_timeline_entries",
                          "num_news_in_stream", "email"})
        EXPECT_TRUE(profile.contains(f)) << f;
    EXPECT_EQ(profile["email"], "phone-1@devices.example");
    // No stream has been asked for with this id yet, so the time is still zero.
    EXPECT_EQ(profile["last_stream_update_time"], 0);

    // An id the backend does not know has no create_time.
    EXPECT_FALSE(getJson("/api/user/view?mobileid=0123456789abcdef0123456789abcdef&json=1").contains("create_time"));
}

TEST(BackendKeyTest, WithoutAConfiguredKeyEveryCreationIsRefused)
{
    // Uses a server of its own, since the shared one is started with a key.
    Options o;
    Backend b(o);
    ASSERT_TRUE(b.start());
    httplib::Client c("127.0.0.1", b.port());
    for (const char* body : {"email=a%40b&sk=", "email=a%40b&sk=anything"}) {
        auto r = c.Post("/api/user/createdeviceaccount", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(Json::parse(r->body)["status"], -1);
        EXPECT_FALSE(Json::parse(r->body).contains("mobileid"));
    }
}

TEST_F(BackendTest, FollowedTopicsRoundTrip)
{
    std::string id = createAccount("topics@devices.example");
    // The order of the conditions matters: the body is parsed only after a reply with status 200
    // is known to exist, because this parse throws on invalid JSON.
    auto ok = [](const httplib::Result& r) { return r && r->status == 200 && Json::parse(r->body)["status"] == 1; };
    EXPECT_TRUE(ok(post("/subjects/add", "mobileid=" + id + "&subject=apple%7Cspace%7Cchess%20openings")));
    // Removes the topic added as "apple", so topics are matched without regard to case.
    EXPECT_TRUE(ok(post("/subjects/delete", "mobileid=" + id + "&subject=Apple")));
    EXPECT_TRUE(ok(post("/subjects/blacklist", "mobileid=" + id + "&subject=tennis")));

    Json profile = getJson("/api/user/view?mobileid=" + id + "&json=1");
    // The arrays are compared whole, so order counts: apple, space and chess openings were added,
    // and the other two keep their places once apple is gone.
    EXPECT_EQ(profile["subjects"], Json::array({"space", "chess openings"}));
    EXPECT_EQ(profile["hate_subjects"], Json::array({"tennis"}));
    EXPECT_GT(profile["user_interests_update_time"], 0);
    // Topics the user follows or has blacklisted must not be proposed again.
    for (const auto& t : profile["proposed_subjects"]) {
        EXPECT_NE(t, "space");
        EXPECT_NE(t, "tennis");
    }
    // A followed topic outside the catalogue is listed for that user.
    Json subjects = getJson("/subjects?mobileid=" + id);
    EXPECT_EQ(subjects.back(), "chess openings");
    // The user's summary has a section per followed topic.
    Json summary = getJson("/summary/user?json=1&mobileid=" + id + "&type=launch");
    bool spaceSection = false;
    // A section's topic is read from its first story. The position of the section isn't fixed
    // here, only that there is one.
    for (const auto& s : summary)
        spaceSection = spaceSection || s[0]["chosen_for_topic"] == "space";
    EXPECT_TRUE(spaceSection);

    // Leaving out the subject is answered with status 400, unlike a refused account, which is
    // reported in the body.
    auto missing = post("/subjects/add", "mobileid=" + id);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 400);
}

TEST_F(BackendTest, ReadsAndBookmarksRoundTripThroughTheTimeline)
{
    std::string id = createAccount("timeline@devices.example");
    Json stories = getJson("/topic?&json=1&topic=football&stop=4");
    ASSERT_EQ(stories.size(), 4u);
    // The time is supplied by the request and not taken from the clock, so small made-up numbers
    // give the entries a known order.
    auto add = [&](const std::string& action, const Json& story, int when) {
        auto r = post("/timeline/add", "mobileid=" + id + "&action=" + action + "&clusterid=" +
                                           story["id"].get<std::string>() + "&device=Pixel&timestamp=" +
                                           std::to_string(when));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    };
    // An account without reads has an empty stream; this is the baseline for the check further
    // down, after the reads.
    EXPECT_TRUE(getJson("/stream?stop=100&json=1&mobileid=" + id).empty());
    add("read", stories[0], 1000);
    add("read", stories[1], 1001);
    add("favorite", stories[2], 1002);
    add("read", stories[0], 1003); // a repeat moves the entry to its new time

    Json t = getJson("/timeline?mobileid=" + id + "&nbitems=100");
    // Four requests leave three entries, because the repeated read replaced its first one. The
    // newest comes first, so the story read again at 1003 leads the list.
    ASSERT_EQ(t["all"].size(), 3u);
    ASSERT_EQ(t["read"].size(), 2u);
    ASSERT_EQ(t["favorite"].size(), 1u);
    EXPECT_EQ(t["all"][0]["id"], stories[0]["id"]);
    EXPECT_EQ(t["all"][0]["timeline_last_seen"], 1003);
    EXPECT_EQ(t["all"][0]["timeline_action"], "read");
    EXPECT_EQ(t["all"][0]["timeline_device"], "Pixel");
    EXPECT_EQ(t["favorite"][0]["title"], stories[2]["title"]);
    // The bound is exclusive: the entries now have the times 1001, 1002 and 1003, and only the one
    // at 1001 lies before 1002.
    EXPECT_EQ(getJson("/timeline?mobileid=" + id + "&nbitems=100&before=1002")["all"].size(), 1u);
    // The count is 2 although the timeline lists three entries; it agrees with the two reads and
    // leaves out the favorite.
    EXPECT_EQ(getJson("/api/user/view?mobileid=" + id + "&json=1")["num_timeline_entries"], 2);

    auto removed = post("/timeline/remove", "mobileid=" + id + "&action=favorite&clusterid=" +
                                                stories[2]["id"].get<std::string>());
    ASSERT_TRUE(removed);
    EXPECT_TRUE(getJson("/timeline?mobileid=" + id)["favorite"].empty());

    // Reads make the Recommended stream appear.
    add("read", stories[3], 1004);
    Json stream = getJson("/stream?stop=100&json=1&mobileid=" + id);
    ASSERT_FALSE(stream.empty());
    EXPECT_LE(stream.size(), 100u);
    // Counts recommendations with a rank of at least 5. Each comparison adds 0 or 1, and at least
    // one story has to reach that rank.
    int strong = 0;
    for (const auto& c : stream) {
        expectCluster(c);
        EXPECT_GE(c["rank"], 1);
        EXPECT_LE(c["rank"], 10);
        EXPECT_TRUE(c["why"].is_string());
        EXPECT_NE(c["id"], stories[0]["id"]) << "a read story is not recommended again";
        strong += c["rank"] >= 5;
    }
    EXPECT_GT(strong, 0);
    Json profile = getJson("/api/user/view?mobileid=" + id + "&json=1");
    // The profile is fetched after the stream, as the time and the number of stories are expected
    // to be filled in by then.
    EXPECT_GT(profile["last_stream_update_time"], 0);
    EXPECT_GT(profile["num_news_in_stream"], 0);
    // Three different football stories were read, at indexes 0, 1 and 3, so the topic's count is
    // at least 3.
    EXPECT_GE(profile["subject_reading_frequency"]["football"], 3);
    Json summary = getJson("/summary/user?json=1&mobileid=" + id);
    // With reads on record, the Recommended section comes directly after top news and so ahead of
    // followed topics.
    EXPECT_EQ(summary[1][0]["chosen_for_topic"], "Recommended");
    EXPECT_TRUE(summary[1][0]["rank"].is_number());
}

TEST_F(BackendTest, SocialLinksAnswerPlainText)
{
    std::string id = createAccount("social@devices.example");
    // These endpoints answer bare text, so the body is compared as it is. A missing reply becomes
    // a text that none of the expected answers equals.
    auto text = [](const std::string& target) {
        auto r = get(target);
        return r ? r->body : std::string("no reply");
    };
    // The social id is left out here, which gives a different answer from the next request, where
    // the parameters are complete but the account is unknown.
    EXPECT_EQ(text("/api/user/social/register?mobileid=" + id + "&socialnetwork=fb"), "Wrong parameters");
    EXPECT_EQ(text("/api/user/social/register?mobileid=unknown&socialid=555&socialnetwork=fb"), "Error");
    EXPECT_EQ(text("/api/user/social/retrieve?&socialid=555&socialnetwork=fb"), "");
    std::string reply = text("/api/user/social/register?mobileid=" + id +
                             "&socialid=555&socialnetwork=fb&firstname=Ann&email=a%40b.c");
    EXPECT_NE(reply, "Error");
    EXPECT_NE(reply, "Wrong parameters");
    // The same request as before the registration now gives the account's id, which shows that the
    // link was stored.
    EXPECT_EQ(text("/api/user/social/retrieve?&socialid=555&socialnetwork=fb"), id);
    // The network name is checked too: "tw" is turned down even though the social id is known.
    EXPECT_EQ(text("/api/user/social/retrieve?&socialid=555&socialnetwork=tw"), "Wrong parameters");
}

TEST_F(BackendTest, FailSwitchBreaksAPathForCountRequests)
{
    // Taken before any switch is set, to show at the end that a reset brings back the full reply.
    size_t appleStories = getJson("/topic?&json=1&topic=apple&stop=30").size();
    // With count=1 the switch uses itself up: the first request gets 503 and the second gets 200
    // again.
    ASSERT_EQ(getJson("/__admin/fail?path=/trending&status=503&count=1")["status"], 1);
    auto failed = get("/trending?json=1&stop=5");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(get("/trending?json=1&stop=5")->status, 200);

    getJson("/__admin/fail?path=/topic&truncate=1&delay_ms=1");
    // No count was given this time, so the switch has to hold for more than one request and stays
    // until the reset.
    for (int i = 0; i < 2; ++i) {
        auto cut = get("/topic?&json=1&topic=apple&stop=30");
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->status, 200);
        // A cut reply still has status 200, so a client can notice it only by failing to parse the
        // body.
        EXPECT_TRUE(Json::parse(cut->body, nullptr, false).is_discarded()) << "a cut body is not valid JSON";
    }
    // Without a status the switch answers 500.
    getJson("/__admin/fail?path=/stream");
    EXPECT_EQ(get("/stream?stop=1&json=1")->status, 500);
    getJson("/__admin/reset");
    EXPECT_EQ(get("/stream?stop=1&json=1")->status, 200);
    EXPECT_EQ(getJson("/topic?&json=1&topic=apple&stop=30").size(), appleStories);
    // A switch without a path is refused with 400, as there is nothing it could apply to.
    EXPECT_EQ(get("/__admin/fail?status=500")->status, 400);
}

TEST_F(BackendTest, VersionPolicyIsSettable)
{
    getJson("/__admin/version?warnVersion=50&warnString=Please%20upgrade&earlyRelease=yes");
    Json v = getJson("/static/version.json");
    // The version given as query text comes back as a JSON number, while the other two values
    // remain strings.
    EXPECT_EQ(v["warnVersion"], 50);
    EXPECT_EQ(v["warnString"], "Please upgrade");
    EXPECT_EQ(v["earlyRelease"], "yes");
    getJson("/__admin/reset");
    EXPECT_EQ(getJson("/static/version.json")["earlyRelease"], "no");
}

// Reads the width from a PNG header. Eight signature bytes, a four-byte length and the four
// letters IHDR come first, so the width is at bytes 16 to 19, highest byte first: 00 00 02 80
// gives 2 * 256 + 128 = 640.
int pngWidth(const std::string& png)
{
    // The 24 bytes reach to the end of the height field, which keeps the reads below in range. The
    // result -1 can't equal an expected width.
    if (png.size() < 24 || png.substr(1, 3) != "PNG")
        return -1;
    // The step through unsigned char matters: as a signed char the byte 0x80 would become -128,
    // and its sign bits would spoil the combined number.
    auto b = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(png[i])); };
    return (b(16) << 24) | (b(17) << 16) | (b(18) << 8) | b(19);
}

TEST_F(BackendTest, PicturesAreServedDirectlyAndThroughTheProxy)
{
    // Find one story photo of each form.
    std::string direct, proxied;
    // Asks for many stories because both forms of photo address have to turn up; the first one of
    // each is kept.
    for (const auto& c : getJson("/trending?json=1&stop=200")) {
        std::string url = c.value("image_url", "");
        if (url.find("/imgproxy?") != std::string::npos && proxied.empty())
            proxied = url;
        else if (url.find("/img/") != std::string::npos && direct.empty())
            direct = url;
    }
    ASSERT_FALSE(direct.empty());
    ASSERT_FALSE(proxied.empty());
    std::string base = s_backend->baseUrl();
    // Story records carry full addresses, but get() takes only a path, so the server's base
    // address is cut off the front. The address must begin with it.
    auto fetch = [&](std::string url) { return get(url.substr(base.size())); };

    // The app rewrites "?width=N&" and appends a quality.
    std::string resized = direct;
    // The 11 is the length of "?width=640&", so the replacement may have another length but must
    // keep the "?" and the "&".
    resized.replace(resized.find("?width=640&"), 11, "?width=120&");
    auto small = fetch(resized + "&quality=30");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200);
    EXPECT_EQ(small->get_header_value("Content-Type"), "image/png");
    // Reads the width from the picture itself, which shows that it was really delivered at the
    // size asked for.
    EXPECT_EQ(pngWidth(small->body), 120);

    auto viaProxy = fetch(proxied + "&quality=50");
    ASSERT_TRUE(viaProxy);
    EXPECT_EQ(viaProxy->status, 200);
    EXPECT_EQ(pngWidth(viaProxy->body), 640);

    // The direct address inside the proxy form, as the app decodes it.
    size_t u = proxied.find("&url="), k = proxied.rfind("&key=");
    std::string inner = httplib::detail::decode_url(proxied.substr(u + 5, k - u - 5), false);
    EXPECT_EQ(inner.rfind(base + "/img/", 0), 0u);

    getJson("/__admin/proxy?fail=1");
    // The failing proxy must not affect the direct address, so a client can fall back to it.
    EXPECT_EQ(fetch(proxied)->status, 502);
    EXPECT_EQ(fetch(inner)->status, 200);
    getJson("/__admin/proxy?fail=0");
    // The proxy is switched on again first, so that the 403 comes from the wrong key and not from
    // the failure switch.
    EXPECT_EQ(fetch(proxied.substr(0, k) + "&key=0000")->status, 403);
}

TEST_F(BackendTest, EachRequestIsOneJsonLogLine)
{
    // The log is shared by the whole suite, so the id "logcheck" marks the line this test looks
    // for.
    post("/timeline/add", "mobileid=logcheck&action=read&clusterid=42&device=Pixel%207&timestamp=5");
    post("/api/user/createdeviceaccount", std::string("email=log%40x&sk=") + kKey);
    std::ifstream in(logPath());
    std::string line;
    Json add, create;
    // Goes through the whole file, so lines written by earlier tests in this process have to be
    // valid JSON as well. A later match replaces an earlier one.
    while (std::getline(in, line)) {
        Json j = Json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["path"] == "/timeline/add" && j["form"].value("mobileid", "") == "logcheck")
            add = j;
        if (j["path"] == "/api/user/createdeviceaccount" && j["form"].value("email", "") == "log@x")
            create = j;
    }
    ASSERT_TRUE(add.is_object());
    EXPECT_EQ(add["method"], "POST");
    // The log holds the decoded value: Pixel%207 was sent and "Pixel 7" is recorded.
    EXPECT_EQ(add["form"]["device"], "Pixel 7");
    EXPECT_EQ(add["status"], 200);
    EXPECT_TRUE(add["time"].is_number());
    EXPECT_TRUE(add["query"].is_object());
    ASSERT_TRUE(create.is_object());
    EXPECT_EQ(create["form"]["sk"], "(redacted)") << "the account key never reaches the log";

    get("/topic?&json=1&topic=Space%20X&stop=3");
    // Opens the file afresh, as the first stream has already hit its end. The line has to be in
    // the file by the time the reply arrives, because nothing waits for it here.
    std::ifstream again(logPath());
    std::string last;
    // Tests run one after another on this server, so the last line belongs to the request just
    // made.
    while (std::getline(again, line))
        last = line;
    Json j = Json::parse(last);
    EXPECT_EQ(j["query"]["topic"], "Space X");
    EXPECT_EQ(j["status"], 200);
}

TEST(FixturesTest, SameSeedSameWorld)
{
    // The second argument is a fixed present time, so the result doesn't depend on the clock. Only
    // the seed differs between the first two worlds and the third.
    tav::backend::Fixtures a(3, 1700000000), b(3, 1700000000), c(4, 1700000000);
    ASSERT_EQ(a.stories().size(), 300u);
    EXPECT_EQ(a.toJson(a.stories()[17], "http://h"), b.toJson(b.stories()[17], "http://h"));
    EXPECT_NE(a.stories()[0].id, c.stories()[0].id);
    EXPECT_EQ(a.topics().size(), 40u);
    std::set<std::string> topics;
    int located = 0;
    for (const auto& s : a.stories()) {
        EXPECT_LE(s.createtime, 1700000000);
        // Stories are at most three days old, which is 3 * 24 * 3600 = 259200 seconds before the
        // given time.
        EXPECT_GE(s.createtime, 1700000000 - 3 * 24 * 3600);
        // A negative index means that the story has no place; each comparison adds 0 or 1 to the
        // count.
        located += s.placeIndex >= 0;
        for (const auto& t : s.subjects)
            topics.insert(t);
    }
    EXPECT_GT(located, 30);
    EXPECT_GE(topics.size(), 35u) << "stories spread over the catalogue";
    // The backend's spelling: lower case, the ampersand names in plain form;
    // headlines write the topic capitalised.
    for (const auto& t : a.topics()) {
        EXPECT_EQ(t, tav::backend::lowerAscii(t));
        EXPECT_EQ(t.find('&'), std::string::npos) << t;
    }
    for (const char* t : {"business finance", "food and drink"})
        EXPECT_NE(std::find(a.topics().begin(), a.topics().end(), t), a.topics().end()) << t;
    for (const auto& s : a.stories()) {
        // The first subject is the one the headline is written about. The topic name has no
        // ampersand, but the title shows it as "Business & Finance".
        if (s.subjects[0] == "business finance") {
            EXPECT_NE(s.title.find("Business & Finance"), std::string::npos) << s.title;
        }
        if (s.subjects[0] == "artificial intelligence") {
            EXPECT_NE(s.title.find("Artificial Intelligence"), std::string::npos) << s.title;
        }
    }
}

// The app's packaged catalogue (tools/generate_topics.py) starts with the
// backend's topics in the backend's own spelling and order, so a search or a
// suggestion compared byte for byte finds them.
TEST(FixturesTest, PackagedCatalogueLeadsWithTheBackendsTopics)
{
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/resources/txt/subjects.json");
    // A file that can't be opened or parsed gives a discarded value, so the next line fails
    // cleanly instead of an exception being thrown.
    Json catalogue = Json::parse(in, nullptr, false);
    ASSERT_TRUE(catalogue.is_array());
    tav::backend::Fixtures f(1, 1700000000);
    // The catalogue may go on after the backend's topics; this also keeps the index in the loop
    // within range.
    ASSERT_GE(catalogue.size(), f.topics().size());
    for (size_t i = 0; i < f.topics().size(); ++i)
        EXPECT_EQ(catalogue[i], f.topics()[i]);
}

// More stories (--stories) give a topic further pages of 30.
TEST(FixturesTest, StoryCountGivesTopicsFurtherPages)
{
    // Returns how many stories the most frequent topic has. A story counts once for each of its
    // subjects, and a topic seen for the first time starts at zero.
    auto mostOfOneTopic = [](const tav::backend::Fixtures& f) {
        std::map<std::string, size_t> counts;
        size_t most = 0;
        for (const auto& s : f.stories())
            for (const auto& t : s.subjects)
                most = std::max(most, ++counts[t]);
        return most;
    };
    // Without a third argument 300 stories are made. The same seed and time are used for both, so
    // the count is the only difference.
    tav::backend::Fixtures few(3, 1700000000), many(3, 1700000000, 2000);
    EXPECT_LT(mostOfOneTopic(few), 60u);
    EXPECT_EQ(many.stories().size(), 2000u);
    // More than 90 stories fill three pages of 30 and begin a fourth, while the small world stays
    // below two full pages.
    EXPECT_GT(mostOfOneTopic(many), 90u);

    Options o;
    o.storyCount = 2000;
    Backend b(o);
    ASSERT_TRUE(b.start());
    httplib::Client c("127.0.0.1", b.port());
    // Positions 31 up to but not including 61 are the second page. It's full only if at least 60
    // stories are about apple.
    auto second = c.Get("/topic?&json=1&topic=apple&start=31&stop=61");
    ASSERT_TRUE(second);
    Json page = Json::parse(second->body, nullptr, false);
    ASSERT_TRUE(page.is_array());
    EXPECT_EQ(page.size(), 30u);
}

TEST(CommandLineTest, SettingsFileAndEnvironmentGiveTheKey)
{
    auto path = (std::filesystem::temp_directory_path() /
                 ("tavrin-backend-settings-" + std::to_string(getpid()) + ".txt"))
                    .string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the parser opens it.
    std::ofstream(path) << "# settings\ndevice_account_key = from-file\n";
    std::string error;
    {
        // The variable would win over the settings file, so it's removed before the file's value
        // is checked.
        unsetenv("TAVRIN_DEVICE_ACCOUNT_KEY");
        Options o;
        // The first entry stands for the program name, as in main. The count passed below has to
        // match this array.
        const char* argv[] = {"sample-backend", "--port", "8765", "--seed", "9", "--settings", path.c_str()};
        ASSERT_TRUE(tav::backend::parseCommandLine(7, const_cast<char**>(argv), o, error)) << error;
        EXPECT_EQ(o.port, 8765);
        EXPECT_EQ(o.seed, 9u);
        EXPECT_EQ(o.deviceAccountKey, "from-file");
        EXPECT_EQ(o.storyCount, 300);
    }
    {
        Options o;
        const char* argv[] = {"sample-backend", "--stories", "2500"};
        ASSERT_TRUE(tav::backend::parseCommandLine(3, const_cast<char**>(argv), o, error)) << error;
        EXPECT_EQ(o.storyCount, 2500);
    }
    {
        setenv("TAVRIN_DEVICE_ACCOUNT_KEY", "from-env", 1);
        Options o;
        const char* argv[] = {"sample-backend", "--settings", path.c_str()};
        ASSERT_TRUE(tav::backend::parseCommandLine(3, const_cast<char**>(argv), o, error));
        // The file still says "from-file", so this shows that the environment takes precedence.
        EXPECT_EQ(o.deviceAccountKey, "from-env");
        unsetenv("TAVRIN_DEVICE_ACCOUNT_KEY");
    }
    // Each entry breaks one rule: a port above 65535, a missing value, an unknown option, an
    // unreadable file, or a story count that is zero, not a number or too large.
    for (auto args : std::vector<std::vector<const char*>>{{"x", "--port", "70000"}, {"x", "--port"},
                                                           {"x", "--bogus"}, {"x", "--settings", "/no/such/file"},
                                                           {"x", "--stories", "0"}, {"x", "--stories", "many"},
                                                           {"x", "--stories", "100001"}, {"x", "--stories"}}) {
        Options o;
        // Cleared each time, so that a message from the previous case can't satisfy the check that
        // this one gave a message.
        error.clear();
        EXPECT_FALSE(tav::backend::parseCommandLine(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                                                    o, error));
        EXPECT_FALSE(error.empty());
    }
    std::filesystem::remove(path);
}

} // namespace

// Hostile or broken input gets an answer (a shaped reply or a 4xx), never a
// crash or a server error, and the server keeps serving.
TEST_F(BackendTest, MalformedInputIsAnsweredNotFatal)
{
    // The smallest and largest 64-bit signed integers, as text. Subtracting 1 from the first or
    // adding 1 to the second would overflow.
    const std::string min = "-9223372036854775808", max = "9223372036854775807";
    // 6000 digits fit no built-in integer type, so converting them has to fail or be limited.
    const std::string huge(6000, '9');
    // The method chooses between the two calls below; for GET the body and type are unused and
    // left empty.
    struct Case {
        std::string method, target, body, type;
    };
    const Case cases[] = {
        {"GET", "/topic?topic=technology&start=" + min, "", ""},
        {"GET", "/topic?topic=technology&start=" + max, "", ""},
        {"GET", "/topic?topic=technology&start=" + max + "&stop=" + min, "", ""},
        {"GET", "/trending?start=" + huge + "&stop=abc", "", ""},
        {"GET", "/stream?mobileid=nobody&start=" + min, "", ""},
        {"GET", "/local_search?lat=1&lon=2&offset=" + min, "", ""},
        {"GET", "/local_search?lat=nan&lon=2", "", ""},
        {"GET", "/local_search", "", ""},
        {"GET", "/article/1/" + huge, "", ""},
        {"GET", "/article/" + huge + "/1", "", ""},
        {"GET", "/timeline?mobileid=&nbitems=-5&before=x", "", ""},
        {"GET", "/search?q=" + std::string(7000, 'a'), "", ""},
        {"GET", "/img/x.png?width=" + min, "", ""},
        {"GET", "/imgproxy?width=1&url=%00%ZZ&key=", "", ""},
        {"GET", "/geocode/json?latlng=1e999,5", "", ""},
        {"GET", "/egraph/lookup?sources=&limit=" + min, "", ""},
        {"GET", "/zendesk/app_report?%%%=%ZZ&hashedId", "", ""},
        {"POST", "/timeline/add", R"({"action": "read", "clusterid": )", "application/json"},
        {"POST", "/timeline/add", "mobileid=x&action=hate&clusterid=not-a-number", "application/x-www-form-urlencoded"},
        {"POST", "/subjects/add", "%%%&&&===&subject", "application/x-www-form-urlencoded"},
        {"POST", "/api/user/createdeviceaccount", "\xff\xfe\x00garbage", "text/plain"},
    };
    for (const auto& c : cases) {
        auto cl = client();
        auto r = c.method == "GET" ? cl.Get(c.target.c_str()) : cl.Post(c.target.c_str(), c.body, c.type.c_str());
        // A server that crashed would give no reply at all, which stops the test here. Targets can
        // be thousands of characters long, so messages show only the first 80.
        ASSERT_TRUE(r) << c.target.substr(0, 80);
        EXPECT_LT(r->status, 500) << c.target.substr(0, 80);
        // Error replies and HTML pages aren't parsed; only a 200 that claims to be JSON has to
        // hold valid JSON.
        if (r->status == 200 && r->get_header_value("Content-Type") == "application/json") {
            EXPECT_FALSE(Json::parse(r->body, nullptr, false).is_discarded()) << c.target.substr(0, 80);
        }
    }
    // 2 << 20 is 2097152, so this body is a little over 2 MiB and has to be turned down with 413.
    auto big = post("/timeline/add", "mobileid=x&action=read&clusterid=1&device=" + std::string(2 << 20, 'x'));
    ASSERT_TRUE(big) << "a reply, not a dropped connection";
    EXPECT_EQ(big->status, 413);
    // An ordinary request at the end shows that the same server still answers properly after all
    // of these.
    EXPECT_EQ(getJson("/topic?topic=technology&stop=2").size(), 2u);
}

TEST_F(BackendTest, SecretsInQueriesAreRedactedInTheLog)
{
    // A distinctive value, so finding it anywhere in the log can only come from the request below.
    const std::string geoKey = "geo-secret-4711";
    get("/geocode/json?latlng=48.85,2.35&key=" + geoKey);
    get(std::string("/api/user/view?mobileid=x&sk=") + kKey);
    std::ifstream in(logPath());
    // Reads the whole log, so the account key must not appear in any line written so far,
    // including those of earlier tests in this process.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(geoKey), std::string::npos);
    EXPECT_EQ(all.find(kKey), std::string::npos);
    // Proves that the request was logged with its key field masked; without this check an empty
    // log would pass too.
    EXPECT_NE(all.find("\"key\":\"(redacted)\""), std::string::npos);
}
