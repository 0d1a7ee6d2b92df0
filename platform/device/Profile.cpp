/*
 * Builds the table of device profiles once and looks entries up by id. The android and ios helpers
 * fill in what their families share, and builtIn then adjusts single entries or, for the desktop,
 * starts from a bare Profile. Lookups hand out copies, so a Device can change its capabilities or
 * network status without touching the table.
 */
#include "platform/device/Profile.h"

namespace tav::device {

namespace {

const char kBuild[] = "2026.3412";

// The numbers are positional: portrait pixels, then portrait content points, dpi and inches.
// Swapped sizes still compile but skew scale(), which is pixelWidth / contentWidth, here 1080 /
// 360 = 3 for the phone. hardwareId stays empty, and fields not set here keep the defaults in
// Profile and Capabilities.
Profile android(std::string id, std::string model, std::string version, int pw, int ph, double cw, double ch,
                double dpi, double inches) {
    Profile p;
    p.id = std::move(id);
    p.platformName = "Android";
    p.platformVersion = std::move(version);
    p.build = kBuild;
    p.model = std::move(model);
    p.architecture = "armeabi-v7a";
    p.deviceName = "unknown";
    p.pixelWidth = pw;
    p.pixelHeight = ph;
    p.contentWidth = cw;
    p.contentHeight = ch;
    p.density = dpi;
    p.screenInches = inches;
    p.statusBarPortrait = p.statusBarLandscape = 24;
    p.capabilities.androidShare = true;
    p.capabilities.storeRatingPopup = true;  // the Play Store can ask for a rating
    return p;
}

// hw fills both hardwareId and architecture, and density stays 0 because these devices report
// none. The tablet flag decides just two things: the landscape status bar and whether SMS is
// available.
Profile ios(std::string id, std::string model, std::string hw, std::string version, std::string name, int pw,
            int ph, double cw, double ch, double inches, bool tablet) {
    Profile p;
    p.id = std::move(id);
    p.platformName = "iPhone OS";
    p.platformVersion = std::move(version);
    p.build = kBuild;
    p.model = std::move(model);
    p.hardwareId = hw;
    p.architecture = hw;
    p.deviceName = std::move(name);
    p.pixelWidth = pw;
    p.pixelHeight = ph;
    p.contentWidth = cw;
    p.contentHeight = ch;
    p.screenInches = inches;
    // iPhones hide the status bar in landscape; iPads keep it.
    p.statusBarPortrait = 20;
    p.statusBarLandscape = tablet ? 20 : 0;
    p.capabilities.shareSheet = true;
    p.capabilities.readerSheet = true;
    p.capabilities.readerMode = true;
    p.capabilities.storeRatingPopup = true;
    p.capabilities.sms = !tablet;
    // Bound by reference, so this switches on the entries in the map itself. A service added to
    // the defaults in Capabilities is therefore on for these devices without a change here.
    for (auto& [name2, on] : p.capabilities.postingServices) on = true;
    return p;
}

// Ids must stay unique, because profile() returns the first match. The order here is also the
// order of profileIds().
std::vector<Profile> builtIn() {
    std::vector<Profile> all;
    all.push_back(android("android-phone", "Nexus 5", "6.0.1", 1080, 1920, 360, 640, 480, 5.0));
    all.push_back(android("android-tablet", "Nexus 10", "5.1.1", 1600, 2560, 800, 1280, 320, 10.1));
    {
        // Built as a named copy so that one switch can differ from the family: this tablet has no
        // SMS, while the larger one keeps the default.
        Profile p = android("android-tablet-small", "Nexus 7", "6.0.1", 1200, 1920, 600, 960, 320, 7.0);
        p.capabilities.sms = false;
        all.push_back(p);
    }
    all.push_back(ios("iphone4s", "iPhone", "iPhone4,1", "9.3.5", "Tavrin's iPhone", 640, 960, 320, 480, 3.5, false));
    all.push_back(ios("iphone5", "iPhone", "iPhone5,2", "10.3.3", "Tavrin's iPhone", 640, 1136, 320, 568, 4.0, false));
    all.push_back(ios("iphone6", "iPhone", "iPhone7,2", "12.5.7", "Tavrin's iPhone", 750, 1334, 375, 667, 4.7, false));
    all.push_back(ios("iphone6plus", "iPhone", "iPhone7,1", "12.5.7", "unknown", 1242, 2208, 414, 736, 5.5, false));
    all.push_back(ios("ipad-mini", "iPad", "iPad2,5", "9.3.5", "Tavrin's iPad", 768, 1024, 768, 1024, 7.9, true));
    all.push_back(ios("ipad-air", "iPad", "iPad4,2", "12.5.7", "Tavrin's iPad", 1536, 2048, 768, 1024, 9.7, true));
    {
        // Starts from the plain defaults, so density and both status-bar heights stay 0 and the
        // share switches stay off. Pixels equal content points, which makes scale() 1.
        Profile p;
        p.id = "desktop";
        p.platformName = "Mac OS X";
        p.platformVersion = "10.15.7";
        p.build = kBuild;
        p.model = "Mac";
        p.architecture = "x86_64";
        p.deviceName = "unknown";
        p.pixelWidth = 320;
        p.pixelHeight = 480;
        p.contentWidth = 320;
        p.contentHeight = 480;
        p.simulator = true;
        p.capabilities.accelerometer = false;
        p.capabilities.shake = false;
        p.capabilities.sms = false;
        p.capabilities.storeRatingPopup = false;
        all.push_back(p);
    }
    return all;
}

const std::vector<Profile>& table() {
    // Built on the first call rather than at program start, so code that runs during static
    // initialization can already look up a profile.
    static const std::vector<Profile> t = builtIn();
    return t;
}

} // namespace

std::optional<Profile> profile(const std::string& id) {
    for (const auto& p : table())
        if (p.id == id) return p;
    return std::nullopt;
}

std::vector<std::string> profileIds() {
    std::vector<std::string> ids;
    for (const auto& p : table()) ids.push_back(p.id);
    return ids;
}

} // namespace tav::device
