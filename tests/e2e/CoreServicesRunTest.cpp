// The app core's own requests against the sample backend over real HTTP:
// a registered user's topic posts and the topic precache, the catalogue
// download, reverse geocoding, a metric and the help-desk page. The fake
// transport tests pin the requests; these show that the backend of a local
// run understands them and that the app reads what it answers.
#include "LiveCoreFixture.h"

#include "core/Catalogue.h"
#include "core/FileUtil.h"
#include "core/Location.h"
#include "core/Metrics.h"
#include "core/Reports.h"
#include "core/Topics.h"

#include "platform/location/Location.h"
#include "platform/native/Native.h"
#include "platform/text/Encoding.h"

#include <cstdlib>

using namespace tavrin;

namespace {

constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";
constexpr const char* kSalt = "e2e-salt-abcdefghi";  // 18 characters, as the app's salt

class CoreServicesRun : public tavrin::e2e::LiveCoreFixture {
protected:
    void SetUp() override {
        // The help desk recognises an account only with the app's salt.
        setenv("TAVRIN_REPORT_SALT", kSalt, 1);
        LiveCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        settings::setOverride(settings::kReportSalt, kSalt);
    }
    void TearDown() override {
        LiveCoreFixture::TearDown();
        unsetenv("TAVRIN_REPORT_SALT");
    }
    void registeredUser() {
        G.USER_NAME = kUserId;
        G.USER_LOGGED_IN = "user logged in";
        G.EMBARK_PROCESS_COMPLETE = "complete";
        G.USER_PROFILE = Json{{"subjects", Json::array()}};
    }
    // Waits until the backend has answered `n` requests of `path`.
    bool answered(const std::string& path, std::size_t n) {
        return waitFor([&] { return logged(path).size() >= n; }, 10);
    }
    std::optional<Json> profile() { return getJson(std::string("/api/user/view?mobileid=") + kUserId + "&json=1"); }
    bool noErrors() const { return analyticsErrors().empty(); }
};

TEST_F(CoreServicesRun, TopicPostsReachTheAccountAndTheFollowPrecachesTheTopic) {
    registeredUser();
    ASSERT_TRUE(topicsMasterController("add", 0, std::string("business finance")));
    ASSERT_TRUE(answered("/subjects/add", 1));
    // The precache: the topic's first page in its cache file, every story of that topic.
    const std::string cacheName = tav::text::percentEncode("business finance") + ".json";
    ASSERT_TRUE(waitFor([&] { return files::exists(tav::fs::Dir::Caches, cacheName); }, 10));
    auto cached = decodeClusterListText(*files::read(tav::fs::Dir::Caches, cacheName));
    ASSERT_TRUE(cached);
    ASSERT_FALSE(cached->empty());
    EXPECT_LE(cached->size(), 30u);
    for (const auto& story : *cached) {
        const auto& subjects = story["subjects"];
        EXPECT_NE(std::find(subjects.begin(), subjects.end(), "business finance"), subjects.end()) << story["id"];
    }
    auto p = profile();
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["subjects"], Json::array({"business finance"}));

    topicsMasterController("add", 0, std::string("food and drink"));
    ASSERT_TRUE(answered("/subjects/add", 2));
    topicsMasterController("delete", 0, std::string("business finance"));
    ASSERT_TRUE(answered("/subjects/delete", 1));
    topicsMasterController("blacklist", 0, std::string("tennis"));
    ASSERT_TRUE(answered("/subjects/blacklist", 1));
    p = profile();
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["subjects"], Json::array({"food and drink"}));
    EXPECT_EQ((*p)["hate_subjects"], Json::array({"tennis"}));
    EXPECT_EQ(G.USER_PROFILE["subjects"], Json::array({"food and drink"}));
    for (const auto& post : logged("/subjects/add")) {
        EXPECT_EQ(post["status"], 200);
        EXPECT_EQ(post["form"]["mobileid"], kUserId);
    }
    EXPECT_TRUE(noErrors()) << analyticsErrors().front();
}

