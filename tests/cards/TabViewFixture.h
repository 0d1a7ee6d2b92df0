/*
 * Gives tests a view whose callbacks write into members, so that a test acts first and then reads
 * events and dispatched. Call make before fill and tab, which go through view; answerPictures then
 * settles picture requests that are still pending. Time stands still until a helper steps the
 * loop: move, release, wait and answerPictures do so, press does not.
 */
#pragma once
// A tab view on the widget fixture's engine: its events and download
// dispatches recorded, stories with pictures served by the FakeTransport
// from the sample backend's picture generator, and touches fed through the
// input dispatcher on the virtual clock.

#include "tests/widgets/WidgetFixture.h"

#include "cards/NewsBoxTemplates.h"
#include "cards/TabView.h"

#include "core/AppServices.h"

#include "platform/fs/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/net/FakeTransport.h"
#include "tools/sample-backend/Picture.h"

#include <string>
#include <vector>

namespace tavrin::test {

class TabViewFixture : public WidgetFixture {
protected:
    struct Event {
        std::string name;
        Json value, value2;
        double at = 0;  // ms since the test began
    };

    // The base comes first because it sets up the engine. Errors recorded earlier are then
    // dropped, so that they do not count against this test.
    void SetUp() override {
        WidgetFixture::SetUp();
        clearRecordedAnalyticsErrors();
    }

    tabview::TabViewOptions options(int tabs = 5, const std::string& theme = "extended icon") {
        tabview::TabViewOptions o;
        o.appBarTheme = theme;
        o.numItems = tabs;
        o.newsBoxBackgroundColor = 1;
        o.backgroundRectFillColor = 0.898;
        o.appBarLeftIcon = "menu";
        o.appBarTitle = "Tavrin";
        o.useTabs = true;
        o.staticTitle = false;
        return o;
    }

    tabview::TabViewPtr make(const tabview::TabViewOptions& o) {
        view = tabview::create(
            o,
            [this](const std::optional<BoxTouch>&, const std::string& name, const Json& v, const Json& v2)
                -> std::optional<bool> {
                events.push_back({name, v, v2, rt->loop().now() - t0});
                return answer;
            },
            [this](const std::string& action, const std::string& id) {
                // Recorded whether or not it is passed back. The next line checks view because it
                // is assigned only once create returns, so a dispatch during the first creation
                // would find it empty.
                dispatched.emplace_back(action, id);
                if (passBack && view) view->passDownloadCallback(action, id);
            });
        // With no view there is nothing to insert, and the caller gets the null to assert on.
        if (view) screen->insert(view);
        return view;
    }
    tabview::TabViewPtr make(int tabs = 5) { return make(options(tabs)); }

    // A news row of the list layout ("grid"), with its picture window or without.
    static BoxTemplateRef story(const std::string& id, double height = 90, bool picture = true) {
        auto r = newsbox::getTemplates("grid", "grid", !picture);
        r->set(bt::rowHeight, height);
        r->set(bt::id, id);
        r->set(bt::title, "Story " + id);
        r->set(bt::isTappable, true);
        // Off here, so that a test about reading has to switch it on.
        r->set(bt::enableSaveItemAsRead, false);
        if (picture) {
            r->set(bt::image_url, "http://img.test/img/" + id + ".png?width=600&x=1");
            r->set(bt::image_width, 600);
            r->set(bt::image_height, 400);
        } else {
            r->set(bt::useImage, false);
        }
        return r;
    }
    static BoxTemplateList stories(int n, int first = 1001, bool picture = true, double height = 90) {
        BoxTemplateList out;
        // Ids run on from first: stories(3, 5001) gives 5001, 5002 and 5003.
        for (int i = 0; i < n; ++i) out.push_back(story(std::to_string(first + i), height, picture));
        return out;
    }
    // The records of a tab, given and drawn as the screens do.
    void fill(int tab, const BoxTemplateList& records, int perLine = 1) {
        // Records first, then rows: populateData alone changes the data without drawing it. Both
        // calls get the same perLine so that they agree.
        view->populateData(tab, records, false, false, perLine);
        view->insertRows(tab, records, true, false, 1, false, perLine);
    }

    tav::net::FakeTransport& net() { return *transport; }
    std::vector<const tav::net::FakeRequest*> pictureRequests() { return net().matching("http://img.test/"); }
    static std::string png(const std::string& name, int w = 117, int h = 75) {
        return tav::backend::makePicturePng(w, h, {60, 120, 200}, name);
    }
    // Answers every picture request still pending with a generated picture.
    int answerPictures(int status = 200) {
        int n = 0;
        for (auto id : net().pending()) {
            const auto* r = net().find(id);
            // Looking for the prefix at position 0 only: other requests stay pending and are not
            // counted.
            if (!r || r->url.rfind("http://img.test/", 0) != 0) continue;
            net().respond(id, status, status == 200 ? png(r->url) : "");
            ++n;
        }
        rt->step(1);
        return n;
    }
    bool cached(const std::string& name) { return rt->files().exists(tav::fs::Dir::Caches, name); }
    void writeCached(const std::string& name, const std::string& bytes) {
        rt->files().write(tav::fs::Dir::Caches, name, bytes);
    }

    // Touches: a drag from (x0, y0) to (x1, y1) in `steps` moves, one frame apart.
    void press(double x, double y) { rt->input().touchBegan(x, y); }
    void move(double x, double y) {
        // The frame passes before the touch is fed in, which gives a drag its duration and so its
        // speed.
        rt->step(tav::Loop::kFrameMs);
        rt->input().touchMoved(x, y);
    }
    void release(double x, double y) {
        // The release takes a frame too, so a drag lasts steps + 1 frames.
        rt->step(tav::Loop::kFrameMs);
        rt->input().touchEnded(x, y);
    }
    // Moves are even and the last lands on (x1, y1): y from 400 to 200 in 8 steps is 25 points
    // each. With end false the finger stays down until the test releases or cancels the touch.
    void drag(double x0, double y0, double x1, double y1, int steps = 6, bool end = true) {
        press(x0, y0);
        for (int i = 1; i <= steps; ++i) move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        if (end) release(x1, y1);
    }
    void wait(double ms) { advance(ms); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    const Event* find(const std::string& name) const {
        // Gives the first match. The pointer leads into events, so it holds only until an event is
        // added or the vector is cleared.
        for (const auto& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // The tab must exist, since the result is dereferenced unchecked.
    tabview::TabView::Tab& tab(int t) { return *view->tab(t); }

    tabview::TabViewPtr view;
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> dispatched;
    // When false, a dispatch is only recorded and the test decides when to answer it.
    bool passBack = true;
    // Returned to the view for every event; empty unless a test sets it.
    std::optional<bool> answer;
};

} // namespace tavrin::test
