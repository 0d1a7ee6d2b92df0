#pragma once
#include "platform/display/Stage.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"

#include <gtest/gtest.h>

#include <memory>

// A virtual-clock loop, a 320 x 480 stage and a Native, all installed as current.
class NativeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tav::Loop::setCurrent(&loop);
        tav::Stage::setCurrent(stage.get());
        tav::native::Native::setCurrent(&native);
    }
    void TearDown() override {
        tav::native::Native::setCurrent(nullptr);
        tav::Stage::setCurrent(nullptr);
        tav::Loop::setCurrent(nullptr);
    }
    tav::VirtualClock clock;
    tav::Loop loop{clock};
    std::shared_ptr<tav::Stage> stage = tav::Stage::create(320, 480);
    tav::native::Native native;
};
