// A five-tab view of the sample backend's stories, one layout per tab, with
// its pictures from the backend's generator: swiped and scrolled on a phone
// and a tablet, saved as PNGs for a look.

#include "tests/cards/TabViewFixture.h"

#include "cards/NewsBoxTemplates.h"

#include "platform/render/Capture.h"
#include "tools/sample-backend/Fixtures.h"

namespace tavrin::test {
namespace {

// Tab t takes entry t - 1, so the order here fixes which layout each tab shows, and the list needs
// an entry for each tab the test opens.
const char* kLayouts[] = {"smart compact", "smart", "magazine", "small card", "textonly"};

class TabViewGalleryTest : public TabViewFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // The parameter is a device profile name and goes straight to boot(). Errors recorded up to
    // that point are cleared so that a run starts with an empty list.
    void SetUp() override {
        boot(GetParam());
        clearRecordedAnalyticsErrors();
    }

    // The tab's records in its layout, from the backend's story records.
    BoxTemplateList records(int tab, const tav::backend::Fixtures& fx, std::size_t from, int n, int& perLine) {
        const auto dt = newsbox::getDeviceTemplate(kLayouts[tab - 1], tab);
        perLine = dt.perLine;
        BoxTemplateList out;
        // Two limits apply: at most n records, and no index past the end of the stories. A short
        // supply gives a shorter list, not a failure.
        for (std::size_t i = from; i < from + static_cast<std::size_t>(n) && i < fx.stories().size(); ++i) {
            const auto story = fx.toJson(fx.stories()[i], "http://img.test");
            auto t = newsbox::getTemplates(dt.cls, dt.subclass);
            t->set(bt::id, story.value("id", ""));
            t->set(bt::title, story.value("title", ""));
            t->set(bt::createtime, story.value("createtime", 0.0));
            t->set(bt::isTappable, true);
            const std::string url = story.value("image_url", "");
            // A picture needs both an address and a layout that uses pictures. Otherwise useImage
            // is switched off, which also exempts the record from the picture check at the end of
            // the test.
            if (!url.empty() && t->is(bt::useImage)) {
                t->set(bt::image_url, url);
                t->set(bt::image_width, story.value("image_width", 0.0));
                t->set(bt::image_height, story.value("image_height", 0.0));
            } else {
                t->set(bt::useImage, false);
            }
            // Places in a line count from 1 and start again with each line: with perLine 3, the
            // first four records get 1, 2, 3, 1.
            if (t->is(bt::variableXPosition)) t->set(bt::positionOnScreen, static_cast<double>((i - from) % perLine + 1));
            out.push_back(t);
        }
        return out;
    }
    // Answers picture requests with generated pictures until none is left.
    void servePictures() {
        // Each answer can let the queue start another request, so pending requests are read again
        // every round. The loop ends at the first round without one; 40 rounds is only a ceiling.
        for (int round = 0; round < 40; ++round) {
            bool any = false;
            for (auto id : net().pending()) {
                const auto* r = net().find(id);
                if (!r) continue;
                net().respond(id, 200, tav::backend::makePicturePng(240, 160, {90, 140, 200}, r->url));
                any = true;
            }
            rt->step(20);
            if (!any) break;
        }
        // Gives pictures that have just arrived time to finish fading in before a capture.
        rt->step(300);
    }
    void save(const std::string& what) {
        rt->tweens().step();
        // A failed ASSERT leaves save() only; the test that called it runs on.
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), pngPath("tabview-" + GetParam() + "-" + what + ".png")));
    }
};

TEST_P(TabViewGalleryTest, FiveTabsOfStoriesSwipedAndScrolled) {
    auto o = options(5, "extended icon");
    ASSERT_TRUE(make(o));
    const tav::backend::Fixtures fx(7, 1800000000, 300);
    for (int t = 1; t <= 5; ++t) {
        int perLine = 1;
        // Starts lie 40 apart and each tab takes up to 30 stories, so no two tabs share one: tab 1
        // takes indices 0 to 29, tab 2 takes 40 to 69.
        const auto list = records(t, fx, static_cast<std::size_t>(t - 1) * 40, 30, perLine);
        view->populateData(t, list, false, false, perLine);
        // The background is chosen by the first record's class, so the list must not be empty
        // here.
        view->insertRows(t, list, true, false, newsbox::getBackgroundColor(list.front()->get(bt::class_)), false,
                         perLine);
    }
    view->setLabel(1, "Home", true);
    servePictures();
    save("tab1");
    // Half-way through a swipe to the next page.
    drag(W() * 0.8, 300, W() * 0.4, 302, 6, false);
    save("swipe");
    // The finger has now gone from 0.8 to 0.3 of the width. That is half a page to the left,
    // enough for the switch to tab 2 expected below.
    release(W() * 0.3, 302);
    servePictures();
    EXPECT_EQ(view->getActiveTab(), 2);
    save("tab2");
    for (int t = 3; t <= 5; ++t) {
        view->switchToTab(t);
        servePictures();
        save("tab" + std::to_string(t));
    }
    // Scrolled down: the bar slides away.
    view->switchToTab(3);
    servePictures();
    tab(3).list->setContentPosition(std::nullopt, -300);
    drag(150, 500, 150, 300, 12);
    servePictures();
    wait(600);  // pictures of rows drawn during the drag were put off by 500 ms
    save("scrolled");
    EXPECT_LT(view->appBar()->y(), view->appBarOrigY());
    // Without this check, the loop below would pass on a tab that had drawn no boxes.
    EXPECT_GT(tab(3).boxes.size(), 0u);
    // Boxes are keyed by item number from 1, records by index from 0, hence the i - 1.
    for (const auto& [i, box] : tab(3).boxes)
        if (!box->removed() && tab(3).records[i - 1]->is(bt::useImage)) {
            EXPECT_TRUE(box->isImageLoaded()) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Profiles, TabViewGalleryTest, ::testing::Values("iphone5", "ipad-air"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "ipad-air" becomes "ipad_air".
                             std::string n = info.param;
                             for (auto& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

} // namespace
} // namespace tavrin::test
