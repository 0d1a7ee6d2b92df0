#pragma once
// Device profiles: the fixed facts of one kind of device, the way the
// platform reports them to the app. Pixel sizes are always given in
// portrait; content sizes are the portrait size in content points (what the
// app lays out against), so scale = pixel / content. Density (dots per inch)
// is reported on Android only (0 elsewhere). Status-bar heights are in
// content points, per orientation. Only the "desktop" profile is a
// simulator: features that the app turns off in a simulator stay on in
// headless runs of every other profile.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tav::device {

// What the device can do; every switch may be changed per run or test.
struct Capabilities {
    bool accelerometer = true;
    bool shake = true;              // the accelerometer reports shakes
    bool locationSource = true;     // some location provider exists
    bool storeRatingPopup = false;  // the in-app store-rating popup
    bool readerSheet = false;       // iOS reader-view browser sheet
    bool readerMode = false;        // reader mode inside that sheet
    bool clipboard = true;
    bool androidShare = false;      // Android share panel
    bool shareSheet = false;        // iOS share sheet
    std::map<std::string, bool> postingServices{
        {"twitter", false}, {"facebook", false}, {"sinaWeibo", false}, {"tencentWeibo", false}};
    bool mail = true;
    bool sms = true;
    bool photoLibrary = true;
};

struct NetworkStatus {
    bool connected = true;
    bool mobile = false;   // over mobile data (not Wi-Fi)
};

struct Profile {
    std::string id;               // "iphone5"
    std::string platformName;     // "Android", "iPhone OS", "Mac OS X"
    std::string platformVersion;  // "10.3.3"
    std::string build;            // the engine's build text
    std::string model;            // "iPhone", "iPad", "Nexus 5"
    std::string hardwareId;       // "iPhone5,2"; empty when the platform has none
    std::string architecture;     // iOS: the hardware identifier; else "armeabi-v7a", "x86_64"
    std::string deviceName;       // the user-set name; may be "unknown"
    int pixelWidth = 0, pixelHeight = 0;         // portrait
    double contentWidth = 0, contentHeight = 0;  // portrait
    double density = 0;           // Android dpi; 0 when not reported
    double screenInches = 0;      // diagonal
    double statusBarPortrait = 0, statusBarLandscape = 0;
    bool simulator = false;
    Capabilities capabilities;
    NetworkStatus network;

    bool isAndroid() const { return platformName == "Android"; }
    bool isIos() const { return platformName == "iPhone OS"; }
    double scale() const { return contentWidth > 0 ? pixelWidth / contentWidth : 1; }
};

// The built-in profiles: "android-phone", "android-tablet",
// "android-tablet-small", "iphone4s", "iphone5", "iphone6", "iphone6plus",
// "ipad-mini", "ipad-air", "desktop".
std::optional<Profile> profile(const std::string& id);
std::vector<std::string> profileIds();

} // namespace tav::device
