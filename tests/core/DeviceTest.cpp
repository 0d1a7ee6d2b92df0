/*
 * Feeds made-up device profiles into detection and checks the globals in G that follow from them,
 * such as platform, density, fonts, pop-up time and boot defaults. A case fills device, passes it
 * on with applyDevice, lets detectDevice write G and, where defaults matter, ends with
 * setDefaultVariablesOnBoot, in that order. G outlives a case, so loops over profiles reset it
 * first. The remaining tests cover re-layout after rotation, the status bar band, orientation and
 * sound effects.
 */
#include "CoreFixture.h"

#include "core/AppState.h"
#include "core/Device.h"
#include "core/Preferences.h"

#include "platform/audio/Audio.h"
#include "platform/display/Stage.h"
#include "platform/screens/ScreenManager.h"

#include <filesystem>

#include <tuple>

using namespace tavrin;
using tavrin::test::CoreFixture;

namespace {
// One row of the class table: info goes in, and the fields after it are what G.DEVICE_TYPE,
// G.DEVICE_SUBTYPE, G.IS_RETINA_DEVICE and getDeviceType must then give.
struct DeviceCase {
    const char* label;
    tav::device::Profile info;
    const char* type;
    const char* subtype;
    bool retina;
    const char* cls;
};

// A portrait phone of 360 x 640 points with a 24-point status bar, on which
// each case sets what it is about.
tav::device::Profile base() {
    tav::device::Profile d;
    d.platformName = "Android";
    d.pixelWidth = 1080, d.pixelHeight = 1920;
    d.contentWidth = 360, d.contentHeight = 640;
    d.statusBarPortrait = d.statusBarLandscape = 24;
    return d;
}
// Density is in dots per inch, so by Android's rule of pixels x 160 / density a width of 1600 at
// 320 is 800 units, 1200 at 320 is 600 and 1080 at 480 is 360; these are the large tablet, small
// tablet and phone of the table below.
tav::device::Profile android(int w, int h, double density) {
    auto d = base();
    d.platformName = "Android", d.model = "Pixel", d.pixelWidth = w, d.pixelHeight = h, d.density = density;
    return d;
}
tav::device::Profile ios(const char* model, const char* hw, int w, int h) {
    auto d = base();
    d.platformName = "iPhone OS", d.model = model, d.hardwareId = hw, d.architecture = hw, d.pixelWidth = w,
    d.pixelHeight = h;
    return d;
}
} // namespace

struct DeviceDetect : CoreFixture {};

TEST_F(DeviceDetect, ClassesAcrossProfiles) {
    auto desktop = base();
    desktop.platformName = "Mac OS X", desktop.pixelWidth = 640, desktop.pixelHeight = 1136;
    auto sim = desktop;
    sim.simulator = true;
    // Several rows differ in one respect. Both iPads have 1536 x 2048 pixels and are told apart by
    // hardware id alone; the iPhone 5c and the desktop share 640 x 1136, but only the phone counts
    // as high density; and 2560 x 1600 must give the same class as 1600 x 2560.
    const DeviceCase cases[] = {
        {"android large tablet", android(1600, 2560, 320), "android", "Pixel", true, "large tablet"},
        {"android small tablet", android(1200, 1920, 320), "android", "Pixel", true, "small tablet"},
        {"android phone", android(1080, 1920, 480), "android", "Pixel", true, "phone"},
        {"android held sideways", android(2560, 1600, 320), "android", "Pixel", true, "large tablet"},
        {"ipad mini", ios("iPad", "iPad4,4", 1536, 2048), "ios", "iPad4,4", true, "small tablet"},
        {"ipad retina", ios("iPad", "iPad3,1", 1536, 2048), "ios", "iPad Retina", true, "large tablet"},
        {"unlisted iphone", ios("iPhone", "iPhone8,1", 750, 1334), "ios", "iPhone8,1", true, "phone"},
        {"iphone 4s", ios("iPhone", "iPhone4,1", 640, 960), "ios", "iPhone 4s", true, "phone"},
        {"old iphone", ios("iPhone", "iPhone1,1", 320, 480), "ios", "iPhone", false, "phone"},
        {"iphone 5c: high density by the table", ios("iPhone", "iPhone5,3", 640, 1136), "ios", "iPhone 5c", true,
         "phone"},
        {"desktop", desktop, "os x", "unknown", false, "large tablet"},
        {"desktop simulator", sim, "os x", "unknown", false, "phone"},
    };
    for (auto& c : cases) {
        resetAppState();
        setGlobalConstants();
        device = c.info;
        applyDevice();
        detectDevice();
        setDefaultVariablesOnBoot();
        EXPECT_EQ(G.DEVICE_TYPE, c.type) << c.label;
        EXPECT_EQ(G.DEVICE_SUBTYPE, c.subtype) << c.label;
        EXPECT_EQ(G.IS_RETINA_DEVICE, c.retina) << c.label;
        EXPECT_EQ(tavrinutils::getDeviceType(), c.cls) << c.label;
        EXPECT_EQ(G.DEVICE_IS_TABLET, std::string(c.cls) != "phone") << c.label;
        EXPECT_FALSE(G.IS_SLOW_DEVICE);
    }
}

