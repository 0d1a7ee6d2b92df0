/*
 * Checks how recordMetric turns a metric name and a number into one GET request, and when it
 * declines to. The calls run against a fake transport that logs requests, a simulated device that
 * decides which ids apply, and a recorder of analytics errors; the tests then read those logs.
 * Refusals come in order: a missing or non-finite argument first, then debug mode, then an unknown
 * name, then a platform without an id. Replies arrive only once the loop is advanced.
 */
#include "UtilsFixture.h"

#include "core/Metrics.h"

#include <cmath>

using namespace tavrin;
using tavrin::tavrinutils::recordMetric;

namespace {

class Metrics : public test::UtilsFixture {
protected:
    // Keeps only the requests that match the metric address, in the order sent, so other traffic
    // on the shared transport cannot upset a comparison of the whole list.
    std::vector<std::string> metricUrls() const {
        std::vector<std::string> out;
        for (const auto* r : transport->matching(G.BACKEND_REQUEST_RECORD_METRIC)) out.push_back(r->method + " " + r->url);
        return out;
    }
};

struct MetricCase {
    const char* profile;
    const char* name;
    const char* expectedQuery;  // nullptr: nothing is sent
};

TEST_F(Metrics, IdsPerPlatform) {
    const MetricCase cases[] = {
        {"android-phone", "summaryDownloadTime", "mid=2&value=3.25"},
        {"iphone6", "summaryDownloadTime", "mid=1&value=3.25"},
        {"android-phone", "recommendedDownloadTime", "mid=4&value=3.25"},
        {"ipad-air", "recommendedDownloadTime", "mid=3&value=3.25"},
        {"android-phone", "summaryBootTime", "mid=5&value=3.25"},
        {"iphone5", "summaryBootTime", "mid=6&value=3.25"},
        {"android-tablet", "embarkStart", "mid=7&value=3.25"},
        {"iphone4s", "embarkStart", "mid=8&value=3.25"},
        {"android-phone", "embarkEnd", "mid=9&value=3.25"},
        {"iphone6plus", "embarkEnd", "mid=10&value=3.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.name);
        useDevice(c.profile);
        transport->on("", tav::net::FakeReply::ok("{}"));
        // Counted after the device switch and afresh for each row, because the request log keeps
        // growing across rows.
        std::size_t before = transport->requests().size();
        recordMetric(std::string(c.name), 3.25);
        ASSERT_EQ(transport->requests().size(), before + 1);
        EXPECT_EQ(transport->last()->method, "GET");
        EXPECT_EQ(transport->last()->url, G.BACKEND_REQUEST_RECORD_METRIC + c.expectedQuery);
    }
    EXPECT_EQ(G.BACKEND_REQUEST_RECORD_METRIC, settings::get(settings::kBackendRoot) + "/metric/record?");
    EXPECT_TRUE(errors().empty());
}

TEST_F(Metrics, ValuesInShortestFormAndEncoded) {
    recordMetric(std::string("embarkStart"), 1);
    recordMetric(std::string("summaryDownloadTime"), -0.5);
    // The shortest form of this value is 1e+20. Its plus sign has to go out as %2B, since a bare
    // plus in a query string is commonly decoded as a space.
    recordMetric(std::string("summaryDownloadTime"), 1e20);
    EXPECT_EQ(metricUrls(), (std::vector<std::string>{
                                "GET " + G.BACKEND_REQUEST_RECORD_METRIC + "mid=7&value=1",
                                "GET " + G.BACKEND_REQUEST_RECORD_METRIC + "mid=2&value=-0.5",
                                "GET " + G.BACKEND_REQUEST_RECORD_METRIC + "mid=2&value=1e%2B20",
                            }));
}

// Two messages tell the causes apart: one for an absent name or value and for NaN or infinity, the
// other for a name that is not known. The lookup is case-sensitive, so "summaryDownloadtime" with
// a small t is unknown.
TEST_F(Metrics, RefusedAttemptsReportTheirError) {
    struct Case {
        std::optional<std::string> name;
        std::optional<double> value;
        const char* error;
    } cases[] = {
        {std::nullopt, 1.0, "invalid record metric attempt"},
        {std::string("embarkEnd"), std::nullopt, "invalid record metric attempt"},
        {std::string("embarkEnd"), std::nan(""), "invalid record metric attempt"},
        {std::string("embarkEnd"), INFINITY, "invalid record metric attempt"},
        {std::string("summaryDownloadtime"), 1.0, "invalid metric attempt"},
        {std::string(""), 1.0, "invalid metric attempt"},
    };
    for (const auto& c : cases) {
        test::clearRecordedAnalyticsErrors();
        recordMetric(c.name, c.value);
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.name.value_or("(none)");
    }
    EXPECT_TRUE(transport->requests().empty());
}

// The name is valid, but no id exists for "os x", which gives a third message of its own.
TEST_F(Metrics, DesktopBuildHasNoIdsAndSendsNothing) {
    useDevice("desktop");
    ASSERT_EQ(G.DEVICE_TYPE, "os x");
    recordMetric(std::string("summaryBootTime"), 3.25);
    EXPECT_EQ(errors(), std::vector<std::string>{"invalid metric id"});
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(Metrics, DebugModeSendsAndReportsNothing) {
    // Debug mode is tested before the name is looked up, which is why even "no such metric" passes
    // silently. The check for absent arguments comes earlier still.
    G.DEBUG_PRINT_OUTPUT_MODE = true;
    recordMetric(std::string("summaryBootTime"), 3.25);
    recordMetric(std::string("no such metric"), 3.25);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(transport->requests().empty());
    // A malformed call is still a programming error worth hearing of.
    recordMetric(std::nullopt, 1.0);
    EXPECT_EQ(errors(), std::vector<std::string>{"invalid record metric attempt"});
}

TEST_F(Metrics, SimulatorSendsNothing) {
    device.simulator = true;
    applyDevice();
    recordMetric(std::string("summaryBootTime"), 3.25);
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Metrics, ReplyIsIgnoredNetworkErrorIsReported) {
    // A status of 500 with a body that is not JSON still counts as delivered; only a failure of
    // the connection itself is reported.
    transport->on("", tav::net::FakeReply::ok("<html>oops</html>", 500));
    recordMetric(std::string("embarkStart"), 1);
    loop.advance(100);
    EXPECT_TRUE(errors().empty());

    transport->on("", tav::net::FakeReply::failure("connection refused"));
    recordMetric(std::string("embarkStart"), 1);
    EXPECT_TRUE(errors().empty());  // only once the completion arrives
    loop.advance(100);
    EXPECT_EQ(errors(), std::vector<std::string>{"metric upload network error"});
    EXPECT_EQ(transport->requests().size(), 2u);  // no retry
}

} // namespace
