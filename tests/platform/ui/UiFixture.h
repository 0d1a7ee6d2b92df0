#pragma once
// A virtual clock, loop, tweens, a 320 x 480 stage and an input dispatcher,
// installed as the current ones for one test. Touches go through the
// dispatcher at content points, so hit testing and focus are the real ones.

#include "platform/anim/Tween.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::uitest {

struct UiFixture : ::testing::Test {
    VirtualClock clock;
    Loop loop{clock};
    anim::Tweens tweens{loop};
    std::shared_ptr<Stage> stage = Stage::create(320, 480);
    input::Dispatcher input{*stage, loop};

    UiFixture() {
        Loop::setCurrent(&loop);
        anim::Tweens::setCurrent(&tweens);
        Stage::setCurrent(stage.get());
        input::Dispatcher::setCurrent(&input);
    }
    ~UiFixture() override {
        stage->removeAll();  // widgets die before the loop they are bound to
        input::Dispatcher::setCurrent(nullptr);
        Stage::setCurrent(nullptr);
        anim::Tweens::setCurrent(nullptr);
        Loop::setCurrent(nullptr);
    }

    Group* screen() const { return stage->screens(); }

    void frames(int n) { loop.advance(n * Loop::kFrameMs); }

    // A drag in steps of one frame each, from (x0, y0) to (x1, y1), released
    // at the end point one frame after the last move.
    void drag(double x0, double y0, double x1, double y1, int steps = 5, bool release = true) {
        input.touchBegan(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            loop.advance(Loop::kFrameMs);
            input.touchMoved(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        if (release) {
            loop.advance(Loop::kFrameMs);
            input.touchEnded(x1, y1);
        }
    }
};

} // namespace tav::uitest