TEST_F(DeviceDetect, IosSpecifics) {
    device = ios("iPhone", "iPhone7,1", 1242, 2208);
    applyDevice();
    detectDevice();
    EXPECT_TRUE(G.IS_RETINA_DEVICE);
    EXPECT_TRUE(G.DEVICE_IS_OVERSIZED);
    EXPECT_EQ(G.HEADLINE_FONT_LEADING, -0.5);
    EXPECT_EQ(G.OVERLAY_POPUP_OUT_ANIMATION_SPEED, 275);
    EXPECT_EQ(getPreference("device_location_permitted"), "pending");
    EXPECT_EQ(getPreference("ios_sharing_panel"), "normal sharing panel");
    resetAppState();
    device = ios("iPhone", "iPhone4,1", 640, 960);
    applyDevice();
    detectDevice();
    EXPECT_EQ(G.OVERLAY_POPUP_OUT_ANIMATION_SPEED, 60);
    EXPECT_FALSE(G.DEVICE_IS_OVERSIZED);
    // The five oldest iPhones (every model id of each) get the short pop-up
    // time; the next ones keep the constant.
    struct PopUp {
        const char* id;
        double ms;
    } popUps[] = {{"iPhone4,1", 60},  {"iPhone3,1", 60},  {"iPhone3,2", 60},  {"iPhone3,3", 60},
                  {"iPhone1,1", 60},  {"iPhone1,2", 60},  {"iPhone2,1", 60},  {"iPhone5,1", 275},
                  {"iPhone5,3", 275}, {"iPhone6,1", 275}, {"iPhone7,2", 275}, {"iPad2,1", 275}};
    for (const auto& p : popUps) {
        // Later models leave the pop-up time alone, so without this the 60 written for iPhone2,1
        // would still stand for iPhone5,1, which expects the constant 275.
        resetGlobals();
        setGlobalConstants();
        device = ios(std::string(p.id).starts_with("iPad") ? "iPad" : "iPhone", p.id, 640, 960);
        applyDevice();
        detectDevice();
        EXPECT_EQ(G.OVERLAY_POPUP_OUT_ANIMATION_SPEED, p.ms) << p.id;
    }
}

