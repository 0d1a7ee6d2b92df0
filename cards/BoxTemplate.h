#pragma once
// BoxTemplate: the record from which every list item is drawn (a news row or
// card, an onboarding page, a tip, the "You're done!" page, a special row, a
// full-page alert).
//
// Contract:
//  - One record per item, shared by reference (BoxTemplateRef): the screen
//    that fills it, the tab view that keeps it per tab and the box drawn
//    from it all hold the same record and write into it (the box clears an
//    entrance once it has run, the conditional summary writes back its
//    decision, mark-as-read sets `markedAsTapped`, the tab view sets the
//    render-time fields). So a row drawn again repeats no entrance and keeps
//    its read look. A record is never shared between two items; clone()
//    makes an independent copy.
//  - A flat record of named fields held as one JSON object. A field that is
//    not set is absent: has() tells an absent field from one that is given,
//    so "given and false" (isFalse) differs from "absent" where a reader
//    tests for presence (`useCard` and the like).
//  - Fields are reached through the typed keys of namespace bt below (one
//    per field, spelled as the field): get() answers nothing when the field
//    is absent or holds another kind of value (a NaN number counts as
//    absent), set() stores that kind only, so a misspelt or mistyped field
//    does not compile. Fields the screens add beyond the catalogue
//    (`useTextOnlySummary`, `enableTextOnlySummary`, `fadeIn`,
//    `animateDown` ...) have keys here too; raw() and json() reach anything
//    else.
//  - Page texts (the entries of `text`) are JSON objects read with the keys
//    of namespace bt::pagetext through the free get() on a JSON value.

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

using Json = nlohmann::json;

