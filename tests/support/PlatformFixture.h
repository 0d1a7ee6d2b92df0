#pragma once
// StageFixture: the engine's own tests on the one base fixture, on the
// 320 x 480 desktop profile (pixel scale 1): the runtime's virtual clock,
// loop, stage, tweens, input dispatcher and screen manager, installed as the
// current ones for the length of a test. It adds only a named-rectangle
// helper. Test programs that use it link platform_app (the header alone
// costs nothing).

#include "tests/support/RuntimeFixture.h"

#include "platform/display/Shapes.h"

#include <string>

namespace tav::testing {

struct StageFixture : RuntimeFixture {
    StageFixture() : RuntimeFixture(testOptions("desktop")) {}

    // A rectangle in the screens layer (or `parent`), named for logs.
    std::shared_ptr<Rect> rect(const std::string& name, double x, double y, double w, double h,
                               Group* parent = nullptr) {
        auto r = Rect::create(parent ? parent : stage->screens(), x, y, w, h);
        r->setName(name);
        return r;
    }
};

// The same fixture under the name the tween, input and screen tests know.
using PlatformFixture = StageFixture;

} // namespace tav::testing
