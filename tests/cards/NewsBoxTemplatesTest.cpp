/*
 * Checks the records the catalogue builds for news boxes and the choice of record for a layout and
 * a device. A table-driven test boots a profile, turns it if asked and compares listed fields; the
 * others cover the base record, independence of records, colours, layouts and the device classes
 * used for cards. The device state is shared and read when a record is made, so booting, turning
 * and editing the profile come before the call under test. The last test sweeps profiles,
 * orientations and layouts for rules that must hold whatever the exact numbers.
 */
#include "tests/cards/CardsFixture.h"

#include "cards/NewsBoxTemplates.h"

#include "core/Globals.h"

#include "platform/device/Profile.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// One row of the table: a device state, the arguments of getTemplates and the fields expected from
// it. A null value means the record must not have that field.
struct Case {
    std::string profile;
    std::string orientation;  // "portrait" or "landscapeLeft"
    std::string cls, subclass;
    // Passed on as the third argument, which asks for the variant laid out without a photo.
    bool noImage;
    // Only the fields listed are compared, so a row for a second device can name just those that
    // differ there.
    Json fields;
};

// GoogleTest finds this function by the type of its argument, which is why it sits in the same
// namespace as Case. Without it a failing row would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.profile << " " << c.orientation << " " << c.cls << "/" << c.subclass << (c.noImage ? " no photo" : "");
}

// Joins the device set-up with the table parameter; the profile is booted in the test body because
// it differs from row to row.
class TemplateTable : public CardsFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(TemplateTable, FieldsForTheDeviceAndOrientation) {
    const Case& c = GetParam();
    boot(c.profile);
    // The turn must come before getTemplates, as the widths in the record are worked out during
    // that call.
    if (c.orientation != "portrait") rotate(c.orientation);
    auto t = getTemplates(c.cls, c.subclass, c.noImage);
    // The last argument labels a mismatch with the profile, orientation and record it belongs to.
    expectFields(*t, c.fields, c.profile + " " + c.orientation + " " + c.cls + "/" + c.subclass);
}

