#pragma once
// A fresh app for core tests: the engine of RuntimeFixture on a device
// profile (android-phone unless a fixture asks for another), a resource
// directory of the test's own (empty until the test copies files in), and
// the app's state reset before and after.

#include "tests/support/RuntimeFixture.h"
#include "tests/core/Recorded.h"

#include "core/AppState.h"
#include "core/AppServices.h"
#include "core/Constants.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavrin::test {

// Test options with a data directory of our own and its "res" folder as
// the resource directory, so a test can put resource files in place.
inline tav::RuntimeOptions coreOptions(const std::string& device) {
    auto o = tav::testing::testOptions(device);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavrin-core-XXXXXX").string();
    if (mkdtemp(tmpl.data())) o.dataDir = tmpl;
    std::filesystem::create_directories(std::filesystem::path(o.dataDir) / "res");
    o.resourcesDir = (std::filesystem::path(o.dataDir) / "res").string();
    return o;
}

class CoreFixture : public tav::testing::RuntimeFixture {
protected:
    explicit CoreFixture(const std::string& profile = "android-phone")
        : RuntimeFixture(coreOptions(profile)), root(rt->dataDir()), fs(&files) {}
    ~CoreFixture() override {
        // The runtime's files and services close before their directory goes.
        tearDownRuntime();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void SetUp() override {
        resetAppState();
        test::clearRecordedAnalyticsErrors();
        setGlobalConstants();
    }
    void TearDown() override {
        resetAppState();
        tav::device::Device::setCurrent(&rt->device());
    }

    // Installs a device of the profile `device` (as the test edited it),
    // turned to `orientation`, as the current one, with the runtime's
    // network status following it.
    tav::device::Device& applyDevice(const std::string& orientation = "portrait") {
        ownDevice = std::make_unique<tav::device::Device>(device);
        if (auto o = tav::device::parseOrientation(orientation)) ownDevice->setOrientation(*o);
        tav::device::Device::setCurrent(ownDevice.get());
        auto& status = rt->networkStatus();
        ownDevice->setNetworkListener(
            [&status](const tav::device::NetworkStatus& n) { status.set({n.connected, n.mobile}); });
        status.set({ownDevice->network().connected, ownDevice->network().mobile});
        return *ownDevice;
    }
    // The same for a built-in profile.
    tav::device::Device& useProfile(const std::string& id) {
        device = *tav::device::profile(id);
        return applyDevice();
    }
    std::string docPath(const std::string& name) const { return (root / "documents" / name).string(); }
    std::string readDoc(const std::string& name) const {
        std::ifstream in(docPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(tav::fs::Dir d, const std::string& name, const std::string& content) {
        std::ofstream(*fs->path(d, name), std::ios::binary) << content;
    }

    std::filesystem::path root;
    tav::fs::FileSystem* fs;
    // The profile of the device the test runs on; edit it, then applyDevice().
    tav::device::Profile device = rt->device().profile();
    std::unique_ptr<tav::device::Device> ownDevice;
};

} // namespace tavrin::test
