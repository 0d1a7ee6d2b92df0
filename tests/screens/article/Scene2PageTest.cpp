// What a page of the article view shows and what its controls do: the
// photo layouts on screen, the awaited photo, the text section, related
// topics, "Why this?", the three-dot menu.
#include "tests/screens/article/ArticleFixture.h"

#include "core/Topics.h"
#include "tools/sample-backend/Picture.h"

#include <fstream>

namespace tavrin::test {
namespace {

// Fixture for page tests. A photo has two independent halves here: withPhoto sets what the story
// says about it and picture puts the file into the cache. Tests combine or omit them to reach the
// different layouts.
class Page : public ArticleFixture {
protected:
    explicit Page(const std::string& device = "iphone5") : ArticleFixture(device) {}
    // The file name has to be the story's id plus ".png", or "-thumbnail.png" for the small one,
    // for the view to find it. The stream is a temporary and closes at the end of the statement,
    // so the file is complete before a view opens.
    void picture(const std::string& file, int w, int h) {
        std::ofstream(*files.path(tav::fs::Dir::Caches, file), std::ios::binary)
            << tav::backend::makePicturePng(w, h, {40, 90, 160}, file);
    }
    // Works on its own copy of the story and returns it. The story needs a text id, since the
    // picture address is built from it. No file is written.
    static Json withPhoto(Json s, int w, int h, double bytes = 50000) {
        s["image_width"] = w;
        s["image_height"] = h;
        s["image_bytes"] = bytes;
        s["image_url"] = "https://img.example/" + s["id"].get<std::string>() + ".jpg";
        s["image_main_color"] = "#336699";
        return s;
    }
    // Gives an empty string when no bar is up or its text is another kind of object, so a
    // comparison fails plainly and nothing is dereferenced through null.
    std::string messageText() {
        auto t = std::dynamic_pointer_cast<tav::Text>(snackboxText());
        return t ? t->text() : "";
    }
};

// A wide photo gives "normal", a tall one "vertical" and a story without photo data "unknown".
// Opening the middle story lets one view be asked for all three, since its neighbours are built
// too.
TEST_F(Page, ThreeLayoutsOnScreen) {
    std::vector<RecordRef> list = {std::make_shared<Json>(withPhoto(makeStory("21"), 640, 400)),
                                   std::make_shared<Json>(withPhoto(makeStory("22"), 700, 1000, 60000)),
                                   std::make_shared<Json>(makeStory("23"))};
    picture("21.png", 640, 400);
    picture("22.png", 700, 1000);
    open(list, 2);
    auto* v = view();
    EXPECT_EQ(v->page(1)->templ, "normal");
    EXPECT_EQ(v->page(2)->templ, "vertical");
    EXPECT_EQ(v->page(3)->templ, "unknown");
    auto* photo = v->page(1);
    ASSERT_NE(photo->photoFrame, nullptr);
    // On a 320 wide screen the frame is 320 / 1.5, about 213.3, high, and the colour block begins
    // exactly where it ends.
    EXPECT_DOUBLE_EQ(photo->photoFrame->height(), 320 / 1.5);
    EXPECT_DOUBLE_EQ(photo->colorBlock->y(), 320 / 1.5);
    auto* full = v->page(2);
    EXPECT_DOUBLE_EQ(full->photo->height(), H());
    EXPECT_EQ(full->colorBlock, nullptr);
    ASSERT_NE(full->band, nullptr);
    // The band is anchored to the bottom: its lower edge must meet the screen's, whatever its
    // height.
    EXPECT_DOUBLE_EQ(full->band->y() + full->band->height(), H());
    auto* text = v->page(3);
    EXPECT_EQ(text->photo, nullptr);
    EXPECT_DOUBLE_EQ(text->colorBlock->y(), 0);
    // A line's text object sits 12 above the line's nominal position, so a headline meant for 85
    // is found at 73. The same 12 is added back in the summary tests.
    EXPECT_DOUBLE_EQ(text->headline->lines().front().text->y(), 85 - 12);
    EXPECT_DOUBLE_EQ(text->colorBlockHeight,
                     text->headline->getHeight() + 50 + G.STATUS_BAR_OFFSET + G.NAV_BAR_OFFSET);
}

TEST_F(Page, AnUnloadablePhotoGivesTextOnly) {
    std::vector<RecordRef> list = {std::make_shared<Json>(withPhoto(makeStory("31"), 640, 400))};
    // The story's data promises a photo and the file exists, but it can't be decoded. The layout
    // must follow what could be loaded and not the data.
    std::ofstream(*files.path(tav::fs::Dir::Caches, "31.png")) << "not a picture";
    open(list, 1);
    EXPECT_EQ(view()->page(1)->templ, "unknown");
    EXPECT_EQ(view()->page(1)->photo, nullptr);
}

TEST_F(Page, AnAwaitedPhotoShowsThePixelatedThumbnail) {
    auto s = withPhoto(makeStory("41"), 200, 100);  // too narrow by its data alone
    // Only the thumbnail is in the cache. It decides the layout here, since the story's 200 by 100
    // would not qualify, and it is drawn pixelated in blocks of 4 in place of the full photo.
    picture("41-thumbnail.png", 320, 200);
    open({std::make_shared<Json>(s)}, 1, scenes::kScene1, tav::screens::Params(Json{{"sceneLoadImage", "download image"}}));
    auto* v = view();
    EXPECT_TRUE(v->photoAwaited());
    auto* p = v->page(1);
    EXPECT_EQ(p->templ, "normal");
    ASSERT_NE(p->photo, nullptr);
    EXPECT_EQ(p->photo->filter().kind, tav::FilterKind::Pixelate);
    EXPECT_DOUBLE_EQ(p->photo->filter().blockSize, 4);
}

// With neither the photo nor a thumbnail in the cache there is nothing to hold the place, so the
// page becomes text only and the waiting flag is dropped, although the opener asked for a
// download.
TEST_F(Page, AnAwaitedPhotoWithoutAThumbnailIsNoLongerAwaited) {
    auto s = withPhoto(makeStory("42"), 640, 400);
    open({std::make_shared<Json>(s)}, 1, scenes::kScene1, tav::screens::Params(Json{{"sceneLoadImage", "download image"}}));
    EXPECT_FALSE(view()->photoAwaited());
    EXPECT_EQ(view()->page(1)->templ, "unknown");
}

TEST_F(Page, OnlyTheListOpenersAwaitThePhotoAndOnlyWhenNotCached) {
    struct Case {
        std::string opener, verdict;
        bool cached, awaited;
    };
    // The first two rows are the openers that wait. Each of the other three changes one condition
    // of the first row: the opener, the verdict or the cached file. Any one of them is enough to
    // stop the waiting.
    for (const auto& c : {Case{scenes::kScene1, "download image", false, true},
                          Case{scenes::kScene3Search, "download image", false, true},
                          Case{scenes::kScene6Topics, "download image", false, false},
                          Case{scenes::kScene1, "no image", false, false},
                          Case{scenes::kScene1, "download image", true, false}}) {
        SCOPED_TRACE(c.opener + " " + c.verdict);
        // The cache outlives a pass of the loop, so the full photo is removed before a case
        // decides whether to have it.
        std::remove(files.path(tav::fs::Dir::Caches, "43.png")->c_str());
        if (c.cached) picture("43.png", 640, 400);
        // Written for each case, because a missing thumbnail would also end the waiting and hide
        // the condition under test.
        picture("43-thumbnail.png", 320, 200);
        auto s = withPhoto(makeStory("43"), 640, 400);
        open({std::make_shared<Json>(s)}, 1, c.opener, tav::screens::Params(Json{{"sceneLoadImage", c.verdict}}));
        EXPECT_EQ(view()->photoAwaited(), c.awaited);
    }
}

TEST_F(Page, FromTheTopicPageThereIsNoTopicRowAndTheSummaryStarts37Below) {
    open(makeList(1), 1, scenes::kScene6Topics);
    auto* p = view()->page(1);
    EXPECT_EQ(p->topicButton, nullptr);
    EXPECT_EQ(p->graphIcon, nullptr);
    ASSERT_NE(p->summary, nullptr);
    const double blockBottom = p->colorBlock->y() + p->colorBlockHeight;
    // The gap is measured to the line's nominal position, hence the 12. It is 37 without the topic
    // row and 67 with it, so the row accounts for 30.
    EXPECT_DOUBLE_EQ(p->summary->lines().front().text->y() + 12, blockBottom + 37);

    open(makeList(1), 1, scenes::kScene1);
    // The page is fetched again because the pointer from before belongs to the view that the
    // second opening replaced.
    p = view()->page(1);
    ASSERT_NE(p->topicButton, nullptr);
    EXPECT_NE(p->graphIcon, nullptr);
    EXPECT_EQ(p->topicButton->label()->text(), "  HARBOURS  ");
    EXPECT_DOUBLE_EQ(p->summary->lines().front().text->y() + 12, p->colorBlock->y() + p->colorBlockHeight + 67);
}

TEST_F(Page, ShortSummariesAreLeftOutAndMapNeedsALocation) {
    auto a = makeStory("51");
    // A summary of 100 characters is too short to be set.
    a["summary"] = std::string(100, 's');
    auto b = makeStory("52");
    b["have_location"] = 2;
    b["location_formatted"] = "Oslo, Norway";
    open({std::make_shared<Json>(a), std::make_shared<Json>(b)}, 1);
    auto* v = view();
    EXPECT_EQ(v->page(1)->summary, nullptr);
    EXPECT_EQ(v->page(1)->map, nullptr);
    ASSERT_NE(v->page(2)->map, nullptr);
    EXPECT_NE(v->page(2)->siteTopics, nullptr);
    // The flag is true although this page has no summary: it says that the text step is done, not
    // that there is text.
    EXPECT_TRUE(v->page(1)->summaryTextRendered);
}

TEST_F(Page, EntranceGrowsTheBlockBackAndFadesTheSummaryIn) {
    // Entering without the usual wait catches the first frame, where the block is 100 too high and
    // the summary is invisible.
    enter(makeList(1), 1);
    auto* page = view()->page(1);
    EXPECT_DOUBLE_EQ(page->colorBlock->height(), page->colorBlockHeight + 100);
    EXPECT_DOUBLE_EQ(page->summary->alpha(), 0);
    // Samples the movement at 170, 370 and 570 ms: somewhere between the two heights, then at the
    // final height, then with the summary faded in. The summary ends at 0.72 and not at full
    // opacity, unlike the source line.
    advance(170);
    EXPECT_LT(page->colorBlock->height(), page->colorBlockHeight + 100);
    EXPECT_GT(page->colorBlock->height(), page->colorBlockHeight);
    advance(200);
    EXPECT_DOUBLE_EQ(page->colorBlock->height(), page->colorBlockHeight);
    advance(200);
    EXPECT_DOUBLE_EQ(page->summary->alpha(), 0.72);
    EXPECT_DOUBLE_EQ(page->sourceLine->alpha(), 1);
}

TEST_F(Page, RelatedArticlesAndTopicRows) {
    // Three articles give two related rows, because the first one is the story's own. The address
    // ending in /61/1 belongs to the second article.
    auto s = makeStory("61", 3);
    // Of the seven subjects, TOP_NEWS and LATEST_NEWS are passed over. Four of the remaining five
    // get a row, in their given order, so the last one falls away.
    s["subjects"] = Json::array({"TOP_NEWS", "Shipping", "LATEST_NEWS", "Harbours",
                                 "A topic name that runs well past the limit", "Ports", "Never shown"});
    open({std::make_shared<Json>(s)}, 1);
    auto* p = view()->page(1);
    ASSERT_EQ(p->related.size(), 2u);
    EXPECT_EQ(p->related[0].title, "Other view 1");
    EXPECT_EQ(p->related[0].site, "Coast News");
    EXPECT_EQ(p->related[0].url, "https://news.example/61/1");
    ASSERT_EQ(p->topics.size(), 4u);
    EXPECT_EQ(p->topics[0].topic, "Shipping");
    EXPECT_TRUE(p->topics[0].checkbox->drawnSelected());
    EXPECT_FALSE(p->topics[1].checkbox->drawnSelected());
    // A long name is cut to 30 characters and gets three dots, 33 in all.
    EXPECT_EQ(p->topics[2].label->text().size(), 33u);
    EXPECT_EQ(p->topics[2].label->text().substr(30), "...");
    EXPECT_EQ(p->topics[3].topic, "Ports");
}

// The box was drawn as not followed, but the topic is followed by the time of the tap. Deciding
// from the drawn state would follow it again; deciding from the profile stops following, and the
// box then shows the result.
TEST_F(Page, ATopicTapDecidesFromTheFollowsAtTapTimeAndLiftsTheShareButton) {
    open(makeList(1), 1);
    auto* v = view();
    auto* p = v->page(1);
    ASSERT_EQ(p->topics.size(), 2u);
    auto& harbours = p->topics[0];
    ASSERT_EQ(harbours.topic, "Harbours");
    ASSERT_FALSE(harbours.checkbox->drawnSelected());
    ASSERT_NE(v->shareButton(), nullptr);
    // Taken before the message bar appears, as the base for the lift of 58 that is checked 250 ms
    // after the tap.
    const double shareY = v->shareButton()->y();
    // Another screen followed it after the box was drawn.
    topicsMasterController("add", 0, std::string("Harbours"));
    // The bounds are in screen coordinates, and their centre is tapped. They are kept for the
    // second tap, which must turn the topic back on.
    auto b = harbours.tapArea->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_FALSE(checkUserProfileToSeeIfActiveTopic(std::string("Harbours")));
    EXPECT_FALSE(harbours.checkbox->isSelected);
    EXPECT_EQ(messageText(), "Stopped following Harbours");
    advance(250);
    EXPECT_DOUBLE_EQ(v->shareButton()->y(), shareY - 58);
    advance(3000);
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_TRUE(checkUserProfileToSeeIfActiveTopic(std::string("Harbours")));
    EXPECT_TRUE(harbours.checkbox->isSelected);
    EXPECT_EQ(messageText(), "Now following Harbours");
}

// Three grades of detail. Rank and topics give the full banner; topics without a rank still open
// the panel, with a plain banner; a story without topics opens no panel and shows a message.
TEST_F(Page, WhyThisBannersAndTheirAbsence) {
    auto ranked = makeStory("71");
    ranked["rank"] = 7;
    ranked["why"] = "Shipping,Harbours";
    auto plain = makeStory("72");
    plain["why"] = "Shipping";
    auto none = makeStory("73");
    open({std::make_shared<Json>(ranked), std::make_shared<Json>(plain), std::make_shared<Json>(none)}, 1);
    view()->showWhyThis();
    auto shown = visits(scenes::kScene12AddSubjects, "create");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].params.value("bannerText", ""),
              "Estimated relevance for you is 7 of 10. Tavrin News recommended it because you've read about these "
              "topics.");
    // The story keeps its topics as one comma-separated text, while the panel gets them as an
    // array.
    EXPECT_EQ(shown[0].params["source"], Json::array({"Shipping", "Harbours"}));
    EXPECT_EQ(shown[0].params.value("mode", ""), "news source");
    EXPECT_EQ(shown[0].params.value("text", ""), "Follow Topics");
    // The view puts its own name on the stack before leaving, so that the panel's goBack returns
    // here.
    EXPECT_EQ(G.SCREEN_STACK->list().back(), "scene2");

