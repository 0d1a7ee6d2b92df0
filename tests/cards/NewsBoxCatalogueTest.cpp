/*
 * Checks the template catalogue: for a class and a subclass, getTemplates must return a record
 * with the expected fields. Each test first sets up the globals or the device, then asks for a
 * record and compares it, mostly through expectFields, which looks only at the keys it is given
 * and takes null to mean "must be absent". Sizes, colours and texts are worked out when
 * getTemplates is called, so a rotation, a boot or a changed global shows only in records asked
 * for afterwards. Unless a test boots another device, it runs on a phone 320 wide and 568 high.
 */
#include "tests/cards/CardsFixture.h"

#include "cards/NewsBoxTemplates.h"

#include "core/Globals.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// The fields every item without a story turns off.
const Json kNoStory{{"isTappable", false},       {"useTitle", false}, {"useTimestamp", false},
                    {"useImage", false},         {"enableSaveItemAsRead", false}, {"useErrorIcon", false}};

// Takes the first object by value, so shared bases such as kNoStory stay unchanged. On a key both
// have, b wins: kNoStory turns useErrorIcon off and an alert's own entry can turn it on again. A
// nested object or list is replaced whole, not merged.
Json with(Json a, const Json& b) {
    a.update(b);
    return a;
}

// The page height is the screen height less 105 and the status bar offset: 568 - 105 - 20 = 443.
// The offset is set before the first request because the record is computed from it.
TEST_F(CardsFixture, YoureDonePageAndItsRefreshText) {
    G.STATUS_BAR_OFFSET = 20;
    G.REFRESH_ON_RESUME = "refresh";
    for (const char* sub : {"trophy", "trophy animate"}) {
        auto t = getTemplates("fullscreen", sub);
        expectFields(*t,
                     with(kNoStory,
                          Json{{"class", "fullscreen"}, {"subclass", sub}, {"useButton", true},
                               {"rowHeight", 568 - 105 - 20}, {"backgroundColorR", 0.702}, {"backgroundColorG", 0.898},
                               {"backgroundColorB", 0.988}, {"titleText1", "You're done!"},
                               {"titleText2",
                                "Check back in an hour for a refreshed home page, or browse other tabs now."},
                               {"titleTextColor", 0}, {"imageFile", "art/screen1/checkmark.png"},
                               {"imageColorR", 0.0039}, {"imageColorG", 0.3412}, {"imageColorB", 0.6078},
                               {"imageWidth", 96}, {"imageHeight", 96}}),
                     sub);
        // The two subclasses differ in this flag. is also accepts a missing field as "not
        // animated", so the plain trophy need not store false.
        EXPECT_EQ(t->is(bt::imageAnimate), std::string(sub) == "trophy animate");
    }
    // The second text follows REFRESH_ON_RESUME at the time of the call, so the promise of a
    // refresh in an hour appears only while the setting says "refresh".
    G.REFRESH_ON_RESUME = "no refresh";
    EXPECT_EQ(getTemplates("fullscreen", "trophy")->get(bt::titleText2), "Check back later or browse other tabs now.");
    // A page class with a subclass outside the catalogue draws nothing.
    auto other = getTemplates("fullscreen", "medal");
    // An unknown subclass still gives a record, never null: the class is kept and the subclass is
    // left out, so callers can read it without a null check.
    EXPECT_EQ(other->get(bt::class_), "fullscreen");
    EXPECT_FALSE(other->has(bt::subclass));
}

// The onboarding page texts, entry by entry.
struct PageTextCase {
    // One text entry of one onboarding page. index counts from 0, while the failure trace prints
    // it from 1, and fields lists only what is compared, not the whole entry.
    std::string page;
    std::size_t index;
    Json fields;
};

