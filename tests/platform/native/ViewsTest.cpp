/*
 * Checks web and map views against the fixture's native back end, whose load time, failing URLs
 * and availability the tests set themselves. Web view events come through the loop, so a test
 * makes a request, advances the loop and then reads what the listener recorded. The map view needs
 * no loop here: its setters answer at once, and a refused value leaves the earlier state in place.
 */
#include "NativeFixture.h"

#include "platform/native/MapView.h"
#include "platform/native/WebView.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::native;

namespace {

class WebViewTest : public NativeTest {
protected:
    std::vector<WebViewEvent> events;
    std::vector<std::string> seen() const {
        std::vector<std::string> s;
        for (const auto& e : events) s.push_back(e.type + " " + e.url);
        return s;
    }
    std::shared_ptr<WebView> make() {
        auto v = WebView::create(stage->screens(), 0, 60, 320, 400);
        // Creation can fail and give null, which the creation test expects, so the listener is set
        // on a real view alone.
        if (v) v->setListener([this](const WebViewEvent& e) { events.push_back(e); });
        return v;
    }
};

} // namespace

TEST_F(WebViewTest, LoadsReportOnTheLoopClockAndStopCancels) {
    native.webViews().loadMs = 100;
    auto v = make();
    ASSERT_NE(v, nullptr);
    v->request("https://example.org/a");
    EXPECT_TRUE(v->loading());
    EXPECT_TRUE(events.empty());  // never inside the call
    // With a load time of 100 ms, the "request" event is out by 99 ms and "loaded" is not. Two
    // more milliseconds bring the clock to 101 and the page is done.
    loop.advance(99);
    EXPECT_EQ(seen(), (std::vector<std::string>{"request https://example.org/a"}));
    loop.advance(2);
    EXPECT_EQ(seen().back(), "loaded https://example.org/a");
    EXPECT_FALSE(v->loading());

    v->request("https://example.org/b");
    v->stop();
    // Five times the load time passes without a "loaded" event. The "request" event for the
    // stopped page is still reported.
    loop.advance(500);
    EXPECT_EQ(seen().back(), "request https://example.org/b");
    EXPECT_FALSE(v->loading());

    native.webViews().failingUrls.insert("https://down.example/");
    v->request("https://down.example/");
    loop.advance(100);
    ASSERT_EQ(events.back().type, "failed");
    EXPECT_NE(events.back().errorCode, 0);
}

TEST_F(WebViewTest, HistoryGoesBackAndForwardAndANewRequestDropsTheForwardEntries) {
    auto v = make();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->back());
    v->request("u1");
    v->request("u2");
    v->request("u3");
    // The position is at the third of three entries, so two steps back reach u1 and a third has
    // nowhere to go. The url changes at once, before the loop runs.
    EXPECT_TRUE(v->back());
    EXPECT_TRUE(v->back());
    EXPECT_FALSE(v->back());
    EXPECT_EQ(v->url(), "u1");
    loop.advance(20);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().navigation, "history");
    EXPECT_TRUE(v->forward());
    EXPECT_EQ(v->url(), "u2");
    // The position is u2 with u3 ahead of it. The new request drops u3 and appends u4, which
    // leaves no forward entry.
    v->request("u4");
    EXPECT_FALSE(v->canGoForward());
    EXPECT_EQ(v->history(), (std::vector<std::string>{"u1", "u2", "u4"}));
    v->reload();
    loop.advance(100);
    // A reload reports "request" and then "loaded"; the reason for the navigation is read from the
    // first of the two.
    EXPECT_EQ(events[events.size() - 2].navigation, "reload");
    EXPECT_EQ(events.back().type, "loaded");
    EXPECT_EQ(v->url(), "u4");
}

TEST_F(WebViewTest, CreationCanBeMadeToFailOnce) {
    // This flag is used up by one attempt, so the second make() works. The available flag stays
    // off until it is changed.
    native.webViews().failNextCreate = true;
    EXPECT_EQ(make(), nullptr);
    EXPECT_NE(make(), nullptr);
    native.webViews().available = false;
    EXPECT_EQ(make(), nullptr);
    auto created = native.webViews().log.calls("createWebView");
    // Failed attempts are logged too: three calls to make() give three entries, each with its
    // outcome.
    ASSERT_EQ(created.size(), 3u);
    EXPECT_FALSE(created[0]["created"].get<bool>());
    EXPECT_TRUE(created[1]["created"].get<bool>());
}

