#pragma once
// The engine for card tests: the widget fixture (a Runtime on a device
// profile with the virtual clock, the globals reset and the device detected
// as start-up would), plus what card tests change about the device: a
// rotation and a stand-in device fact (model, hardware id, pixels, density,
// version) for devices that have no built-in profile.

#include "tests/widgets/WidgetFixture.h"

#include "core/Device.h"
#include "platform/device/Device.h"
#include "platform/device/Profile.h"

#include "cards/BoxTemplate.h"

#include <functional>
#include <memory>
#include <string>

namespace tavrin::test {

class CardsFixture : public WidgetFixture {
protected:
    using WidgetFixture::WidgetFixture;

    // Turns the device ("landscapeLeft", "portrait") as the runner would.
    void rotate(const std::string& orientation) { ASSERT_TRUE(rt->rotate(orientation)); }

    // The device as its profile gives it, changed by `edit`, from now on
    // (each edit starts again from the booted profile, in the current
    // orientation); detection runs again so the globals follow.
    void editDevice(std::function<void(tav::device::Profile&)> edit) {
        tav::device::Profile p = rt->device().profile();
        edit(p);
        auto turned = std::make_unique<tav::device::Device>(p);
        turned->setOrientation(rt->device().orientation());
        tav::device::Device::setCurrent(turned.get());
        edited = std::move(turned);
        detectDevice();
        setDefaultVariablesOnBoot();
    }
    ~CardsFixture() override {
        if (edited && tav::device::Device::current() == edited.get()) tav::device::Device::setCurrent(nullptr);
    }

    std::unique_ptr<tav::device::Device> edited;
};

// Every field of `expected` as the record holds it: numbers to 1e-9, texts,
// flags and lists exactly, null for "absent".
inline void expectFields(const BoxTemplate& t, const Json& expected, const std::string& what) {
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const Json& got = t.raw(it.key().c_str());
        SCOPED_TRACE(what + ": " + it.key());
        if (it->is_null()) {
            EXPECT_FALSE(t.has(it.key().c_str())) << got;
        } else if (it->is_number()) {
            ASSERT_TRUE(got.is_number()) << got;
            EXPECT_NEAR(got.get<double>(), it->get<double>(), 1e-9);
        } else {
            EXPECT_EQ(got, *it);
        }
    }
}

class CardsProfileTest : public CardsFixture, public ::testing::WithParamInterface<std::string> {
protected:
    CardsProfileTest() : CardsFixture(GetParam()) {}
};

} // namespace tavrin::test