namespace bt {

// Typed field keys: the kind of value a field holds.
struct Number { const char* name; };
struct Flag { const char* name; };
struct Text { const char* name; };
struct List { const char* name; };  // a JSON array (labels, page texts)

// Typed readers of one field of a JSON object (nothing when the value is not
// an object, the field is absent or of another kind).
std::optional<double> get(const Json& object, Number key);
std::optional<bool> get(const Json& object, Flag key);
std::optional<std::string> get(const Json& object, Text key);
std::optional<Json> get(const Json& object, List key);
// True when the flag is given and true.
bool isSet(const Json& object, Flag key);

// --- kind and list behaviour
inline constexpr Text class_{"class"};
inline constexpr Text subclass{"subclass"};
inline constexpr Number rowHeight{"rowHeight"};
inline constexpr Flag isTappable{"isTappable"};
inline constexpr Flag enableSaveItemAsRead{"enableSaveItemAsRead"};
inline constexpr Number rowBackgroundColor{"rowBackgroundColor"};
inline constexpr Number backgroundColor{"backgroundColor"};

// --- content (the screens or populateSimpleTemplate)
inline constexpr Text id{"id"};
inline constexpr Text title{"title"};
inline constexpr Number createtime{"createtime"};
inline constexpr Text summary{"summary"};
inline constexpr Text site{"site"};
inline constexpr Text image_url{"image_url"};
inline constexpr Number image_width{"image_width"};
inline constexpr Number image_height{"image_height"};
inline constexpr Number image_bytes{"image_bytes"};
inline constexpr Text image_main_color{"image_main_color"};
inline constexpr Flag useNumArticles{"useNumArticles"};
inline constexpr Number numArticles{"numArticles"};
inline constexpr Flag useOnDevice{"useOnDevice"};
inline constexpr Text onDevice{"onDevice"};
inline constexpr Text onDeviceAction{"onDeviceAction"};
inline constexpr Flag useLocalTimelineMode{"useLocalTimelineMode"};
inline constexpr Number positionOnScreen{"positionOnScreen"};
inline constexpr Flag useTopic{"useTopic"};
inline constexpr Text topic{"topic"};
inline constexpr Flag useNewsSource{"useNewsSource"};
inline constexpr Text newsSource{"newsSource"};
inline constexpr Text target{"target"};
inline constexpr Text truncatedTarget{"truncatedTarget"};
inline constexpr Number groupCount{"groupCount"};
inline constexpr Number offset{"offset"};
inline constexpr Number x{"x"};
inline constexpr Number width{"width"};

// --- fields the screens add beyond the catalogue
inline constexpr Flag useTextOnlySummary{"useTextOnlySummary"};
inline constexpr Flag enableTextOnlySummary{"enableTextOnlySummary"};
inline constexpr Flag fadeIn{"fadeIn"};
inline constexpr Flag animateDown{"animateDown"};

// --- photo and text-only tile
inline constexpr Flag useImage{"useImage"};
inline constexpr Flag useFullSizeImageFile{"useFullSizeImageFile"};
inline constexpr Number imageX{"imageX"};
inline constexpr Number imageY{"imageY"};
inline constexpr Number imageWidthTarget{"imageWidthTarget"};
inline constexpr Number cropW{"cropW"};
inline constexpr Number cropH{"cropH"};
inline constexpr Number imageFadeInTime{"imageFadeInTime"};
inline constexpr Number imageDelayTime{"imageDelayTime"};
inline constexpr Flag enableTextOnlyPlaceholder{"enableTextOnlyPlaceholder"};
inline constexpr Flag useTextOnlyPlaceholder{"useTextOnlyPlaceholder"};
inline constexpr Number textOnlyPlaceholderDelay{"textOnlyPlaceholderDelay"};

// --- card
inline constexpr Flag useCard{"useCard"};
inline constexpr Number cardX{"cardX"};
inline constexpr Number cardY{"cardY"};
inline constexpr Number cardWidth{"cardWidth"};
inline constexpr Number cardHeight{"cardHeight"};
inline constexpr Number cardXMargin{"cardXMargin"};
inline constexpr Number cardYMargin{"cardYMargin"};
inline constexpr Number innerCardXMargin{"innerCardXMargin"};
inline constexpr Flag variableXPosition{"variableXPosition"};

// --- headline
inline constexpr Flag useTitle{"useTitle"};
inline constexpr Flag useTitleShort{"useTitleShort"};
inline constexpr Text headline{"headline"};
inline constexpr Text textYPosition{"textYPosition"};
inline constexpr Number textX{"textX"};
inline constexpr Number textY{"textY"};
inline constexpr Number textLines{"textLines"};
inline constexpr Number textMaxWidth{"textMaxWidth"};
inline constexpr Text textFont{"textFont"};
inline constexpr Number textFontSize{"textFontSize"};
inline constexpr Number textAlpha{"textAlpha"};
inline constexpr Number textLeading{"textLeading"};
inline constexpr Text textJustify{"textJustify"};
inline constexpr Number titleR{"titleR"};
inline constexpr Number titleG{"titleG"};
inline constexpr Number titleB{"titleB"};

// --- time line
inline constexpr Flag useTimestamp{"useTimestamp"};
inline constexpr Text timeYPosition{"timeYPosition"};
inline constexpr Number timeY{"timeY"};
inline constexpr Text timeFont{"timeFont"};
inline constexpr Number timeFontSize{"timeFontSize"};
inline constexpr Number timeAlpha{"timeAlpha"};
inline constexpr Number timestamp{"timestamp"};
inline constexpr Number topicTrimChars{"topicTrimChars"};

// --- divider line and three-dot icon
inline constexpr Flag useHorizLine{"useHorizLine"};
inline constexpr Number horizLineBegin{"horizLineBegin"};
inline constexpr Flag useThreeDotMenu{"useThreeDotMenu"};
inline constexpr Number threeDotMenuXOffset{"threeDotMenuXOffset"};
inline constexpr Number threeDotMenuY{"threeDotMenuY"};
inline constexpr Number threeDotMenuYBelowCrop{"threeDotMenuYBelowCrop"};
inline constexpr Text threeDotMenuType{"threeDotMenuType"};

// --- summary
inline constexpr Flag useSummary{"useSummary"};
inline constexpr Number summaryY{"summaryY"};
inline constexpr Text summaryFont{"summaryFont"};
inline constexpr Number summaryFontSize{"summaryFontSize"};
inline constexpr Number summaryAlpha{"summaryAlpha"};
inline constexpr Number summaryMaxLines{"summaryMaxLines"};
inline constexpr Flag useSummaryConditional{"useSummaryConditional"};
inline constexpr Number useSummaryIfY{"useSummaryIfY"};

// --- render-time fields (the tab view and its image pipeline)
inline constexpr Number rowNum{"rowNum"};
inline constexpr Text colorString{"colorString"};
inline constexpr Text clusterNum{"clusterNum"};
inline constexpr Number clusterIndex{"clusterIndex"};
inline constexpr Number offsetNum{"offsetNum"};
inline constexpr Flag permitImage{"permitImage"};
inline constexpr Flag addTopicLabel{"addTopicLabel"};
inline constexpr Text downloadStatus{"downloadStatus"};
inline constexpr Text finalUrl{"finalUrl"};
inline constexpr Text origUrl{"origUrl"};
inline constexpr Flag alreadyRead{"alreadyRead"};
inline constexpr Flag markedAsTapped{"markedAsTapped"};

// --- entrance
inline constexpr Flag newsBoxAnimateIn{"newsBoxAnimateIn"};
inline constexpr Number newsBoxAnimateTime{"newsBoxAnimateTime"};
inline constexpr Text newsBoxAnimateDirection{"newsBoxAnimateDirection"};
inline constexpr Flag newsBoxFadeIn{"newsBoxFadeIn"};
inline constexpr Number newsBoxDelayTime{"newsBoxDelayTime"};

// --- buttons, alert pages and special rows
inline constexpr Flag useButton{"useButton"};
inline constexpr Text buttonText{"buttonText"};
inline constexpr Text buttonId{"buttonId"};
inline constexpr Number buttonY{"buttonY"};
inline constexpr Number buttonRenderDelay{"buttonRenderDelay"};
inline constexpr Flag useErrorIcon{"useErrorIcon"};
inline constexpr Number useErrorIconY{"useErrorIconY"};
inline constexpr Flag useTextAlert{"useTextAlert"};
inline constexpr Text textLine1{"textLine1"};
inline constexpr Text textLine2{"textLine2"};
inline constexpr Number textLine1Y{"textLine1Y"};
inline constexpr Number textLine2Y{"textLine2Y"};
inline constexpr Number contentLeftMargin{"contentLeftMargin"};
inline constexpr Text textString{"textString"};
inline constexpr Number textSize{"textSize"};
inline constexpr Text iconName{"iconName"};

// --- full-screen page
inline constexpr Number backgroundColorR{"backgroundColorR"};
inline constexpr Number backgroundColorG{"backgroundColorG"};
inline constexpr Number backgroundColorB{"backgroundColorB"};
inline constexpr Text titleText1{"titleText1"};
inline constexpr Text titleText2{"titleText2"};
inline constexpr Number titleTextColor{"titleTextColor"};
inline constexpr Text imageFile{"imageFile"};
inline constexpr Number imageWidth{"imageWidth"};
inline constexpr Number imageHeight{"imageHeight"};
inline constexpr Number imageColorR{"imageColorR"};
inline constexpr Number imageColorG{"imageColorG"};
inline constexpr Number imageColorB{"imageColorB"};
inline constexpr Flag imageAnimate{"imageAnimate"};

// --- onboarding pages
inline constexpr Number bR{"bR"};
inline constexpr Number bG{"bG"};
inline constexpr Number bB{"bB"};
inline constexpr Flag useIcon{"useIcon"};
inline constexpr Text iconFilename{"iconFilename"};
inline constexpr Number iconW{"iconW"};
inline constexpr Number iconH{"iconH"};
inline constexpr Number iconX{"iconX"};
inline constexpr Number iconY{"iconY"};
inline constexpr Number iconR{"iconR"};
inline constexpr Number iconG{"iconG"};
inline constexpr Number iconB{"iconB"};
inline constexpr Number iconScale{"iconScale"};
inline constexpr Flag iconCenter{"iconCenter"};
inline constexpr Flag useOverlayIcon{"useOverlayIcon"};
inline constexpr Text overlayIconFilename{"overlayIconFilename"};
inline constexpr Number overlayIconW{"overlayIconW"};
inline constexpr Number overlayIconH{"overlayIconH"};
inline constexpr Number overlayIconY{"overlayIconY"};
inline constexpr Number overlayIconFadeIn{"overlayIconFadeIn"};
inline constexpr Number overlayIconFadeDelay{"overlayIconFadeDelay"};
inline constexpr List text{"text"};  // page texts: objects read with bt::pagetext
inline constexpr Flag useRadioButton{"useRadioButton"};
inline constexpr List radioButtonText{"radioButtonText"};  // labels (texts)
inline constexpr Number radioButtonY{"radioButtonY"};
inline constexpr Number radioButtonSpacing{"radioButtonSpacing"};
inline constexpr Number radioButtonTextX{"radioButtonTextX"};
inline constexpr Text radioButtonTextFont{"radioButtonTextFont"};

// --- check-box rows
inline constexpr Flag useCheckbox{"useCheckbox"};
inline constexpr Number checkBoxX{"checkBoxX"};
inline constexpr Number checkBoxY{"checkBoxY"};
inline constexpr Flag noCheckboxTapListener{"noCheckboxTapListener"};
inline constexpr Text checkboxTopic{"checkboxTopic"};
inline constexpr Flag useSquareBox{"useSquareBox"};
inline constexpr Number squareBoxX{"squareBoxX"};
inline constexpr Number squareBoxWidth{"squareBoxWidth"};
inline constexpr Text squareBoxAnimationType{"squareBoxAnimationType"};
inline constexpr Text squareBoxTarget{"squareBoxTarget"};

// --- tips
inline constexpr Text overlayText{"overlayText"};
inline constexpr Number overlayTextColorLight{"overlayTextColorLight"};
inline constexpr Number overlayTextColorDark{"overlayTextColorDark"};
inline constexpr Number overlayTextLeftMargin{"overlayTextLeftMargin"};
inline constexpr Number overlayTextRightMargin{"overlayTextRightMargin"};
inline constexpr Text overlayFont{"overlayFont"};
inline constexpr Number overlayFontSize{"overlayFontSize"};
inline constexpr Number backgroundR{"backgroundR"};
inline constexpr Number backgroundG{"backgroundG"};
inline constexpr Number backgroundB{"backgroundB"};
inline constexpr Text theme{"theme"};
inline constexpr Text icon{"icon"};
inline constexpr Flag useSecondButton{"useSecondButton"};
inline constexpr Text secondButtonText{"secondButtonText"};

// --- large button
inline constexpr Flag useLargeButton{"useLargeButton"};
inline constexpr Flag largeButtonFade{"largeButtonFade"};
inline constexpr Number largeButtonWidth{"largeButtonWidth"};
inline constexpr Number largeButtonHeight{"largeButtonHeight"};
inline constexpr Number largeButtonX{"largeButtonX"};
inline constexpr Number largeButtonY{"largeButtonY"};
inline constexpr Number largeButtonR{"largeButtonR"};
inline constexpr Number largeButtonG{"largeButtonG"};
inline constexpr Number largeButtonB{"largeButtonB"};
inline constexpr Text largeButtonText{"largeButtonText"};
inline constexpr Flag forceCenterJustify{"forceCenterJustify"};
inline constexpr Flag forceTextCenterJustify{"forceTextCenterJustify"};

// The fields of one page text (an entry of `text`).
namespace pagetext {
inline constexpr Text string{"string"};
inline constexpr Text font{"font"};
inline constexpr Number size{"size"};  // design size: the renderer adjusts it once
inline constexpr Number alpha{"alpha"};
inline constexpr Number color{"color"};  // grey level
inline constexpr Number colorR{"colorR"};
inline constexpr Number colorG{"colorG"};
inline constexpr Number colorB{"colorB"};
inline constexpr Number width{"width"};
inline constexpr Number xOffset{"xOffset"};
inline constexpr Number yOffset{"yOffset"};
inline constexpr Flag useAbsolute{"useAbsolute"};
inline constexpr Flag oneLineText{"oneLineText"};
inline constexpr Flag centerText{"centerText"};
inline constexpr Flag fadeIn{"fadeIn"};
inline constexpr Number fadeInTime{"fadeInTime"};
inline constexpr Number fadeInDelay{"fadeInDelay"};
inline constexpr Number fadeInTarget{"fadeInTarget"};
} // namespace pagetext

} // namespace bt

