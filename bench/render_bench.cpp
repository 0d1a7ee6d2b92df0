// Software rendering of a news list screen: 8 cards (rounded background, a
// photo, a two-line headline and a source line) on a 360 x 640 point stage
// at pixel scale 3 (1080 x 1920 device pixels). One iteration is one full
// frame of the stage into a reused bitmap. The photo is generated at start
// into /tmp and loaded from the file, as a downloaded picture would be.

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/render/Capture.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace tav;

namespace {

std::string makePhoto() {
    auto bmp = Bitmap::make(320, 200);
    for (int y = 0; y < bmp->height; ++y) {
        for (int x = 0; x < bmp->width; ++x) {
            std::uint32_t v = 0xff000000u | (static_cast<std::uint32_t>(x * 255 / 320) << 16) |
                              (static_cast<std::uint32_t>(y * 255 / 200) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xff);
            std::memcpy(bmp->data.data() + static_cast<std::size_t>(y) * bmp->stride + x * 4, &v, 4);
        }
    }
    std::string path = "/tmp/tavrin-render-bench-" + std::to_string(getpid()) + ".png";
    writePng(*bmp, path);
    return path;
}

std::shared_ptr<Stage> listScreen(const std::string& photo) {
    auto stage = Stage::create(360, 640);
    stage->setPixelScale(3);
    stage->background = Color{0.93, 0.93, 0.93};
    static const char* headlines[] = {
        "Council approves the new river crossing after a decade of debate",
        "Markets close higher as energy shares recover from early losses",
        "Scientists map the deepest trench in the southern ocean",
        "Local team wins the cup in a final decided by penalties",
        "New rail timetable brings more trains to the northern towns",
        "Museum reopens its doors with a show of early photographs",
        "Storm warning issued for the coast as winds are set to rise",
        "Startup unveils a folding bicycle that fits in a backpack",
    };
    for (int i = 0; i < 8; ++i) {
        auto card = Group::create(stage->screens());
        card->setPosition(8, 8 + i * 78);
        auto bg = RoundedRect::create(card.get(), 0, 0, 344, 72, 6);
        bg->setFill(1, 1, 1);
        bg->setStroke(Color{0.85, 0.85, 0.85}, 1);
        auto crop = Container::create(card.get(), 96, 64);
        crop->setPosition(4, 4);
        Image::fromPath(crop.get(), photo, 104, 65);
        auto head = Text::create(card.get(), headlines[i], 108, 6, "Roboto-Medium", 15, 228);
        head->setFill(Color{0.13, 0.13, 0.13});
        auto src = Text::create(card.get(), "The Daily Chronicle · 2h", 108, 52, "RobotoCondensed-Regular", 11);
        src->setFill(Color{0.45, 0.45, 0.45});
    }
    return stage;
}

void BM_ListScreen1080x1920(benchmark::State& state) {
    PangoTextMetrics::install();
    const std::string photo = makePhoto();
    auto stage = listScreen(photo);
    Renderer renderer;
    Bitmap target;
    renderer.renderStage(*stage, target);  // warm the caches, as a running app has
    if (const char* out = std::getenv("TAVRIN_BENCH_PNG")) writePng(target, out);  // to look at the frame
    for (auto _ : state) {
        renderer.renderStage(*stage, target);
        benchmark::DoNotOptimize(target.data.data());
    }
    state.counters["px"] = target.width * target.height;
    unlink(photo.c_str());
    TextMetrics::setCurrent(nullptr);
}
BENCHMARK(BM_ListScreen1080x1920)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
