// A run through the article view with stories and pictures of the sample
// backend's generated world, on real text metrics: the first-run tip is
// answered, the reader pages twice and closes; a PNG of each page
// (photo, full-height photo, text only) is saved under the build tree.
#include "tests/screens/article/ArticleFixture.h"

#include "tools/sample-backend/Fixtures.h"
#include "tools/sample-backend/Picture.h"

#include <fstream>

namespace tavrin::test {
namespace {

class Screenshots : public ArticleFixture {
protected:
    Screenshots() : ArticleFixture("iphone6", true) {}

    RecordRef story(const tav::backend::Story& s, int w, int h, double bytes, bool picture) {
        Json j = Json::parse(world.toJson(s, "http://127.0.0.1:8080").dump());
        j["image_width"] = w;
        j["image_height"] = h;
        j["image_bytes"] = bytes;
        j["image_is_logo"] = 0;
        if (picture)
            std::ofstream(*files.path(tav::fs::Dir::Caches, s.id + ".png"), std::ios::binary)
                << tav::backend::makePicturePng(w, h, s.color, s.id);
        auto decoded = decodeCluster(j);
        return std::make_shared<Json>(decoded.value_or(j));
    }

    tav::backend::Fixtures world{7, 1700000000, 40};
};

TEST_F(Screenshots, PhotoFullHeightAndTextOnlyPages) {
    std::vector<const tav::backend::Story*> picked;
    for (const auto& s : world.stories())
        if (!s.articles.empty() && s.summary.size() > 120 && s.subjects.size() >= 2) picked.push_back(&s);
    ASSERT_GE(picked.size(), 3u);
    std::vector<RecordRef> list = {story(*picked[0], 960, 600, 80000, true),
                                   story(*picked[1], 600, 900, 90000, true),
                                   story(*picked[2], -1, -1, -1, false)};
    std::remove(files.path(tav::fs::Dir::Documents, "embark_scene2_shown.pref")->c_str());
    Scene2::resetRunState();
    open(list, 1);
    ASSERT_TRUE(native.alerts().showing());
    native.alerts().answerLabel("Got it");
    auto* v = view();
    ASSERT_EQ(v->page(1)->templ, "normal");
    advance(500);
    EXPECT_FALSE(savePng("scene2-photo").empty());

    swipe(-W() / 2);
    advance(1200);
    ASSERT_EQ(v->currentIndex(), 2);
    ASSERT_EQ(v->page(2)->templ, "vertical");
    EXPECT_FALSE(savePng("scene2-full-height").empty());

    swipe(-W() / 2);
    advance(1200);
    ASSERT_EQ(v->currentIndex(), 3);
    ASSERT_EQ(v->page(3)->templ, "unknown");
    EXPECT_FALSE(savePng("scene2-text-only").empty());
    // Scrolled down to the related topics.
    v->page(3)->view->setContentPosition(std::nullopt, -(v->page(3)->view->scrollHeight() - H()));
    advance(50);
    EXPECT_FALSE(savePng("scene2-text-only-bottom").empty());

    pull(80);
    advance(1000);
    EXPECT_EQ(screens->currentScreen(), scenes::kScene1);
    auto back = visits(scenes::kScene1);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].params.value("clusterOffset", 0), 3);
}

} // namespace
} // namespace tavrin::test