TEST_F(DeviceDetect, FontSizes) {
    device = ios("iPhone", "iPhone7,2", 750, 1334);
    applyDevice();
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(fontSizeAdjustForDevice(15), 15.5);
    G.USE_LARGER_FONTS = "larger";
    // With the larger setting and true as second argument the result lies 1.5 above the plain one
    // on both devices: 15.5 to 17 here, 16.5 to 18 on the tablet. Sizes in halves are exact in
    // binary, so plain equality works.
    EXPECT_EQ(fontSizeAdjustForDevice(15, true), 17);
    resetAppState();
    device = android(1600, 2560, 320);
    applyDevice();
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(fontSizeAdjustForDevice(15), 16.5);
    G.USE_LARGER_FONTS = "larger";
    EXPECT_EQ(fontSizeAdjustForDevice(15, true), 18);
}

TEST_F(DeviceDetect, ReLayoutRule) {
    for (const char* name : {"scene1", "scene2", "scene9"})
        screens->registerScreen(name, [] { return std::make_shared<tav::screens::Screen>(); });
    screens->gotoScreen("scene1");
    // Before any rotation is recorded: lay out, and the check is recorded.
    EXPECT_FALSE(tavrinutils::requiresRerenderingWithoutUpdate(std::nullopt));
    // This variant only looks: it leaves no record, so the requiresRerendering call after it still
    // finds scene9 unrecorded and answers true as well.
    EXPECT_TRUE(tavrinutils::requiresRerenderingWithoutUpdate(std::string("scene9")));
    EXPECT_TRUE(tavrinutils::requiresRerendering(std::string("scene9")));
    tavrinutils::resetDisplayState();
    tavrinutils::updateOrientationTime();
    EXPECT_FALSE(tavrinutils::requiresRerendering());  // never laid out: recorded
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    tavrinutils::updateOrientationTime();
    // One rotation asks for one re-layout per screen. Looking does not use it up; the true from
    // requiresRerendering does, by recording the layout, and the call after that answers false.
    EXPECT_TRUE(tavrinutils::requiresRerenderingWithoutUpdate(std::string("scene1")));
    EXPECT_TRUE(tavrinutils::requiresRerendering());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    // Same instant, still ordered: layout after rotation means no re-layout.
    tavrinutils::updateOrientationTime();
    EXPECT_TRUE(tavrinutils::updateRenderedTime());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    // The name given wins over the current screen.
    EXPECT_FALSE(tavrinutils::requiresRerendering(std::string("scene2")));
    tavrinutils::updateOrientationTime();
    EXPECT_TRUE(tavrinutils::requiresRerendering(std::string("scene2")));
    EXPECT_TRUE(tavrinutils::requiresRerendering());  // scene1 too, once
    tav::screens::ScreenManager::setCurrent(nullptr);  // no screen at all
    EXPECT_FALSE(tavrinutils::updateRenderedTime());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    tav::screens::ScreenManager::setCurrent(screens);
}