// Widths are fractions of the upright screen: 0.8 * 320 = 256 for the text and 0.1 * 320 = 32 for
// its left offset, which every entry shares and is therefore checked once in the loop instead of
// in the table.
TEST_F(CardsFixture, OnboardingPageTexts) {
    const double W = 320;
    // In these entries yOffset is a fraction such as 0.57 or 0.1 where useAbsolute is true, and a
    // small plain offset, 1 or -10, where it is false. Changing one without the other changes the
    // meaning of the number.
    const PageTextCase cases[] = {
        {"screen1", 0,
         Json{{"string", "Tavrin News"}, {"size", 27}, {"color", 0.1}, {"alpha", 0.87}, {"useAbsolute", true},
              {"yOffset", 0.57}, {"oneLineText", true}, {"width", 100}, {"fadeIn", true}, {"fadeInTime", 400},
              {"fadeInDelay", 850}, {"fadeInTarget", 0.87}}},
        {"screen1", 1,
         Json{{"string", "Your news, customized, now"}, {"size", 15}, {"color", 0}, {"alpha", 0.54},
              {"useAbsolute", false}, {"yOffset", 1}, {"width", 0.8 * W}, {"centerText", true}, {"fadeIn", true},
              {"fadeInTime", 400}, {"fadeInDelay", 850}, {"fadeInTarget", 0.54}}},
        {"screen2", 0,
         Json{{"string", "Quick to read and personalized for you"}, {"size", 27}, {"color", 0.1}, {"alpha", 0.87},
              {"useAbsolute", true}, {"yOffset", 0.1}, {"width", 0.8 * W}}},
        {"screen2", 1,
         Json{{"string", "Your Home screen shows your news at a glance. Swipe left or right for more."},
              {"size", 15}, {"color", 0}, {"alpha", 0.54}, {"useAbsolute", false}, {"yOffset", -10},
              {"width", 0.8 * W}}},
        {"screen3", 0,
         Json{{"string", "Choose how to view your news"}, {"size", 27}, {"color", 0.1}, {"alpha", 0.87},
              {"useAbsolute", true}, {"yOffset", 0.1}, {"width", 0.8 * W}}},
        {"screen3", 1,
         Json{{"string",
               "Would you prefer more items on your screen, or fewer? (You can always change this later.)"},
              {"size", 15}, {"color", 0}, {"alpha", 0.54}, {"useAbsolute", false}, {"yOffset", -10},
              {"width", 0.8 * W}}},
    };
    for (const auto& c : cases) {
        auto t = getTemplates("embark", c.page);
        auto texts = t->get(bt::text);
        // These two checks stop the test before the list is dereferenced and indexed; with EXPECT
        // instead, a missing or short list would be read out of range.
        ASSERT_TRUE(texts) << c.page;
        ASSERT_EQ(texts->size(), 2u) << c.page;
        const Json& entry = (*texts)[c.index];
        EXPECT_EQ(bt::get(entry, bt::pagetext::font), "Roboto-Regular");
        EXPECT_NEAR(*bt::get(entry, bt::pagetext::xOffset), 0.1 * W, 1e-9);
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
            SCOPED_TRACE(c.page + " text " + std::to_string(c.index + 1) + ": " + it.key());
            // The entry is const, and reading a missing key of a const JSON object with [] is
            // undefined, so the key's presence has to be asserted first.
            ASSERT_TRUE(entry.contains(it.key()));
            // Numbers get a tolerance because some are products such as 0.8 * W; texts and flags
            // must match exactly.
            if (it->is_number()) EXPECT_NEAR(entry[it.key()].get<double>(), it->get<double>(), 1e-9);
            else EXPECT_EQ(entry[it.key()], *it);
        }
    }
    // The welcome page's name sits higher on a turned screen.
    rotate("landscapeLeft");
    // Turning the phone moves the name from 0.57 to 0.47. The chain reads from temporaries, which
    // last until the end of the statement, and get<double> copies the number out before they go.
    EXPECT_NEAR((*getTemplates("embark", "screen1")->get(bt::text))[0]["yOffset"].get<double>(), 0.47, 1e-12);
}

