#pragma once
// The engine on the 320 x 480 desktop profile for the native stand-ins'
// tests, from the one base fixture: `native` is the runtime's Native, with
// every capability switched on (the tests turn off what they are about).

#include "tests/support/RuntimeFixture.h"

#include "platform/native/Native.h"

class NativeTest : public tav::testing::RuntimeFixture {
protected:
    NativeTest() : RuntimeFixture(tav::testing::testOptions("desktop")) {
        native.capabilities() = tav::native::Capabilities{};
    }
};
