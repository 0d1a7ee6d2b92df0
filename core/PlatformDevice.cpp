#include "core/PlatformDevice.h"

namespace tavrin {

DeviceInfo deviceInfoFrom(const tav::device::Profile& p) {
    DeviceInfo d;
    d.platformName = p.platformName;
    d.model = p.model;
    d.hardwareId = p.isIos() ? (p.hardwareId.empty() ? p.architecture : p.hardwareId) : p.hardwareId;
    d.pixelWidth = p.pixelWidth;
    d.pixelHeight = p.pixelHeight;
    d.contentWidth = p.contentWidth;
    d.contentHeight = p.contentHeight;
    d.density = p.density;
    d.simulator = p.simulator;
    d.statusBarHeight = p.statusBarPortrait;
    d.orientation = "portrait";
    d.readerSheet = p.capabilities.readerSheet;
    d.deviceName = p.deviceName.empty() ? "unknown" : p.deviceName;
    d.osVersion = p.platformVersion;
    d.architecture = p.architecture;
    return d;
}

DeviceInfo deviceInfoFrom(const tav::device::Device& device) {
    DeviceInfo d = deviceInfoFrom(device.profile());
    d.contentWidth = device.contentWidth();
    d.contentHeight = device.contentHeight();
    d.statusBarHeight = device.statusBarHeight();
    d.orientation = device.orientationWord();
    return d;
}

} // namespace tavrin