// Onboarding pages fill the screen below the status bar without the further 105 the trophy page
// gives up: 568 - 20 = 548.
TEST_F(CardsFixture, OnboardingPages) {
    G.STATUS_BAR_OFFSET = 20;
    // What the three pages have in common, mainly the news box parts they switch off. Each page's
    // own fields are laid over this, so a flag changed here is checked on all three.
    const Json page = with(
        Json{{"isTappable", false}, {"enableSaveItemAsRead", false}, {"useErrorIcon", false}, {"useTitle", false},
             {"useCard", false}, {"useHorizLine", false}, {"useImage", false}, {"useTextOnlyPlaceholder", false},
             {"useSummary", false}, {"useThreeDotMenu", false}, {"useTimestamp", false}, {"bR", 1}, {"bG", 1},
             {"bB", 1}},
        Json{{"class", "embark"}, {"rowHeight", 548}});
    // The icon's tint is compared with G.PRIMARY_COLOR and not with fixed numbers, so the test
    // follows a change of the app's main colour.
    expectFields(*getTemplates("embark", "screen1"),
                 with(page, Json{{"subclass", "screen1"}, {"useIcon", true},
                                 {"iconFilename", "art/embark/tavrin-2015-logo.png"}, {"iconW", 204.8},
                                 {"iconH", 105.6}, {"iconScale", 0.4}, {"iconR", G.PRIMARY_COLOR.r},
                                 {"iconG", G.PRIMARY_COLOR.g}, {"iconB", G.PRIMARY_COLOR.b}, {"iconY", 0.275},
                                 {"newsBoxFadeIn", true}, {"newsBoxAnimateTime", 900}, {"useButton", true},
                                 {"buttonText", "LOAD EXISTING ACCOUNT"}, {"buttonRenderDelay", 850}}),
                 "screen1");
    // The labelled picture has the same width, height and vertical position as the plain one and
    // fades in over it after 350 ms. If one size changes, the other has to change with it or the
    // two no longer line up.
    expectFields(*getTemplates("embark", "screen2"),
                 with(page, Json{{"useIcon", true}, {"iconFilename", "art/embark/appbarmenu.png"}, {"iconW", 248},
                                 {"iconH", 0.7333 * 248}, {"iconY", 0.465}, {"useOverlayIcon", true},
                                 {"overlayIconFilename", "art/embark/appbarmenu-withtext.png"},
                                 {"overlayIconW", 248}, {"overlayIconH", 0.7333 * 248}, {"overlayIconY", 0.465},
                                 {"overlayIconFadeIn", 350}, {"overlayIconFadeDelay", 350}}),
                 "screen2");
    // useIcon must be absent here, not false: null in the expected fields asks for has to be
    // false. The spacing is taken from the screen height, 0.072 * 568 = 40.896, and the text
    // position from the width, 0.21 * 320 = 67.2.
    expectFields(*getTemplates("embark", "screen3"),
                 with(page, Json{{"useIcon", nullptr}, {"useRadioButton", true}, {"radioButtonY", 0.55},
                                 {"radioButtonSpacing", 0.072 * 568}, {"radioButtonTextX", 0.21 * 320},
                                 {"radioButtonTextFont", "Roboto-Medium"},
                                 {"radioButtonText", Json{"Normal (Magazine view)", "Compact (Newspaper view)",
                                                          "Very compact (Headlines only)", "Cards (Multi-column)"}}}),
                 "screen3");
    rotate("landscapeLeft");  // 568 x 320
    // Height is now the short side, so the page is 320 - 20 = 300 high. Only the fields that
    // change with the turn are listed.
    expectFields(*getTemplates("embark", "screen1"), Json{{"iconY", 0.175}, {"rowHeight", 300}}, "screen1 across");
    // The pictures are sized from the new width: 0.25 * 568 = 142 wide and 0.183325 * 568, about
    // 104.1, high. That keeps the upright proportion, since 0.183325 / 0.25 = 0.7333.
    expectFields(*getTemplates("embark", "screen2"),
                 Json{{"iconW", 0.25 * 568}, {"iconH", 0.183325 * 568}, {"overlayIconH", 0.183325 * 568}},
                 "screen2 across");
    // The spacing still follows the height but with a larger share, 0.08 * 320 = 25.6 against
    // about 40.9 upright, so four rows of choices take less room on the low screen.
    expectFields(*getTemplates("embark", "screen3"), Json{{"radioButtonY", 0.52}, {"radioButtonSpacing", 0.08 * 320}},
                 "screen3 across");
}

