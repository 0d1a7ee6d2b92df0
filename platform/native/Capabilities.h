#pragma once
// What the native layer of the current device can do. Plain values so the
// runtime can fill them from the device profile; every "can show" check of
// the native stand-ins reads them at the moment of the call.

#include <map>
#include <string>

namespace tav::native {

struct Capabilities {
    bool mail = true;              // mail form
    bool sms = true;               // SMS form
    bool androidShare = true;      // Android share panel
    bool shareSheet = true;        // iOS share sheet ("activity")
    std::map<std::string, bool> postingServices{
        {"twitter", true}, {"facebook", true}, {"sinaWeibo", true}, {"tencentWeibo", true}};
    bool readerSheet = true;       // iOS reader-view browser sheet
    bool readerMode = true;        // reader mode inside that sheet
    bool storeRatingPopup = true;
    bool clipboard = true;
    bool photoLibrary = true;
    bool webView = true;
    bool mapView = true;
    // URL schemes that openURL can hand to another app. Unknown schemes
    // cannot be opened.
    std::map<std::string, bool> urlSchemes{{"http", true},          {"https", true},
                                           {"mailto", true},        {"app-settings", true},
                                           {"googlechrome", false}, {"googlechromes", false}};

    // What a device of `platform` ("android", "ios", or anything else for
    // the desktop build) offers. The runtime starts from this and applies
    // the profile's own switches on top.
    static Capabilities forPlatform(const std::string& platform);
};

} // namespace tav::native