TEST_F(DeviceDetect, StatusBarBand) {
    auto stage = tav::Stage::create(320, 480);
    // setCurrent gets a raw pointer, so stage must stay alive until it is cleared at the end of
    // the test.
    tav::Stage::setCurrent(stage.get());

    // At height 0 "boot" makes the system bar translucent but adds no band; the band first appears
    // below, when an orientation change finds a height.
    device.statusBarPortrait = 0;
    applyDevice();
    tavrinutils::setStatusBarColor("boot");
    EXPECT_TRUE(native.statusBar().translucent());
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 0);
    EXPECT_EQ(stage->top()->numChildren(), 0u);
    tavrinutils::setStatusBarColor("begin embark");  // no band: nothing to colour
    EXPECT_EQ(stage->top()->numChildren(), 0u);
    device.statusBarPortrait = 19.5;
    applyDevice();
    tavrinutils::setStatusBarColor("orientation change");
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 20);
    ASSERT_EQ(stage->top()->numChildren(), 1u);
    // The same object is kept for the rest of the test, so later checks on it prove that the band
    // is resized and recoloured, not rebuilt.
    auto band = stage->top()->child(0);
    EXPECT_EQ(band->name(), "permanentStatusBar");
    EXPECT_EQ(band->height(), 20);
    EXPECT_EQ(band->width(), 320);
    EXPECT_EQ(band->fill(), (tav::Color{G.STATUS_BAR.r, G.STATUS_BAR.g, G.STATUS_BAR.b}));
    // A rotation resizes the one band (height 0 included); "boot" again makes no second one.
    stage->setContentSize(480, 320);
    device.statusBarPortrait = 0;
    applyDevice();
    tavrinutils::setStatusBarColor("orientation change");
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 0);
    EXPECT_EQ(band->height(), 0);
    EXPECT_EQ(band->width(), 480);
    device.statusBarPortrait = 24;
    applyDevice();
    tavrinutils::setStatusBarColor("boot");
    EXPECT_EQ(stage->top()->numChildren(), 1u);
    EXPECT_EQ(band->height(), 24);

    const tav::Color status{G.STATUS_BAR.r, G.STATUS_BAR.g, G.STATUS_BAR.b};
    // The colour depends on mode, platform and theme together. For "search" without the dark
    // theme, iOS gets the grey 0.89 and Android white, while the dark theme gives iOS 0.3; "end
    // embark" goes back to the colour in G.STATUS_BAR.
    struct Case {
        const char* mode;
        const char* platform;
        const char* dark;
        tav::Color colour;
    } cases[] = {
        {"begin embark", "ios", "disabled", {69 / 255.0, 90 / 255.0, 100 / 255.0}},
        {"begin embark", "android", "enabled", {104 / 255.0, 125 / 255.0, 135 / 255.0}},
        {"search", "ios", "disabled", {0.89, 0.89, 0.89}},
        {"search", "android", "disabled", {1, 1, 1}},
        {"search", "ios", "enabled", {0.3, 0.3, 0.3}},
        {"end embark", "android", "disabled", status},
        {"normal", "ios", "enabled", {1 / 255.0, 87 / 255.0, 155 / 255.0}},
        {"normal", "ios", "disabled", status},
    };
    for (auto& c : cases) {
        G.DEVICE_TYPE = c.platform;
        G.DARK_THEME_ENABLED = c.dark;
        // Starts each row from grey, so a call that does nothing cannot pass on the colour left by
        // the row before.
        band->setFill(0.5, 0.5, 0.5);
        tavrinutils::setStatusBarColor(c.mode);
        EXPECT_EQ(band->fill(), c.colour) << c.mode << " " << c.platform << " " << c.dark;
    }
    band->setFill(0.5, 0.5, 0.5);
    tavrinutils::setStatusBarColor("sideways");  // any other mode does nothing
    EXPECT_EQ(band->fill(), (tav::Color{0.5, 0.5, 0.5}));
    tav::Stage::setCurrent(nullptr);
}

TEST_F(DeviceDetect, LandscapeTest) {
    // Android goes by the reported orientation, so portrait at 640 x 360 is not landscape. The
    // other platforms also count a shape wider than it is tall, so iPhone portrait at 640 x 360 is
    // landscape, and so is landscapeLeft at 360 x 640.
    struct Case {
        const char* platform;
        const char* orientation;
        double w, h;
        bool landscape;
    } cases[] = {
        {"Android", "landscapeLeft", 640, 360, true},  {"Android", "landscapeRight", 640, 360, true},
        {"Android", "portrait", 640, 360, false},      {"Android", "faceUp", 640, 360, false},
        {"iPhone OS", "portrait", 640, 360, true},     {"iPhone OS", "portrait", 360, 640, false},
        {"iPhone OS", "landscapeLeft", 360, 640, true}, {"Mac OS X", "faceUp", 1024, 768, true},
    };
    for (auto& c : cases) {
        resetAppState();
        device.platformName = c.platform;
        // The profile is portrait: a landscape device shows it turned.
        const bool turned = tav::device::isLandscape(*tav::device::parseOrientation(c.orientation));
        // w and h are the size the app should see. For landscapeLeft at 640 x 360 the profile
        // therefore gets 360 x 640, which turns back into 640 x 360 when applied.
        device.contentWidth = turned ? c.h : c.w;
        device.contentHeight = turned ? c.w : c.h;
        applyDevice(c.orientation);
        detectDevice();
        EXPECT_EQ(tavrinutils::isLandscapeOrientation(), c.landscape) << c.platform << " " << c.orientation;
    }
}

