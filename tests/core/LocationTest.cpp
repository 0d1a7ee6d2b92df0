// The location handler (one fix per start, errors, the Android watchdog) and
// the reverse geocoding with its place choice and its failures.

#include "tests/core/TopicsFixture.h"

#include "core/Location.h"
#include "core/Preferences.h"

#include "platform/text/Number.h"

#include <gmock/gmock.h>

using namespace tavrin;
using namespace tavrin::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Builds one address component with the same long and short name. The order of the types matters
// to the place choice, so tests list them deliberately.
Json component(const std::string& name, std::vector<std::string> types) {
    return {{"long_name", name}, {"short_name", name}, {"types", std::move(types)}};
}
// The geometry is the same whatever place is named, even in the New York reply, so the
// expectations here rest on the components and the address alone.
Json result(const std::string& address, Json components) {
    return {{"address_components", std::move(components)},
            {"formatted_address", address},
            {"geometry", {{"location", {{"lat", 37.77}, {"lng", -122.42}}}}}};
}
std::string reply(Json results, const std::string& status = "OK") {
    return Json{{"status", status}, {"results", std::move(results)}}.dump();
}

// Runs the location handler from a start, through the fix or error that the location source
// delivers, to the geocoding request and its reply. Failures show up in locationErrors, a stored
// place in G and the preferences, and a finished lookup in localNewsRenders. The baseline is an
// Android device with permission given, since only Android has the watchdog.
class LocationTest : public TopicsFixture {
protected:
    void SetUp() override {
        TopicsFixture::SetUp();
        recordLocationHooks();
        G.DEVICE_TYPE = "android";
        G.DEVICE_LOCATION_PERMITTED = "enabled";
    }
    void start() {
        userLocationHandler({}, "start location service");
        // 20 ms is enough for a waiting fix or error to arrive, and it counts towards the
        // watchdog's time.
        loop.advance(20);
    }
    // The list grows through a test and is not cleared by a new start, so tests compare its size
    // or take the last entry.
    std::vector<const tav::net::FakeRequest*> geocodes() const { return sent(G.GEO_API_QUERY); }
    bool answerGeocode(int status, const std::string& body) { return answer(G.GEO_API_QUERY, status, body); }
    // A fix and its geocoding request, ready to be answered.
    void fixAt(double lat, double lon) {
        // The position is set before the start, so that the start finds one to deliver within its
        // 20 ms.
        location.setFix(lat, lon);
        start();
    }
    LocationHookCall call(const char* m, const char* a) const { return {std::string(m), std::string(a)}; }
};

TEST_F(LocationTest, OneFixPerStartIsRoundedStoredAndGeocoded) {
    // Starts from "pending" so that the later "enabled" can only come from the fix.
    G.DEVICE_LOCATION_PERMITTED = "pending";
    fixAt(37.774929, -122.419416);
    EXPECT_EQ(G.LAST_RECORDED_TRUNCATED_LAT, 37.77);
    EXPECT_EQ(G.LAST_RECORDED_TRUNCATED_LON, -122.42);
    EXPECT_EQ(pref("cached_location_lat"), "37.77");
    EXPECT_EQ(pref("cached_location_lon"), "-122.42");
    auto fixTime = tav::text::parseNumber(pref("cached_location_time").value_or(""));
    ASSERT_TRUE(fixTime);
    EXPECT_NEAR(*fixTime, nowSeconds(), 0.05);
    EXPECT_EQ(G.DEVICE_LOCATION_PERMITTED, "enabled");
    EXPECT_EQ(pref("device_location_permitted"), "enabled");
    EXPECT_FALSE(location.active()) << "listening stops after the first event";

    ASSERT_EQ(geocodes().size(), 1u);
    EXPECT_EQ(geocodes()[0]->url, "https://geocode.tavrin-news.example/maps/api/geocode/json?latlng=37.77,-122.42");
    EXPECT_EQ(geocodes()[0]->timeoutMs, 4000);

    // A later fix reaches nobody until the next start, which takes it.
    location.setFix(40.7128, -74.006);
    loop.advance(20);
    EXPECT_EQ(geocodes().size(), 1u);
    start();
    ASSERT_EQ(geocodes().size(), 2u);
    // -74.006 rounds to -74.01. This request is for the position set while nobody was listening:
    // the new start picks it up.
    EXPECT_EQ(geocodes()[1]->url, G.GEO_API_QUERY + "40.71,-74.01");
}

