// A flick through a table of 1,000 news-like rows (background, thumbnail,
// two-line headline), one benchmark iteration per frame: the loop's frame
// (touches, glide, rows made and released on demand) with or without a
// Cairo render of the stage at pixel scale 2. The list is flicked again
// whenever its glide stops, and put back at the top at its end.
// Counters: median_frame_us over all timed frames, peak_live_rows, and
// full_passes (flicks that reached the last row).
//
// BM_FiveTabsFlickFrame: five such tables side by side (a tab view's pages,
// each 320 wide, only the first on the stage), the visible one flicked, the
// hidden ones left scrolled part way down. Argument 1 marks the hidden ones
// off screen, 0 leaves them as plain tables. Counters: peak_live_rows (row
// nodes of all five), peak_hidden_rows (of the four hidden), and
// peak_live_nodes (every node inside the five tables' contents).

#include "platform/anim/Tween.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace tav;

namespace {

struct Bench {
    VirtualClock clock;
    Loop loop{clock};
    anim::Tweens tweens{loop};
    std::shared_ptr<Stage> stage = Stage::create(320, 480);
    input::Dispatcher input{*stage, loop};
    ui::TableViewPtr table;               // the visible one
    std::vector<ui::TableViewPtr> hidden;  // pages beside it
    Renderer renderer;
    Bitmap target;
    int flickStep = -1;  // frames into the current flick's drag, -1 when none
    int passes = 0;      // times the flick reached the last row

    explicit Bench(int pages = 1, bool markHidden = false) {
        Loop::setCurrent(&loop);
        anim::Tweens::setCurrent(&tweens);
        Stage::setCurrent(stage.get());
        input::Dispatcher::setCurrent(&input);
        stage->setPixelScale(2);
        table = makeTable(0);
        for (int p = 1; p < pages; ++p) {
            auto t = makeTable(320.0 * p);
            t->setContentPosition(std::nullopt, -2000.0 * p);
            if (markHidden) t->setOffScreen(true);
            hidden.push_back(t);
        }
    }

    ui::TableViewPtr makeTable(double x) {
        ui::TableViewOptions o;
        o.scroll.x = x;
        o.scroll.width = 320, o.scroll.height = 460, o.scroll.y = 20;
        o.scroll.topPadding = 55;
        o.scroll.friction = 0.93, o.scroll.maxVelocity = 5;
        o.scroll.hideBackground = true;
        o.noLines = true;
        o.rowTouchDelay = 150;
        o.onRowRender = [](const ui::RowRenderEvent& e) {
            auto bg = Rect::create(e.row, 8, 4, e.width - 16, e.height - 8);
            bg->setFill(Color::white());
            auto thumb = Rect::create(e.row, 16, 12, 72, e.height - 24);
            thumb->setFill(Color{0.8, 0.8, 0.8, 1});
            const int n = std::any_cast<int>(*e.params);
            Text::create(e.row, "Headline number " + std::to_string(n) + " of the morning's news", 100, 14,
                         "Roboto-Medium", 15, 200)
                ->setFill(Color{0.1, 0.1, 0.1, 1});
        };
        auto t = ui::TableView::create(stage->screens(), o);
        for (int i = 0; i < 1000; ++i) t->insertRow({96, Color{1, 1, 1, 0}, Color::none(), i});
        return t;
    }

    std::size_t hiddenRows() const {
        std::size_t n = 0;
        for (auto& t : hidden) n += t->drawnRowCount() + t->leavingRowCount();
        return n;
    }
    std::size_t liveRows() const { return table->drawnRowCount() + table->leavingRowCount() + hiddenRows(); }
    static std::size_t nodesIn(const Group& g) {
        std::size_t n = 0;
        for (auto& c : g.children()) {
            n++;
            if (auto* sub = dynamic_cast<const Group*>(c.get())) n += nodesIn(*sub);
        }
        return n;
    }
    std::size_t liveNodes() const {
        std::size_t n = nodesIn(*table->content());
        for (auto& t : hidden) n += nodesIn(*t->content());
        return n;
    }
    ~Bench() {
        stage->removeAll();
        input::Dispatcher::setCurrent(nullptr);
        Stage::setCurrent(nullptr);
        anim::Tweens::setCurrent(nullptr);
        Loop::setCurrent(nullptr);
    }

    // One frame: a new flick starts when the list rests, its drag feeds one
    // move per frame, then the loop runs the frame.
    void frame() {
        if (flickStep < 0 && !table->isGliding() && !table->isTracking() && !table->isAnimating()) {
            if (table->contentPosition() <= table->limits().yMin + 1) {
                table->setContentPosition(std::nullopt, 55);
                passes++;
            }
            input.touchBegan(160, 420);
            flickStep = 0;
        } else if (flickStep >= 0) {
            flickStep++;
            if (flickStep <= 3) input.touchMoved(160, 420 - 120.0 * flickStep);
            else input.touchEnded(160, 60), flickStep = -1;
        }
        loop.advance(Loop::kFrameMs);
    }
};

void flick(benchmark::State& state, bool render) {
    Bench b;
    std::vector<double> us;
    std::size_t peak = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.frame();
        if (render) b.renderer.renderStage(*b.stage, b.target);
        const auto t1 = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        us.push_back(elapsed * 1e6);
        peak = std::max(peak, b.table->drawnRowCount());
    }
    if (!us.empty()) {
        std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
        state.counters["median_frame_us"] = us[us.size() / 2];
    }
    state.counters["peak_live_rows"] = static_cast<double>(peak);
    state.counters["full_passes"] = b.passes;
}

void BM_TableFlickFrame(benchmark::State& state) { flick(state, false); }
void BM_TableFlickFrameAndRender(benchmark::State& state) { flick(state, true); }

void BM_FiveTabsFlickFrame(benchmark::State& state) {
    Bench b(5, state.range(0) != 0);
    std::vector<double> us;
    std::size_t peakRows = 0, peakHidden = 0, peakNodes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.frame();
        const auto t1 = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        us.push_back(elapsed * 1e6);
        peakRows = std::max(peakRows, b.liveRows());
        peakHidden = std::max(peakHidden, b.hiddenRows());
        peakNodes = std::max(peakNodes, b.liveNodes());
    }
    if (!us.empty()) {
        std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
        state.counters["median_frame_us"] = us[us.size() / 2];
    }
    state.counters["peak_live_rows"] = static_cast<double>(peakRows);
    state.counters["peak_hidden_rows"] = static_cast<double>(peakHidden);
    state.counters["peak_live_nodes"] = static_cast<double>(peakNodes);
    state.counters["full_passes"] = b.passes;
}

} // namespace

BENCHMARK(BM_TableFlickFrame)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableFlickFrameAndRender)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);
// Argument: 1 = the four hidden pages marked off screen.
BENCHMARK(BM_FiveTabsFlickFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);