TEST_F(DeviceDetect, BootDefaultsAndStoredChoices) {
    savePreference("open_links_in_browser", "normal");
    savePreference("force_text_only", "graphics enabled");
    device = android(1080, 1920, 480);
    device.contentWidth = 360;
    device.contentHeight = 640;
    applyDevice();
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(G.OPEN_LINKS_IN_BROWSER, "normal");
    EXPECT_EQ(G.DEVICE_LOCATION_PERMITTED, "enabled");
    EXPECT_FALSE(getPreference("device_location_permitted"));  // never stored on Android
    EXPECT_EQ(G.HEADLINE_FONT_LEADING, -2.5);
    EXPECT_EQ(G.FORCE_TEXT_ONLY, "graphics enabled");
    EXPECT_EQ(G.SCENE_2_MAIN_IMAGE_HEIGHT, 240);
    EXPECT_TRUE(G.APP_IS_BOOTING);
    EXPECT_EQ(G.IMAGE_CDN_REQUEST_TIMEOUT, 7);
    EXPECT_EQ(G.NEWS_VIEW_SELECTION, "Summary");
    // The content height less a margin that depends on the class: 29 for this phone, 49 for the
    // large tablet below, whose height is 1280.
    EXPECT_EQ(G.INTRO_FOOTER_BUTTONS, 640 - 29);
    resetAppState();
    device = android(1600, 2560, 320);
    device.contentHeight = 1280;
    applyDevice();
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(G.INTRO_FOOTER_BUTTONS, 1280 - 49);

    // iOS keeps what the user chose; an iPad model text without a listed
    // small-tablet identifier is a large tablet; no model text: a phone.
    resetAppState();
    // Without these, detectDevice would store "pending" and "normal sharing panel", as
    // IosSpecifics expects; they must be in place before it runs.
    savePreference("device_location_permitted", "enabled");
    savePreference("ios_sharing_panel", "force sharing panel");
    device = ios("iPad", "iPad2,5", 768, 1024);
    applyDevice();
    detectDevice();
    EXPECT_EQ(G.DEVICE_LOCATION_PERMITTED, "enabled");
    EXPECT_EQ(G.IOS_SHARING_PANEL, "force sharing panel");
    EXPECT_EQ(tavrinutils::getDeviceType(), "small tablet");
    EXPECT_TRUE(G.IS_RETINA_DEVICE);  // 768 x 1024 pixels is past 640 wide
    device = ios("iPad", "iPad5,3", 1536, 2048);
    applyDevice();
    EXPECT_EQ(tavrinutils::getDeviceType(), "large tablet");
    device = ios("", "iPad5,3", 1536, 2048);
    applyDevice();
    EXPECT_EQ(tavrinutils::getDeviceType(), "phone");
    // Android without a density is a phone; the desktop pixel rule.
    resetAppState();
    // The same pixels at 320 make a large tablet; with density 0 there is no size to work out, and
    // the answer falls back to phone.
    device = android(1600, 2560, 0);
    applyDevice();
    detectDevice();
    EXPECT_EQ(tavrinutils::getDeviceType(), "phone");
    auto desk = base();
    desk.platformName = "Mac OS X", desk.pixelWidth = 1001, desk.pixelHeight = 700;
    // Either side can decide: a width over 1000 or a height over 1600 is enough, so 1000 x 1600 is
    // just short on both. The first entry spells out std::tuple so that the list type can be
    // deduced and the rest can use bare braces.
    for (auto [w, h, retina] : {std::tuple{1001, 1200, true}, {1000, 1600, false}, {800, 1601, true}}) {
        resetAppState();
        desk.pixelWidth = w, desk.pixelHeight = h;
        device = desk;
        applyDevice();
        detectDevice();
        EXPECT_EQ(G.IS_RETINA_DEVICE, retina) << w << "x" << h;
    }
}