TEST_F(LocationTest, GeocodeKeyComesFromTheSettingsEncoded) {
    settings::setOverride(settings::kGeocodeKey, "k/1 2");
    fixAt(1.005, 2);
    ASSERT_EQ(geocodes().size(), 1u);
    // The slash becomes %2F and the space %20. The closing "%202" is therefore an encoded space
    // followed by the plain digit 2.
    EXPECT_THAT(geocodes()[0]->url, ::testing::EndsWith("&key=k%2F1%202"));
}

TEST_F(LocationTest, IosAsksForCoarseAccuracyAndReportsItsOwnErrorTexts) {
    struct Case {
        const char* device;
        double accuracy;
        const char* hookText;
        const char* error;
    };
    for (const Case& c : {Case{"android", 0, "user location error android", "location android error code denied"},
                          Case{"ios", 1000, "user location error ios", "location ios error code denied"}}) {
        SCOPED_TRACE(c.device);
        G.DEVICE_TYPE = c.device;
        locationErrors.clear();
        test::clearRecordedAnalyticsErrors();
        // A usable old latitude is stored first, so that -999 afterwards shows the error overwrote
        // it.
        savePreference("cached_location_lat", 12.34);
        start();
        EXPECT_EQ(location.accuracy(), c.accuracy);
        // The start above found no fix, so the handler is still listening and the error is the
        // first thing it hears. That also ends the listening.
        location.setError(1, "denied");
        loop.advance(20);
        EXPECT_THAT(locationErrors, ElementsAre(call("Unable to access location", c.hookText)));
        EXPECT_TRUE(errorSent(c.error));
        EXPECT_EQ(pref("cached_location_lat"), "-999");
        EXPECT_EQ(pref("cached_location_lon"), "-999");
        EXPECT_FALSE(location.active());
        EXPECT_THAT(geocodes(), IsEmpty());
    }
}

TEST_F(LocationTest, EventWithoutACoordinateIsAFailedFix) {
    // Started without running the loop, so the event made by hand below is the first to arrive.
    userLocationHandler({}, "start location service");
    UserLocationEvent e;
    // Only the latitude is set. Half a position is treated like none: both failure values and the
    // error hook apply, and no request goes out.
    e.latitude = 10;
    userLocationHandler(e);
    EXPECT_THAT(locationErrors, ElementsAre(call("Unable to obtain location", "nil latitude or longitude")));
    EXPECT_EQ(pref("cached_location_lat"), "-999");
    EXPECT_THAT(geocodes(), IsEmpty());
}

// The event carries a complete coordinate and would be a good fix during a start. It is sent once
// before a start and once after a stop, so only the listening state can be the reason it is
// ignored.
TEST_F(LocationTest, EventsOutsideAStartAreIgnored) {
    UserLocationEvent e;
    e.latitude = 10;
    e.longitude = 20;
    userLocationHandler(e);
    userLocationHandler({}, "start location service");
    userLocationHandler({}, "stop location service");
    userLocationHandler(e);
    EXPECT_THAT(geocodes(), IsEmpty());
    EXPECT_THAT(locationErrors, IsEmpty());
    EXPECT_EQ(G.LAST_RECORDED_TRUNCATED_LAT, -999);
}

