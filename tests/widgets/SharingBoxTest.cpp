/*
 * Checks the sharing panel, from picking the article of a story to what reaches the phone, the
 * backend and the analytics. A panel is created, filled with rows, shown and given a record; a
 * tapped row reports its label after a short delay and then runs its action on that record. The
 * action opens a popup or the browser or fills the clipboard, and a share is also logged to the
 * timeline and as an event. Tests read the outcome from the recorded calls of the fake platform.
 * Those logs have to be empty for the counts to hold, so a test that runs through several cases
 * calls start again for each.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/SharingBox.h"

#include "core/AppServices.h"
#include "core/CacheFiles.h"
#include "core/DeviceFacts.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/MessageBar.h"
#include "core/Settings.h"

#include "platform/analytics/Analytics.h"
#include "platform/db/Database.h"
#include "platform/native/Native.h"
#include "platform/native/TextField.h"
#include "platform/net/FakeTransport.h"
#include "platform/text/Encoding.h"

#include <algorithm>
#include <vector>

namespace tavrin::test {
namespace {

using sharingbox::Json;
using sharingbox::SharingPanelPtr;

class SharingTest : public WidgetFixture {
protected:
    // Tests begin on an iPhone; those that need another device call start themselves.
    void SetUp() override { start("iphone5"); }
    void TearDown() override {
        // The database is closed before the base class takes the rest of the fixture down.
        closeSQL();
        WidgetFixture::TearDown();
    }
    // Boots a device with a signed-in user and empty logs, and may be called again in the middle
    // of a test. The old database is closed first and a new one opened after the boot. Settings a
    // test changes, such as the mention or the capabilities, have to be set after this call, as it
    // puts its own values in place.
    void start(const std::string& device) {
        closeSQL();
        boot(device);
        setGlobalConstants();
        clearRecordedAnalyticsErrors();
        ASSERT_TRUE(initializeSQL());
        G.USER_LOGGED_IN = "user logged in";
        G.USER_NAME = "u1";
        G.NO_PREPEND_APP_NAME = "allow prepend";
        // Switched on so that a test can see it go off when an action takes the user out of the
        // app.
        tavrinutils::setProcessCacheOnExit(true);
        rt->fakeTransport()->on("", tav::net::FakeReply::ok("{}"));
    }

    // Looked up through rt at each call, so after another start the helpers read the device that
    // is running now.
    tav::native::Native& native() { return rt->native(); }
    tav::native::Capabilities& caps() { return native().capabilities(); }
    const std::string app = settings::get(settings::kAppWebAddress);

    // The record a screen shares.
    Json record(bool image = true) {
        Json r = {{"id", "1001"}, {"title", "Storm hits coast"}, {"site", "Wire"}, {"url", "https://news.example/a?b=1"}};
        if (image) r["image_url"] = "https://img.example/1.jpg";
        return r;
    }

    // Every popup the app showed: name, options, shown.
    std::vector<Json> popups() { return native().popups().log().calls("showPopup"); }
    std::vector<Json> opened() { return native().urls().log().calls("openURL"); }
    // Gives the recorded analytics calls of one kind, in the order they were made.
    std::vector<Json> hits(const std::string& call) {
        std::vector<Json> out;
        for (const auto& h : rt->analytics().hits())
            if (h.value("call", "") == call) out.push_back(h);
        return out;
    }
    // Looks through all events for a match. A null label matches any label, so this cannot prove
    // that an event had none.
    bool event(const std::string& category, const std::string& action, const Json& label = nullptr) {
        for (const auto& h : hits("event"))
            if (h["category"] == category && h["action"] == action && (label.is_null() || h["label"] == label))
                return true;
        return false;
    }
    // Matches the whole text and only errors that were recorded as not fatal.
    bool error(const std::string& text) {
        for (const auto& [t, fatal] : recordedAnalyticsErrors())
            if (t == text && !fatal) return true;
        return false;
    }
    // The bodies of the requests that went to the backend's timeline address: one for each logged
    // share.
    std::vector<std::string> timelineBodies() {
        std::vector<std::string> out;
        for (auto* r : rt->fakeTransport()->matching(G.BACKEND_REQUEST_TIMELINE_ADD)) out.push_back(r->body);
        return out;
    }
    // The start of a timeline request, up to the timestamp, whose value changes with each run.
    // Tests look for it with rfind(..., 0), which matches at the very beginning only.
    std::string shareBody(const std::string& id = "1001") {
        return "mobileid=u1&action=share&clusterid=" + id + "&device=" +
               tav::text::percentEncode(deviceFacts().model) + "&timestamp=";
    }
    // A failed query counts as no rows.
    std::size_t sharesRows() {
        auto rows = G.db->query("SELECT id FROM shares");
        return rows ? rows->size() : 0;
    }
    // The text in the message bar, or an empty one when no message is showing.
    std::string message() {
        auto* t = dynamic_cast<tav::Text*>(snackboxText().get());
        return t ? t->text() : "";
    }

    // A shown panel with the record, inserted in the screen.
    SharingPanelPtr panel(std::vector<std::string>* labels = nullptr, const Json& rec = nullptr) {
        auto p = sharingbox::create([labels](const tav::TouchEvent&, const std::string& label) {
            if (labels) labels->push_back(label);
        });
        p->populateSharing();
        p->show(350);
        p->setSharingInfo(rec.is_null() ? record() : rec);
        screen->insert(p);
        return p;
    }
    std::vector<std::string> labels(const SharingPanelPtr& p) {
        std::vector<std::string> out;
        for (const auto& r : p->rows()) out.push_back(r.label);
        return out;
    }
    // Taps the row and lets its action run.
    void choose(const SharingPanelPtr& p, const std::string& label) {
        at(now() + 400);  // the panel has slid up
        const auto* r = p->row(label);
        ASSERT_TRUE(r) << label;
        tap(100, p->shownTop() + r->top + 20);
        rt->step(400);
    }
    // Milliseconds since t0, the scale that at expects.
    double now() const { return rt->loop().now() - t0; }
};

// --- the record to share ---------------------------------------------------------------

TEST_F(SharingTest, ExtractTakesTheRepresentativeArticle) {
    // The article whose title and site both equal the story's is taken, and the first one when
    // none does. nbArticles limits the search: with 2, a match in third place is passed over, and
    // with 50 the search ends with the list. Without nbArticles the first article is taken unseen.
    // A missing title, or one of tags only, becomes "Article".
    const struct {
        const char* what;
        const char* cluster;
        const char* url;
        const char* title;
    } cases[] = {
        {"one article", R"({"id":"1","title":"T","site":"S","nbArticles":1,
            "articles":[{"title":"A1","site":"X","url":"u1"}]})", "u1", "A1"},
        {"no nbArticles: the first, even when a later one matches", R"({"id":"1","title":"T","site":"S",
            "articles":[{"title":"A1","site":"X","url":"u1"},{"title":"T","site":"S","url":"u2"}]})", "u1", "A1"},
        {"the first matching title and site", R"({"id":"1","title":"T","site":"S","nbArticles":3,
            "articles":[{"title":"T","site":"X","url":"u1"},{"title":"T","site":"S","url":"u2"},
                        {"title":"T","site":"S","url":"u3"}]})", "u2", "T"},
        {"none matches: the first", R"({"id":"1","title":"T","site":"S","nbArticles":3,
            "articles":[{"title":"A1","site":"X","url":"u1"},{"title":"A2","site":"S","url":"u2"},
                        {"title":"T","site":"Y","url":"u3"}]})", "u1", "A1"},
        {"a match past nbArticles does not count", R"({"id":"1","title":"T","site":"S","nbArticles":2,
            "articles":[{"title":"A1","url":"u1"},{"title":"A2","url":"u2"},{"title":"T","site":"S","url":"u3"}]})",
            "u1", "A1"},
        {"nbArticles past the list walks the list only", R"({"id":"1","title":"T","site":"S","nbArticles":50,
            "articles":[{"title":"A1","url":"u1"},{"title":"T","site":"S","url":"u2"}]})", "u2", "T"},
        {"a title that cleans to nothing", R"({"id":"1","title":"T","nbArticles":1,
            "articles":[{"title":"<b></b>","url":"u1"}]})", "u1", "Article"},
        {"an article without a title", R"({"id":"1","title":"T","articles":[{"url":"u1"}]})", "u1", "Article"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json cluster = Json::parse(c.cluster);
        // Kept to compare with afterwards, as the extraction must work on a copy.
        const Json before = cluster;
        auto copy = sharingbox::extractArticleFromCluster(cluster);
        ASSERT_TRUE(copy);
        EXPECT_EQ((*copy)["url"], c.url);
        EXPECT_EQ((*copy)["title"], c.title);
        // The articles in the table have no id; the copy gets the story's.
        EXPECT_EQ((*copy)["id"], "1");
        EXPECT_EQ(cluster, before);  // the story keeps its own title
    }
    // Not an object, or no usable list of articles: the result is empty and the error is recorded.
    for (const char* bad : {R"("story")", R"({"id":"1","title":"T"})", R"({"id":"1","articles":[]})",
                            R"({"id":"1","articles":"none"})", "null"}) {
        SCOPED_TRACE(bad);
        clearRecordedAnalyticsErrors();
        EXPECT_FALSE(sharingbox::extractArticleFromCluster(Json::parse(bad)));
        EXPECT_TRUE(error("sharing extract module invalid params"));
    }
}

// --- the panel -------------------------------------------------------------------------------

TEST_F(SharingTest, RowsByPlatformOrientationAndCapability) {
    // The full set for an iPhone held upright, in the order of the rows.
    const std::vector<std::string> allIos = {"Share in email",  "Share on Facebook",       "Share on Twitter",
                                             "Share on Sina Weibo", "Share on Tencent Weibo", "Share on Google+",
                                             "Share through SMS",   "Copy link", "More sharing choices...", "Cancel"};
    const struct {
        const char* device;
        bool landscape;
        std::vector<std::string> rows;
    } cases[] = {
        {"iphone5", false, allIos},
        {"iphone5", true, {"Share in email", "Share on Facebook", "Share on Twitter", "More sharing choices...", "Cancel"}},
        {"ipad-air", true, allIos},
        {"android-phone", false, {"Open in browser", "Report a problem", "Share through SMS", "Copy link", "Cancel"}},
        {"android-phone", true, {"Open in browser", "Report a problem", "Cancel"}},
    };
    for (const auto& c : cases) {
        // The case's name is put together from the device and the way it is held.
        SCOPED_TRACE(std::string(c.device) + (c.landscape ? " landscape" : ""));
        start(c.device);
        // On a phone held sideways the list is shortened, while the iPad keeps all ten rows.
        if (c.landscape) {
            ASSERT_TRUE(rt->rotate("landscapeLeft"));
        }
        // Set after start and before the panel is built, because the rows are picked from what the
        // device can do at that time.
        caps().postingServices = {{"twitter", true}, {"facebook", true}, {"sinaWeibo", true}, {"tencentWeibo", true}};
        caps().shareSheet = caps().mail = caps().sms = true;
        auto p = panel();
        EXPECT_EQ(labels(p), c.rows);
        const double H = rt->stage().contentHeight();
        // Each row takes 44 and 10 are left over: ten rows start 450 above the bottom edge, the
        // five of an upright Android phone 230.
        EXPECT_EQ(p->shownTop(), H - 44 * static_cast<double>(c.rows.size()) - 10);
    }
    // Without the services, their rows go.
    start("iphone5");
    caps().mail = false;
    caps().postingServices["twitter"] = false;
    caps().postingServices["tencentWeibo"] = false;
    caps().shareSheet = false;
    caps().sms = false;
    // Google+ and the copied link depend on none of these capabilities and stay, as does "Cancel".
    EXPECT_EQ(labels(panel()),
              (std::vector<std::string>{"Share on Facebook", "Share on Sina Weibo", "Share on Google+", "Copy link",
                                        "Cancel"}));
}

TEST_F(SharingTest, PanelLayoutShowAndHide) {
    const double W = this->W(), H = rt->stage().contentHeight();
    // Creating the panel already records its event, before it is shown, so the count is taken
    // ahead of that.
    const std::size_t hitsBefore = hits("event").size();
    auto p = sharingbox::create({});
    EXPECT_EQ(hits("event").size(), hitsBefore + 1);
    EXPECT_TRUE(event("User", "display ios sharing menu"));
    p->populateSharing();
    p->populateSharing();  // once
    ASSERT_EQ(p->rows().size(), 10u);
    screen->insert(p);
    auto* dim = p->dimmer();
    EXPECT_EQ(dim->width(), W);
    EXPECT_EQ(dim->height(), H);
    EXPECT_EQ(dim->alpha(), 0);
    // The sheet waits just below the screen until show slides it up.
    EXPECT_EQ(p->sheet()->y(), H);
    for (std::size_t k = 0; k < p->rows().size(); ++k) {
        const auto& r = p->rows()[k];
        SCOPED_TRACE(r.label);
        // The rows are 44 apart but their tap areas are 40 high, which leaves a gap of 4 between
        // neighbours.
        EXPECT_EQ(r.top, 44.0 * static_cast<double>(k));
        auto* area = r.tapArea->hitRect();
        EXPECT_EQ(area->y(), r.top);
        EXPECT_EQ(area->width(), W);
        EXPECT_EQ(area->height(), 40);
        EXPECT_EQ(r.tapArea->theme(), "disable white");
        EXPECT_EQ(r.tapArea->id, r.label);
        // The link's icon is drawn at half the size of the others, 23.5 for 47. The icons are
        // placed by their centre, so it still lines up at 28.
        const double size = r.label == "Copy link" ? 23.5 : 47;
        EXPECT_EQ(r.icon->width(), size);
        EXPECT_EQ(r.icon->x(), 28);
        EXPECT_EQ(r.icon->y(), r.top + 20);
        EXPECT_EQ(r.icon->alpha(), 0.55);
        EXPECT_EQ(r.text->x(), 66);
        EXPECT_EQ(r.text->y(), r.top + 12);
        EXPECT_EQ(r.text->font(), r.label == "Cancel" ? G.HEADLINE_FONT_MEDIUM : G.HEADLINE_FONT);
        EXPECT_EQ(r.text->fontSize(), fontSizeAdjustForDevice(15.5));
        EXPECT_EQ(r.text->alpha(), 0.7);
    }
    EXPECT_NE(p->rows()[0].icon->path().find("ic_mail_dark_"), std::string::npos);

    const double base = now();
    EXPECT_TRUE(p->show(350));
    const double top = H - 44 * 10 - 10;
    at(base + 175);
    EXPECT_NEAR(p->sheet()->y(), (H + top) / 2, 1e-6);  // quadratic in and out: halfway at half time
    // The dimmer goes from 0 to 0.25 in the same time as the slide and is also half way here.
    EXPECT_NEAR(dim->alpha(), 0.125, 1e-9);
    at(base + 350);
    EXPECT_EQ(p->sheet()->y(), top);
    EXPECT_EQ(dim->alpha(), 0.25);
    EXPECT_TRUE(p->show(350));  // a second show changes nothing
    at(base + 400);
    EXPECT_EQ(p->sheet()->y(), top);

    const double t1 = now();
    p->hide(350);
    // The dimmer goes 10 ms before the sheet has finished sliding out, so it is gone by 340 of the
    // 350.
    at(t1 + 339);
    EXPECT_FALSE(dim->removed());
    at(t1 + 340);
    EXPECT_TRUE(dim->removed());
    at(t1 + 350);
    EXPECT_EQ(p->sheet()->y(), H);
    // Hiding is final: a panel that has been hidden stays down, and a new one has to be created.
    p->show(350);
    at(t1 + 800);
    EXPECT_EQ(p->sheet()->y(), H);  // not shown again
}

TEST_F(SharingTest, ChoicesAndCancel) {
    std::vector<std::string> got;
    auto p = panel(&got);
    at(now() + 400);
    // Touches on the dimmer reach nothing below.
    int below = 0;
    auto under = tav::Rect::create(nullptr, 0, 0, W(), 100);
    // At the very back of the screen, beneath the dimmer that covers it.
    screen->insert(0, under);
    under->addTouchListener([&](const tav::TouchEvent&) {
        ++below;
        return true;
    });
    rt->input().touchBegan(50, 50);
    rt->input().touchEnded(50, 50);
    EXPECT_EQ(below, 0);
    // That touch was a tap on the dimmer: "Cancel" at once, and only once.
    ASSERT_EQ(got, std::vector<std::string>{"Cancel"});
    // The choice is marked at once, which is what makes the panel deaf to the tap that follows.
    EXPECT_TRUE(p->chosen());
    tap(100, p->shownTop() + p->row("Copy link")->top + 20);
    rt->step(400);
    EXPECT_EQ(got.size(), 1u);
    // "Copy link" was tapped after the cancel and must not have copied anything.
    EXPECT_TRUE(native().clipboard().log().records().empty());

    // A row: the ripple, then 375 ms later the label, then the action.
    std::vector<std::string> second;
    auto q = panel(&second);
    at(now() + 400);
    // Points into the panel's own list of rows, so it is good only as long as q is.
    const auto* r = q->row("Copy link");
    const double base = now();
    tap(200, q->shownTop() + r->top + 20);
    at(base + 30);
    EXPECT_GT(r->tapArea->firstCircle()->alpha(), 0);
    // A row spans the whole width from x = 0, so the circle lies at the finger: 160 + (200 - 160)
    // = 200.
    EXPECT_DOUBLE_EQ(r->tapArea->firstCircle()->x(), W() / 2 + (200 - W() / 2));
    // One millisecond before the delay is over neither the label nor the action may have come.
    at(base + 374);
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(native().clipboard().log().records().empty());
    at(base + 375);
    EXPECT_EQ(second, std::vector<std::string>{"Copy link"});
    EXPECT_EQ(native().clipboard().log().last("copy")["value"], "https://news.example/a?b=1");
    // A second row tapped on the same panel does nothing.
    tap(200, q->shownTop() + q->row("Share in email")->top + 20);
    rt->step(400);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(popups().empty());
}

TEST_F(SharingTest, AChoiceBelongsToItsPanel) {
    std::vector<std::string> first, second;
    auto a = panel(&first);
    at(now() + 400);
    tap(100, a->shownTop() + a->row("Copy link")->top + 20);
    // A new panel (with another record) before the first one's choice runs.
    Json other = record();
    other["url"] = "https://other.example/";
    // The first panel's choice is still waiting for its 375 ms when this one becomes the current
    // panel. The pending action has to use its own panel's record and callback and not the current
    // one's.
    auto b = panel(&second, other);
    EXPECT_EQ(sharingbox::currentPanel(), b);
    rt->step(400);
    EXPECT_EQ(first, std::vector<std::string>{"Copy link"});
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(native().clipboard().log().last("copy")["value"], "https://news.example/a?b=1");

    // A removed panel acts no more.
    std::vector<std::string> third;
    auto c = panel(&third);
    at(now() + 400);
    tap(100, c->shownTop() + c->row("Copy link")->top + 20);
    // Removed between the tap and the action, which takes the pending action with it. The one copy
    // counted below is the first panel's.
    c->removeSelf();
    rt->step(400);
    EXPECT_TRUE(third.empty());
    EXPECT_EQ(native().clipboard().log().count("copy"), 1u);
}

TEST_F(SharingTest, RowsNeedTheirPanelsRecord) {
    auto p = panel();
    p->setSharingInfo(nullptr);  // nothing: the record goes
    EXPECT_FALSE(p->record());
    // The row can still be tapped; only its action finds that there is nothing to share.
    choose(p, "Share on Twitter");
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(error("sharing panel without a record"));
    // A new panel starts without one, whatever the last panel had.
    auto q = sharingbox::create({});
    EXPECT_FALSE(q->record());
    // A plain text is no record and is dropped in the same way as a null.
    q->setSharingInfo(Json("text"));
    EXPECT_FALSE(q->record());
}

// --- the channels --------------------------------------------------------------------------

TEST_F(SharingTest, PostingSheetsTextsImageAndLogging) {
    // Only Twitter puts the mention in front of the title. The service is the name handed to the
    // sheet, while name is what the analytics see, and the two differ for Twitter and Facebook.
    const struct {
        const char* row;
        const char* service;
        const char* name;
        bool mention;
    } cases[] = {{"Share on Twitter", "twitter", "Twitter", true},
                 {"Share on Facebook", "facebook", "Facebook", false},
                 {"Share on Sina Weibo", "sinaWeibo", "sinaWeibo", false},
                 {"Share on Tencent Weibo", "tencentWeibo", "tencentWeibo", false}};
    for (const auto& c : cases) {
        for (const bool prepend : {true, false}) {
            SCOPED_TRACE(std::string(c.row) + (prepend ? "" : " without the mention"));
            start("iphone5");
            // After start, which has just allowed the mention.
            if (!prepend) G.NO_PREPEND_APP_NAME = "don't allow prepend";
            auto p = panel();
            choose(p, c.row);
            ASSERT_EQ(popups().size(), 1u);
            const Json sheet = popups()[0];
            EXPECT_EQ(sheet["name"], "social");
            EXPECT_EQ(sheet["shown"], true);
            EXPECT_EQ(sheet["options"]["service"], c.service);
            EXPECT_EQ(sheet["options"]["message"],
                      c.mention && prepend ? "via @TavrinApp: Storm hits coast" : "Storm hits coast");
            // The sheet takes a list of addresses, even for one.
            EXPECT_EQ(sheet["options"]["url"], Json::array({"https://news.example/a?b=1"}));
            // The image file is named even when it is not cached.
            EXPECT_EQ(sheet["options"]["image"], Json({{"baseDir", "caches"}, {"filename", "1001.png"}}));
            // start had switched it on; going to the sheet switches it off.
            EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
            // The activity, the social hit and the event.
            ASSERT_EQ(timelineBodies().size(), 1u);
            EXPECT_EQ(timelineBodies()[0].rfind(shareBody(), 0), 0u) << timelineBodies()[0];
            ASSERT_EQ(hits("social").size(), 1u);
            EXPECT_EQ(hits("social")[0]["network"], c.name);
            EXPECT_EQ(hits("social")[0]["target"], "https://news.example/a?b=1");
            EXPECT_EQ(hits("social")[0]["action"], "share");
            EXPECT_TRUE(event("Social", std::string(c.name) + " share", "Wire"));
            EXPECT_EQ(G.TIMELINE_LOCAL_TABLE.back()["timeline_action"], "share");
            // The posting sheets leave the table of shares alone. The share page in the browser
            // does write a row there.
            EXPECT_EQ(sharesRows(), 0u);
            // Cancelled in the sheet: still logged once, and the cancel is counted.
            native().popups().answer("cancelled");
            EXPECT_TRUE(event("Social", "Canceled share"));
            EXPECT_EQ(timelineBodies().size(), 1u);
        }
    }
    // No image address, or an id that is not all digits: no image.
    Json badId = record();
    // The id becomes part of a file name, and this one would point out of the caches folder.
    badId["id"] = "../x";
    for (const Json& r : {record(false), badId}) {
        start("iphone5");
        auto p = panel(nullptr, r);
        choose(p, "Share on Twitter");
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_FALSE(popups()[0]["options"].contains("image"));
    }
}

TEST_F(SharingTest, SharePageInTheBrowserAndTheSharesRow) {
    // The shared address travels inside another address and so has to be percent-encoded.
    const std::string page = settings::get(settings::kShareHost) + "/share?url=" +
                             tav::text::percentEncode("https://news.example/a?b=1");
    // The next check cuts off the first five characters, which is right only for a page that
    // starts with "https".
    ASSERT_EQ(page.rfind("https://", 0), 0u);
    // Without Chrome: the rewritten address fails, the system browser opens it.
    auto p = panel();
    choose(p, "Share on Google+");
    auto urls = opened();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], "googlechromes" + page.substr(5));
    EXPECT_EQ(urls[0]["opened"], false);
    EXPECT_EQ(urls[1]["url"], page);
    EXPECT_EQ(urls[1]["opened"], true);
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    ASSERT_EQ(hits("social").size(), 1u);
    EXPECT_EQ(hits("social")[0]["network"], "Google+");
    EXPECT_TRUE(event("Social", "Google+ share", "Wire"));
    ASSERT_EQ(timelineBodies().size(), 1u);
    EXPECT_EQ(sharesRows(), 1u);
    auto url = G.db->queryValue("SELECT articleURL FROM shares");
    ASSERT_TRUE(url);
    // The table keeps the address in base64, not as plain text.
    EXPECT_EQ(url->asText(), to_base64("https://news.example/a?b=1"));

    // With Chrome it opens there alone.
    start("iphone5");
    // With the scheme known, the first attempt succeeds and there must be no second one in the
    // system browser.
    caps().urlSchemes["googlechromes"] = true;
    choose(panel(), "Share on Google+");
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0]["scheme"], "googlechromes");
}

TEST_F(SharingTest, MailForm) {
    for (const bool prepend : {true, false}) {
        SCOPED_TRACE(prepend);
        start("iphone5");
        if (!prepend) G.NO_PREPEND_APP_NAME = "don't allow prepend";
        auto field = tav::native::TextField::create(screen.get(), 0, 0, 100, 30);
        // A field with the keyboard up, as on a screen where the user was typing. Opening the form
        // has to take the focus away.
        tav::native::TextField::setKeyboardFocus(field.get());
        choose(panel(), "Share in email");
        ASSERT_EQ(popups().size(), 1u);
        const Json mail = popups()[0];
        EXPECT_EQ(mail["name"], "mail");
        EXPECT_EQ(mail["options"]["subject"], "Storm hits coast");
        EXPECT_EQ(mail["options"]["isBodyHtml"], false);
        const std::string body = "Storm hits coast: https://news.example/a?b=1";
        // The line about the app is added only when the mention is allowed; otherwise the body
        // ends with the address.
        EXPECT_EQ(mail["options"]["body"], prepend ? body + "\n\nShared via Tavrin News: " + app + "\n\n" : body);
        EXPECT_EQ(tav::native::TextField::keyboardFocus(), nullptr);
        // A mail counts as an event and in the timeline but not as a hit for a social network.
        EXPECT_TRUE(hits("social").empty());
        EXPECT_TRUE(event("Social", "Email share", "Wire"));
        EXPECT_EQ(timelineBodies().size(), 1u);
        // The focus is given back to show that the answer from the form drops it once more, and
        // not only the opening.
        tav::native::TextField::setKeyboardFocus(field.get());
        native().popups().answer("sent");
        EXPECT_EQ(tav::native::TextField::keyboardFocus(), nullptr);
    }
}

TEST_F(SharingTest, SmsForm) {
    const std::pair<const char*, bool> runs[] = {{"android-phone", true}, {"android-phone", false}, {"iphone5", true}};
    for (const auto& [device, prepend] : runs) {
        SCOPED_TRACE(std::string(device) + (prepend ? "" : " without the mention"));
        start(device);
        if (!prepend) G.NO_PREPEND_APP_NAME = "don't allow prepend";
        choose(panel(), "Share through SMS");
        ASSERT_EQ(popups().size(), 1u);
        // The text is the address alone, without the title, with or without the app in front of
        // it.
        EXPECT_EQ(popups()[0]["options"]["body"], prepend ? "via " + app + ": https://news.example/a?b=1"
                                                          : "https://news.example/a?b=1");
        EXPECT_TRUE(event("Social", "SMS share", "Wire"));
        EXPECT_TRUE(hits("social").empty());
        EXPECT_EQ(timelineBodies().size(), 1u);
    }
    // A form that cannot open: the message, the error, no share.
    start("android-phone");
    auto p = panel();
    // Switched off only after the panel was built. Earlier, the row would not be there to tap;
    // this way the tap meets a form that fails to open.
    caps().sms = false;
    choose(p, "Share through SMS");
    EXPECT_EQ(message(), "Problem when sharing via SMS");
    EXPECT_TRUE(error("sms sharing error"));
    EXPECT_TRUE(timelineBodies().empty());
    // The event waits for the form to open, so a failure is not counted as a share.
    EXPECT_FALSE(event("Social", "SMS share"));
}

TEST_F(SharingTest, CopyLinkReportsWhatTheClipboardDid) {
    choose(panel(), "Copy link");
    auto copy = native().clipboard().log().last("copy");
    // The clipboard is told that this is an address and not just a text.
    EXPECT_EQ(copy["type"], "url");
    EXPECT_EQ(copy["ok"], true);
    EXPECT_EQ(native().clipboard().paste(), "https://news.example/a?b=1");
    EXPECT_TRUE(event("Social", "Copied link"));
    EXPECT_EQ(message(), "Copied link");
    EXPECT_TRUE(timelineBodies().empty());  // copying is not a share

    // No clipboard: the failure is said as one.
    start("android-phone");
    // The row does not depend on the clipboard, so it can be tapped and the failure has to show in
    // the message.
    caps().clipboard = false;
    choose(panel(), "Copy link");
    EXPECT_EQ(message(), "Unable to copy link");
    EXPECT_FALSE(event("Social", "Copied link"));
    EXPECT_TRUE(error("copy link failed"));

    // No address: only the error.
    start("android-phone");
    Json r = record();
    // A record without an address keeps its row but has nothing to copy, and the user gets no
    // message.
    r.erase("url");
    choose(panel(nullptr, r), "Copy link");
    EXPECT_TRUE(error("copy link nil url"));
    EXPECT_TRUE(native().clipboard().log().records().empty());
    EXPECT_EQ(message(), "");
}

TEST_F(SharingTest, ShareSheetItems) {
    const struct {
        const char* what;
        bool imageUrl;
        const char* cached;  // file written to caches first
        const char* image;   // the first item's file, or none
    } cases[] = {
        {"the cached image", true, "1001.png", "1001.png"},
        {"the thumbnail", true, "1001-thumbnail.png", "1001-thumbnail.png"},
        {"neither file", true, nullptr, nullptr},
        {"no image address", false, "1001.png", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start("iphone5");
        if (c.cached) {
            // Only the file's presence matters here, so any contents will do.
            ASSERT_TRUE(rt->files().write(tav::fs::Dir::Caches, c.cached, "png"));
        }
        choose(panel(nullptr, record(c.imageUrl)), "More sharing choices...");
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_EQ(popups()[0]["name"], "activity");
        // A copy that can be changed: once the image is checked it is taken off the front, and the
        // text and the address then stand at 0 and 1 in all cases.
        Json items = popups()[0]["options"]["items"];
        if (c.image) {
            ASSERT_EQ(items.size(), 3u);
            // The full image is named when it is cached, else the thumbnail. A cached file does
            // not count when the record has no image address, as the last case shows.
            EXPECT_EQ(items[0], Json({{"type", "image"}, {"value", {{"baseDir", "caches"}, {"filename", c.image}}}}));
            items.erase(0);
        }
        ASSERT_EQ(items.size(), 2u);
        // Here the app stands behind the title, in brackets, where the posting sheet and the SMS
        // put it in front.
        EXPECT_EQ(items[0], Json({{"type", "string"}, {"value", "Storm hits coast (via " + app + ")"}}));
        EXPECT_EQ(items[1], Json({{"type", "url"}, {"value", "https://news.example/a?b=1"}}));
        EXPECT_EQ(hits("social").at(0)["network"], "iOS sharing sheet");
        EXPECT_TRUE(event("Social", "iOS share", "Wire"));
        EXPECT_EQ(timelineBodies().size(), 1u);
    }
    // Without the mention; and nothing without a title.
    start("iphone5");
    G.NO_PREPEND_APP_NAME = "don't allow prepend";
    choose(panel(nullptr, record(false)), "More sharing choices...");
    EXPECT_EQ(popups().at(0)["options"]["items"][0]["value"], "Storm hits coast");
    start("iphone5");
    Json r = record();
    // The title is required: without it no sheet opens and no share is logged.
    r.erase("title");
    choose(panel(nullptr, r), "More sharing choices...");
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(timelineBodies().empty());
}

TEST_F(SharingTest, OpenInBrowserOnlyWebAddresses) {
    // An address opens only when it starts with http or https, in capitals or not. Other schemes
    // are refused with an error, while an address of fewer than five characters is dropped in
    // silence.
    const struct {
        const char* url;
        bool opens;
        bool error;
    } cases[] = {
        {"https://news.example/a", true, false},
        {"HTTP://NEWS.EXAMPLE/A", true, false},
        {"http", false, false},  // shorter than 5
        {"javascript:alert(1)", false, true},
        {"app-settings:", false, true},
        {"file:///etc/passwd", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        start("android-phone");
        Json r = record();
        r["url"] = c.url;
        choose(panel(nullptr, r), "Open in browser");
        if (c.opens) {
            ASSERT_EQ(opened().size(), 1u);
            // The iPhone tries Chrome's scheme first; Android passes the address on as it is.
            EXPECT_EQ(opened()[0]["url"], c.url);  // unchanged on Android
            EXPECT_TRUE(event("User", "open link in browser"));
            EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
        } else {
            EXPECT_TRUE(opened().empty());
            EXPECT_FALSE(event("User", "open link in browser"));
            // Nothing was opened, so the user is still in the app and the setting has to stay as
            // start left it.
            EXPECT_TRUE(tavrinutils::getProcessCacheOnExit());
        }
        EXPECT_EQ(error("sharing link not a web address"), c.error);
        // Opening the article for oneself is not a share and leaves no trace in the timeline.
        EXPECT_TRUE(timelineBodies().empty());
    }
}

TEST_F(SharingTest, ReportAProblemOpensTheHelpDeskReport) {
    start("android-phone");
    choose(panel(), "Report a problem");
    ASSERT_EQ(opened().size(), 1u);
    const std::string url = opened()[0]["url"];
    // Only the start is compared, since the report's address goes on with details after it.
    EXPECT_EQ(url.rfind(G.BACKEND_REQUEST_STRING + "/zendesk/app_report", 0), 0u);
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    // The Cancel row does nothing.
    start("android-phone");
    std::vector<std::string> got;
    choose(panel(&got), "Cancel");
    // The row's label is still reported to the owner, who may want to know that the panel was
    // dismissed.
    EXPECT_EQ(got, std::vector<std::string>{"Cancel"});
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(recordedAnalyticsErrors().empty());
}

TEST_F(SharingTest, DirectSharesCheckTheirArguments) {
    const Json good = record(), cluster = {{"id", "1001"}};
    Json noUrl = good;
    // A number where the address should be a text.
    noUrl["url"] = 5;
    const struct {
        Json record;
        std::optional<std::string> label;
        Json cluster;
        const char* error;  // after "sharing module <platform> "
    } cases[] = {
        {Json("x"), "scene 1", cluster, "invalid params"},
        {good, std::nullopt, cluster, "invalid params"},
        {good, "scene 1", Json::array(), "invalid param"},
        {good, "scene 1", Json::object(), "nil id"},
        {noUrl, "scene 1", cluster, "invalid target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        clearRecordedAnalyticsErrors();
        // Both platforms' functions get the same arguments and differ only in the name inside the
        // error.
        sharingbox::androidShare(c.record, c.label, c.cluster);
        sharingbox::iosShare(c.record, c.label, c.cluster);
        EXPECT_TRUE(error(std::string("sharing module android ") + c.error));
        EXPECT_TRUE(error(std::string("sharing module ios ") + c.error));
        // One error from each call: the check stops at the first thing it finds wrong.
        EXPECT_EQ(recordedAnalyticsErrors().size(), 2u);
    }
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(hits("social").empty());
    EXPECT_TRUE(timelineBodies().empty());
}

TEST_F(SharingTest, AndroidSharePanel) {
    start("android-phone");
    // The direct share needs no panel. The record, a label and the story with its id are passed
    // in, and the id goes into the timeline request.
    sharingbox::androidShare(record(), "scene 2", {{"id", "1001"}});
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]["name"], "androidShare");
    EXPECT_EQ(popups()[0]["options"]["message"], "Storm hits coast");
    EXPECT_EQ(popups()[0]["options"]["url"], "https://news.example/a?b=1");
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    EXPECT_EQ(hits("social").at(0)["network"], "Android share");
    EXPECT_TRUE(event("Social", "Android share", "Wire"));
    ASSERT_EQ(timelineBodies().size(), 1u);
    EXPECT_EQ(timelineBodies()[0].rfind(shareBody(), 0), 0u);
    // A record without a site: no label.
    Json r = record();
    r.erase("site");
    sharingbox::androidShare(r, "scene 2", {{"id", "1001"}});
    // Read from the last event directly, as the event helper takes a null label to mean any label.
    EXPECT_TRUE(hits("event").back()["label"].is_null());
    // A guest's share goes to the guest log, not to the backend.
    start("android-phone");
    // Set after start, which signs a user in.
    G.USER_LOGGED_IN = "guest";
    G.USER_NAME = "";
    sharingbox::androidShare(record(), "scene 1", {{"id", "1001"}});
    EXPECT_TRUE(timelineBodies().empty());
    // A missing log reads as an empty text, so the search then fails and the test with it.
    EXPECT_NE(rt->files().read(tav::fs::Dir::Documents, "guest-actions.log").value_or("").find("share"),
              std::string::npos);
}

TEST_F(SharingTest, IosShareSheet) {
    sharingbox::iosShare(record(), "scene 2", {{"id", "1001"}});
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]["name"], "activity");
    // The text and the address. An image would have come first, but no file was written to the
    // caches.
    EXPECT_EQ(popups()[0]["options"]["items"].size(), 2u);  // no cached image
    EXPECT_EQ(hits("social").at(0)["network"], "iOS direct share");
    EXPECT_TRUE(event("Social", "iOS direct share", "Wire"));
    EXPECT_EQ(timelineBodies().size(), 1u);
    // Logged before the sheet opens: even a device without the sheet logs it.
    start("iphone5");
    caps().shareSheet = false;
    sharingbox::iosShare(record(), "scene 2", {{"id", "1001"}});
    // The sheet was asked for and did not open, yet the share is in the timeline.
    EXPECT_EQ(popups().at(0)["shown"], false);
    EXPECT_EQ(timelineBodies().size(), 1u);
}

TEST_F(SharingTest, SavesPicturesOfThePanel) {
    for (const std::string device : {"iphone5", "android-phone"}) {
        start(device);
        auto page = tav::Rect::create(screen.get(), 0, 0, W(), rt->stage().contentHeight());
        // A plain coloured page behind the panel, so that the dimmer can be seen in the picture.
        page->setFill(0.2, 0.5, 0.8);
        panel();
        // The slide takes 350 ms, so the panel is fully up when the picture is taken.
        at(now() + 400);
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), pngPath("sharing-panel-" + device + ".png")));
    }
}

} // namespace
} // namespace tavrin::test