// Tablets use their own pair of pictures, and one rule serves both orientations: the height is
// 0.3381 of the width, as 0.775 * 0.3381 = 0.2620275.
TEST_F(CardsFixture, OnboardingSecondPageOnATabletInEitherOrientation) {
    boot("ipad-air");
    for (const char* o : {"portrait", "landscapeLeft"}) {
        // The first pass uses the orientation the boot leaves; only the second one turns the
        // device.
        if (std::string(o) != "portrait") rotate(o);
        // Read again after each turn, since the width changes with it. The this-> is needed
        // because the local W already hides the fixture's method inside its own initializer.
        const double W = this->W();
        expectFields(*getTemplates("embark", "screen2"),
                     Json{{"iconFilename", "art/embark/appbarmenu-tablet.png"}, {"iconW", 0.775 * W},
                          {"iconH", 0.2620275 * W}, {"overlayIconFilename", "art/embark/appbarmenu-withtext-tablet.png"}},
                     o);
    }
}

// The flags in rows are those all three kinds of row switch off. useTitle is not among them,
// because each kind shows its text through the title.
TEST_F(CardsFixture, CheckBoxRows) {
    const Json rows = {{"isTappable", false}, {"useTimestamp", false}, {"useImage", false},
                       {"enableSaveItemAsRead", false}, {"useErrorIcon", false}, {"useButton", false},
                       {"useThreeDotMenu", false}, {"useCard", false}, {"useSummary", false}};
    expectFields(*getTemplates("checkboxes", "title"),
                 with(rows, Json{{"class", "checkboxes"}, {"subclass", "title"}, {"rowHeight", 100}, {"useTitle", true},
                                 {"useTitleShort", true}, {"textYPosition", "absolute"}, {"textY", 0.37},
                                 {"textX", 32}, {"textFont", "Roboto-Regular"}, {"textFontSize", 27.5},
                                 {"textAlpha", 0.87}, {"textLeading", -0.5}}),
                 "title");
    // The text leaves equal margins on a 320 wide screen: 32 on the left, 256 of text, 32 on the
    // right. Unlike the title row, this one must not have useTitleShort at all.
    expectFields(*getTemplates("checkboxes", "subtitle"),
                 with(rows, Json{{"rowHeight", 170}, {"useTitle", true}, {"textLines", 5}, {"textY", 0.1},
                                 {"textX", 32}, {"textMaxWidth", 256}, {"textFontSize", 15.5}, {"textAlpha", 0.54},
                                 {"useTitleShort", nullptr}}),
                 "subtitle");
    // The box around the row is centred, 16 + 288 + 16 = 320, and the text ends at 81 + 192 = 273,
    // inside the box's right edge at 304.
    expectFields(*getTemplates("checkboxes", "text squarebox"),
                 with(rows, Json{{"rowHeight", 47}, {"useCheckbox", true}, {"checkBoxX", 48}, {"checkBoxY", 24},
                                 {"noCheckboxTapListener", true}, {"useTitle", true}, {"useTitleShort", true},
                                 {"textYPosition", "absolute"}, {"textY", 0.27}, {"textX", 81},
                                 {"textMaxWidth", 192}, {"textFont", "Roboto-Medium"}, {"textFontSize", 16.5},
                                 {"textAlpha", 0.54}, {"useSquareBox", true}, {"squareBoxX", 16},
                                 {"squareBoxWidth", 288}, {"squareBoxAnimationType", "accentmenu"}}),
                 "text squarebox");
    boot("android-phone");
    // Android moves the text slightly, from 0.27 to 0.28 down and from 81 to 87 across; only these
    // two differences are checked.
    expectFields(*getTemplates("checkboxes", "text squarebox"), Json{{"textY", 0.28}, {"textX", 87}}, "android");
}

