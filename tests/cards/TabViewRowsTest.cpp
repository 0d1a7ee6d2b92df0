/*
 * Feeds story records to a tab view over a fake network and checks the rows, the boxes, the order
 * of downloads and the files and statuses they leave. populateData takes the records and queues
 * their pictures, while insertRows makes the rows whose boxes look for cached files a little
 * later. No request completes until a test answers it, and completions and timers run only when
 * the test steps the clock. Record statuses, the queue's counters and the list of dispatched
 * downloads are then compared with what the network saw. The address functions are tested on their
 * own, without a view.
 */
#include "tests/cards/TabViewFixture.h"

#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"

#include "core/AppState.h"

namespace tavrin::test {
namespace {

using Pair = std::pair<std::string, std::string>;

class TabViewRowsTest : public TabViewFixture {
protected:
    // A view whose queue runs one download at a time.
    tabview::TabViewPtr serial(int tabs = 2) {
        // With one slot, a request has to finish before the next can start, so the order of
        // dispatches is fully determined.
        auto o = options(tabs);
        o.limitSimultaneousDownloads = 1;
        return make(o);
    }
    // Answers the oldest pending picture request, `times` times.
    void answerOne(int times = 1, int status = 200) {
        for (int n = 0; n < times; ++n) {
            // Pending requests are read again each time, because the step below may have started a
            // new one. Running out ends the call early, so `times` is an upper bound.
            auto pending = net().pending();
            if (pending.empty()) return;
            const auto* r = net().find(pending.front());
            // Only a 200 carries a picture, drawn from the address; other statuses get an empty
            // body.
            net().respond(pending.front(), status, status == 200 ? png(r->url) : "");
            rt->step(1);
        }
    }
    // i counts from 1, as box numbers do. A record without a status reads as an empty string.
    std::string status(int t, int i) { return tab(t).records[i - 1]->get(bt::downloadStatus).value_or(""); }
    // Returns the first request, answered or not, whose target file contains the text, or null.
    // "1001.png" does not match "1001-thumbnail.png", so the two sizes can be told apart.
    const tav::net::FakeRequest* requestFor(const std::string& file) {
        for (const auto& r : net().requests())
            if (r.bodyFile.find(file) != std::string::npos) return &r;
        return nullptr;
    }
};

// --- rows ---------------------------------------------------------------------

TEST_F(TabViewRowsTest, LinesOfItemsMakeRowsAsHighAsTheirFirstRecord) {
    ASSERT_TRUE(make(1));
    BoxTemplateList list;
    for (double h : {100.0, 110.0, 120.0, 130.0, 140.0}) list.push_back(story(std::to_string(int(h)), h, false));
    fill(1, list, 2);
    auto& l = *tab(1).list;
    ASSERT_EQ(l.numRows(), 3u);
    EXPECT_EQ(l.rowHeight(0), 100);
    EXPECT_EQ(l.rowHeight(1), 120);
    EXPECT_EQ(l.rowHeight(2), 140);
    EXPECT_DOUBLE_EQ(tab(1).totalRowHeight, 360);
    // Row 3 holds record 5 alone; record 4 is drawn in row 2.
    EXPECT_EQ(tab(1).boxes.at(5)->getRowNumber(), 3);
    EXPECT_EQ(tab(1).boxes.at(4)->getRowNumber(), 2);
    // Row numbers on boxes count from 1 but list rows count from 0, so row 2 is rowNode(1).
    EXPECT_EQ(tab(1).boxes.at(4)->parent(), l.rowNode(1));
    EXPECT_EQ(*list[0]->get(bt::headline), "Story 100");
    EXPECT_EQ(list[0]->get(bt::timestamp), 0);
}

TEST_F(TabViewRowsTest, BoxesLiveOnlyForDrawnRows) {
    ASSERT_TRUE(make(5));
    for (int t = 2; t <= 5; ++t) fill(t, stories(100, 1000 * t));
    view->switchToTab(2, 0);
    wait(20);
    auto& l = *tab(2).list;
    EXPECT_LT(l.drawnRowCount(), 20u);
    // Rows are 90 high, so H() / 90 + 2 covers a window with partly visible rows at both ends. The
    // factor 3 stands for the hidden tabs 3, 4 and 5; tab 1 was never filled.
    const std::size_t live = view->liveBoxCount();
    // The current list's window and margins, plus each hidden list's window.
    EXPECT_LE(live, l.drawnRowCount() + 3 * (H() / 90 + 2));
    // 4000 points is over 44 rows of 90, so row 0 is far outside the window. The same bound must
    // still hold afterwards: boxes of rows left behind are released, not piled up.
    l.scrollToY(-4000, 0);
    wait(20);
    EXPECT_FALSE(l.isRowDrawn(0));
    EXPECT_LE(view->liveBoxCount(), l.drawnRowCount() + 3 * (H() / 90 + 2));
}

TEST_F(TabViewRowsTest, InsertRowsStopsAtARecordWithoutHeightAndStillRestoresTheDelayedPictures) {
    ASSERT_TRUE(make(1));
    auto list = stories(4);
    // The third record loses its height, so only the two rows before it can be made.
    list[2]->clear(bt::rowHeight);
    writeCached("1001-thumbnail.png", png("a"));
    view->populateData(1, list);
    // The fourth argument asks for immediate pictures. That setting must be undone on the early
    // stop too, or the reload below would also show its picture at once.
    view->insertRows(1, list, true, true, 1, false, 1);
    EXPECT_EQ(tab(1).list->numRows(), 2u);
    EXPECT_EQ(tab(1).status, "normal");
    wait(2);
    EXPECT_TRUE(tab(1).boxes.at(1)->isImageLoaded());  // immediate pictures: 1 ms
    view->reload(1);
    wait(2);
    EXPECT_FALSE(tab(1).boxes.at(1)->isImageLoaded());  // the switch is back: 140 ms
    wait(140);
    EXPECT_TRUE(tab(1).boxes.at(1)->isImageLoaded());
}

TEST_F(TabViewRowsTest, PicturesAreDecodedOnePerFrame) {
    ASSERT_TRUE(make(1));
    auto list = stories(3);
    for (auto& r : list) writeCached(*r->get(bt::id) + "-thumbnail.png", png(*r->get(bt::id)));
    // Three items to a line put all the boxes in one row, with their files already on disk. They
    // fall due together, so only the one-per-frame limit can space them out.
    view->populateData(1, list, false, false, 3);
    view->insertRows(1, list, true, true, 1, false, 3);
    auto loaded = [&] {
        int n = 0;
        for (int i = 1; i <= 3; ++i) n += tab(1).boxes.at(i)->isImageLoaded();
        return n;
    };
    wait(2);
    EXPECT_EQ(loaded(), 1);
    wait(tav::Loop::kFrameMs);
    EXPECT_EQ(loaded(), 2);
    wait(tav::Loop::kFrameMs);
    EXPECT_EQ(loaded(), 3);
}

TEST_F(TabViewRowsTest, DeleteRowTakesItsRecordsAlongSoTapsStillNameTheRightStory) {
    ASSERT_TRUE(make(1));
    fill(1, stories(5));
    // Removes the first row. One record and 90 points go with it, leaving four records and 4 * 90
    // = 360.
    view->deleteRow(1, 1, true);
    EXPECT_EQ(view->getItemsInTab(1), 4);
    EXPECT_EQ(view->getNumRowsInTab(1), 4);
    EXPECT_DOUBLE_EQ(tab(1).totalRowHeight, 360);
    wait(300);
    // Aims 40 points into the top row, which now holds story 1002 as item 1. If the record had
    // stayed behind, the tap would still name 1001.
    tap(250, G.STATUS_BAR_OFFSET - 1 + tab(1).appHeaderOffset + 40);
    wait(500);
    ASSERT_TRUE(find("tap on item"));
    EXPECT_EQ(find("tap on item")->value, "1002");
    EXPECT_EQ(find("tap on item")->value2, 1);
}

TEST_F(TabViewRowsTest, EmptyingOrDeletingATabsRowsLeavesTheScreensListAlone) {
    ASSERT_TRUE(make(2));
    auto list = stories(4);
    fill(1, list);
    // A single row, an error page and a full reset each empty the tab in their own way. The tab
    // has its own sequence of records, so the caller's list must keep its four entries in order.
    view->deleteRow(1, 2);
    view->setError(1, "Offline");
    view->resetAll();
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(*list[1]->get(bt::id), "1002");
    EXPECT_EQ(view->getItemsInTab(1), 0);
}

TEST_F(TabViewRowsTest, MarkAsTappedGivesTheDrawnBoxTheReadLook) {
    ASSERT_TRUE(make(1));
    fill(1, stories(3));
    // The record is found by story id, not by position, and its neighbour must stay unmarked.
    view->markAsTapped(1, "1002");
    EXPECT_TRUE(tab(1).records[1]->is(bt::markedAsTapped));
    EXPECT_FALSE(tab(1).records[0]->is(bt::markedAsTapped));
}

TEST_F(TabViewRowsTest, AnimatedRowsSlideIn) {
    ASSERT_TRUE(make(1));
    view->enableAnimate();
    auto list = stories(2);
    // Enabling animation on the view is not enough: only the record with animateDown starts
    // shifted and transparent, while the second box is in place from the start.
    list[0]->set(bt::animateDown, true);
    fill(1, list);
    auto box = tab(1).boxes.at(1);
    EXPECT_DOUBLE_EQ(box->y(), -17);
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    EXPECT_DOUBLE_EQ(tab(1).boxes.at(2)->y(), 0);
    wait(300);
    EXPECT_DOUBLE_EQ(box->y(), 0);
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
}

// --- the download order --------------------------------------------------------

TEST_F(TabViewRowsTest, PicturesAreFetchedInPriorityOrderOneTabAfterAnother) {
    ASSERT_TRUE(serial(2));
    view->populateData(1, stories(9, 1001));
    view->populateData(2, stories(9, 2001));
    ASSERT_EQ(pictureRequests().size(), 1u);  // the first picture started at once
    // Eighteen stories need a thumbnail and a large picture each, 36 requests in all, so 40
    // answers drain the queue.
    answerOne(40);
    // Story 1001 is absent from the thumbnails because it started directly, without waiting in the
    // queue. All thumbnails come first, then the large pictures of each tab's first seven stories,
    // then the remaining large ones: 8 + 9 + 7 + 7 + 4 = 35 entries.
    std::vector<Pair> expected;
    for (int i = 1002; i <= 1009; ++i) expected.emplace_back("download", std::to_string(i));
    for (int i = 2001; i <= 2009; ++i) expected.emplace_back("download", std::to_string(i));
    for (int i = 1001; i <= 1007; ++i) expected.emplace_back("precache large", std::to_string(i));
    for (int i = 2001; i <= 2007; ++i) expected.emplace_back("precache large", std::to_string(i));
    for (int i : {1008, 1009, 2008, 2009}) expected.emplace_back("precache large", std::to_string(i));
    EXPECT_EQ(dispatched, expected);
    EXPECT_EQ(view->queue()->running(), 0);
    EXPECT_TRUE(cached("1005-thumbnail.png"));
    EXPECT_TRUE(cached("2009.png"));
}

TEST_F(TabViewRowsTest, ATabSwitchQueuesItsPicturesAgainFirst) {
    ASSERT_TRUE(serial(2));
    view->populateData(1, stories(3, 1001));
    view->populateData(2, stories(3, 2001));
    // Story 1001 holds the only slot, so everything on tab 2 has to wait.
    EXPECT_EQ(status(1, 1), "downloading");
    EXPECT_EQ(status(2, 1), "queued");
    view->switchToTab(2, 0);
    // Frees the slot after the switch, so the next dispatch shows which entry now ranks first.
    answerOne(1);
    // The new tab's pictures (base 5) before the old tab's (10 and more).
    ASSERT_FALSE(dispatched.empty());
    EXPECT_EQ(dispatched.front(), Pair("download", "2001"));
    EXPECT_EQ(status(2, 1), "queued");
}

TEST_F(TabViewRowsTest, TheRunningCountEqualsTheRequestsInFlight) {
    ASSERT_TRUE(make(3));
    // Two lists of twelve are more than the queue may run at once, so it is full from the start.
    view->populateData(1, stories(12, 1001));
    view->populateData(2, stories(12, 2001));
    const int max = view->queue()->max();
    EXPECT_EQ(view->queue()->running(), max);
    EXPECT_EQ(static_cast<int>(rt->http().inFlight()), max);
    answerOne(5);
    // A failed request must give its slot back just as a successful one does.
    answerOne(2, 502);
    EXPECT_EQ(view->queue()->running(), static_cast<int>(rt->http().inFlight()));
    // Every third answer, starting with the first, is a 404. With two pictures at most for each of
    // 24 stories, 80 rounds are enough to empty the network.
    for (int n = 0; n < 80 && !net().pending().empty(); ++n) answerOne(1, n % 3 ? 200 : 404);
    EXPECT_EQ(view->queue()->running(), 0);
    EXPECT_EQ(rt->http().inFlight(), 0u);
}

// --- statuses, files and addresses -----------------------------------------------

TEST_F(TabViewRowsTest, StatusesByWhatIsCachedAndWhatTheRecordAllows) {
    ASSERT_TRUE(make(1));
    // The full-size file alone is enough for "cached". A thumbnail alone is not, as story 1002
    // shows.
    writeCached("1001.png", png("full"));
    writeCached("1002-thumbnail.png", png("thumb"));
    auto list = stories(6, 1001);
    list[2]->set(bt::useTextOnlyPlaceholder, true);
    // The id becomes part of the file name, so an id containing a path gets no picture and no
    // finalUrl. The next two records are turned down for an address without a host and for a
    // missing crop width.
    list[3]->set(bt::id, "../x");
    list[4]->set(bt::image_url, "/img/relative.png");
    list[5]->clear(bt::cropW);
    view->populateData(1, list);
    EXPECT_EQ(status(1, 1), "cached");
    EXPECT_EQ(status(1, 2), "downloading");  // only the thumbnail: nothing requested for it
    EXPECT_EQ(status(1, 3), "no image");
    EXPECT_EQ(status(1, 4), "no image");
    EXPECT_EQ(status(1, 5), "no image");
    EXPECT_EQ(status(1, 6), "no image");
    EXPECT_FALSE(list[3]->has(bt::finalUrl));
    // Only precache of story 1002's full-size picture goes out.
    answerOne(10);
    for (const auto& r : net().requests()) EXPECT_NE(r.bodyFile.find("1002.png"), std::string::npos) << r.url;
}

TEST_F(TabViewRowsTest, FullSizeRecordsAndBatterySaverQueueNoPrecache) {
    ASSERT_TRUE(make(1));
    auto list = stories(2);
    // This record's picture goes straight to 1001.png and no thumbnail is made. The second record
    // is an ordinary one, and there it is the battery saver that holds back the large picture.
    list[0]->set(bt::useFullSizeImageFile, true);
    G.BATTERY_SAVER_ENABLED = "enabled";
    view->populateData(1, list);
    answerOne(10);
    EXPECT_TRUE(cached("1001.png"));
    EXPECT_FALSE(cached("1001-thumbnail.png"));
    EXPECT_TRUE(cached("1002-thumbnail.png"));
    EXPECT_FALSE(cached("1002.png"));
    for (const auto& d : dispatched) EXPECT_NE(d.first, "precache large");
}

TEST_F(TabViewRowsTest, RequestedAddressesCarryTheWidthAndQualityOfTheDevice) {
    ASSERT_TRUE(make(1));
    view->populateData(1, stories(1));
    // The large picture is requested only after the thumbnail, so several answers are needed
    // before both requests exist.
    answerOne(3);
    const auto* thumb = requestFor("1001-thumbnail.png");
    const auto* full = requestFor("1001.png");
    ASSERT_TRUE(thumb && full);
    EXPECT_EQ(thumb->url, "http://img.test/img/1001.png?width=394&x=1&quality=30");
    EXPECT_EQ(full->url, "http://img.test/img/1001.png?width=600&x=1&quality=50");
    EXPECT_DOUBLE_EQ(thumb->timeoutMs, 7000);
    // finalUrl keeps the thumbnail's address even after the large picture has been requested.
    EXPECT_EQ(*tab(1).records[0]->get(bt::finalUrl), thumb->url);
}

TEST(ImageAddress, ChangeImageWidthOnAPhone) {
    struct Case {
        const char* url;
        std::optional<double> width;
        bool low;
        const char* expected;
    };
    // Widths are kept between 394 and 1136, the phone's longer side: 300 becomes 394, 500 stays,
    // 5000 becomes 1136, and no width gives 394. The width is replaced only when another parameter
    // follows it, and an address without a query comes back unchanged. The low flag picks quality
    // 30 over 50.
    const Case cases[] = {
        {"http://h/p.png?width=100&k=1", 300, false, "http://h/p.png?width=394&k=1&quality=50"},
        {"http://h/p.png?width=100&k=1", std::nullopt, true, "http://h/p.png?width=394&k=1&quality=30"},
        {"http://h/p.png?width=100&k=1", 500, false, "http://h/p.png?width=500&k=1&quality=50"},
        {"http://h/p.png?width=100&k=1", 5000, false, "http://h/p.png?width=1136&k=1&quality=50"},
        {"http://h/p.png?width=100", 500, false, "http://h/p.png?width=100&quality=50"},
        {"http://h/p.png", 500, true, "http://h/p.png"},
    };
    // No fixture prepares the global state for these plain tests, so it is reset by hand.
    resetAppState();
    G.DEVICE_IS_TABLET = false;
    // A phone of 640 x 1136 pixels.
    tav::device::Device phone(*tav::device::profile("iphone5"));
    // The current device is a global pointer and `phone` is local. The old pointer must be put
    // back before the test returns, or later code would use a destroyed device. The checks are
    // EXPECTs, so a failure cannot skip that.
    auto* before = tav::device::Device::current();
    tav::device::Device::setCurrent(&phone);
    for (const auto& c : cases) EXPECT_EQ(tabview::changeImageWidthURL(c.url, c.width, "no crop", c.low), c.expected);
    tav::device::Device::setCurrent(before);
}

TEST(ImageAddress, EncodesOnlyWhatAnAddressMayNotHold) {
    // Existing percent escapes and the characters that structure an address stay as they are.
    // Other bytes are escaped one by one, so the two UTF-8 bytes of é become %C3%A9.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h:8080/a b/c.png?width=10&q=a b#f", "http://h:8080/a%20b/c.png?width=10&q=a%20b#f"},
        {"http://h/already%20encoded.png", "http://h/already%20encoded.png"},
        {"http://h/\xC3\xA9t\xC3\xA9.png", "http://h/%C3%A9t%C3%A9.png"},
        {"http://h/q\"<>\\^`{|}.png", "http://h/q%22%3C%3E%5C%5E%60%7B%7C%7D.png"},
        {"http://h/tab\there", "http://h/tab%09here"},
        {"https://h/p.png?a=1&b=c,d;e", "https://h/p.png?a=1&b=c,d;e"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(tabview::encodeImageAddress(in), out) << in;
    EXPECT_TRUE(tabview::isWebAddress("https://h/p"));
    EXPECT_FALSE(tabview::isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(tabview::isWebAddress("/img/p.png"));
    EXPECT_FALSE(tabview::isWebAddress("http:///p"));
}

// --- completions ------------------------------------------------------------------

TEST_F(TabViewRowsTest, ACompletedThumbnailFadesInOnceAndIsTimed) {
    ASSERT_TRUE(make(1));
    fill(1, stories(2));
    wait(150);  // the box found no file yet
    EXPECT_EQ(count("missing image"), 2);
    answerOne(1);
    auto box = tab(1).boxes.at(1);
    ASSERT_TRUE(box->isImageLoaded());
    // Checked before the clock moves on, while the fade has barely begun.
    EXPECT_LT(box->image()->alpha(), 1);
    EXPECT_EQ(status(1, 1), "cached");
    wait(300);
    EXPECT_DOUBLE_EQ(box->image()->alpha(), 1);
    bool timed = false;
    for (const auto& hit : rt->analytics().hits())
        if (hit.value("call", "") == "timing" && hit.dump().find("thumbnail") != std::string::npos) timed = true;
    EXPECT_TRUE(timed);
    // The reload makes a new box, which finds the file on disk. Only a picture that arrives from
    // the network fades in, so this one must be fully opaque.
    view->reload(1);
    wait(150);
    auto again = tab(1).boxes.at(1);
    ASSERT_NE(again, box);
    ASSERT_TRUE(again->isImageLoaded());
    EXPECT_DOUBLE_EQ(again->image()->alpha(), 1);
}

TEST_F(TabViewRowsTest, ABoxMissRequeuesOncePerStatus) {
    auto o = options(1);
    // With no slots nothing ever starts, so the queue's length changes only when something is
    // added.
    o.limitSimultaneousDownloads = 0;
    ASSERT_TRUE(make(o));
    fill(1, stories(1));
    EXPECT_EQ(status(1, 1), "queued");
    const auto pending = view->queue()->pending();
    wait(150);
    EXPECT_EQ(count("missing image"), 1);
    EXPECT_EQ(find("missing image")->value, 1);
    // The miss changes the status from "queued" to "fast queued" and adds one entry.
    EXPECT_EQ(status(1, 1), "fast queued");
    EXPECT_EQ(view->queue()->pending(), pending + 1);
    view->reload(1);
    wait(150);
    // The second miss is reported again, but the record is already "fast queued", so no further
    // entry is added.
    EXPECT_EQ(count("missing image"), 2);
    EXPECT_EQ(view->queue()->pending(), pending + 1);
}

TEST_F(TabViewRowsTest, AProxyFailureIsFetchedOnceAtTheDirectAddress) {
    ASSERT_TRUE(make(1));
    auto list = stories(1);
    list[0]->set(bt::image_url,
                 "http://img.test/imgproxy?width=600&url=http%3A%2F%2Fimg.test%2Fimg%2Fd.png&key=abc");
    view->populateData(1, list);
    const auto* thumb = requestFor("1001-thumbnail.png");
    ASSERT_TRUE(thumb);
    net().respond(thumb->id, 502, "");
    rt->step(1);
    ASSERT_FALSE(recordedAnalyticsErrors().empty());
    EXPECT_EQ(recordedAnalyticsErrors()[0].first, "image download error 502");
    EXPECT_EQ(status(1, 1), "proxy bypass");
    EXPECT_EQ(*list[0]->get(bt::origUrl), "http://img.test/img/d.png");
    const auto* direct = net().last();
    EXPECT_EQ(direct->url, "http://img.test/img/d.png");
    // The direct picture is stored under the full-size name, not the thumbnail's.
    EXPECT_NE(direct->bodyFile.find("1001.png"), std::string::npos);
    const auto before = net().requests().size();
    net().respond(direct->id, 404, "");
    rt->step(1);
    // A second failure must not start another attempt, or a dead address would be requested
    // endlessly.
    EXPECT_EQ(net().requests().size(), before);
    EXPECT_EQ(view->queue()->running(), static_cast<int>(rt->http().inFlight()));
}

TEST_F(TabViewRowsTest, AFailureWithoutTheProxyFormOnlyReports) {
    ASSERT_TRUE(make(1));
    view->populateData(1, stories(1));
    const auto before = net().requests().size();
    // Fails without any HTTP status, so the error's name ends without a number, unlike "image
    // download error 502".
    net().fail(net().pending().front());
    rt->step(1);
    EXPECT_EQ(recordedAnalyticsErrors().back().first, "image download error");
    EXPECT_EQ(net().requests().size(), before + 0);
    EXPECT_EQ(status(1, 1), "downloading");
}

TEST_F(TabViewRowsTest, AReplyThatIsNotAPictureLeavesNoFileAndCountsAsFailed) {
    ASSERT_TRUE(make(1));
    fill(1, stories(1));
    // The status says success but the body is no picture. The file must go, or later lookups would
    // take it for a cached picture.
    net().respond(net().pending().front(), 200, "<html>not a picture</html>");
    rt->step(1);
    EXPECT_FALSE(cached("1001-thumbnail.png"));
    EXPECT_EQ(recordedAnalyticsErrors().back().first, "image download error 200");
    EXPECT_NE(status(1, 1), "cached");
}

TEST_F(TabViewRowsTest, ACachedFileThatDoesNotDecodeIsFetchedAgainOncePerRun) {
    ASSERT_TRUE(make(1));
    writeCached("1001-thumbnail.png", "garbage");
    writeCached("1001.png", "garbage");
    fill(1, stories(1));
    // The status goes by the file's presence alone, so garbage counts as cached until a box tries
    // to decode it.
    EXPECT_EQ(status(1, 1), "cached");
    EXPECT_TRUE(net().pending().empty());
    wait(150);
    EXPECT_FALSE(cached("1001-thumbnail.png"));
    ASSERT_EQ(net().pending().size(), 1u);
    // Puts a bad file back so that the reload fails to decode a second time. The story has used
    // its one new fetch, so no request may follow.
    writeCached("1001-thumbnail.png", "garbage again");
    net().respond(net().pending().front(), 404, "");
    rt->step(1);
    view->reload(1);
    wait(150);
    EXPECT_TRUE(net().pending().empty());
}

TEST_F(TabViewRowsTest, ForceNoImagesQueuesNothing) {
    auto o = options(2);
    o.forceNoImages = true;
    ASSERT_TRUE(make(o));
    fill(1, stories(5));
    // A tab switch and a wait for box lookups are both occasions for queueing pictures, so both
    // are tried here.
    view->switchToTab(2);
    wait(300);
    EXPECT_TRUE(net().requests().empty());
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(TabViewRowsTest, HaltedQueueDispatchesNothingUntilResumed) {
    ASSERT_TRUE(serial(1));
    view->populateData(1, stories(3));
    view->haltQueue();
    // Finishing the running request frees the slot, but a halted queue leaves it empty. Resuming
    // fills it at once, and with a limit of one that means exactly one dispatch.
    answerOne(1);
    EXPECT_TRUE(dispatched.empty());
    view->resumeQueue();
    EXPECT_EQ(dispatched.size(), 1u);
}

} // namespace
} // namespace tavrin::test
