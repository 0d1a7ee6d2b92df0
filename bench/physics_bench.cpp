// One frame of a busy physics screen: 40 labelled balls, each held by a
// spring distance joint to a heavy centre ball that a target joint drags
// round in a circle (a finger that never stops), in a world without
// gravity on a 360 x 640 point stage at pixel scale 3 (1080 x 1920 device
// pixels). BM_PhysicsStep runs the frame's step (with the bodies written to
// their nodes); BM_PhysicsFrame1080x1920 adds the render into a reused
// bitmap. Each repetition starts the world afresh; read the median.

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"
#include "platform/physics/World.h"
#include "platform/render/Capture.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using namespace tav;

namespace {

constexpr int kBalls = 40;

struct Scene {
    VirtualClock clock;
    Loop loop{clock};
    std::shared_ptr<Stage> stage = Stage::create(360, 640);
    physics::World world{loop};
    physics::BodyPtr centre;
    physics::TargetJointPtr finger;
    double angle = 0;

    Scene() {
        stage->setPixelScale(3);
        stage->background = Color::white();
        world.setGravity(0, 0);
        auto* layer = stage->screens();
        auto hub = Circle::create(layer, 180, 320, 30);
        hub->setFill(Color{0.13, 0.59, 0.95});
        physics::BodyDef heavy;
        heavy.shape = physics::Shape::Circle;
        heavy.density = 50;
        centre = world.addBody(hub, heavy);
        for (int i = 0; i < kBalls; ++i) {
            const double a = i * 2 * 3.14159265358979 / kBalls, r = 90 + 60 * (i % 3);
            const double x = 180 + r * std::sin(a), y = 320 - r * std::cos(a);
            auto group = Group::create(layer);
            group->setPosition(x, y);
            auto c = Circle::create(group.get(), 0, 0, 16);
            c->setFill(Color{1.0, 0.76 - 0.01 * (i % 20), 0.03});
            auto t = Text::create(group.get(), "Topic " + std::to_string(i + 1), 0, 0, "Roboto-Medium", 8);
            t->setAnchor(0.5, 0.5);
            t->setFill(Color{0.1, 0.1, 0.1});
            physics::BodyDef def;
            def.shape = physics::Shape::Circle;
            def.radius = 16.5;
            def.center = Point{0, 0};
            def.density = 13.5;
            def.bounce = 0.1;
            auto ball = world.addBody(group, def);
            auto spring = world.newDistanceJoint(centre, ball, 180, 320, x, y);
            spring->setFrequency(1.5);
            spring->setDampingRatio(0.3);
        }
        finger = world.newTargetJoint(centre, 180, 320);
        world.start();
    }

    void frame() {
        angle += 0.05;
        finger->setTarget(180 + 60 * std::cos(angle), 320 + 80 * std::sin(angle));
        loop.advance(Loop::kFrameMs);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 60; ++i) scene.frame();  // under way
    for (auto _ : state) scene.frame();
    state.counters["bodies"] = static_cast<double>(scene.world.bodyCount());
    state.counters["joints"] = static_cast<double>(scene.world.jointCount());
}
BENCHMARK(BM_PhysicsStep)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_PhysicsFrame1080x1920(benchmark::State& state) {
    PangoTextMetrics::install();
    Scene scene;
    Renderer renderer;
    Bitmap target;
    for (int i = 0; i < 60; ++i) scene.frame();
    renderer.renderStage(*scene.stage, target);  // warm the caches, as a running app has
    if (const char* out = std::getenv("TAVRIN_BENCH_PNG")) writePng(target, out);  // to look at the frame
    for (auto _ : state) {
        scene.frame();
        renderer.renderStage(*scene.stage, target);
        benchmark::DoNotOptimize(target.data.data());
    }
    state.counters["px"] = target.width * target.height;
    TextMetrics::setCurrent(nullptr);
}
BENCHMARK(BM_PhysicsFrame1080x1920)->Iterations(60)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace
