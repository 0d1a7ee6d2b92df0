#pragma once
// The engine for card tests: the widget fixture (a Runtime on a device
// profile with the virtual clock, the globals reset and the device detected
// as start-up would), plus what card tests change about the device: a
// rotation and a stand-in device fact (model, hardware id, pixels, density,
// version) for devices that have no built-in profile.

#include "tests/widgets/WidgetFixture.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/PlatformDevice.h"

#include <functional>
#include <string>

namespace tavrin::test {

class CardsFixture : public WidgetFixture {
protected:
    // Turns the device ("landscapeLeft", "portrait") as the runner would.
    void rotate(const std::string& orientation) { ASSERT_TRUE(rt->rotate(orientation)); }

    // The device facts as the profile gives them, changed by `edit`, from
    // now on; detection runs again so the globals follow.
    void editDevice(std::function<void(DeviceInfo&)> edit) {
        hooks().deviceInfo = [edit] {
            auto* d = tav::device::Device::current();
            DeviceInfo info = d ? deviceInfoFrom(*d) : DeviceInfo{};
            edit(info);
            return info;
        };
        detectDevice();
        setDefaultVariablesOnBoot();
    }

    double H() const { return rt->stage().contentHeight(); }
};

class CardsProfileTest : public CardsFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override { boot(GetParam()); }
};

} // namespace tavrin::test
