#include "platform/native/Capabilities.h"

namespace tav::native {

Capabilities Capabilities::forPlatform(const std::string& platform) {
    Capabilities c;
    if (platform == "ios") {
        c.androidShare = false;
        return c;
    }
    // Neither Android nor the desktop has the iOS sheets.
    c.shareSheet = false;
    c.readerSheet = false;
    c.readerMode = false;
    for (auto& [service, on] : c.postingServices) on = false;
    if (platform == "android") return c;
    // The desktop build: no phone services at all.
    c.androidShare = false;
    c.mail = false;
    c.sms = false;
    c.storeRatingPopup = false;
    c.photoLibrary = false;
    c.urlSchemes["app-settings"] = false;
    return c;
}

} // namespace tav::native