// iconX is 0.075 of the width in both orientations: 24 on the upright phone and 42.6 when it is
// turned. The "intro" and "instruction" checks cover the background colour alone, as the shared
// fields are checked on "home".
TEST_F(CardsFixture, TipsByDeviceOrientationAndColour) {
    expectFields(*getTemplates("overlay", "home"),
                 with(kNoStory, Json{{"class", "overlay"}, {"subclass", "home"}, {"useButton", true},
                                     {"overlayText", ""}, {"overlayTextColorLight", 0}, {"overlayTextColorDark", 1},
                                     {"overlayTextLeftMargin", 48}, {"overlayTextRightMargin", 16},
                                     {"overlayFont", "Roboto-Light"}, {"overlayFontSize", 15.5},
                                     {"buttonText", "    GOT IT    "}, {"iconX", 24}, {"rowHeight", 105.08},
                                     {"backgroundR", 207 / 255.0}, {"backgroundG", 216 / 255.0},
                                     {"backgroundB", 220 / 255.0}}),
                 "home");
    expectFields(*getTemplates("overlay", "intro"),
                 Json{{"backgroundR", 0.459}, {"backgroundG", 0.459}, {"backgroundB", 0.459}}, "intro");
    expectFields(*getTemplates("overlay", "instruction"),
                 Json{{"backgroundR", 1}, {"backgroundG", 0.945}, {"backgroundB", 0.463}}, "instruction");
    rotate("landscapeLeft");
    expectFields(*getTemplates("overlay", "home"), Json{{"rowHeight", 80}, {"iconX", 0.075 * 568}}, "phone across");
    boot("ipad-air");
    // An upright tablet gets a row of 110 and larger type, 17 against 15.5 on the phone; turned,
    // the row grows to 0.16 * 768 = 122.88.
    expectFields(*getTemplates("overlay", "intro"), Json{{"rowHeight", 110}, {"overlayFontSize", 17}}, "tablet");
    rotate("landscapeLeft");
    expectFields(*getTemplates("overlay", "intro"), Json{{"rowHeight", 0.16 * 768}}, "tablet across");
}

// Rows of this class share a light grey background and have no story parts and no ordinary button.
// The large button is switched on by useLargeButton, a separate flag, so useButton stays false
// there too.
TEST_F(CardsFixture, SpecialRows) {
    const Json rows = with(kNoStory, Json{{"class", "special"}, {"useButton", false}, {"rowBackgroundColor", 0.898}});
    struct Row {
        std::string subclass;
        Json fields;
    };
    // The table is built inside the test because it reads G.PRIMARY_COLOR, which has to be taken
    // after the fixture has set up the globals. Some positions centre their content: the icon sits
    // at 320 / 2 = 160 and 50 / 2 = 25, and the large button starts at (320 - 195) / 2 = 62.5. Its
    // text must be absent from the record.
    const Row table[] = {
        {"downarrow", Json{{"rowHeight", 32}, {"contentLeftMargin", 0}}},
        {"plain text", Json{{"rowHeight", 27}, {"textFont", "Roboto-Light"}, {"textSize", 14}, {"textY", 2.97},
                            {"textX", 0.23125 * 320}, {"textAlpha", 0.54}}},
        {"bottom trophy", Json{{"rowHeight", 50}, {"backgroundColorR", 0.702}, {"backgroundColorG", 0.898},
                               {"backgroundColorB", 0.988}}},
        {"placeholder", Json{{"rowHeight", 0}}},
        {"divider", Json{{"rowHeight", 15}}},
        {"topic", Json{{"rowHeight", 63}, {"contentLeftMargin", 10}, {"useThreeDotMenu", true},
                       {"threeDotMenuXOffset", -17}, {"threeDotMenuY", 0.48}}},
        {"add topics", Json{{"rowHeight", 50}, {"contentLeftMargin", 0}}},
        {"goto bookmarks", Json{{"rowHeight", 50}, {"contentLeftMargin", 0}}},
        {"goto history", Json{{"rowHeight", 50}, {"contentLeftMargin", 0}}},
        {"buttonbox", Json{{"rowHeight", 50}}},
        {"icon", Json{{"rowHeight", 50}, {"iconX", 160}, {"iconY", 25}}},
        {"large button", Json{{"rowHeight", 60}, {"useLargeButton", true}, {"largeButtonFade", true},
                              {"largeButtonWidth", 195}, {"largeButtonHeight", 50}, {"largeButtonX", 62.5},
                              {"largeButtonY", 10}, {"largeButtonR", G.PRIMARY_COLOR.r},
                              {"largeButtonG", G.PRIMARY_COLOR.g}, {"largeButtonB", G.PRIMARY_COLOR.b},
                              {"largeButtonText", nullptr}}},
    };
    // A row's own fields are merged last, so an entry in the table can override a shared one.
    for (const auto& r : table)
        expectFields(*getTemplates("special", r.subclass), with(rows, with(Json{{"subclass", r.subclass}}, r.fields)),
                     r.subclass);
    boot("android-phone");
    expectFields(*getTemplates("special", "downarrow"), Json{{"rowHeight", 38}}, "android arrow");
    expectFields(*getTemplates("special", "topic"), Json{{"rowHeight", 50}}, "android topic");
    // The Android phone is 360 wide and uses a slightly smaller share, giving 81.9 where the other
    // phone has 0.23125 * 320 = 74.
    expectFields(*getTemplates("special", "plain text"), Json{{"textX", 0.2275 * 360}}, "android text");
}