// W x H: iphone5 320 x 568 (iOS: fonts + 0.5, leading -0.5), android-phone
// 360 x 640 (fonts as given, leading -2.5), ipad-air 768 x 1024 and
// android-tablet 800 x 1280 (tablets: fonts + 1.5, iOS + 0.5 more), desktop
// 320 x 480 (no tablet, fonts as given).
const Case kCases[] = {
    {"iphone5", "portrait", "grid", "grid", false,
     Json{{"class", "grid"}, {"subclass", "grid"}, {"rowHeight", 90}, {"useCard", false}, {"imageX", 14.5},
          {"imageY", 7.5}, {"imageWidthTarget", 117}, {"cropW", 117}, {"cropH", 75}, {"textYPosition", "absolute"},
          {"textY", 0.2}, {"textX", 146}, {"textMaxWidth", 145}, {"textLines", 3}, {"textFont", "Roboto-Light"},
          {"textFontSize", 16}, {"textAlpha", 0.72}, {"textLeading", -0.5}, {"timeYPosition", "relative"},
          {"timeY", 9}, {"timeFont", "Roboto-Light"}, {"timeFontSize", 13.5}, {"timeAlpha", 0.39},
          {"useHorizLine", true}, {"horizLineBegin", 96}, {"useImage", true}, {"imageFadeInTime", 300},
          {"imageDelayTime", 50}, {"backgroundColor", 1}, {"rowBackgroundColor", 1}, {"useThreeDotMenu", true},
          {"threeDotMenuXOffset", -17}, {"threeDotMenuY", 0.21}, {"enableTextOnlyPlaceholder", true},
          {"topicTrimChars", 25}, {"isTappable", true}, {"enableSaveItemAsRead", true},
          {"textOnlyPlaceholderDelay", 300}, {"useSummary", false}}},
    {"android-phone", "portrait", "grid", "grid", false,
     Json{{"rowHeight", 90}, {"textX", 146}, {"textMaxWidth", 185}, {"textFont", "Roboto-Regular"},
          {"timeFont", "Roboto-Regular"}, {"textFontSize", 15.5}, {"timeFontSize", 13}, {"textLeading", -3},
          {"timeY", 7}, {"horizLineBegin", 108}}},
    // g = 0.1 H once H passes 900.
    {"ipad-air", "portrait", "grid", "grid", false,
     Json{{"rowHeight", 102.4}, {"imageY", 13.7}, {"cropW", 133.12}, {"imageWidthTarget", 133.12},
          {"textX", 162.12}, {"textMaxWidth", 576.88}, {"textFontSize", 17.5}, {"timeFontSize", 15},
          {"horizLineBegin", 230.4}}},
    // A rotated phone: W and H are the landscape ones.
    {"iphone5", "landscapeLeft", "grid", "grid", false,
     Json{{"rowHeight", 90}, {"textMaxWidth", 393}, {"horizLineBegin", 170.4}}},
    {"iphone5", "portrait", "grid", "textonly", false,
     Json{{"subclass", "textonly"}, {"useImage", false}, {"rowHeight", 100}, {"textFontSize", 15.5}, {"textX", 16},
          {"textY", 0.23}, {"textMaxWidth", 288}, {"textLines", 2}, {"timeFontSize", 12.5}, {"horizLineBegin", 0},
          {"enableTextOnlyPlaceholder", false}, {"timeYPosition", "absolute"}, {"timeY", 0.65}}},
    // The photo keeps the class's y and width (from g), not the row's 107.
    {"iphone5", "portrait", "grid", "compact grid", false,
     Json{{"subclass", "compact grid"}, {"rowHeight", 107}, {"cropH", 97}, {"cropW", 117}, {"imageY", 7.5},
          {"textFontSize", 16.5}, {"textLines", 3}, {"textY", 0.17}, {"timeYPosition", "relative"}, {"timeY", 9},
          {"textMaxWidth", 153}, {"textLeading", -2.5}, {"useSummary", true}, {"useSummaryConditional", true},
          {"useSummaryIfY", 0.8}, {"summaryFont", "Roboto-Light"}, {"summaryFontSize", 13},
          {"summaryAlpha", 0.54}, {"summaryMaxLines", 1}}},
    {"android-phone", "portrait", "grid", "compact grid", false,
     Json{{"textLeading", -2}, {"timeY", 9}, {"textMaxWidth", 193}, {"summaryFontSize", 12.5}}},
    // A small screen (320 wide): leading 1 less, size 3 less, time lower.
    {"iphone5", "portrait", "grid", "big", false,
     Json{{"subclass", "big"}, {"rowHeight", 288}, {"imageX", 0}, {"imageY", 0}, {"imageWidthTarget", 320},
          {"cropW", 320}, {"cropH", 187.2}, {"textFont", "Roboto-Light"}, {"textAlpha", 0.77}, {"textX", 14.5},
          {"textLeading", -1.5}, {"textY", 0.72}, {"useHorizLine", false}, {"textFontSize", 21.5},
          {"textMaxWidth", 276.5}, {"timeY", 0.88}, {"threeDotMenuY", 0.73}, {"enableTextOnlyPlaceholder", false},
          {"useFullSizeImageFile", true}, {"topicTrimChars", 40}, {"timeYPosition", "absolute"}, {"textLines", 2}}},
    {"android-phone", "portrait", "grid", "big", false,
     Json{{"rowHeight", 324}, {"cropH", 210.6}, {"textFontSize", 22}, {"textLeading", -2}, {"timeY", 0.875}}},
    {"ipad-air", "landscapeLeft", "grid", "big", false,
     Json{{"rowHeight", 512}, {"cropH", 332.8}, {"cropW", 1024}, {"textFontSize", 26}, {"textLeading", -0.5},
          {"timeY", 0.875}, {"textMaxWidth", 980.5}}},
    {"iphone5", "portrait", "grid", "big", true,
     Json{{"rowHeight", 165}, {"textY", 0.1}, {"cropH", nullptr}, {"cropW", nullptr}, {"imageX", nullptr},
          {"imageY", nullptr}, {"imageWidthTarget", nullptr}, {"useSummary", true}, {"summaryY", 0.525},
          {"summaryFont", "Roboto-Light"}, {"summaryFontSize", 13.5}, {"summaryAlpha", 0.54},
          {"summaryMaxLines", 3}, {"timeY", 0.85}, {"threeDotMenuY", 0.73}}},
    // noImage changes nothing but "big" and "halfcard".
    {"iphone5", "portrait", "grid", "grid", true, Json{{"rowHeight", 90}, {"cropH", 75}, {"useSummary", false}}},
    {"iphone5", "portrait", "card", "halfcard", false,
     Json{{"class", "card"}, {"subclass", "halfcard"}, {"useCard", true}, {"cardX", 10}, {"cardY", 10},
          {"cardXMargin", 10}, {"cardYMargin", 10}, {"innerCardXMargin", 10}, {"imageX", 0}, {"imageY", 10},
          {"textYPosition", "relative"}, {"textX", 10}, {"textAlpha", 0.72}, {"textFont", "Roboto-Light"},
          {"textLeading", 0}, {"timeFont", "Roboto-Regular"}, {"timeAlpha", 0.39}, {"timeYPosition", "relative"},
          {"useThreeDotMenu", true}, {"enableTextOnlyPlaceholder", true}, {"imageFadeInTime", 400},
          {"imageDelayTime", 350}, {"backgroundColor", 0.898}, {"rowBackgroundColor", 0.898},
          {"variableXPosition", true}, {"cropH", 89.6}, {"rowHeight", 189.6}, {"cardWidth", 145},
          {"cardHeight", 179.6}, {"imageWidthTarget", 145}, {"cropW", 145}, {"textFontSize", 15.5},
          {"textMaxWidth", 120}, {"textLines", 2}, {"textY", 27}, {"timeFontSize", 12.5}, {"timeY", -9},
          {"threeDotMenuYBelowCrop", 25}, {"threeDotMenuXOffset", -10}, {"useHorizLine", false}}},
    {"android-phone", "portrait", "card", "halfcard", false, Json{{"timeY", -8}, {"cardWidth", 165}}},
    {"iphone5", "portrait", "card", "halfcard", true,
     Json{{"textYPosition", "absolute"}, {"textY", 0.15}, {"textMaxWidth", 115}, {"useSummary", true},
          {"summaryY", 0.5}, {"summaryFont", "Roboto-Light"}, {"summaryFontSize", 11.5}, {"summaryAlpha", 0.49},
          {"summaryMaxLines", 4}, {"timeYPosition", "absolute"}, {"timeY", 0.85},
          {"enableTextOnlyPlaceholder", false}, {"threeDotMenuY", 0.15}, {"threeDotMenuYBelowCrop", nullptr},
          {"rowHeight", 189.6}}},
    // Tablets: the class's leading is the plain one.
    {"ipad-air", "portrait", "card", "thirdcard", false,
     Json{{"cropH", 138.24}, {"rowHeight", 263.24}, {"cardWidth", 728.0 / 3}, {"cardHeight", 253.24},
          {"textFontSize", 16}, {"textMaxWidth", 0.333 * 768 - 40}, {"textLines", 3}, {"textY", 29},
          {"timeFontSize", 14}, {"timeY", -8}, {"threeDotMenuXOffset", -8}, {"textLeading", -0.5}}},
    {"android-tablet", "portrait", "card", "thirdcard", false,
     Json{{"cropH", 160}, {"rowHeight", 285}, {"cardWidth", 760.0 / 3}, {"textFontSize", 15.5}, {"timeY", -11},
          {"textLeading", -2.5}}},
    {"ipad-air", "landscapeLeft", "card", "quartercard", false,
     Json{{"cropH", 158.72}, {"rowHeight", 278.72}, {"cardWidth", 243.5}, {"textMaxWidth", 216}, {"timeY", -8},
          {"textFontSize", 16}}},
    // The desktop is no tablet for the fonts and the leading.
    {"desktop", "portrait", "card", "thirdcard", false,
     Json{{"cropH", 57.6}, {"rowHeight", 182.6}, {"cardWidth", 280.0 / 3}, {"textFontSize", 14}, {"timeY", -11},
          {"textLeading", -2}}},
    // A card class without a subclass has neither subclass nor row height.
    {"iphone5", "portrait", "card", "", false, Json{{"class", "card"}, {"subclass", nullptr}, {"rowHeight", nullptr}}},
    // Outside the catalogue: the base alone.
    {"iphone5", "portrait", "smart", "smart", false,
     Json{{"class", nullptr}, {"subclass", nullptr}, {"rowHeight", nullptr}, {"useTitle", true},
          {"useTimestamp", true}, {"useImage", true}, {"timeFontSize", 16.5}, {"backgroundColor", 0.898}}},
};