    recorder(scenes::kScene12AddSubjects)->goBack(tav::screens::Params(Json{{"forceNoAnimation", true}}));
    advance(1500);
    view()->showWhyThis();
    view()->showWhyThis();  // leaving already: ignored
    // Two more calls but one more visit: the first sets the leaving flag, and the second is turned
    // away by it.
    EXPECT_EQ(visits(scenes::kScene12AddSubjects, "create").size(), 2u);
    recorder(scenes::kScene12AddSubjects)->goBack(tav::screens::Params(Json{{"forceNoAnimation", true}}));
    advance(1500);

    // A swipe of half the width is enough to turn the page. The wait lets the index settle before
    // it is checked.
    swipe(-W() / 2);
    advance(300);
    ASSERT_EQ(view()->currentIndex(), 2);
    view()->showWhyThis();
    shown = visits(scenes::kScene12AddSubjects, "create");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].params.value("bannerText", ""), "No recommendation details available");
    recorder(scenes::kScene12AddSubjects)->goBack(tav::screens::Params(Json{{"forceNoAnimation", true}}));
    advance(1500);

    swipe(-W() / 2);
    advance(300);
    ASSERT_EQ(view()->currentIndex(), 3);
    view()->showWhyThis();
    EXPECT_EQ(visits(scenes::kScene12AddSubjects, "create").size(), 3u);
    EXPECT_EQ(messageText(), "No details available");
    int details = 0;
    for (auto& h : analytics.hits())
        if (h.value("action", "") == "show article details") ++details;
    // Five calls were made and four are logged, as the repeat made while leaving is ignored.
    EXPECT_EQ(details, 4);
}