// One full-page alert. An empty optional is itself an expectation: the record must give no value
// for that field. button and buttonId are filled or left empty together, since useButton is
// derived from button alone.
struct AlertCase {
    std::string subclass;
    std::string line1;
    std::optional<std::string> line2;
    double line1Y;
    std::optional<double> line2Y;
    bool icon;
    std::optional<std::string> button, buttonId;
};

// Where there is a second line, it sits 0.07 below the first. The dashes differ from text to text
// and are compared byte for byte. In the escaped ones a space or the closing quote must follow the
// last byte, because a hex escape swallows any hex digit after it.
const AlertCase kAlerts[] = {
    {"location timeout android", "Can't get location for local news.", "Make sure location is 'High Accuracy.'", 0.2,
     0.27, true, "  TRY AGAIN  ", "try again"},
    {"no location android", "Unable to access location for", "local news. Check network?", 0.2, 0.27, true,
     "  TRY AGAIN  ", "try again"},
    {"no location with button", "Unable to access your location \xE2\x80\x95",
     "Check app permissions in iOS Settings?", 0.2, 0.27, true, "  OPEN SETTINGS APP  ", "settings app"},
    {"location unsupported", "Alas! Your device does not support location.", std::nullopt, 0.25, std::nullopt, true,
     std::nullopt, std::nullopt},
    {"location not enabled", "Please enable location services", "so Tavrin can provide local news.", 0.25, 0.32, true,
     std::nullopt, std::nullopt},
    {"location not enabled with button", "Please enable location services", "so Tavrin can provide local news.", 0.25,
     0.32, true, "  ENABLE LOCATION  ", "enable location"},
    {"no recommended with button", "After you read 5 articles,", "Tavrin will provide recommendations.", 0.1, 0.17,
     false, "  HOW DOES THIS WORK?  ", "recommended guest"},
    {"pending with button", "No recommendations available yet \xE2\x80\x94", "they may take a little while to appear.",
     0.1, 0.17, false, "  HOW DOES THIS WORK?  ", "recommended pending"},
    {"download failed", "Network connection timed out --", "try again, perhaps?", 0.2, 0.27, true, "  TRY AGAIN  ",
     "try again"},
    {"download empty error", "No news available at the moment -", "try again later?", 0.2, 0.27, true,
     "  TRY AGAIN  ", "try again"},
    {"kg empty error", "Empty knowledge graph \xE2\x80\x94 possibly", "no news available for this topic.", 0.2, 0.27,
     true, std::nullopt, std::nullopt},
    {"kg error", "Unable to reach knowledge graph \xE2\x80\x94", "possible network problem.", 0.2, 0.27, true,
     std::nullopt, std::nullopt},
};