TEST_F(WebViewTest, ResourceFilesLoadWhenPresentAndFailWhenMissing) {
    auto dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "native-webview-test";
    // Files left by an earlier run would make the missing-file case unreliable, so the directory
    // starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "res" / "html");
    { std::ofstream(dir / "res" / "html" / "help.html") << "<p>help</p>"; }
    fs::FileSystem files(fs::Roots::under(dir.string(), (dir / "res").string()), &rt->clock());
    // The current file system is a global pointer to this local object, so it is set back to null
    // before the object goes out of scope.
    fs::FileSystem::setCurrent(&files);
    auto v = make();
    v->requestFile("html/help.html");
    loop.advance(100);
    EXPECT_EQ(events.back().type, "loaded");
    // rfind with position 0 can match at the start alone, so this tests for the prefix.
    EXPECT_EQ(v->url().rfind("file://", 0), 0u);
    v->requestFile("html/none.html");
    loop.advance(100);
    EXPECT_EQ(events.back().type, "failed");
    // A path that climbs out of the resource directory ends in a "failed" event, like a missing
    // file.
    v->requestFile("../secret");
    loop.advance(100);
    EXPECT_EQ(events.back().type, "failed");
    fs::FileSystem::setCurrent(nullptr);
}

TEST_F(WebViewTest, ARemovedViewReportsNothing) {
    auto v = make();
    v->request("u1");
    // The view goes before the loop has run, so even the pending "request" event is dropped.
    v->removeSelf();
    loop.advance(200);
    EXPECT_TRUE(events.empty());
    v->deleteCookies();
    EXPECT_EQ(native.webViews().cookieDeletes, 1);
}

TEST_F(NativeTest, MapViewKeepsItsRegionAndMarkersAndDrawsItsCentre) {
    auto m = MapView::create(stage->screens(), 0, 0, 300, 200);
    ASSERT_NE(m, nullptr);
    // The arguments are latitude, longitude, latitude span and longitude span. The three calls
    // below are refused for latitude 95 (past 90), a zero span and longitude 181 (past 180), and
    // the getters still give the first region.
    EXPECT_TRUE(m->setRegion(48.8566, 2.3522, 0.1, 0.2));
    EXPECT_FALSE(m->setRegion(95, 0, 1, 1));
    EXPECT_FALSE(m->setRegion(0, 0, 0, 1));
    EXPECT_FALSE(m->setCenter(0, 181));
    EXPECT_DOUBLE_EQ(m->centerLatitude(), 48.8566);
    EXPECT_DOUBLE_EQ(m->longitudeSpan(), 0.2);
    // The text rounds to two decimals: 48.8566 becomes 48.86 and 2.3522 becomes 2.35.
    EXPECT_EQ(m->centerText(), "48.86, 2.35");
    EXPECT_TRUE(m->setMapType("hybrid"));
    EXPECT_FALSE(m->setMapType("terrain"));
    EXPECT_EQ(m->mapType(), "hybrid");
    EXPECT_NE(m->addMarker(48.86, 2.35, "Here"), 0);
    // An id of 0 means that no marker was added, so the list still holds one.
    EXPECT_EQ(m->addMarker(91, 0), 0);
    EXPECT_EQ(m->markers().size(), 1u);
    m->removeAllMarkers();
    EXPECT_TRUE(m->markers().empty());
    native.capabilities().mapView = false;
    EXPECT_EQ(MapView::create(nullptr, 0, 0, 10, 10), nullptr);
}

TEST_F(WebViewTest, AListenerMayLoadAnotherPageFromItsEvent) {
    auto v = WebView::create(stage->screens(), 0, 0, 100, 100);
    std::vector<std::string> seenUrls;
    v->setListener([&](const WebViewEvent& e) {
        seenUrls.push_back(e.type + " " + e.url);
        // The request is made from inside the "loaded" event. The check on "a" stops the chain
        // after "b", which would otherwise load itself again and again.
        if (e.type == "loaded" && e.url == "a") v->request("b");
    });
    v->request("a");
    loop.advance(200);
    EXPECT_EQ(seenUrls, (std::vector<std::string>{"request a", "loaded a", "request b", "loaded b"}));
    // The listener refers to v and seenUrls, both local to this test, so it is taken off before
    // they are destroyed.
    v->setListener({});
}
