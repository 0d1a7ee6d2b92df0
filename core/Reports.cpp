#include "core/Reports.h"

#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"

#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/fs/FileSystem.h"
#include "platform/native/Native.h"
#include "platform/net/Reachability.h"
#include "platform/render/Capture.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace tavrin::tavrinutils {

namespace {

constexpr std::size_t kSaltLength = 18;

void showMessage(const std::string& text, double seconds, const tav::NodePtr& control) {
    displaySnackboxAlert("Temporary popup template", nullptr, text, seconds, control);
}

std::string size(double w, double h) { return tav::text::formatNumber(w) + "x" + tav::text::formatNumber(h); }

// A Facebook field for the report: "" when unset or "none".
std::string facebookField(const std::string& v) { return v == "none" ? std::string() : v; }

// An unloaded flag counts as its "off" value, so an early report does not
// claim a Facebook link or a location request that never happened.
bool facebookLinked() { return !G.FACEBOOK_LOGGED_IN.empty() && G.FACEBOOK_LOGGED_IN != "not logged in"; }
bool locationRequested() {
    return !G.DEVICE_LOCATION_REQUESTED.empty() && G.DEVICE_LOCATION_REQUESTED != "not requested";
}

bool hashableUser() { return !G.USER_NAME.empty() && !isGuest(); }

} // namespace

std::string userNameHash() {
    if (!hashableUser()) {
        analyticsError("invalid hash target", false);
        return "";
    }
    auto salt = settings::find(settings::kReportSalt);
    bool ascii = salt && std::all_of(salt->begin(), salt->end(), [](char c) {
                     return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
                 });
    if (!salt || salt->size() != kSaltLength || !ascii) {
        analyticsError("invalid hash salt", false);
        return "";
    }
    return tav::text::sha1Hex(G.USER_NAME + *salt);
}

std::string reportProblemAddress(const std::string& screenName, const std::optional<std::string>& storyId) {
    using tav::text::formatNumber;
    const DeviceFacts f = deviceFacts();
    std::vector<std::pair<std::string, std::optional<std::string>>> q;
    // Optional values: an empty text is a global that is not set.
    auto opt = [](const std::string& v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };

    q.emplace_back("username", facebookField(G.FB_FULL_NAME));
    q.emplace_back("email", facebookField(G.FB_EMAIL));
    q.emplace_back("hashedId", hashableUser() ? opt(userNameHash()) : std::nullopt);
    q.emplace_back("appVersion", opt(G.APP_RELEASE_VERSION));
    q.emplace_back("appBuild", formatNumber(G.APP_VERSION));
    q.emplace_back("appDate", opt(G.APP_RELEASE_DATE));
    q.emplace_back("deviceType", opt(G.DEVICE_TYPE));
    q.emplace_back("deviceSubtype", opt(G.DEVICE_SUBTYPE));
    q.emplace_back("currentScene", screenName);
    q.emplace_back("userStatus", opt(G.USER_LOGGED_IN));
    q.emplace_back("facebookSync", facebookLinked() ? "yes" : "no");
    q.emplace_back("locationRequested", locationRequested() ? "yes" : "no");
    q.emplace_back("locationPermitted", opt(G.DEVICE_LOCATION_PERMITTED));
    q.emplace_back("bootCounter", opt(G.BOOT_COUNTER));
    q.emplace_back("articlesRead", formatNumber(G.NUM_ARTICLES_READ));
    q.emplace_back("cacheSize", opt(G.CACHE_DIRECTORY_SIZE));
    q.emplace_back("subjectCount", opt(G.USER_PROFILE_SUBJECT_COUNT));
    q.emplace_back("magicSlider", formatNumber(G.MAGIC_SLIDER_SETTING));
    q.emplace_back("lastCluster", storyId);
    q.emplace_back("deviceModel", opt(f.model));
    q.emplace_back("devicePlatform", opt(f.platformName));
    q.emplace_back("deviceBuild", opt(f.build));
    q.emplace_back("deviceArchitecture", opt(f.architecture));
    q.emplace_back("deviceScreen", size(f.contentWidth, f.contentHeight));
    q.emplace_back("devicePixels", size(f.pixelWidth, f.pixelHeight));
    q.emplace_back("textureMemory",
                   f.textureBytes ? std::optional<std::string>(megabytes(*f.textureBytes) + "MB") : std::nullopt);
    q.emplace_back("memoryUsed", megabytes(f.appMemoryBytes.value_or(0)) + "MB");
    q.emplace_back("isRetina", G.IS_RETINA_DEVICE ? "yes" : "no");
    q.emplace_back("initialBoot", G.GUEST_INITIAL_STARTUP ? "yes" : "no");
    q.emplace_back("networkStatus",
                   f.connected ? (f.mobile ? "available-mobile" : "available-WiFi") : "unavailable");

    std::string url = G.BACKEND_REQUEST_STRING + "/zendesk/app_report";
    char sep = '?';
    for (const auto& [key, value] : q) {
        if (!value) continue;
        url += sep;
        url += key + "=" + tav::text::percentEncode(*value);
        sep = '&';
    }
    return url;
}