class NoPanel : public Page {
protected:
    NoPanel() { std::erase(standIns, std::string(scenes::kScene12AddSubjects)); }
};

// When the panel can't be opened, no name may stay behind on the stack: a later close would take
// it for its target. The leaving flag must stay down as well, since it makes further requests be
// ignored.
TEST_F(NoPanel, WhyThisWithoutThePanelLeavesTheStackAndTheFlagAlone) {
    auto s = makeStory("74");
    s["why"] = "Shipping";
    open({std::make_shared<Json>(s)}, 1);
    // Taken after opening, because the opener has its own entry on the stack by then.
    const auto before = G.SCREEN_STACK->getn();
    view()->showWhyThis();
    EXPECT_EQ(G.SCREEN_STACK->getn(), before);
    EXPECT_FALSE(view()->leavingForTopicPanel());
    EXPECT_EQ(screens->currentScreen(), scenes::kScene2);
}

// The link mode is copied to OPEN_LINKS_IN_BROWSER, and the rows are expected in exactly this
// order.
struct MenuCase {
    std::string name, device, linkMode;
    bool why;
    std::vector<std::string> rows;
};

class MenuRows : public ArticleFixture, public ::testing::WithParamInterface<MenuCase> {
protected:
    MenuRows() : ArticleFixture(GetParam().device) {}
};

