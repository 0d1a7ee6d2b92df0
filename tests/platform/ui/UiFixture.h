#pragma once
// The engine on the 320 x 480 desktop profile (pixel scale 1) for the engine
// widgets' tests, from the one base fixture. Touches go through the
// runtime's dispatcher at content points, so hit testing and focus are the
// real ones.

#include "tests/support/RuntimeFixture.h"

#include "platform/display/Shapes.h"

namespace tav::uitest {

struct UiFixture : testing::RuntimeFixture {
    UiFixture() : RuntimeFixture(testing::testOptions("desktop")) {}

    Group* screen() const { return stage->screens(); }
};

} // namespace tav::uitest