class BoxTemplate;
using BoxTemplateRef = std::shared_ptr<BoxTemplate>;
using BoxTemplateList = std::vector<BoxTemplateRef>;

class BoxTemplate {
public:
    BoxTemplate() : fields_(Json::object()) {}
    // A record of the object's fields; anything but an object gives an
    // empty record.
    explicit BoxTemplate(Json fields);
    static BoxTemplateRef create() { return std::make_shared<BoxTemplate>(); }
    // An independent copy (a new item that starts from this one).
    BoxTemplateRef clone() const { return std::make_shared<BoxTemplate>(fields_); }

    std::optional<double> get(bt::Number key) const { return bt::get(fields_, key); }
    std::optional<bool> get(bt::Flag key) const { return bt::get(fields_, key); }
    std::optional<std::string> get(bt::Text key) const { return bt::get(fields_, key); }
    std::optional<Json> get(bt::List key) const { return bt::get(fields_, key); }

    // A number field, or `fallback` when it is absent or not a number.
    double number(bt::Number key, double fallback) const { return get(key).value_or(fallback); }
    // The flag is given and true ("set").
    bool is(bt::Flag key) const { return bt::isSet(fields_, key); }
    // The flag is given and false (absent is neither).
    bool isFalse(bt::Flag key) const { return get(key) == false; }
    // The field is given (of any kind).
    bool has(const char* name) const { return fields_.contains(name); }
    template <class Key> bool has(Key key) const { return has(key.name); }

    // NaN and infinities are not stored: the field becomes absent.
    void set(bt::Number key, double value);
    void set(bt::Flag key, bool value) { fields_[key.name] = value; }
    void set(bt::Text key, std::string value) { fields_[key.name] = std::move(value); }
    void set(bt::Text key, const char* value);  // nullptr makes it absent
    void set(bt::List key, Json list);  // anything but an array makes it absent
    // Makes the field absent.
    template <class Key> void clear(Key key) { fields_.erase(key.name); }

    // Any field by name (null when absent) and the whole record.
    const Json& raw(const char* name) const;
    const Json& json() const { return fields_; }
    Json& json() { return fields_; }

private:
    Json fields_;
};

} // namespace tavrin
