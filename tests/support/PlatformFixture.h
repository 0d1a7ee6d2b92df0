#pragma once
// StageFixture: a virtual clock, a loop and a 320 x 480 stage, installed as
// the current ones for the length of a test. PlatformFixture adds tweens and
// the input dispatcher; use it only in test programs whose module links
// platform_anim and platform_input (the header alone costs nothing).

#include "platform/anim/Tween.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::testing {

struct StageFixture : ::testing::Test {
    VirtualClock clock;
    Loop loop{clock};
    std::shared_ptr<Stage> stage = Stage::create(320, 480);

    StageFixture() {
        Loop::setCurrent(&loop);
        Stage::setCurrent(stage.get());
    }
    ~StageFixture() override {
        Stage::setCurrent(nullptr);
        Loop::setCurrent(nullptr);
    }

    // A rectangle in the screens layer (or `parent`), named for logs.
    std::shared_ptr<Rect> rect(const std::string& name, double x, double y, double w, double h,
                               Group* parent = nullptr) {
        auto r = Rect::create(parent ? parent : stage->screens(), x, y, w, h);
        r->setName(name);
        return r;
    }
};

struct PlatformFixture : StageFixture {
    anim::Tweens tweens{loop};
    input::Dispatcher input{*stage, loop};

    PlatformFixture() {
        anim::Tweens::setCurrent(&tweens);
        input::Dispatcher::setCurrent(&input);
    }
    ~PlatformFixture() override {
        input::Dispatcher::setCurrent(nullptr);
        anim::Tweens::setCurrent(nullptr);
    }
    void frames(int n) { loop.advance(n * Loop::kFrameMs); }
};

} // namespace tav::testing
