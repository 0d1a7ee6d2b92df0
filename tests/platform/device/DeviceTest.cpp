/*
 * Checks the table of simulated devices and the live state of a Device made from it. Profiles are
 * looked up by id and hold fixed facts in portrait, while a Device adds what can change:
 * orientation, network, capabilities and memory figures. Changes go through setters that update
 * the state first and then call a listener, and repeated values are not reported. The current
 * device is a plain global pointer that a test must clear before its device is destroyed.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <set>

using namespace tav::device;

namespace {

// One expected row: id and platform, then the portrait size in pixels, the size in content units,
// pixels per content unit, and the hardware id, which is empty outside iOS.
struct ProfileCase {
    const char* id;
    const char* platform;
    int pw, ph;
    double cw, ch;
    double scale;
    const char* hardwareId;
};

TEST(Profiles, SizesAndScales) {
    const ProfileCase cases[] = {
        {"android-phone", "Android", 1080, 1920, 360, 640, 3, ""},
        {"android-tablet", "Android", 1600, 2560, 800, 1280, 2, ""},
        {"android-tablet-small", "Android", 1200, 1920, 600, 960, 2, ""},
        {"iphone4s", "iPhone OS", 640, 960, 320, 480, 2, "iPhone4,1"},
        {"iphone5", "iPhone OS", 640, 1136, 320, 568, 2, "iPhone5,2"},
        {"iphone6", "iPhone OS", 750, 1334, 375, 667, 2, "iPhone7,2"},
        {"iphone6plus", "iPhone OS", 1242, 2208, 414, 736, 3, "iPhone7,1"},
        {"ipad-mini", "iPhone OS", 768, 1024, 768, 1024, 1, "iPad2,5"},
        {"ipad-air", "iPhone OS", 1536, 2048, 768, 1024, 2, "iPad4,2"},
        {"desktop", "Mac OS X", 320, 480, 320, 480, 1, ""},
    };
    std::set<std::string> listed;
    for (const auto& id : profileIds()) listed.insert(id);
    // Together with the listed check in the loop, equal counts mean that the table and this list
    // name the same profiles. A new profile needs a row here.
    EXPECT_EQ(listed.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = profile(c.id);
        ASSERT_TRUE(p);
        EXPECT_TRUE(listed.count(c.id));
        EXPECT_EQ(p->id, c.id);
        EXPECT_EQ(p->platformName, c.platform);
        EXPECT_EQ(p->pixelWidth, c.pw);
        EXPECT_EQ(p->pixelHeight, c.ph);
        EXPECT_EQ(p->contentWidth, c.cw);
        EXPECT_EQ(p->contentHeight, c.ch);
        EXPECT_LE(p->pixelWidth, p->pixelHeight);   // reported in portrait
        // One scale for both axes, so nothing is stretched.
        EXPECT_DOUBLE_EQ(p->scale(), c.scale);
        // scale() is compared just above; this works out the vertical ratio on its own. For
        // android-phone 1920 / 640 gives 3, the same as 1080 / 360 across.
        EXPECT_DOUBLE_EQ(p->pixelHeight / p->contentHeight, c.scale);
        EXPECT_EQ(p->hardwareId, c.hardwareId);
        if (p->isIos()) {
            EXPECT_EQ(p->architecture, p->hardwareId);
        }
        EXPECT_FALSE(p->model.empty());
        EXPECT_FALSE(p->platformVersion.empty());
        EXPECT_FALSE(p->build.empty());
        EXPECT_FALSE(p->deviceName.empty());
        // Density is an Android fact only.
        EXPECT_EQ(p->density > 0, p->isAndroid());
        // The comparison is made on a std::string because == on two char pointers would compare
        // addresses.
        EXPECT_EQ(p->simulator, std::string(c.id) == "desktop");
    }
    EXPECT_FALSE(profile("nokia"));
    EXPECT_EQ(Device::create("nokia"), nullptr);
}

TEST(Profiles, AndroidScreenInchesGiveTheIntendedClass) {
    // width and height in inches = pixels / density
    struct Case {
        // Lower limits are exclusive and upper ones inclusive, so a size of exactly 3.25 by 5.4
        // inches is still a phone.
        const char* id;
        double minW, maxW, minH, maxH;
    } cases[] = {
        {"android-phone", 0, 3.25, 0, 5.4},          // phone
        {"android-tablet-small", 3.25, 4.5, 5.4, 7},  // small tablet
        {"android-tablet", 4.5, 99, 7, 99},          // large tablet
    };
    for (const auto& c : cases) {
        auto p = *profile(c.id);
        // Density decides the class as much as pixels do. The small tablet has 1200 x 1920 pixels,
        // so its density must be at least 1920 / 7, about 274.3, and below 1920 / 5.4, about
        // 355.6, to stay inside both ranges.
        double w = p.pixelWidth / p.density, h = p.pixelHeight / p.density;
        EXPECT_GT(w, c.minW) << c.id;
        EXPECT_LE(w, c.maxW) << c.id;
        EXPECT_GT(h, c.minH) << c.id;
        EXPECT_LE(h, c.maxH) << c.id;
    }
}

TEST(Profiles, PlatformCapabilities) {
    auto phone = *profile("android-phone");
    auto iphone = *profile("iphone6");
    auto desk = *profile("desktop");
    EXPECT_TRUE(phone.capabilities.androidShare);
    EXPECT_FALSE(phone.capabilities.readerSheet);
    EXPECT_TRUE(iphone.capabilities.readerSheet);
    EXPECT_TRUE(iphone.capabilities.shareSheet);
    EXPECT_FALSE(desk.capabilities.accelerometer);
    // Both stores can ask for a rating; the desktop simulator has no store.
    for (const char* id : {"android-phone", "android-tablet", "android-tablet-small", "iphone6", "ipad-air"})
        EXPECT_TRUE(profile(id)->capabilities.storeRatingPopup) << id;
    EXPECT_FALSE(desk.capabilities.storeRatingPopup);
    // Android reports no device name, and this word stands in its place.
    EXPECT_EQ(phone.deviceName, "unknown");
}

TEST(DeviceState, RotationSwapsContentAndStatusBar) {
    auto d = Device::create("iphone5");
    ASSERT_TRUE(d);
    std::vector<OrientationChange> seen;
    std::vector<double> widthsSeen;
    // The listener captures d by reference and reads it during the call, which shows whether the
    // new size is already in force when listeners run.
    d->setOrientationListener([&](const OrientationChange& c) {
        seen.push_back(c);
        widthsSeen.push_back(d->contentWidth());   // state is updated before the call
    });
    EXPECT_STREQ(d->orientationWord(), "portrait");
    EXPECT_EQ(d->contentWidth(), 320);
    EXPECT_EQ(d->statusBarHeight(), 20);

    EXPECT_TRUE(d->setOrientation(Orientation::LandscapeLeft));
    // The 320 x 568 content area is now 568 x 320.
    EXPECT_STREQ(d->orientationWord(), "landscapeLeft");
    EXPECT_EQ(d->contentWidth(), 568);
    EXPECT_EQ(d->contentHeight(), 320);
    EXPECT_EQ(d->statusBarHeight(), 0);   // iPhones hide it in landscape
    EXPECT_EQ(d->pixelWidth(), 640);      // pixels stay portrait
    EXPECT_EQ(d->pixelHeight(), 1136);

    EXPECT_FALSE(d->setOrientation(Orientation::LandscapeLeft));   // no change, no event
    EXPECT_TRUE(d->setOrientation(Orientation::LandscapeRight));   // turned over: same size
    // Lying flat counts as a change of orientation and is reported, but it says nothing about
    // which way is up, so the previous layout is kept.
    EXPECT_TRUE(d->setOrientation(Orientation::FaceUp));           // layout stays landscape
    EXPECT_EQ(d->contentWidth(), 568);
    EXPECT_TRUE(d->layoutIsLandscape());
    EXPECT_TRUE(d->setOrientation(Orientation::PortraitUpsideDown));
    EXPECT_EQ(d->contentWidth(), 320);
    EXPECT_EQ(d->statusBarHeight(), 20);

    // Five calls were made and the repeated LandscapeLeft was not reported, which leaves four.
    // Just the first and last swap width and height, so those two have resized set.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].from, Orientation::Portrait);
    EXPECT_EQ(seen[0].to, Orientation::LandscapeLeft);
    EXPECT_TRUE(seen[0].resized);
    EXPECT_FALSE(seen[1].resized);
    EXPECT_FALSE(seen[2].resized);
    EXPECT_TRUE(seen[3].resized);
    EXPECT_EQ(widthsSeen, (std::vector<double>{568, 568, 568, 320}));
}

// The counterpart of the iPhone case above, where the bar's height drops to 0 in landscape.
TEST(DeviceState, TabletsAndAndroidKeepTheirStatusBarInLandscape) {
    for (const char* id : {"ipad-air", "android-tablet"}) {
        auto d = Device::create(id);
        double portrait = d->statusBarHeight();
        EXPECT_GT(portrait, 0) << id;
        d->setOrientation(Orientation::LandscapeRight);
        EXPECT_EQ(d->statusBarHeight(), portrait) << id;
        // The profile keeps its portrait numbers after a rotation, so its height is the device's
        // present width.
        EXPECT_EQ(d->contentWidth(), d->profile().contentHeight) << id;
    }
}

TEST(DeviceState, OrientationWordsRoundTrip) {
    for (auto o : {Orientation::Portrait, Orientation::LandscapeLeft, Orientation::LandscapeRight,
                   Orientation::PortraitUpsideDown, Orientation::FaceUp})
        EXPECT_EQ(parseOrientation(orientationWord(o)), o);
    // Words are matched exactly: case matters, and landscape without a side is not accepted.
    EXPECT_FALSE(parseOrientation("Portrait"));
    EXPECT_FALSE(parseOrientation("landscape"));
}

TEST(DeviceState, NetworkCapabilitiesAndMemoryAreSettable) {
    auto d = Device::create("android-phone");
    std::vector<NetworkStatus> heard;
    d->setNetworkListener([&](const NetworkStatus& s) { heard.push_back(s); });
    EXPECT_TRUE(d->network().connected);
    // The fields are connected, then mobile.
    d->setNetwork({true, true});
    d->setNetwork({true, true});   // unchanged: not reported again
    d->setNetwork({false, false});
    // Three calls, but the second repeats the first, so the listener hears two.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].mobile);
    EXPECT_FALSE(heard[1].connected);
    EXPECT_FALSE(d->network().connected);

    // These edits go to the device's own copy of its profile, which is why d->profile() shows them
    // while a fresh lookup by id does not.
    d->capabilities().clipboard = false;
    d->capabilities().postingServices["twitter"] = true;
    EXPECT_FALSE(d->capabilities().clipboard);
    EXPECT_TRUE(d->profile().capabilities.postingServices.at("twitter"));
    EXPECT_TRUE(profile("android-phone")->capabilities.clipboard);   // the table is untouched

    // 12u << 20 is 12 MiB, or 12582912 bytes.
    d->setTextureMemoryBytes(12u << 20);
    d->setAppMemoryKb(2048.5);
    EXPECT_EQ(d->textureMemoryBytes(), 12u << 20);
    EXPECT_EQ(d->appMemoryKb(), 2048.5);

    Device::setCurrent(d.get());
    EXPECT_EQ(Device::current(), d.get());
    // The pointer does not own the device, so it is cleared before d is destroyed at the end of
    // the test.
    Device::setCurrent(nullptr);
}

} // namespace
