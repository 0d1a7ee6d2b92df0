#pragma once
// The device the app runs on: one profile plus the state that changes while
// it runs (orientation, network status, memory in use, capability
// switches). Rotating swaps the content size between portrait and landscape
// and picks the status-bar height of the new orientation; pixel sizes stay
// portrait as the platform reports them. "faceUp" changes neither (the
// layout stays in the orientation it had). Sending the resize and
// orientation events is the runner's job: it registers a listener, which is
// called after the state has changed.

#include "platform/device/Profile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tav::device {

enum class Orientation { Portrait, LandscapeLeft, LandscapeRight, PortraitUpsideDown, FaceUp };

// "portrait", "landscapeLeft", "landscapeRight", "portraitUpsideDown", "faceUp".
const char* orientationWord(Orientation o);
std::optional<Orientation> parseOrientation(const std::string& word);
inline bool isLandscape(Orientation o) {
    return o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight;
}

struct OrientationChange {
    Orientation from;
    Orientation to;
    bool resized;   // the content size changed (portrait <-> landscape)
};

class Device {
public:
    explicit Device(Profile profile);
    // A device for a built-in profile id; nullptr for an unknown id.
    static std::unique_ptr<Device> create(const std::string& profileId);

    static Device* current();
    static void setCurrent(Device* d);

    const Profile& profile() const { return profile_; }
    const std::string& platformName() const { return profile_.platformName; }
    bool simulator() const { return profile_.simulator; }

    // --- display ----------------------------------------------------------
    Orientation orientation() const { return orientation_; }
    const char* orientationWord() const { return device::orientationWord(orientation_); }
    // The orientation the layout follows (the last one that was not faceUp).
    bool layoutIsLandscape() const { return landscapeLayout_; }
    double contentWidth() const;
    double contentHeight() const;
    int pixelWidth() const { return profile_.pixelWidth; }     // portrait
    int pixelHeight() const { return profile_.pixelHeight; }   // portrait
    double scale() const { return profile_.scale(); }
    double statusBarHeight() const;

    // Turns the device. False (and no listener call) when it already had
    // that orientation.
    bool setOrientation(Orientation o);
    void setOrientationListener(std::function<void(const OrientationChange&)> listener);

    // --- capabilities -----------------------------------------------------
    const Capabilities& capabilities() const { return profile_.capabilities; }
    Capabilities& capabilities() { return profile_.capabilities; }

    // --- network ----------------------------------------------------------
    const NetworkStatus& network() const { return profile_.network; }
    // Changes the status; the listener hears of actual changes only.
    void setNetwork(NetworkStatus status);
    void setNetworkListener(std::function<void(const NetworkStatus&)> listener);

    // --- memory in use ----------------------------------------------------
    std::uint64_t textureMemoryBytes() const { return textureBytes_; }
    double appMemoryKb() const { return appKb_; }
    void setTextureMemoryBytes(std::uint64_t bytes) { textureBytes_ = bytes; }
    void setAppMemoryKb(double kb) { appKb_ = kb; }

private:
    Profile profile_;
    Orientation orientation_ = Orientation::Portrait;
    bool landscapeLayout_ = false;
    std::function<void(const OrientationChange&)> orientationListener_;
    std::function<void(const NetworkStatus&)> networkListener_;
    std::uint64_t textureBytes_ = 0;
    double appKb_ = 0;
};

} // namespace tav::device