TEST_P(MenuRows, RowsPerPlatform) {
    const auto& c = GetParam();
    // Set before the view opens, so that nothing is built under the mode of another case.
    G.OPEN_LINKS_IN_BROWSER = c.linkMode;
    auto s = makeStory("81");
    if (c.why) s["why"] = "Shipping";
    open({std::make_shared<Json>(s)}, 1);
    auto* v = view();
    EXPECT_EQ(v->articleMenuRows(), c.rows);
    v->openArticleMenu();
    auto* m = v->articleMenu();
    ASSERT_NE(m, nullptr);
    // The list of labels and the drawn menu are checked separately, so a row lost while drawing is
    // noticed too.
    EXPECT_EQ(m->count(), static_cast<int>(c.rows.size()));
    const bool android = c.device == "android-phone";
    // The menu's left edge is measured from the right side of the screen, 182 on Android and 177
    // on iOS.
    EXPECT_DOUBLE_EQ(m->left(), W() - (android ? 182 : 177));
    EXPECT_DOUBLE_EQ(m->top(), 12 + G.STATUS_BAR_OFFSET);
    EXPECT_TRUE(v->page(1)->view->isLocked());
}

// The "browser" mode removes "Open in browser". A "why" value adds "Not interested" and "Why
// this?" at the top. In these cases "Copy link" appears on Android but not on iOS.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRows,
    ::testing::Values(
        MenuCase{"AndroidBrowserNoWhy", "android-phone", "browser", false, {"Copy link", "Report a problem", "Help"}},
        MenuCase{"AndroidInApp", "android-phone", "in app", true,
                 {"Not interested", "Why this?", "Open in browser", "Copy link", "Report a problem", "Help"}},
        MenuCase{"IosTextOnly", "iphone5", "", false, {"Open in browser", "Report a problem", "Help"}},
        MenuCase{"IosWhy", "iphone5", "", true,
                 {"Not interested", "Why this?", "Open in browser", "Report a problem", "Help"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Page, SaveImageOnlyForAPhotoPage) {
    // Both halves are needed: the cached file here and the photo data in the story. The text-only
    // stories in MenuRows have no such row.
    picture("82.png", 640, 400);
    open({std::make_shared<Json>(withPhoto(makeStory("82"), 640, 400))}, 1);
    auto rows = view()->articleMenuRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Save image"), rows.end());
}

class AndroidMenu : public ArticleFixture {
protected:
    AndroidMenu() : ArticleFixture("android-phone") {}
};

// A tap reaches a row as a touch end and as a tap. If both counted, the panel would be created
// twice and the view's name pushed twice, giving three stack entries and not two.
TEST_F(AndroidMenu, ATouchEndAndItsTapAreOneChoice) {
    auto s = makeStory("83");
    s["why"] = "Shipping";
    open({std::make_shared<Json>(s)}, 1);
    auto* v = view();
    tap(W() - 27, 27 + G.STATUS_BAR_OFFSET);
    advance(200);
    auto* m = v->articleMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(v->pullDownMenuActive());
    const auto& row = m->rows()[1];  // "Why this?"
    ASSERT_EQ(row.label, "Why this?");
    // The bounds are copied before the tap, because the menu and its rows are gone once it has
    // closed.
    auto b = row.tapArea->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_FALSE(v->pullDownMenuActive());
    // The stages of the choice add up to 521 ms, and 50 ms are allowed on top.
    advance(185 + 151 + 185 + 50);
    EXPECT_EQ(v->articleMenu(), nullptr);
    EXPECT_EQ(visits(scenes::kScene12AddSubjects, "create").size(), 1u);
    EXPECT_EQ(G.SCREEN_STACK->list().back(), "scene2");
    EXPECT_EQ(G.SCREEN_STACK->getn(), 2u);  // the opener's and the view's own
}

// The close armed for the first menu is due at 277.5 ms. That menu is closed by hand at 100 ms and
// a second one opened, so at 500 ms the due time is past and the second must still be open. The
// timer has to know its menu and not close whichever one it finds.
TEST_F(AndroidMenu, ADelayedCloseActsOnlyOnTheMenuItWasArmedFor) {
    open(makeList(1), 1);
    auto* v = view();
    v->openArticleMenu();
    auto* first = v->articleMenu();
    v->handleArticleMenuAction("Cancel pull down menu");  // closes 277.5 ms later
    advance(100);
    v->closeArticleMenu();
    // Closing with no menu open must be harmless.
    v->closeArticleMenu();
    EXPECT_EQ(v->articleMenu(), nullptr);
    v->openArticleMenu();
    ASSERT_NE(v->articleMenu(), nullptr);
    EXPECT_NE(v->articleMenu(), first);
    advance(400);
    EXPECT_NE(v->articleMenu(), nullptr);
    EXPECT_TRUE(v->pullDownMenuActive());
}

TEST_F(Page, ATouchOnThePageWhileTheMenuIsOpenClosesIt) {
    open(makeList(1), 1);
    auto* v = view();
    v->openArticleMenu();
    ASSERT_TRUE(v->pullDownMenuActive());
    // The menu's own catcher covers the page: a touch there is a menu tap.
    tap(20, H() - 20);
    // The close takes 185 + 151 = 336 ms; the 10 ms are margin. After it the page must scroll
    // vertically again, since opening the menu had locked it.
    advance(185 + 151 + 10);
    EXPECT_EQ(v->articleMenu(), nullptr);
    EXPECT_FALSE(v->pullDownMenuActive());
    EXPECT_FALSE(v->page(1)->view->isLocked(tav::ui::Axis::Y));
}

// A story without articles closes the view when it is the one opened, as the opening tests show.
// Reached by paging it gets a page of its own, so the view is opened on the story before it.
TEST_F(Page, AStoryReachedByPagingWithoutAnArticleShowsItsOwnTitleAndNoArticleRows) {
    auto bare = makeStory("91");
    bare.erase("articles");
    bare["title"] = "Bare story";
    bare["site"] = "Bare Site";
    open({std::make_shared<Json>(makeStory("90")), std::make_shared<Json>(bare)}, 1);
    auto* v = view();
    auto* p = v->page(2);
    ASSERT_NE(p, nullptr);
    // Only the start is compared, as the headline may be broken into several lines.
    EXPECT_EQ(p->headline->lines().front().text->text().rfind("Bare", 0), 0u);
    EXPECT_EQ(p->sourceLine->text().rfind("Bare Site", 0), 0u);
    EXPECT_EQ(p->continueReading, nullptr);
    EXPECT_NE(v->page(1)->continueReading, nullptr);
    swipe(-W() / 2);
    advance(300);
    ASSERT_EQ(v->currentIndex(), 2);
    auto rows = v->articleMenuRows();
    // "Open in browser" is missing too, because there is no article address to open.
    EXPECT_EQ(rows, (std::vector<std::string>{"Report a problem", "Help"}));
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

class Tablet : public ArticleFixture {
protected:
    Tablet() : ArticleFixture("ipad-air") {}
};

// The photo is tall enough for the full-height layout in portrait. Turning the device must change
// the layout to "normal" and turning it back must restore it, so the choice has to be made anew at
// each rotation.
TEST_F(Tablet, LandscapeSetsLongSummariesInTwoColumnsAndNeverTheFullHeightPhoto) {
    ASSERT_TRUE(G.DEVICE_IS_TABLET);
    auto s = makeStory("95");
    std::string summary;
    // Gives 400 characters, enough for more than two lines in a half-width column.
    for (int i = 0; i < 80; ++i) summary += "word ";
    s["summary"] = summary;
    s["image_width"] = 700;
    s["image_height"] = 1000;
    s["image_bytes"] = 90000;
    std::ofstream(*files.path(tav::fs::Dir::Caches, "95.png"), std::ios::binary)
        << tav::backend::makePicturePng(700, 1000, {90, 60, 30}, "95");
    open({std::make_shared<Json>(s)}, 1);
    auto* v = view();
    EXPECT_FALSE(v->constants().wide);
    EXPECT_EQ(v->page(1)->templ, "vertical");
    // The portrait height is the reference for both turns: three quarters of it in landscape, and
    // exactly this value again afterwards. Scaling the current value at each turn would drift away
    // from it.
    const double base = v->constants().photoHeight;
    runtime().rotate("landscapeLeft");
    advance(1000);
    const auto& k = v->constants();
    ASSERT_TRUE(k.wide);
    EXPECT_DOUBLE_EQ(k.photoHeight, 0.75 * base);
    // Fetched after the turn, so that the checks see the page as laid out for landscape.
    auto* p = v->page(1);
    EXPECT_EQ(p->templ, "normal");
    ASSERT_NE(p->summary, nullptr);
    const auto& lines = p->summary->lines();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_LE(lines.size(), 26u);
    const double half = (k.W - 2 * k.textMargin) / 2;
    // The last line must stand in the right column, which starts half the text width plus 15 from
    // the left margin, while the first line stays at the margin itself.
    EXPECT_DOUBLE_EQ(lines.back().text->x(), k.textMargin + half + 15);
    EXPECT_DOUBLE_EQ(lines.front().text->x(), k.textMargin);
    runtime().rotate("portrait");
    advance(1000);
    EXPECT_FALSE(v->constants().wide);
    EXPECT_DOUBLE_EQ(v->constants().photoHeight, base);
    EXPECT_EQ(v->page(1)->templ, "vertical");
}

} // namespace
} // namespace tavrin::test