// Runs the test once for each row. The numbers in a row hang together, so change them together:
// for the half card on the iphone5, 0.28 * 320 = 89.6 is the crop height, 89.6 + 100 = 189.6 the
// row, 10 less the card, and (320 - 3 * 10) / 2 = 145 the card's width. For the big card the row
// is 0.9 * 320 = 288 and the crop 0.65 * 288 = 187.2.
INSTANTIATE_TEST_SUITE_P(Catalogue, TemplateTable, ::testing::ValuesIn(kCases));

// Called without arguments, getTemplates gives the fields shared by the classes, with no class,
// subclass or row height. Other records start from these values and replace some of them.
TEST_F(CardsFixture, BaseRecordAndTheDarkTheme) {
    auto t = getTemplates();
    expectFields(*t, Json{{"class", nullptr}, {"subclass", nullptr}, {"rowHeight", nullptr}, {"useTitle", true},
                          {"useTimestamp", true}, {"useImage", true}, {"useHorizLine", false},
                          {"variableXPosition", false}, {"useSummary", false}, {"useTextOnlyPlaceholder", false},
                          {"useFullSizeImageFile", false}, {"imageFadeInTime", 400}, {"imageDelayTime", 350},
                          {"textOnlyPlaceholderDelay", 300}, {"backgroundColor", 0.898},
                          {"rowBackgroundColor", 0.898}, {"isTappable", true}, {"enableSaveItemAsRead", true}},
                 "base");
    // The theme is a string setting, read when a record is made, so the calls that follow see the
    // dark grey.
    G.DARK_THEME_ENABLED = "enabled";
    expectFields(*getTemplates(), Json{{"backgroundColor", 0.198}, {"rowBackgroundColor", 0.198}}, "dark base");
    // Grid rows stay white in the dark theme; cards take the base's grey.
    expectFields(*getTemplates("grid", "grid"), Json{{"backgroundColor", 1}}, "dark grid");
    // Cards do not set a background of their own, so the base's dark value shows through.
    expectFields(*getTemplates("card", "halfcard"), Json{{"backgroundColor", 0.198}}, "dark card");
}

