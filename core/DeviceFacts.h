#pragma once
// What the app knows of the device it runs on: one record, built in one
// place (deviceFacts) from the platform's profile, the device's state
// (orientation, status bar, memory in use) and the network status. Every
// module that reports or adapts to the device reads it from here.
//
// Without a device the defaults below stand (nothing reported, a phone of
// 360 x 640 points); without a network status the device's own network state counts.

#include <optional>
#include <string>

namespace tav::device {
class Device;
}

namespace tavrin {

struct DeviceFacts {
    std::string platformName;              // "Android", "iPhone OS", "Mac OS X"; "" when not reported
    std::string platformVersion;           // the operating system's version
    std::string build;                     // the platform's build text
    std::string model;                     // the platform's model text
    // What identifies the model: iOS, the hardware id ("iPhone7,1"; the
    // architecture text when there is none); elsewhere the hardware id, if any.
    std::string hardwareId;
    std::string architecture;              // the platform's architecture text
    std::string deviceName = "unknown";    // the user's name for the device
    double pixelWidth = 1080, pixelHeight = 1920;  // always portrait
    double contentWidth = 360, contentHeight = 640;  // in the current orientation
    double density = 0;                    // Android dpi; 0 when unknown
    // Android with a known density: the screen's size in inches; else 0.
    double widthInches = 0, heightInches = 0;
    bool simulator = false;
    double statusBarHeight = 24;
    std::string orientation = "portrait";
    bool readerSheet = false;              // can show the in-app reader-view sheet
    std::optional<double> appMemoryBytes;  // memory of the app's own objects
    std::optional<double> textureBytes;    // memory used by textures
    bool connected = true;
    bool mobile = false;
};

// The facts of tav::device::Device::current() (the defaults when none),
// with the network from tav::net::NetworkStatus::current() when there is one.
DeviceFacts deviceFacts();
// The facts of one device (its own network state).
DeviceFacts deviceFactsOf(const tav::device::Device& device);

} // namespace tavrin