TEST_F(LocationTest, AndroidWatchdogReportsAStartThatHearsNothing) {
    start();
    // With the 20 ms from start() this stands at 4920 ms, still silent; 200 ms more make 5120. The
    // limit of about 5 s lies between the two.
    loop.advance(4900);
    EXPECT_THAT(locationErrors, IsEmpty());
    loop.advance(200);
    EXPECT_THAT(locationErrors, ElementsAre(call("location timeout android", "location timeout android")));
    EXPECT_TRUE(errorSent("location timeout android"));

    // Each start has its own watchdog.
    locationErrors.clear();
    start();
    loop.advance(5100);
    EXPECT_EQ(locationErrors.size(), 1u);

    // An answer or a stop in time: silence.
    locationErrors.clear();
    start();
    // A stop calls the watchdog off, so the 6000 ms that follow pass without a report.
    userLocationHandler({}, "stop location service");
    loop.advance(6000);
    location.setFix(5, 5);
    start();
    answerGeocode(200, reply({result("Here", {component("H", {"locality"})})}));
    loop.advance(6000);
    EXPECT_THAT(locationErrors, IsEmpty());

    // Any other mode counts as an answer, and does nothing else.
    location.clearFix();
    // The fix at 5,5 is cleared first, because this start would otherwise receive it and the
    // watchdog would be answered before the odd mode is tried.
    start();
    // Earlier parts of the test have already sent a request, so the total is compared and not
    // expected to be zero.
    const auto requests = transport->requests().size();
    EXPECT_TRUE(userLocationHandler({}, "some other mode"));
    loop.advance(6000);
    EXPECT_THAT(locationErrors, IsEmpty());
    EXPECT_EQ(transport->requests().size(), requests);

    // No watchdog elsewhere.
    G.DEVICE_TYPE = "ios";
    location.clearFix();
    start();
    loop.advance(6000);
    EXPECT_THAT(locationErrors, IsEmpty());
}

// --- reverse geocoding ---------------------------------------------------------------

TEST_F(LocationTest, FirstResultStartingWithALocalityIsChosen) {
    fixAt(37.77, -122.42);
    G.LAST_RECORDED_FORMATTED_LOCATION = "Stale";
    // The first result does hold a locality, but behind a street number, and the second starts
    // with a neighborhood. The third starts with a locality and is taken, so the fourth no longer
    // matters.
    answerGeocode(200, reply({result("1 Market St, San Francisco, CA, USA",
                                     {component("1", {"street_number"}), component("San Francisco", {"locality"})}),
                              result("Mission, San Francisco", {component("Mission", {"neighborhood"})}),
                              result("San Francisco, CA, USA", {component("San Francisco", {"locality", "political"})}),
                              result("Soma, San Francisco", {component("Soma", {"sublocality"})})}));
    EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "San Francisco, CA, USA");
    EXPECT_EQ(pref("cached_location"), "San Francisco, CA, USA");
    EXPECT_EQ(localNewsRenders, 1);
    EXPECT_THAT(locationErrors, IsEmpty());
}

TEST_F(LocationTest, WithoutALeadingLocalityTheLastResultHoldingOneIsChosen) {
    fixAt(37.77, -122.42);
    // No result starts with a locality, so the last one holding a locality or sublocality wins.
    // "Second" counts through its sublocality and beats "First" by coming later. "Third" has
    // locality only as a second type, behind country, and is not counted.
    answerGeocode(200, reply({result("First", {component("1", {"street_number"}), component("A", {"locality"})}),
                              result("Second", {component("2", {"route"}), component("B", {"sublocality"})}),
                              result("Third", {component("3", {"route"}), component("X", {"country", "locality"})})}));
    EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "Second");
}

