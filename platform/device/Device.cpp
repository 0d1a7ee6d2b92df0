/*
 * Keeps the changing state of a device on top of its own copy of a profile. Setters update the
 * state first and then call the listener, so a listener that reads the device sees the new values.
 * Sizes and the status bar follow landscapeLayout_, not orientation_, and only setOrientation
 * changes that flag.
 */
#include "platform/device/Device.h"

namespace tav::device {

namespace {
// Not owned: whoever sets it must keep the device alive and clear the pointer before destroying
// it.
Device* g_current = nullptr;

struct Word {
    Orientation o;
    const char* word;
};
constexpr Word kWords[] = {{Orientation::Portrait, "portrait"},
                           {Orientation::LandscapeLeft, "landscapeLeft"},
                           {Orientation::LandscapeRight, "landscapeRight"},
                           {Orientation::PortraitUpsideDown, "portraitUpsideDown"},
                           {Orientation::FaceUp, "faceUp"}};
} // namespace

const char* orientationWord(Orientation o) {
    for (const auto& w : kWords)
        if (w.o == o) return w.word;
    return "portrait";
}

std::optional<Orientation> parseOrientation(const std::string& word) {
    for (const auto& w : kWords)
        if (word == w.word) return w.o;
    return std::nullopt;
}

Device::Device(Profile profile) : profile_(std::move(profile)) {}

std::unique_ptr<Device> Device::create(const std::string& profileId) {
    auto p = device::profile(profileId);
    if (!p) return nullptr;
    return std::make_unique<Device>(std::move(*p));
}

Device* Device::current() { return g_current; }
void Device::setCurrent(Device* d) { g_current = d; }

// An iphone5 profile of 320 x 568 points answers 568 here, and 320 for the height, once in
// landscape.
double Device::contentWidth() const {
    return landscapeLayout_ ? profile_.contentHeight : profile_.contentWidth;
}

double Device::contentHeight() const {
    return landscapeLayout_ ? profile_.contentWidth : profile_.contentHeight;
}

double Device::statusBarHeight() const {
    return landscapeLayout_ ? profile_.statusBarLandscape : profile_.statusBarPortrait;
}

// The listener hears every turn, but resized is set only when the layout flips. From
// LandscapeLeft, FaceUp gives resized false and keeps the landscape size; Portrait after that
// gives resized true.
bool Device::setOrientation(Orientation o) {
    if (o == orientation_) return false;
    OrientationChange change{orientation_, o, false};
    orientation_ = o;
    if (o != Orientation::FaceUp) {
        bool landscape = isLandscape(o);
        change.resized = landscape != landscapeLayout_;
        landscapeLayout_ = landscape;
    }
    if (orientationListener_) {
        auto listener = orientationListener_;   // the listener may replace itself
        listener(change);
    }
    return true;
}

void Device::setOrientationListener(std::function<void(const OrientationChange&)> listener) {
    orientationListener_ = std::move(listener);
}

void Device::setNetwork(NetworkStatus status) {
    // Compared before the overwrite below, which would otherwise hide the difference.
    bool changed = status.connected != profile_.network.connected || status.mobile != profile_.network.mobile;
    profile_.network = status;
    if (changed && networkListener_) {
        // Called through a copy, so a listener that replaces itself does not destroy the function
        // being run.
        auto listener = networkListener_;
        listener(profile_.network);
    }
}

void Device::setNetworkListener(std::function<void(const NetworkStatus&)> listener) {
    networkListener_ = std::move(listener);
}

} // namespace tav::device