TEST_F(DeviceDetect, SoundsOnlyKnownEffectsWhenEnabled) {
    for (const char* name : {"notify.wav", "error.wav", "woosh.wav"}) {
        std::filesystem::create_directories(root / "res" / "sounds");
        std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/resources/sounds/" + name, root / "res" / "sounds" / name);
    }
    G.SOUND_EFFECTS_ENABLED = "enabled";
    tavrinutils::playSound("notify.wav");
    // Only exact names of known effects play: "beep.wav" is not one, and "sounds/error.wav" is
    // refused for its prefix. The later "error.wav" is what loads[1] refers to.
    tavrinutils::playSound("beep.wav");
    tavrinutils::playSound("sounds/error.wav");
    G.SOUND_EFFECTS_ENABLED = "disabled";
    tavrinutils::playSound("woosh.wav");
    G.SOUND_EFFECTS_ENABLED = "enabled";
    tavrinutils::playSound("error.wav");
    tavrinutils::playSound("woosh.wav");
    auto& audio = rt->audio();
    const auto loads = audio.log().calls("load");
    // Six calls leave three loads and three plays: the two unknown names and the call made while
    // effects were disabled do not reach the audio layer.
    ASSERT_EQ(loads.size(), 3u);
    ASSERT_EQ(audio.log().calls("play").size(), 3u);
    const std::string dir = (root / "res" / "sounds").string() + "/";
    EXPECT_EQ(loads[0]["path"], dir + "notify.wav");
    EXPECT_EQ(loads[1]["path"], dir + "error.wav");
    EXPECT_EQ(loads[2]["path"], dir + "woosh.wav");
    for (const auto& v : audio.log().calls("setVolume")) EXPECT_DOUBLE_EQ(v["volume"].get<double>(), 0.1);
}

TEST_F(DeviceDetect, EveryPlatformProfileDetects) {
    struct Expect {
        const char* id;
        const char* type;
        const char* cls;
    } table[] = {
        {"android-phone", "android", "phone"},       {"android-tablet", "android", "large tablet"},
        {"android-tablet-small", "android", "small tablet"}, {"iphone4s", "ios", "phone"},
        {"iphone5", "ios", "phone"},                 {"iphone6", "ios", "phone"},
        {"iphone6plus", "ios", "phone"},             {"ipad-mini", "ios", "small tablet"},
        {"ipad-air", "ios", "large tablet"},         {"desktop", "os x", "phone"},
    };
    // A profile added to the platform without a row here fails at once, so the table stays
    // complete.
    ASSERT_EQ(tav::device::profileIds().size(), std::size(table));
    for (auto& e : table) {
        auto p = tav::device::profile(e.id);
        ASSERT_TRUE(p) << e.id;
        resetAppState();
        setGlobalConstants();
        device = *p;
        applyDevice();
        detectDevice();
        setDefaultVariablesOnBoot();
        EXPECT_EQ(G.DEVICE_TYPE, e.type) << e.id;
        EXPECT_EQ(tavrinutils::getDeviceType(), e.cls) << e.id;
        EXPECT_EQ(G.SCENE_2_MAIN_IMAGE_HEIGHT, p->contentWidth / 1.5) << e.id;
    }
    resetAppState();
    device = *tav::device::profile("iphone6plus");
    applyDevice();
    detectDevice();
    EXPECT_TRUE(G.DEVICE_IS_OVERSIZED);
    // A listed hardware id becomes a model name, while an unlisted one, such as iPhone8,1 in the
    // first test, stays as the subtype itself.
    EXPECT_EQ(G.DEVICE_SUBTYPE, "iPhone 6 Plus");
}
