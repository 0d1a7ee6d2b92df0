#include "CoreFixture.h"

#include "core/Device.h"
#include "core/Preferences.h"

#include "platform/display/Stage.h"

using namespace tavrin;
using tavrin::test::CoreFixture;

namespace {
struct DeviceCase {
    const char* label;
    DeviceInfo info;
    const char* type;
    const char* subtype;
    bool retina;
    const char* cls;
};

DeviceInfo android(double w, double h, double density) {
    DeviceInfo d;
    d.platformName = "Android", d.model = "Pixel", d.pixelWidth = w, d.pixelHeight = h, d.density = density;
    return d;
}
DeviceInfo ios(const char* model, const char* hw, double w, double h) {
    DeviceInfo d;
    d.platformName = "iPhone OS", d.model = model, d.hardwareId = hw, d.pixelWidth = w, d.pixelHeight = h;
    return d;
}
} // namespace

struct DeviceDetect : CoreFixture {};

TEST_F(DeviceDetect, ClassesAcrossProfiles) {
    DeviceInfo desktop;
    desktop.platformName = "Mac OS X", desktop.pixelWidth = 640, desktop.pixelHeight = 1136;
    DeviceInfo sim = desktop;
    sim.simulator = true;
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
        {"desktop", desktop, "os x", "unknown", false, "large tablet"},
        {"desktop simulator", sim, "os x", "unknown", false, "phone"},
    };
    for (auto& c : cases) {
        resetGlobals();
        setGlobalConstants();
        device = c.info;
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
    detectDevice();
    EXPECT_TRUE(G.IS_RETINA_DEVICE);
    EXPECT_TRUE(G.DEVICE_IS_OVERSIZED);
    EXPECT_EQ(G.HEADLINE_FONT_LEADING, -0.5);
    EXPECT_EQ(G.OVERLAY_POPUP_OUT_ANIMATION_SPEED, 275);
    EXPECT_EQ(getPreference("device_location_permitted"), "pending");
    EXPECT_EQ(getPreference("ios_sharing_panel"), "normal sharing panel");
    resetGlobals();
    device = ios("iPhone", "iPhone4,1", 640, 960);
    detectDevice();
    EXPECT_EQ(G.OVERLAY_POPUP_OUT_ANIMATION_SPEED, 60);
    EXPECT_FALSE(G.DEVICE_IS_OVERSIZED);
}

TEST_F(DeviceDetect, FontSizes) {
    device = ios("iPhone", "iPhone7,2", 750, 1334);
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(fontSizeAdjustForDevice(15), 15.5);
    G.USE_LARGER_FONTS = "larger";
    EXPECT_EQ(fontSizeAdjustForDevice(15, true), 17);
    resetGlobals();
    device = android(1600, 2560, 320);
    detectDevice();
    setDefaultVariablesOnBoot();
    EXPECT_EQ(fontSizeAdjustForDevice(15), 16.5);
    G.USE_LARGER_FONTS = "larger";
    EXPECT_EQ(fontSizeAdjustForDevice(15, true), 18);
}

TEST_F(DeviceDetect, ReLayoutRule) {
    std::string current = "scene1";
    hooks().currentScreen = [&] { return current; };
    tavrinutils::updateOrientationTime();
    EXPECT_FALSE(tavrinutils::requiresRerendering());  // never laid out: recorded
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    tavrinutils::updateOrientationTime();
    EXPECT_TRUE(tavrinutils::requiresRerenderingWithoutUpdate(std::string("scene1")));
    EXPECT_TRUE(tavrinutils::requiresRerendering());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    // Same instant, still ordered: layout after rotation means no re-layout.
    tavrinutils::updateOrientationTime();
    EXPECT_TRUE(tavrinutils::updateRenderedTime());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
    current.clear();
    EXPECT_FALSE(tavrinutils::updateRenderedTime());
    EXPECT_FALSE(tavrinutils::requiresRerendering());
}

TEST_F(DeviceDetect, StatusBarBand) {
    auto stage = tav::Stage::create(320, 480);
    tav::Stage::setCurrent(stage.get());
    device.statusBarHeight = 0;
    tavrinutils::setStatusBarColor("boot");
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 0);
    EXPECT_EQ(stage->top()->numChildren(), 0u);
    device.statusBarHeight = 19.5;
    tavrinutils::setStatusBarColor("orientation change");
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 20);
    ASSERT_EQ(stage->top()->numChildren(), 1u);
    auto band = stage->top()->child(0);
    EXPECT_EQ(band->name(), "permanentStatusBar");
    EXPECT_EQ(band->height(), 20);
    G.DEVICE_TYPE = "android";
    tavrinutils::setStatusBarColor("begin embark");
    EXPECT_EQ(band->fill(), (tav::Color{104 / 255.0, 125 / 255.0, 135 / 255.0}));
    tav::Stage::setCurrent(nullptr);
}

TEST_F(DeviceDetect, SoundsOnlyKnownEffectsWhenEnabled) {
    std::vector<std::pair<std::string, double>> played;
    hooks().playSound = [&](const std::string& p, double v) { played.emplace_back(p, v); };
    G.SOUND_EFFECTS_ENABLED = "enabled";
    tavrinutils::playSound("notify.wav");
    tavrinutils::playSound("beep.wav");
    G.SOUND_EFFECTS_ENABLED = "disabled";
    tavrinutils::playSound("woosh.wav");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, "sounds/notify.wav");
    EXPECT_EQ(played[0].second, 0.1);
}

#include "core/PlatformDevice.h"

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
    ASSERT_EQ(tav::device::profileIds().size(), std::size(table));
    for (auto& e : table) {
        auto p = tav::device::profile(e.id);
        ASSERT_TRUE(p) << e.id;
        resetGlobals();
        setGlobalConstants();
        device = deviceInfoFrom(*p);
        detectDevice();
        setDefaultVariablesOnBoot();
        EXPECT_EQ(G.DEVICE_TYPE, e.type) << e.id;
        EXPECT_EQ(tavrinutils::getDeviceType(), e.cls) << e.id;
        EXPECT_EQ(G.SCENE_2_MAIN_IMAGE_HEIGHT, p->contentWidth / 1.5) << e.id;
    }
    resetGlobals();
    device = deviceInfoFrom(*tav::device::profile("iphone6plus"));
    detectDevice();
    EXPECT_TRUE(G.DEVICE_IS_OVERSIZED);
    EXPECT_EQ(G.DEVICE_SUBTYPE, "iPhone 6 Plus");
}
