// The tab view of the home screen at 1080 x 1920 (the Android phone
// profile): five tabs, 100 stories on each of tabs 2 to 5 in one layout per
// tab ("smart", "magazine", "small card", "textonly"), every picture already
// in the cache. One benchmark iteration per frame.
//
// BM_TabViewFlickFrame: the current list is flicked again whenever its glide
// stops (and put back at its top at its end); every fourth pass moves to the
// next tab. The time is the loop's frame (touches, glide, rows and boxes made
// and released, picture loads) plus a Cairo render of the whole stage.
// Counters: median_frame_us, p99_frame_us (update and render),
// median_update_us, p99_update_us (the loop's frame alone), peak_live_boxes (boxes of every
// tab, award box included) and peak_drawn_rows of the current list.
//
// BM_TabViewRevealRow: the current list ("magazine") moved by exactly one
// row per iteration, so each frame draws one newly revealed row and its box
// and releases the one that left: the cost of a revealed row, without render.
//
// Times are the thread's CPU time (the machine may be shared).

#include "cards/NewsBoxTemplates.h"
#include "cards/TabView.h"

#include "core/AppServices.h"
#include "core/Constants.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/AppState.h"

#include "platform/app/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "tools/sample-backend/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

const char* kLayouts[] = {"smart", "smart", "magazine", "small card", "textonly"};

struct Bench {
    std::unique_ptr<tav::Runtime> rt;
    tav::GroupPtr screen;
    tabview::TabViewPtr view;
    tav::Renderer renderer;
    tav::Bitmap target;
    int flickStep = -1;
    int passes = 0;

    Bench() {
        tav::RuntimeOptions o;
        o.device = "android-phone";
        o.virtualTime = true;
        o.pangoText = true;
        o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
        rt = std::make_unique<tav::Runtime>(o);
        resetAppState();
        detectDevice();
        setDefaultVariablesOnBoot();
        loadThemeColors();
        screen = tav::Group::create(rt->stage().screens());

        tabview::TabViewOptions opts;
        opts.appBarTheme = "extended icon";
        opts.numItems = 5;
        opts.newsBoxBackgroundColor = 1;
        opts.backgroundRectFillColor = 0.898;
        opts.appBarLeftIcon = "menu";
        opts.useTabs = true;
        view = tabview::create(
            opts,
            [](const std::optional<BoxTouch>&, const std::string&, const Json&, const Json&) -> std::optional<bool> {
                return std::nullopt;
            },
            [this](const std::string& action, const std::string& id) { view->passDownloadCallback(action, id); });
        screen->insert(view);
        const std::string picture = tav::backend::makePicturePng(480, 320, {80, 130, 200}, "bench");
        for (int t = 2; t <= 5; ++t) {
            const auto dt = newsbox::getDeviceTemplate(kLayouts[t - 1], t);
            BoxTemplateList list;
            for (int i = 0; i < 100; ++i) {
                const std::string id = std::to_string(1000000 * t + i);
                auto r = newsbox::getTemplates(dt.cls, dt.subclass);
                r->set(bt::id, id);
                r->set(bt::title, "Headline " + std::to_string(i) + " of the afternoon's news on tab " +
                                      std::to_string(t));
                r->set(bt::createtime, 1800000000.0 - i * 600);
                if (r->is(bt::useImage)) {
                    r->set(bt::image_url, "http://img.test/img/" + id + ".png?width=640&v=1");
                    r->set(bt::image_width, 640);
                    r->set(bt::image_height, 427);
                    rt->files().write(tav::fs::Dir::Caches, id + "-thumbnail.png", picture);
                    rt->files().write(tav::fs::Dir::Caches, id + ".png", picture);
                }
                if (r->is(bt::variableXPosition)) r->set(bt::positionOnScreen, i % dt.perLine + 1);
                list.push_back(r);
            }
            view->populateData(t, list, false, false, dt.perLine);
            view->insertRows(t, list, true, false, 1, false, dt.perLine);
        }
        view->switchToTab(2, 0);
        rt->step(500);
    }
    ~Bench() {
        view.reset();
        screen.reset();
        resetAppState();
    }

    tav::ui::TableView& list() { return *view->tab(view->getActiveTab())->list; }

    void frame() {
        auto& l = list();
        auto& in = rt->input();
        const double W = rt->stage().contentWidth(), H = rt->stage().contentHeight();
        if (flickStep < 0 && !l.isGliding() && !l.isTracking() && !l.isAnimating() && !view->switching()) {
            if (l.contentPosition() <= l.limits().yMin + 1) {
                l.setContentPosition(std::nullopt, view->tab(view->getActiveTab())->appHeaderOffset);
                if (++passes % 4 == 0) view->switchToTab(view->getActiveTab() % 4 + 2, 0);
            }
            in.touchBegan(W / 2, H - 60);
            flickStep = 0;
        } else if (flickStep >= 0) {
            flickStep++;
            if (flickStep <= 3) in.touchMoved(W / 2, H - 60 - 150.0 * flickStep);
            else in.touchEnded(W / 2, H - 510), flickStep = -1;
        }
        rt->step(tav::Loop::kFrameMs);
    }
};

// CPU time of this thread in µs: on a shared machine the wall clock also
// counts the time other programs had the core.
double cpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_TabViewFlickFrame(benchmark::State& state) {
    Bench b;
    std::vector<double> us, update;
    std::size_t peakBoxes = 0, peakRows = 0;
    for (auto _ : state) {
        const double c0 = cpuUs();
        b.frame();
        const double cu = cpuUs();
        b.renderer.renderStage(b.rt->stage(), b.target);
        const double c1 = cpuUs();
        state.SetIterationTime((c1 - c0) / 1e6);
        us.push_back(c1 - c0);
        update.push_back(cu - c0);
        peakBoxes = std::max(peakBoxes, b.view->liveBoxCount());
        peakRows = std::max(peakRows, b.list().drawnRowCount());
    }
    state.counters["median_frame_us"] = percentile(us, 0.5);
    state.counters["p99_frame_us"] = percentile(us, 0.99);
    state.counters["median_update_us"] = percentile(update, 0.5);
    state.counters["p99_update_us"] = percentile(update, 0.99);
    state.counters["peak_live_boxes"] = static_cast<double>(peakBoxes);
    state.counters["peak_drawn_rows"] = static_cast<double>(peakRows);
    state.counters["passes"] = b.passes;
}

void BM_TabViewRevealRow(benchmark::State& state) {
    Bench b;
    b.view->switchToTab(3, 0);
    b.rt->step(500);
    auto& l = b.list();
    const double h = l.rowHeight(0).value_or(100);
    std::vector<double> us;
    for (auto _ : state) {
        if (l.contentPosition() - h < l.limits().yMin) l.setContentPosition(std::nullopt, l.limits().yMax);
        const double c0 = cpuUs();
        l.setContentPosition(std::nullopt, l.contentPosition() - h);
        b.rt->step(tav::Loop::kFrameMs);
        const double c1 = cpuUs();
        state.SetIterationTime((c1 - c0) / 1e6);
        us.push_back(c1 - c0);
    }
    state.counters["median_row_us"] = percentile(us, 0.5);
    state.counters["p99_row_us"] = percentile(us, 0.99);
}

} // namespace

BENCHMARK(BM_TabViewFlickFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabViewRevealRow)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