TEST_F(CoreServicesRun, CatalogueDownloadGivesTheBackendsTopicsInItsSpelling) {
    G.AVAILABLE_CUSTOM_SUBJECTS.clear();
    EXPECT_TRUE(loadAllCustomSubjects("download"));
    ASSERT_TRUE(waitFor([] { return !G.AVAILABLE_CUSTOM_SUBJECTS.empty(); }, 10));
    auto served = getJson("/subjects");
    ASSERT_TRUE(served);
    EXPECT_EQ(Json(G.AVAILABLE_CUSTOM_SUBJECTS), *served);
    EXPECT_TRUE(files::exists(tav::fs::Dir::Documents, kSubjectsFile));
    // The packaged catalogue the app starts with begins with the same names,
    // so a search typed in lower case finds them either way.
    auto packaged = parseReplyText(e2e::slurp(std::string(TAVRIN_SOURCE_DIR) + "/resources/txt/subjects.json"));
    ASSERT_TRUE(packaged && packaged->is_array());
    for (std::size_t i = 0; i < served->size(); ++i) EXPECT_EQ((*packaged)[i], (*served)[i]);
    EXPECT_TRUE(checkTopicIsAvailableSubject(std::string("business finance")));
    EXPECT_TRUE(noErrors()) << analyticsErrors().front();
}

TEST_F(CoreServicesRun, ReverseGeocodingNamesThePlaceOfAFix) {
    int renders = 0;
    std::vector<std::string> problems;
    homeHooks()._renderLocalNewsAfterDownload = [&] { ++renders; };
    homeHooks()._locationErrorCallback = [&](const std::optional<std::string>& m, const std::optional<std::string>&) {
        problems.push_back(m.value_or(""));
    };
    runtime->location().setFix(51.5074, -0.1278);
    userLocationHandler({}, "start location service");
    ASSERT_TRUE(waitFor([&] { return renders > 0 || !problems.empty(); }, 10));
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_NE(G.LAST_RECORDED_FORMATTED_LOCATION.find("London"), std::string::npos)
        << G.LAST_RECORDED_FORMATTED_LOCATION;
    auto asked = logged("/maps/api/geocode/json");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"]["latlng"], "51.51,-0.13");
}

TEST_F(CoreServicesRun, AMetricAndTheHelpDeskPageAreServed) {
    registeredUser();
    tavrinutils::recordMetric(std::string("summaryDownloadTime"), 1234.5);
    ASSERT_TRUE(answered("/metric/record", 1));
    auto metric = logged("/metric/record")[0];
    EXPECT_EQ(metric["query"]["mid"], "2");  // the Android id
    EXPECT_EQ(metric["query"]["value"], "1234.5");
    EXPECT_EQ(metric["status"], 200);

    // A write makes the account known to the backend; the help desk then
    // recognises the report's account key.
    topicsMasterController("add", 0, std::string("space"));
    ASSERT_TRUE(answered("/subjects/add", 1));
    tavrinutils::reportProblem(std::string("scene9-settings"), std::nullopt);
    auto opened = runtime->native().urls().log().calls("openURL");
    ASSERT_EQ(opened.size(), 1u);
    const std::string url = opened[0]["url"];
    ASSERT_EQ(url.rfind(root + "/zendesk/app_report?", 0), 0u) << url;
    bool finished = false;
    tav::net::Completion page;
    runtime->http().request(url, "GET", [&](const tav::net::Completion& c) {
        finished = true;
        page = c;
    });
    ASSERT_TRUE(waitFor([&] { return finished; }, 10));
    EXPECT_FALSE(page.isError);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.response.find("scene9-settings"), std::string::npos);
    EXPECT_NE(page.response.find("recognised"), std::string::npos);
    EXPECT_EQ(page.response.find("not recognised"), std::string::npos);
    EXPECT_TRUE(noErrors()) << analyticsErrors().front();
}

} // namespace