TEST_F(CardsFixture, FullPageAlertsTextsAndButtonIds) {
    G.STATUS_BAR_OFFSET = 20;  // iphone5 on iOS 10.3.3: the settings button shows
    for (const auto& a : kAlerts) {
        auto t = getTemplates("special", a.subclass);
        // Alerts are as high as the trophy page, 443, and have a white background where the other
        // special rows have 0.898. useErrorIcon comes after kNoStory in the merge, so the table's
        // value replaces the false there.
        expectFields(*t,
                     with(kNoStory, Json{{"class", "special"}, {"subclass", a.subclass}, {"useTextAlert", true},
                                         {"rowHeight", 568 - 105 - 20}, {"contentLeftMargin", 0},
                                         {"rowBackgroundColor", 1}, {"textLine1", a.line1}, {"textLine1Y", a.line1Y},
                                         {"useErrorIcon", a.icon}}),
                     a.subclass);
        SCOPED_TRACE(a.subclass);
        // Comparing optionals checks value and absence in one step. The positions are compared
        // exactly here, without the tolerance of expectFields, so the catalogue must hold the same
        // literals as the table.
        EXPECT_EQ(t->get(bt::textLine2), a.line2);
        EXPECT_EQ(t->get(bt::textLine2Y), a.line2Y);
        // The icon's position is present only together with the icon.
        EXPECT_EQ(t->get(bt::useErrorIconY), a.icon ? std::optional<double>(0.1) : std::nullopt);
        EXPECT_EQ(t->get(bt::buttonText), a.button);
        EXPECT_EQ(t->get(bt::buttonId), a.buttonId);
        EXPECT_EQ(t->is(bt::useButton), a.button.has_value());
        EXPECT_EQ(t->get(bt::buttonY), a.button ? std::optional<double>(0.85) : std::nullopt);
    }
}

// The version is judged by its leading whole number. "10.3.1" has to pass, which a comparison as
// text would get wrong because "10" sorts before "8"; "8a" passes on its 8, while "" and "beta"
// have no number and give no button.
TEST_F(CardsFixture, SettingsButtonFromIos8On) {
    const std::pair<std::string, bool> versions[] = {
        {"9.0", true}, {"8.4.1", true}, {"8", true},    {"10.3.1", true}, {"7.1.2", false},
        {"7.9", false}, {"", false},     {"beta", false}, {"8a", true},
    };
    for (const auto& [version, button] : versions) {
        // The version is copied under a new name because C++17 does not let a lambda capture a
        // structured binding directly.
        editDevice([v = version](tav::device::Profile& d) { d.platformVersion = v; });
        EXPECT_EQ(getTemplates("special", "no location with button")->get(bt::buttonId),
                  button ? std::optional<std::string>("settings app") : std::nullopt)
            << version;
    }
    // On Android the button goes, text and flag alike, whatever the version, while the alert's own
    // lines stay.
    boot("android-phone");
    auto t = getTemplates("special", "no location with button");
    EXPECT_FALSE(t->has(bt::buttonText));
    EXPECT_FALSE(t->is(bt::useButton));
    EXPECT_EQ(t->get(bt::textLine2), "Check app permissions in iOS Settings?");
}

// The subclasses are picked from both light backgrounds, 1 for the alerts and 0.898 for the other
// rows, to show that the dark theme replaces either with 0.3.
TEST_F(CardsFixture, DarkThemeGreysEverySpecialItem) {
    G.DARK_THEME_ENABLED = "enabled";
    for (const char* sub : {"divider", "topic", "placeholder", "download failed", "kg error", "large button"})
        EXPECT_EQ(getTemplates("special", sub)->get(bt::rowBackgroundColor), 0.3) << sub;
    // Switching the theme back restores each item's own grey on the next request, so the dark
    // value is not kept from an earlier call.
    G.DARK_THEME_ENABLED = "disabled";
    EXPECT_EQ(getTemplates("special", "download failed")->get(bt::rowBackgroundColor), 1);
    EXPECT_EQ(getTemplates("special", "divider")->get(bt::rowBackgroundColor), 0.898);
}

} // namespace
} // namespace tavrin::test
