#pragma once
// newsbox, the renderer half: one list item (a news row or card, an
// onboarding page, a tip, the "You're done!" page, a special row, a
// full-page alert) drawn as one group from its BoxTemplate record.
//
// Contract of create(record, callback, alreadyFaded):
//  - Without a callback: the analytics error "missing newsbox callback
//    handler" (not fatal) and nothing. A record without `class`, `subclass`
//    or `rowHeight`, a headline or time line that cannot be placed, or a
//    page text that cannot be laid out: nothing, and nothing of the item is
//    left on the display.
//  - The box is drawn at (0, 0) in its own coordinates, which are the
//    item's: the owner places it by the group it inserts the box into (a
//    row). The box's own y belongs to its entrance slide.
//  - The box keeps the record by reference and writes into it: the
//    entrances are cleared once run (a box drawn again from the record does
//    not repeat them), the conditional summary writes its decision back,
//    markAsRead() sets `markedAsTapped`.
//  - Every event goes to the callback the box was made with, as
//    (touch copy or nothing, name, value, value2). Delayed events
//    ("checkbox selected"/"unselected" at 190 ms, "readmore" at 375 ms,
//    "largeButton" at 350 ms) and the settings page at 370 ms run on
//    unbound timers: they are reported even when the box is gone by then,
//    and touch only elements that are still on the display.
//  - Controls that handle their tap stop it there, so a tap on the
//    three-dot icon, a button, the square tap area or the large button
//    never reaches the owner's tap listener on the box group.
//  - loadImage(id, mode) shows the cached picture of the story, scaled to
//    cover its crop window: true when shown; false when no usable file is
//    there (missing, or undecodable: such a file is deleted so that the
//    download is queued again) or the box is not on the display (the owner
//    inserts it first); nothing when the record takes no picture.

#include "cards/BoxEvents.h"
#include "cards/BoxTemplate.h"

#include "core/Globals.h"

#include "platform/display/Events.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::newsbox {

class NewsBox : public tav::Group {
public:
    // True for 350 ms after handleTap(): taps meanwhile make no second ripple.
    bool isAnimating = false;

    // The elements a box may have (null where it has none).
    struct Elements {
        tav::NodePtr rowHitArea, card, squareBox, checkBox, tile, tileLetter, shadow, headline, threeDot,
            timeLine, summary, radioButtons, largeButton, largeButtonLabel;
        std::shared_ptr<tav::Container> pictureWindow;
        tav::ImagePtr picture;
        tav::NodePtr ripple;
        // pages, tips, special rows and alerts
        tav::NodePtr pageBackground, pageIcon, overlayIcon;
        std::vector<tav::NodePtr> pageTexts;
        std::vector<tav::NodePtr> buttons;  // text buttons, in drawing order
        tav::NodePtr errorIcon, alertLine1, alertLine2, trophyCircle, trophyImage, downArrow, divider, plainText,
            rowIcon, topicLabel, fullscreenImage, titleText1, titleText2;
        std::vector<tav::NodePtr> rings;
    };

    const Elements& elements() const { return el_; }
    const BoxTemplateRef& record() const { return record_; }

    bool isImageLoaded() const;
    std::optional<double> getRowNumber() const;
    std::optional<bool> loadImage(const std::optional<std::string>& id, const std::string& mode);
    void markAsRead();
    void handleTap(const std::optional<tav::TouchEvent>& event);

    // Onboarding pages: recolour the page background, reveal the second picture.
    void backgroundTransition(const std::optional<RGB>& from, const std::optional<RGB>& to, double time = 250);
    void setBackgroundFilter(const std::optional<std::string>& kind, std::optional<double> alpha,
                             std::optional<double> r, std::optional<double> g, std::optional<double> b);
    void fadeInOverlay(std::optional<double> duration = std::nullopt);

private:
    friend std::shared_ptr<NewsBox> create(const BoxTemplateRef&, BoxEventCallback, bool);

    bool build(bool alreadyFaded);
    bool drawPage();  // the class elements of pages, tips, special rows and alerts
    bool drawEmbark();
    void drawOverlay();
    void drawFullscreen();
    void drawSpecial();
    void drawAlert();
    void drawTile(bool alreadyFaded);
    bool drawHeadline();
    void drawThreeDot();
    bool drawTimeLine();
    void drawSummary();
    void drawCheckBox();
    void drawSquareBox();
    void drawRadioButtons();
    void drawLargeButton();
    void runEntrances();
    void applyReadLook();

    // A text button that reports `id` on a tap (with a blink unless noBlink).
    std::shared_ptr<tav::Group> textButton(const std::string& label, double x, double y, const RGB& colour,
                                           const std::string& id, bool blink, const Json& value = nullptr);
    void report(const std::optional<tav::TouchEvent>& e, const std::string& name, const Json& value = nullptr,
                const Json& value2 = nullptr) const;
    void touchRule(const tav::TouchEvent& e);

    BoxTemplateRef record_;
    BoxEventCallback callback_;
    Elements el_;
    std::optional<double> textPos_;  // left x of the texts
    double headlineHeight_ = 0;
    double headlineBottom_ = 0;  // in the box's coordinates
    bool headlineDrawn_ = false;
    double timeBottom_ = 0;
    bool timeDrawn_ = false;
    bool movedFar_ = false;      // the touch rule's gesture moved 3 px or more
    bool largeButtonLock_ = false;
};

using NewsBoxPtr = std::shared_ptr<NewsBox>;

NewsBoxPtr create(const BoxTemplateRef& record, BoxEventCallback callback, bool alreadyFaded = false);

} // namespace tavrin::newsbox
