#pragma once
// Device detection, boot defaults and the display state that outlives single
// screens: the status-bar band, sound effects, the landscape test and the
// re-layout rule.

#include <optional>
#include <string>

namespace tavrin {

void detectDevice();
void setDefaultVariablesOnBoot();
double fontSizeAdjustForDevice(double size, bool allowLarger = false);

namespace tavrinutils {
std::string getDeviceType();
void setStatusBarColor(const std::string& mode);
// Shows or hides the status-bar band (permanentStatusBar); nothing before
// the band exists. A screen that draws up to the top edge hides it while it
// shows.
void showPermanentStatusBar(bool shown);
bool permanentStatusBarShown();
void playSound(const std::string& fileName);
bool isLandscapeOrientation();
void updateOrientationTime();
bool updateRenderedTime();
bool requiresRerendering(const std::optional<std::string>& screenName = std::nullopt);
bool requiresRerenderingWithoutUpdate(const std::optional<std::string>& screenName);
// Forgets the orientation record and the band (tests, account-free resets).
void resetDisplayState();
} // namespace tavrinutils

} // namespace tavrin