// Callers fill in records with titles, positions and flags, so a record shared between two calls
// would let one card change another.
TEST_F(CardsFixture, EveryCallGivesAnIndependentRecord) {
    auto a = getTemplates("grid", "grid");
    auto b = getTemplates("grid", "grid");
    // Compares the pointers; the next check compares the contents.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->json(), b->json());
    a->set(bt::rowHeight, 1);
    // The row height of the second record is still the catalogue's 90 after the first was changed.
    EXPECT_EQ(b->get(bt::rowHeight), 90);
}

// A record is a snapshot: turning the device or changing the theme does not reach one already
// made, so a list has to build its records again after a turn.
TEST_F(CardsFixture, ARecordKeepsTheSizesOfItsTime) {
    auto before = getTemplates("grid", "grid");
    rotate("landscapeLeft");
    auto after = getTemplates("grid", "grid");
    EXPECT_EQ(before->get(bt::textMaxWidth), 145);
    // The text gets the width left beside the photo: 568 - 117 - 58 = 393 in landscape, against
    // 320 - 117 - 58 = 145 upright.
    EXPECT_EQ(after->get(bt::textMaxWidth), 568 - 117 - 58);
    G.DARK_THEME_ENABLED = "enabled";
    EXPECT_EQ(before->get(bt::rowBackgroundColor), 1);
}