void reportProblem(const std::optional<std::string>& screenName, const std::optional<std::string>& storyId) {
    if (!screenName) {
        analyticsError("missing reportProblem target params", false);
        showMessage("Unable to report problem", 2.5, nullptr);
        return;
    }
    const std::string url = reportProblemAddress(*screenName, storyId);
    if (isAndroid()) {
        analyticsEvent("User", "android bug report request");
        if (auto* n = tav::native::Native::current()) n->urls().open(url);
        return;
    }
    if (isLandscapeOrientation()) {
        if (auto* n = tav::native::Native::current())
            n->alerts().show("A quick tip...", "Please rotate your device to portrait orientation to leave us feedback.",
                             {"Got it"});
    }
    if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
    G.SCREEN_STACK->push(*screenName);
    if (auto* sm = tav::screens::ScreenManager::current()) {
        sm->removeScreen(scenes::kScene8Webview);
        tav::screens::Params params;
        params.set("webTarget", "remote").set("webUrl", url).set("shortName", "support").set("fullName", "Tavrin Support");
        sm->gotoScreen(scenes::kScene8Webview, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, params);
    }
}

std::string bugReportBody(const std::optional<std::string>& screenName, const std::optional<std::string>& tabName) {
    const DeviceFacts f = deviceFacts();
    std::vector<std::string> parts;
    auto add = [&](const std::string& part) { parts.push_back(part); };
    auto addSet = [&](const std::string& value, const std::string& prefix = "", const std::string& suffix = "") {
        if (!value.empty()) parts.push_back(prefix + value + suffix);
    };

    add(f.connected ? (f.mobile ? "network available/mobile" : "network available/WiFi") : "network unavailable");
    add(G.GUEST_INITIAL_STARTUP ? "initial startup" : "not initial startup");
    addSet(G.APP_RELEASE_VERSION, "internal app version ");
    add("internal app build " + tav::text::formatNumber(G.APP_VERSION));
    addSet(G.USER_LOGGED_IN, "user account status: ");
    add("recommended preference set to " + tav::text::formatNumber(G.MAGIC_SLIDER_SETTING));
    addSet(G.APP_RELEASE_DATE, "", " version");
    addSet(G.DEVICE_TYPE);
    if (hashableUser()) addSet(userNameHash());
    addSet(f.model);
    addSet(f.platformName);
    addSet(f.platformVersion);
    addSet(f.build, "", " build");
    addSet(f.architecture);
    add(size(f.contentWidth, f.contentHeight));
    add(size(f.pixelWidth, f.pixelHeight));
    if (f.textureBytes) add(megabytes(*f.textureBytes) + " MB texture memory used");
    add(megabytes(f.appMemoryBytes.value_or(0)) + " MB RAM used");
    add(facebookLinked() ? "facebook: yes" : "facebook: no");
    addSet(G.DEVICE_LOCATION_PERMITTED, "location: ");
    add(G.IS_RETINA_DEVICE ? "retina: yes" : "retina: no");
    add(screenName ? *screenName + " is active" : "no scene specified");
    add(tabName ? *tabName : "no active tab specified");

    std::string body = "Bug report from " + settings::get(settings::kAppWebAddress) +
                       ": please describe the problem below (and thank you!): [ ";
    for (const auto& p : parts) body += p + " | ";
    return body + "### ]";
}

void submitBugReport(const std::optional<std::string>& screenName, const std::optional<std::string>& tabName,
                     tav::NodePtr control) {
    showMessage("Preparing bug report", 2.5, std::move(control));
    nlohmann::json mail = {{"to", nlohmann::json::array({settings::get(settings::kSupportAddress)})},
                           {"subject", "Bug report"},
                           {"body", bugReportBody(screenName, tabName)},
                           {"isBodyHtml", false}};
    auto* native = tav::native::Native::current();
    if (isAndroid()) {
        // Captured at content points, not device pixels, to keep the mail small.
        auto* stage = tav::Stage::current();
        auto* files = tav::fs::FileSystem::current();
        auto path = files ? files->path(tav::fs::Dir::Caches, "bugreport.png") : std::nullopt;
        bool saved = stage && path && tav::Capture::toPng(*stage, *path, {}, tav::CaptureUnits::Points);
        if (saved) {
            if (native) native->popups().saveToPhotoLibrary(*path);
            mail["attachment"] = {{"baseDir", tav::fs::dirName(tav::fs::Dir::Caches)}, {"filename", "bugreport.png"}, {"type", "image/png"}};
        } else {
            // The user can still describe the problem without the picture.
            analyticsError("bug report capture failed", false);
        }
    }
    if (native) native->popups().show("mail", mail);
    analyticsEvent("User", "bug report submitted");
}

} // namespace tavrin::tavrinutils
