/*
 * Gathers the platform profile, the device's current state and the network status into one
 * DeviceFacts record. It is built anew on each call, so a caller that needs values after a
 * rotation must ask again instead of keeping an old record.
 */
#include "core/DeviceFacts.h"

#include "platform/device/Device.h"
#include "platform/net/Reachability.h"

namespace tavrin {

DeviceFacts deviceFactsOf(const tav::device::Device& device) {
    const auto& p = device.profile();
    DeviceFacts d;
    d.platformName = p.platformName;
    d.platformVersion = p.platformVersion;
    d.build = p.build;
    d.model = p.model;
    // An architecture text used this way matches no entry of the iOS model table, so detectDevice
    // then reports it as the subtype.
    d.hardwareId = p.isIos() && p.hardwareId.empty() ? p.architecture : p.hardwareId;
    d.architecture = p.architecture;
    d.deviceName = p.deviceName.empty() ? "unknown" : p.deviceName;
    d.pixelWidth = p.pixelWidth;
    d.pixelHeight = p.pixelHeight;
    d.contentWidth = device.contentWidth();
    d.contentHeight = device.contentHeight();
    d.density = p.density;
    // The density test also prevents a division by zero.
    if (p.isAndroid() && p.density > 0) {
        d.widthInches = p.pixelWidth / p.density;
        d.heightInches = p.pixelHeight / p.density;
    }
    d.simulator = p.simulator;
    d.statusBarHeight = device.statusBarHeight();
    d.orientation = device.orientationWord();
    d.readerSheet = p.capabilities.readerSheet;
    d.appMemoryBytes = device.appMemoryKb() * 1024;
    d.textureBytes = static_cast<double>(device.textureMemoryBytes());
    d.connected = device.network().connected;
    d.mobile = device.network().mobile;
    return d;
}

DeviceFacts deviceFacts() {
    auto* device = tav::device::Device::current();
    DeviceFacts d = device ? deviceFactsOf(*device) : DeviceFacts{};
    // Applies even without a device, replacing the default connection values.
    if (auto* status = tav::net::NetworkStatus::current()) {
        d.connected = status->connected();
        d.mobile = status->mobileData();
    }
    return d;
}

} // namespace tavrin
