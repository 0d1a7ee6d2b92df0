#pragma once
// The few platform services that the core's pure helpers need, behind plain
// functions, so those helpers stay testable without a whole runtime.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Seconds since 1970 on the app's clock (the loop's clock when one runs).
double nowSeconds();
// Milliseconds since launch on the app's clock.
double nowMs();

// Reports a short fixed failure text to analytics as an error event.
void analyticsError(const std::string& text, bool fatal);
// An analytics hit through the platform's client (nothing when there is none).
void analyticsEvent(const std::string& category, const std::string& action,
                    const std::optional<std::string>& label = std::nullopt);
// Where error events go (the runtime's analytics client); tests may read the
// recorded list instead.
void setAnalyticsErrorSink(std::function<void(const std::string&, bool)> sink);
const std::vector<std::pair<std::string, bool>>& recordedAnalyticsErrors();
void clearRecordedAnalyticsErrors();

// What the core reads of the device (filled from the platform's profile).
struct DeviceInfo {
    std::string platformName = "Android";  // "Android", "iPhone OS", "Mac OS X"
    std::string model;                     // the platform's model text
    std::string hardwareId;                // architecture text, e.g. "iPhone7,1"
    double pixelWidth = 1080, pixelHeight = 1920;  // always portrait
    double contentWidth = 360, contentHeight = 640;
    double density = 0;                    // Android dpi; 0 when unknown
    bool simulator = false;
    double statusBarHeight = 24;
    std::string orientation = "portrait";
    bool readerSheet = false;              // can show the in-app reader-view sheet
    std::string deviceName = "unknown";    // the user's name for the device
    std::string osVersion;                 // the platform's operating-system version
    std::string architecture;              // the platform's architecture text
};

// Seams to the platform, filled by the runtime; tests set what they need.
struct PlatformHooks {
    std::function<DeviceInfo()> deviceInfo;
    std::function<std::string()> currentScreen;
    std::function<void(const std::string& path, double volume)> playSound;
    std::function<void()> statusBarTranslucent;
};
PlatformHooks& hooks();
DeviceInfo deviceInfo();

} // namespace tavrin
