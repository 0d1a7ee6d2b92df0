/*
 * Works out what kind of device the app runs on, fills the globals that depend on it, and keeps
 * two pieces of state between screens: the status-bar band and the order of rotations and layouts.
 * setDefaultVariablesOnBoot sets the tablet flag through getDeviceType, so it has to run before
 * fontSizeAdjustForDevice gives tablet sizes. The "boot" mode of setStatusBarColor creates the
 * band that the other modes resize or recolour. Rotations and layouts draw numbers from one
 * counter, and comparing those numbers tells whether a screen was laid out before the last
 * rotation.
 */
#include "core/Device.h"

#include "core/StoredWords.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/SceneNames.h"

#include "platform/audio/Audio.h"
#include "platform/display/Shapes.h"
#include "platform/fs/FileSystem.h"
#include "platform/native/Native.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <map>

namespace tavrin {

namespace {

struct Model {
    const char* subtype;
    // Can only switch the retina flag on. A false here leaves the result of the pixel test in
    // detectDevice: "iPad3,1" still counts as retina when its portrait width is 640 or more.
    bool retina;
};

const std::map<std::string, Model>& iosModels() {
    static const std::map<std::string, Model> m = {
        {"iPad2,1", {"iPad 2", false}},        {"iPad4,2", {"iPad Air", false}},
        {"iPad3,1", {"iPad Retina", false}},   {"iPhone4,1", {"iPhone 4s", false}},
        {"iPhone5,1", {"iPhone 5", true}},     {"iPhone5,2", {"iPhone 5", true}},
        {"iPhone5,3", {"iPhone 5c", true}},    {"iPhone6,1", {"iPhone 5s", true}},
        {"iPhone6,2", {"iPhone 5s", true}},    {"iPhone7,1", {"iPhone 6 Plus", true}},
        {"iPhone7,2", {"iPhone 6", true}},     {"iPhone1,1", {"iPhone", false}},
        {"iPhone1,2", {"iPhone 3G", false}},   {"iPhone2,1", {"iPhone 3GS", false}},
        {"iPhone3,1", {"iPhone 4", false}},    {"iPhone3,2", {"iPhone 4", false}},
        {"iPhone3,3", {"iPhone 4", false}},
    };
    return m;
}

// Portrait pixel sizes whatever the orientation at start.
void portraitPixels(const DeviceFacts& d, double& w, double& h) {
    w = std::min(d.pixelWidth, d.pixelHeight);
    h = std::max(d.pixelWidth, d.pixelHeight);
}

// Weak, so this module never keeps the band alive; each use must lock it and also check removed().
std::weak_ptr<tav::Rect> g_band;

// Re-layout bookkeeping: a monotonic sequence, so a rotation and a layout in
// the same millisecond are still ordered.
std::uint64_t g_seq = 0;
// Empty until the first rotation is recorded, a state that answer() treats as a case of its own.
std::optional<std::uint64_t> g_orientationAt;
std::map<std::string, std::uint64_t> g_renderedAt;

// Does nothing before the band exists or after it was removed, so the colour modes may be called
// at any time.
void colourBand(double r, double g, double b) {
    if (auto band = g_band.lock(); band && !band->removed()) band->setFill(r, g, b);
}

} // namespace

void detectDevice() {
    const DeviceFacts d = deviceFacts();
    double pw, ph;
    portraitPixels(d, pw, ph);
    if (d.platformName == "Mac OS X") G.DEVICE_TYPE = words::kOsX;
    else if (d.platformName == "Android") G.DEVICE_TYPE = words::kAndroid;
    else G.DEVICE_TYPE = words::kIos;

    if (isOsX()) {
        G.IS_RETINA_DEVICE = pw > 1000 || ph > 1600;
    } else if (isAndroid()) {
        G.DEVICE_SUBTYPE = d.model;
        G.IS_RETINA_DEVICE = pw > 1000 || ph > 1600;
        // Here and in the iOS branch, a default is written back only when nothing is stored, so a
        // value already saved survives every start.
        auto v = getPreference("open_links_in_browser");
        G.OPEN_LINKS_IN_BROWSER = v.value_or("browser");
        if (!v) savePreference("open_links_in_browser", "browser");
        G.DEVICE_LOCATION_PERMITTED = "enabled";
    } else {
        G.HEADLINE_FONT_LEADING = -0.5;
        auto loc = getPreference("device_location_permitted");
        G.DEVICE_LOCATION_PERMITTED = loc.value_or("pending");
        if (!loc) savePreference("device_location_permitted", "pending");
        auto share = getPreference("ios_sharing_panel");
        G.IOS_SHARING_PANEL = share.value_or("normal sharing panel");
        if (!share) savePreference("ios_sharing_panel", "normal sharing panel");
        // Must come before the table lookup, which may raise the flag to true but never lowers it.
        G.IS_RETINA_DEVICE = pw >= 640 || ph >= 1136;
        auto it = iosModels().find(d.hardwareId);
        if (it != iosModels().end()) {
            G.DEVICE_SUBTYPE = it->second.subtype;
            if (it->second.retina) G.IS_RETINA_DEVICE = true;
        } else {
            // A model outside the table is reported by its raw hardware id, or by the model text
            // when the id is empty.
            G.DEVICE_SUBTYPE = d.hardwareId.empty() ? d.model : d.hardwareId;
        }
        for (const char* old : {"iPhone 4s", "iPhone 4", "iPhone", "iPhone 3G", "iPhone 3GS"})
            if (G.DEVICE_SUBTYPE == old) G.OVERLAY_POPUP_OUT_ANIMATION_SPEED = 60;
        G.DEVICE_IS_OVERSIZED = G.DEVICE_SUBTYPE == "iPhone 6 Plus" || pw >= 834 || ph >= 1481;
    }
}

void setDefaultVariablesOnBoot() {
    const DeviceFacts d = deviceFacts();
    auto v = getPreference("force_text_only");
    G.FORCE_TEXT_ONLY = v.value_or("graphics enabled");
    if (!v) savePreference("force_text_only", "graphics enabled");
    // A 3:2 picture across the full width: 360 points wide gives a height of 240.
    G.SCENE_2_MAIN_IMAGE_HEIGHT = d.contentWidth / 1.5;
    G.APP_IS_BOOTING = true;
    G.IMAGE_CDN_REQUEST_TIMEOUT = 7;
    G.NEWS_VIEW_SELECTION = "Summary";
    G.IS_SLOW_DEVICE = false;
    std::string cls = tavrinutils::getDeviceType();
    G.DEVICE_IS_TABLET = cls == "small tablet" || cls == "large tablet";
    // Reads DEVICE_IS_TABLET, so it must follow the line that sets it. With a content height of
    // 640 this gives 591 on a tablet and 611 elsewhere.
    G.INTRO_FOOTER_BUTTONS = d.contentHeight - (G.DEVICE_IS_TABLET ? 49 : 29);
}

// The tablet step and the platform step add up, but the larger-font step replaces the usual iOS
// half point. On an iOS tablet, 10 becomes 12, or 13.5 with larger fonts allowed and chosen.
double fontSizeAdjustForDevice(double size, bool allowLarger) {
    if (G.DEVICE_IS_TABLET) size += 1.5;
    if (allowLarger && G.USE_LARGER_FONTS == "larger") size += isIos() ? 2 : 1.5;
    else if (isIos()) size += 0.5;
    return size;
}

namespace tavrinutils {

// iPads are split by hardware id, with unlisted ones counted as large. Android goes by physical
// size, and whatever matches no rule is a phone, including iOS with an empty model text and
// Android with an unknown density.
std::string getDeviceType() {
    const DeviceFacts d = deviceFacts();
    if (isOsX() && !d.simulator) return "large tablet";
    if (isIos() && !d.model.empty()) {
        if (d.model.find("iPad") != std::string::npos) {
            for (const char* small : {"iPad2,5", "iPad2,6", "iPad2,7", "iPad4,4", "iPad4,5", "iPad4,6", "iPad4,7",
                                      "iPad4,8", "iPad4,9"})
                if (d.hardwareId == small) return "small tablet";
            return "large tablet";
        }
        return "phone";
    }
    if (isAndroid() && d.density > 0) {
        double pw, ph;
        portraitPixels(d, pw, ph);  // the shorter side is the width
        // Both sides must pass a limit. 1200 x 1920 at density 320 is 3.75 x 6 inches, a small
        // tablet; 1080 x 1920 at 480 is 2.25 x 4, a phone. The large limits are tested first
        // because a large tablet passes the small ones too.
        double w = pw / d.density, h = ph / d.density;
        if (w > 4.5 && h > 7) return "large tablet";
        if (w > 3.25 && h > 5.4) return "small tablet";
    }
    return "phone";
}

// An unknown mode changes nothing.
void setStatusBarColor(const std::string& mode) {
    auto* stage = tav::Stage::current();
    if (mode == "boot") {
        if (auto* native = tav::native::Native::current()) native->statusBar().setStyle("translucent");
        double h = deviceFacts().statusBarHeight;
        if (h > 0) {
            // Rounded up so that the band covers a fractional height completely: 24.2 becomes 25.
            // In this mode a height of zero leaves the earlier offset standing and makes no band.
            G.STATUS_BAR_OFFSET = std::ceil(h);
            // One band for the whole process: a second "boot" resizes it.
            if (auto band = g_band.lock(); band && !band->removed()) {
                band->setSize(stage ? stage->contentWidth() : band->width(), G.STATUS_BAR_OFFSET);
            } else if (stage) {
                band = tav::Rect::create(stage->top(), 0, 0, stage->contentWidth(), G.STATUS_BAR_OFFSET);
                band->setName("permanentStatusBar");
                band->setFill(G.STATUS_BAR.r, G.STATUS_BAR.g, G.STATUS_BAR.b);
                g_band = band;
            }
        }
    } else if (mode == "orientation change") {
        G.STATUS_BAR_OFFSET = std::ceil(deviceFacts().statusBarHeight);
        auto band = g_band.lock();
        if (band && !band->removed()) {
            band->setSize(stage ? stage->contentWidth() : band->width(), G.STATUS_BAR_OFFSET);
        } else {
            // Without a usable band, the boot path makes one, provided there is a stage and the
            // height is above zero.
            setStatusBarColor("boot");
        }
    } else if (mode == "begin embark") {
        if (isIos()) colourBand(69 / 255.0, 90 / 255.0, 100 / 255.0);
        else colourBand(104 / 255.0, 125 / 255.0, 135 / 255.0);
    } else if (mode == "search") {
        if (G.DARK_THEME_ENABLED == "enabled") colourBand(0.3, 0.3, 0.3);
        else if (isIos()) colourBand(0.89, 0.89, 0.89);
        else colourBand(1, 1, 1);
    } else if (mode == "end embark" || mode == "normal") {
        if (G.DARK_THEME_ENABLED == "enabled") colourBand(1 / 255.0, 87 / 255.0, 155 / 255.0);
        else colourBand(G.STATUS_BAR.r, G.STATUS_BAR.g, G.STATUS_BAR.b);
    }
}

void playSound(const std::string& fileName) {
    // The name becomes part of a path, so only these three files can be asked for. Every later
    // obstacle, such as muted effects or a missing file, ends the call silently.
    if (fileName != "notify.wav" && fileName != "woosh.wav" && fileName != "error.wav") return;
    if (G.SOUND_EFFECTS_ENABLED != "enabled") return;
    auto* audio = tav::audio::Audio::current();
    auto* files = tav::fs::FileSystem::current();
    if (!audio || !files) return;
    auto path = files->path(tav::fs::Dir::Resources, "sounds/" + fileName);
    if (!path) return;
    if (auto sound = audio->load(*path)) {
        audio->setVolume(0.1);
        audio->play(sound);
    }
}

bool isLandscapeOrientation() {
    const DeviceFacts d = deviceFacts();
    bool landscape = d.orientation == "landscapeLeft" || d.orientation == "landscapeRight";
    if (isAndroid()) return landscape;
    // Outside Android the content shape counts as well: 1024 x 768 is landscape even when the
    // orientation word says otherwise.
    return landscape || d.contentWidth > d.contentHeight;
}

void updateOrientationTime() { g_orientationAt = ++g_seq; }

// Marks the current screen as laid out now, which makes requiresRerendering answer false for it
// until the next rotation. Returns false, recording nothing, when no screen has a name.
bool updateRenderedTime() {
    std::string name = currentScreenName();
    if (name.empty()) return false;
    g_renderedAt[name] = ++g_seq;
    return true;
}

namespace {
// Before any rotation the answer is true; after one, a screen with no record gets false. Otherwise
// the numbers decide: rotation 5 against layout 3 gives true, and with `record` the layout becomes
// 6, so the next call gives false.
bool answer(const std::string& name, bool record) {
    if (!g_orientationAt) {
        if (record) g_renderedAt[name] = ++g_seq;
        return true;
    }
    auto it = g_renderedAt.find(name);
    if (it == g_renderedAt.end()) {
        if (record) g_renderedAt[name] = ++g_seq;
        return false;
    }
    bool rotated = *g_orientationAt > it->second;
    if (record) it->second = ++g_seq;
    return rotated;
}
} // namespace

// Asking also records the screen as laid out, so a true answer is given once per rotation and the
// caller has to act on it. Use requiresRerenderingWithoutUpdate to look without using it up.
bool requiresRerendering(const std::optional<std::string>& screenName) {
    std::string name = screenName.value_or(currentScreenName());
    if (name.empty()) return false;
    return answer(name, true);
}

bool requiresRerenderingWithoutUpdate(const std::optional<std::string>& screenName) {
    if (!screenName) return false;
    return answer(*screenName, false);
}

// The counter keeps running, which does no harm because only the order of numbers matters. The
// band's rectangle is not removed from the stage here, only forgotten.
void resetDisplayState() {
    g_band.reset();
    g_orientationAt.reset();
    g_renderedAt.clear();
}

} // namespace tavrinutils

} // namespace tavrin
