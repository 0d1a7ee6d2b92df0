// From a stored 100-story Recommended reply to the first screen of drawn
// boxes on the home screen: one iteration reads the file, decodes its
// records, merges them into the tab, builds a card template per story and
// draws the tab's rows (the reply handler's whole path, tab shown).
// BM_DecodeOnly times the decoding of the same text alone, to say where the
// time goes; BM_BuildAndDraw the templates and rows without the file and the
// decoding (a "force new" of an already decoded list). Every iteration
// starts from a freshly built screen (not timed), as a first load does.

#include "screens/home/Scene1.h"

#include "core/AppState.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Records.h"

#include "platform/app/Runtime.h"
#include "platform/screens/ScreenManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace tavrin;

namespace {

std::string replyText(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(1000 + i);
        list.push_back({{"id", id},
                        {"title", "Story number " + id + " about the day's news &amp; more"},
                        {"site", "Example Site"},
                        {"summary", std::string(400, 's')},
                        {"createtime", 1700000000 - i * 60},
                        {"subjects", Json::array({"science", "world news"})},
                        {"nbArticles", 2},
                        {"image_url", "http://img.example/" + id + ".jpg?width=600"},
                        {"image_width", 600},
                        {"image_height", 400},
                        {"image_bytes", 40000},
                        {"image_is_logo", 0},
                        {"image_main_color", "rgb(120,80,40)"},
                        {"rank", 7},
                        {"why", "science, world news, TRENDING"},
                        {"articles", Json::array({{{"title", "Story number " + id}, {"site", "Example Site"},
                                                   {"url", "http://news.example/" + id}, {"summary", "a"}},
                                                  {{"title", "Another take"}, {"site", "Other"},
                                                   {"url", "http://other.example/" + id}}})}});
    }
    return list.dump();
}

struct Home {
    std::unique_ptr<tav::Runtime> rt;
    Scene1* scene = nullptr;
    home::FeedFile file{"user-recommended.json", tav::fs::Dir::Documents};

    Home() {
        tav::RuntimeOptions o;
        o.device = "iphone6";
        o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
        rt = std::make_unique<tav::Runtime>(o);
        resetAppState();
        setGlobalConstants();
        G.USER_NAME = "0123456789abcdef0123456789abcdef";
        G.USER_LOGGED_IN = "user logged in";
        for (int t = 1; t <= 5; ++t) G.NEWS_VIEW_TEMPLATE[t] = "smart";
        G.NEWS_VIEW_LAST_TOPIC = "All Topics";
        G.DEVICE_LOCATION_PERMITTED = "enabled";
        initializeSQL();
        Scene1::registerWith(rt->screens());
        files::writeAtomic(file.dir, file.name, replyText(100));
        rebuild();
    }
    // A fresh home screen showing Recommended, as on a first load.
    void rebuild() {
        if (rt->screens().exists(Scene1::kName)) rt->screens().removeScreen(Scene1::kName);
        rt->screens().gotoScreen(Scene1::kName);
        scene = dynamic_cast<Scene1*>(rt->screens().getScreen(Scene1::kName));
        scene->tabs()->switchToTab(2, 0);
        rt->loop().advance(50);
    }
    ~Home() {
        rt->screens().removeScreen(Scene1::kName);
        closeSQL();
        resetAppState();
        rt->stage().removeAll();
        rt.reset();
    }
};

void BM_ReplyFileToDrawnRows(benchmark::State& state) {
    Home h;
    for (auto _ : state) {
        state.PauseTiming();
        h.rebuild();
        state.ResumeTiming();
        h.scene->feedReplyListener(nullptr, "force new", 2, &h.file, false);
        benchmark::DoNotOptimize(h.scene->tabs()->tab(2).rows.size());
    }
    state.counters["rows"] = static_cast<double>(h.scene->tabs()->tab(2).rows.size());
}
BENCHMARK(BM_ReplyFileToDrawnRows)->Unit(benchmark::kMicrosecond);

void BM_DecodeOnly(benchmark::State& state) {
    const std::string text = replyText(100);
    for (auto _ : state) benchmark::DoNotOptimize(decodeClusterListText(text));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMicrosecond);

void BM_BuildAndDraw(benchmark::State& state) {
    Home h;
    const Json list = *decodeClusterListText(replyText(100));
    for (auto _ : state) {
        state.PauseTiming();
        h.rebuild();
        state.ResumeTiming();
        h.scene->switchTabController(2, list, "force new", false, "download");
        benchmark::DoNotOptimize(h.scene->tabs()->tab(2).rows.size());
    }
}
BENCHMARK(BM_BuildAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