// Only "card" gets the grey. Other names, the empty one and an absent class give white, although
// the base record itself has a grey background.
TEST_F(CardsFixture, BackgroundColourByClass) {
    EXPECT_EQ(newsbox::getBackgroundColor("card"), 0.898);
    for (const char* cls : {"grid", "smart", "special", ""}) EXPECT_EQ(newsbox::getBackgroundColor(cls), 1) << cls;
    EXPECT_EQ(newsbox::getBackgroundColor(std::nullopt), 1);
}

// ---------------------------------------------------------------- layouts and device classes

struct LayoutCase {
    // An absent layout is kept apart from an unknown name, since both must be handled.
    std::optional<std::string> layout;
    // Absent when the caller names no tab, which the "smart" and "card" rows use.
    std::optional<double> tab;
    // The subclass is empty where the layout is not known, so the class alone is certain to be
    // there.
    std::optional<std::string> cls, subclass;
    int perLine;
};

// Shows how layout names turn into a class and subclass. "smart" depends on the tab: on tab 1 it
// stays "smart", and on tab 3 or with no tab it is the plain grid. An unknown or absent layout
// falls back to the class "grid" without a subclass.
TEST_F(CardsFixture, LayoutsOnAPhone) {
    const LayoutCase cases[] = {
        {"smart compact", 2, "grid", "compact grid", 1},
        {"magazine", 1, "grid", "big", 1},
        {"grid", std::nullopt, "grid", "grid", 1},
        {"textonly", 3, "grid", "textonly", 1},
        {"smart", 1, "smart", "smart", 1},
        {"smart", 3, "grid", "grid", 1},
        {"smart", std::nullopt, "grid", "grid", 1},
        {"card", std::nullopt, "card", "halfcard", 2},
        {"small card", 5, "card", "halfcard", 2},
        {"mosaic", 1, "grid", std::nullopt, 1},
        {std::nullopt, 1, "grid", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        auto d = newsbox::getDeviceTemplate(c.layout, c.tab);
        // Names the layout in a failure, with a readable word for the row that has none.
        SCOPED_TRACE(c.layout.value_or("(absent)"));
        EXPECT_EQ(d.cls, c.cls);
        EXPECT_EQ(d.subclass, c.subclass);
        EXPECT_EQ(d.perLine, c.perLine);
    }
    rotate("landscapeLeft");
    EXPECT_EQ(newsbox::getDeviceTemplate("card").perLine, 2);  // phones keep two cards
}

// A profile with its expected class for cards and the card subclass in each orientation.
struct CardClassCase {
    std::string profile;
    std::string deviceClass;
    std::string portrait, landscape;
};

// The subclass follows from the class and the orientation together: phones keep half cards either
// way, a small tablet goes from two to three in a line when turned, and a large one from three to
// four.
TEST_F(CardsFixture, CardsPerLineByTheCardLayoutsOwnDeviceClass) {
    const CardClassCase cases[] = {
        {"iphone5", "phone", "halfcard", "halfcard"},
        {"android-phone", "phone", "halfcard", "halfcard"},
        {"ipad-mini", "small tablet", "halfcard", "thirdcard"},
        {"ipad-air", "large tablet", "thirdcard", "quartercard"},
        {"android-tablet-small", "small tablet", "halfcard", "thirdcard"},
        {"android-tablet", "large tablet", "thirdcard", "quartercard"},
        {"desktop", "large tablet", "thirdcard", "quartercard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // Booting again also puts the device upright, which undoes the turn made at the end of the
        // previous round.
        boot(c.profile);
        EXPECT_EQ(newsbox::cardDeviceClass(), c.deviceClass);
        EXPECT_EQ(newsbox::getDeviceTemplate("card").subclass, c.portrait);
        rotate("landscapeLeft");
        // Uses the other name of the card layout, so the loop also shows that "small card" and
        // "card" lead to the same records.
        EXPECT_EQ(newsbox::getDeviceTemplate("small card").subclass, c.landscape);
    }
}

TEST_F(CardsFixture, DesktopIsALargeTabletForCardsOnly) {
    boot("desktop");
    EXPECT_EQ(newsbox::cardDeviceClass(), "large tablet");
    // The general tablet flag and the class used for cards disagree here on purpose: the first
    // drives fonts and simple lists, the second only the cards.
    EXPECT_FALSE(G.DEVICE_IS_TABLET);
    EXPECT_EQ(tavrinutils::getDeviceType(), "phone");
    auto d = newsbox::getDeviceTemplate("card");
    EXPECT_EQ(d.subclass, "thirdcard");
    EXPECT_EQ(d.perLine, 3);
    // Simple lists follow the tablet flag: rows, not cards.
    auto items = newsbox::populateSimpleTemplate(Json::array({Json{{"id", "1"}, {"title", "A"}}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->get(bt::class_), "grid");
    EXPECT_FALSE(items[0]->has(bt::positionOnScreen));
}

TEST_F(CardsFixture, IPadsBySmallTabletIdentifiersOrTheirPixels) {
    // Both rules are asked about the same device: cards is the class expected from
    // cardDeviceClass, general the one from getDeviceType.
    struct IPad {
        std::string hardwareId;
        double pw, ph;
        std::string cards, general;
    };
    // For cards a device is small by its identifier or by having 768 x 1024 pixels. So iPad2,7 is
    // small despite its 1536 x 2048 pixels, and iPad3,1 is small despite its identifier. The
    // general rule gives another answer for iPad3,1, and for iPad4,4 the other way round.
    const IPad pads[] = {
        {"iPad4,4", 1536, 2048, "large tablet", "small tablet"},  // the rules differ here
        {"iPad2,5", 768, 1024, "small tablet", "small tablet"},
        {"iPad2,7", 1536, 2048, "small tablet", "small tablet"},
        {"iPad3,1", 768, 1024, "small tablet", "large tablet"},  // by its 768 x 1024 pixels
        {"iPad4,2", 1536, 2048, "large tablet", "large tablet"},
    };
    boot("ipad-air");
    for (const auto& p : pads) {
        SCOPED_TRACE(p.hardwareId);
        // The profile is edited in place, without booting again. Each round sets the same three
        // fields, so nothing is left over from the one before.
        editDevice([p](tav::device::Profile& d) {
            d.hardwareId = p.hardwareId;
            d.pixelWidth = p.pw;
            d.pixelHeight = p.ph;
        });
        EXPECT_EQ(newsbox::cardDeviceClass(), p.cards);
        EXPECT_EQ(tavrinutils::getDeviceType(), p.general);
    }
    // Only the identifier changes; the 1536 x 2048 pixels of the last round stay. The device is
    // therefore large for cards and gets three to a line when upright.
    editDevice([](tav::device::Profile& d) { d.hardwareId = "iPad4,4"; });
    EXPECT_EQ(newsbox::getDeviceTemplate("card").perLine, 3);
    // The model is looked at before the identifier and the pixels: an iPhone is a phone whatever
    // the other two say.
    editDevice([](tav::device::Profile& d) { d.model = "iPhone"; });
    EXPECT_EQ(newsbox::cardDeviceClass(), "phone");
}

TEST_F(CardsFixture, AndroidByInchesAndAnUnknownDensityIsAPhone) {
    boot("android-phone");
    // Pixels and dots per inch; the class depends on the size in inches that follows from them.
    struct Screen {
        double pw, ph, dpi;
        std::string cls;
    };
    // Both sides must be over the limit, and a value equal to it does not count. 1441 / 320 is
    // 4.503 and 2241 / 320 is 7.003, just enough for a large tablet, while 1440 / 320 is exactly
    // 4.5 and stays small. 1040 / 320 is exactly 3.25 and stays a phone.
    const Screen screens[] = {
        {1600, 2560, 320, "large tablet"},   // 5 x 8 in
        {1441, 2241, 320, "large tablet"},   // just over 4.5 x 7
        {1440, 2560, 320, "small tablet"},   // exactly 4.5 wide is not more
        {1200, 1920, 320, "small tablet"},   // 3.75 x 6
        {1040, 1728, 320, "phone"},          // 3.25 wide is not more
        {1080, 1920, 480, "phone"},
        {1920, 1080, 320, "small tablet"},   // read in portrait whatever the order
        {1600, 2560, 0, "phone"},            // no density: no inches
    };
    for (const auto& s : screens) {
        editDevice([s](tav::device::Profile& d) {
            d.pixelWidth = s.pw;
            d.pixelHeight = s.ph;
            // A density of 0 must not be divided by; the last row expects such a screen to be
            // taken for a phone.
            d.density = s.dpi;
        });
        EXPECT_EQ(newsbox::cardDeviceClass(), s.cls) << s.pw << "x" << s.ph << "@" << s.dpi;
    }
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

// Every layout on every profile, upright and turned: a drawable record whose
// text stays on the screen, and cards that tile the width exactly.
TEST_F(CardsFixture, EveryLayoutOnEveryProfileFitsTheScreen) {
    // Takes the profiles from the device library, so a profile added there is checked here without
    // a change to this test.
    for (const std::string& profile : tav::device::profileIds()) {
        for (const char* orientation : {"portrait", "landscapeLeft"}) {
            // Inside the orientation loop, because a fresh boot is what returns the device to
            // upright.
            boot(profile);
            // Wrapped in a string, since comparing two char pointers would compare addresses and
            // not text.
            if (std::string(orientation) != "portrait") rotate(orientation);
            // The variable hides the method of the same name, so the call has to go through this.
            const double W = this->W();
            for (const char* layout : {"smart", "smart compact", "magazine", "grid", "textonly", "small card"}) {
                SCOPED_TRACE(profile + " " + orientation + " " + layout);
                // Tab 2 gives "smart" a grid record. On tab 1 it would have no row height and fail
                // the checks below.
                const auto d = newsbox::getDeviceTemplate(layout, 2);
                for (bool noImage : {false, true}) {
                    auto t = getTemplates(d.cls, d.subclass, noImage);
                    // Guards against a layout naming a record the catalogue does not have;
                    // getTemplates would then return the base alone, without a class.
                    EXPECT_EQ(t->get(bt::class_), d.cls);
                    EXPECT_EQ(t->get(bt::subclass), d.subclass);
                    // The fallback of 0 makes a missing field fail the check instead of passing
                    // unnoticed.
                    const double row = t->number(bt::rowHeight, 0);
                    EXPECT_GT(row, 0);
                    EXPECT_GT(t->number(bt::textFontSize, 0), 0);
                    EXPECT_GT(t->number(bt::timeFontSize, 0), 0);
                    if (t->is(bt::useCard)) {
                        const double n = d.perLine, card = *t->get(bt::cardWidth);
                        // The cards and the gaps of 10 around them fill the line: two half cards
                        // on 320 points give 2 * 145 + 3 * 10 = 320. The tolerance is for widths
                        // such as 728 / 3.
                        EXPECT_NEAR(n * card + (n + 1) * 10, W, 1e-9);
                        // The text has to stay inside both inner margins: on that phone at most
                        // 145 - 20 = 125, and the half card uses 120.
                        EXPECT_LE(*t->get(bt::textMaxWidth), card - 2 * *t->get(bt::innerCardXMargin));
                        // The row is the card plus the 10 points above it.
                        EXPECT_NEAR(*t->get(bt::cardHeight), row - 10, 1e-9);
                        if (!noImage) {
                            // The photo must end within its row. For the half card on the iphone5
                            // that is 10 + 89.6 = 99.6 of 189.6.
                            EXPECT_LE(*t->get(bt::imageY) + *t->get(bt::cropH), row);
                        }
                    } else {
                        // Rows have no card to bound the text, so it is held to the screen: 146 +
                        // 145 = 291 of 320 for the plain grid on the iphone5.
                        EXPECT_LE(*t->get(bt::textX) + *t->get(bt::textMaxWidth), W);
                        // The width is what remains after the photo and margins, so a narrow
                        // profile could bring it to zero or below.
                        EXPECT_GT(*t->get(bt::textMaxWidth), 0);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tavrin::test
