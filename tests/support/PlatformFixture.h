#pragma once
// A virtual clock, a loop and a 320 x 480 stage, installed as the current
// ones for the length of a test. Modules that need tweens or input add
// their own members on top (each test program links only its module).

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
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

} // namespace tav::testing