TEST_F(LocationTest, GeocodingFailuresReportAndLeaveThePlaceCleared) {
    struct Case {
        const char* name;
        int status;  // 0: transport failure
        std::string body;
        LocationHookCall expected;
    };
    const Json noLocality = {result("Road", {component("1", {"route"})})};
    Json noAddress = {result("x", {component("A", {"locality"})})};
    noAddress[0].erase("formatted_address");
    // The rows fall into four groups by expected report: the call failed, the body is not a usable
    // object, the service gave another status, or no result offers a place with an address. The
    // list parses as JSON and is still refused for its shape.
    const std::vector<Case> cases = {
        {"network", 0, "", {"Location network problem", "reverse geocode API call error"}},
        {"http 500", 500, reply({}), {"Location network problem", "reverse geocode API call error"}},
        {"short", 200, "{}", {"Unexpected location error", "geoloc file nil or too small"}},
        {"undecodable", 200, "{\"status\": \"OK\", \"results\": [", {"Unexpected location error", "geoloc file nil or too small"}},
        {"a list", 200, "[1,2,3,4,5,6,7,8,9,10,11,12]", {"Unexpected location error", "geoloc file nil or too small"}},
        {"status", 200, reply({}, "ZERO_RESULTS"), {"Location network timeout", "geocode API error status ZERO_RESULTS"}},
        {"no locality", 200, reply(noLocality), {"Location network problem", "geocoding -999 or nil error.status"}},
        {"no address", 200, reply(noAddress), {"Location network problem", "geocoding -999 or nil error.status"}},
    };
    const std::string older = reply({result("Older place", {component("O", {"locality"})})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An older good reply lies in the file before each round, so a failure that fell back on
        // it would show up as "Older place".
        writeFile(tav::fs::Dir::Documents, kReverseGeocodeFile, older);
        locationErrors.clear();
        G.LAST_RECORDED_FORMATTED_LOCATION = "Stale";
        fixAt(37.77, -122.42);
        // Status 0 marks the case where no HTTP answer comes back, so the request is failed
        // instead of answered.
        if (c.status == 0) failLast(G.GEO_API_QUERY);
        else answerGeocode(c.status, c.body);
        EXPECT_THAT(locationErrors, ElementsAre(c.expected));
        EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "");
        EXPECT_EQ(localNewsRenders, 0);
        // No place is saved for later either, so a failure cannot be mistaken for a known place
        // after a restart.
        EXPECT_FALSE(pref("cached_location"));
    }
}

TEST_F(LocationTest, PlaceWithoutTheHomeHookIsAnInternalErrorAndNoHooksIsSilent) {
    // Only the render hook is taken away. The place is still stored, and the missing hook is
    // reported through the error hook.
    homeHooks()._renderLocalNewsAfterDownload = nullptr;
    fixAt(37.77, -122.42);
    answerGeocode(200, reply({result("Here", {component("H", {"locality"})})}));
    EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "Here");
    EXPECT_THAT(locationErrors, ElementsAre(call("Location internal error", "unable to call location function")));

    // With the hooks gone, the watchdog and a failed lookup have nobody to tell. Both must pass
    // without a crash, and the watchdog's error still reaches analytics.
    homeHooks() = {};
    G.DEVICE_TYPE = "android";
    location.clearFix();
    start();
    loop.advance(6000);
    location.setFix(1, 1);
    start();
    failLast(G.GEO_API_QUERY);
    EXPECT_TRUE(errorSent("location timeout android"));
}

TEST_F(LocationTest, LateReplyForAnOlderPositionIsDropped) {
    fixAt(37.77, -122.42);
    // Both requests begin with the same query, so the older one is remembered by its id to be
    // answered last.
    auto first = geocodes().back()->id;
    location.setFix(40.71, -74.01);
    start();
    ASSERT_EQ(geocodes().size(), 2u);
    answerGeocode(200, reply({result("New York, NY, USA", {component("New York", {"locality"})})}));
    // The older reply is well formed and would be accepted on its own. It arrives after the
    // position has changed, so it must alter neither the place nor the file, nor cause a second
    // render.
    transport->respond(first, 200, reply({result("San Francisco, CA, USA", {component("SF", {"locality"})})}));
    loop.advance(20);
    EXPECT_EQ(G.LAST_RECORDED_FORMATTED_LOCATION, "New York, NY, USA");
    EXPECT_EQ(localNewsRenders, 1);
    EXPECT_THAT(readDoc(kReverseGeocodeFile), ::testing::HasSubstr("New York"));
}

TEST_F(LocationTest, LocationSuffixIsEmpty) { EXPECT_EQ(userLocationStringToAppend(), ""); }

} // namespace
