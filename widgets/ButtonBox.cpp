/*
 * Builds a text button from a faint box, a clipped ripple circle and a label, and animates them on
 * request. create() measures the full label, sizes box and clip from it and only then shortens the
 * text. blink() queues its whole sequence at once through tween delays, and the justify methods
 * move the group as one piece.
 */
#include "widgets/ButtonBox.h"

#include "widgets/WidgetKit.h"

#include "core/Device.h"
#include "core/Globals.h"

#include "platform/text/Utf8.h"

#include <cmath>

namespace tavrin::buttonbox {

using tav::anim::Prop;

namespace {

constexpr double kBoxHeight = 43;
constexpr double kGrey = 0.867;
constexpr double kRestAlpha = 0.01;
constexpr double kPeakAlpha = 0.425;


} // namespace

ButtonBoxPtr create(const std::string& label, double x, double y, double maxWidth, double r, double g, double b,
                    std::optional<std::string> id) {
    for (double v : {x, y, r, g, b})
        if (!std::isfinite(v)) return nullptr;
    auto button = std::make_shared<ButtonBox>();
    button->id = std::move(id);

    const double labelY = G.DEVICE_TYPE == "android" ? y - 20 : y - 18;
    auto text = tav::Text::create(nullptr, label, x + 9, labelY, G.MAIN_HEADLINE_FONT_MEDIUM,
                                  fontSizeAdjustForDevice(15));
    text->setFill(r, g, b);

    // The box and the ripple are sized from the whole label, before any cut.
    const double boxWidth = text->textWidth() + 6;
    button->box_ = tav::RoundedRect::create(button.get(), x + 6, y - 10 - kBoxHeight / 2, boxWidth, kBoxHeight, 3);
    button->box_->setFill(kGrey, kGrey, kGrey);
    button->box_->setAlpha(kRestAlpha);
    // The clip covers the same rectangle as the box, and the ripple is placed in the clip's own
    // coordinates, so a change to the box's place or size has to be made here too.
    button->clip_ = tav::Container::create(button.get(), boxWidth, kBoxHeight);
    button->clip_->setPosition(x + 6, y - 10 - kBoxHeight / 2);
    button->ripple_ = tav::Circle::create(button->clip_.get(), boxWidth / 2, kBoxHeight / 2, boxWidth * 0.25);
    button->ripple_->setFill(kGrey, kGrey, kGrey);
    button->ripple_->setAlpha(0);

    // Not a number leaves the label whole; the cut never splits a character
    // and ends at the empty text, however small the maximum.
    if (text->textWidth() > maxWidth - 15) {
        std::string shown = label;
        // The body runs at least once: with maxWidth 100 a label 90 wide exceeds the limit of 85
        // and loses a character, though it is already below 105.
        do {
            shown = tav::text::cutUtf8(shown, shown.size() - 1);
            text->setText(shown);
        } while (!shown.empty() && !(text->textWidth() < maxWidth + 5));
        text->setText(shown + "...");
    }
    button->label_ = text;
    // Added after the box and the clip so that the label is drawn above both.
    button->insert(text);
    return button;
}

bool ButtonBox::setColor(std::optional<double> r, std::optional<double> g, std::optional<double> b) {
    if (removed() || !kit::isNumber(r) || !kit::isNumber(g) || !kit::isNumber(b)) return false;
    box_->setFill(*r, *g, *b);
    ripple_->setFill(*r, *g, *b);
    return true;
}

void ButtonBox::blink(std::optional<double> tapX) {
    if (removed()) return;
    const double blinkTime = G.BUTTON_BLINK_TIME, fadeTime = G.BUTTON_FADE_TIME;
    box_->setAlpha(kRestAlpha);
    kit::to(box_, {{Prop::Alpha, kPeakAlpha}}, blinkTime);
    kit::to(box_, {{Prop::Alpha, kRestAlpha}}, fadeTime, blinkTime);

    const double boxWidth = box_->width();
    double offset = 0;
    // The ripple's centre works out as tapX - 3: a box 100 wide tapped at 40 gives offset -13 and
    // centre 37.
    if (tapX && *tapX > 0 && *tapX < kit::screenWidth()) offset = *tapX - 3 - boxWidth / 2;
    ripple_->setPosition(boxWidth / 2 + offset, kBoxHeight / 2);
    kit::to(ripple_, {{Prop::Alpha, kPeakAlpha}}, 100);
    kit::scaleTo(ripple_, 1.825, blinkTime);
    kit::to(ripple_, {{Prop::Alpha, 0}}, fadeTime, 0.65 * blinkTime);
    // Shrinks the circle back only after its fade has ended. With a blink time of 200 and a fade
    // time of 300 the fade runs from 130 to 430 and the reset comes at 501.
    kit::scaleTo(ripple_, 1, 0, blinkTime + fadeTime + 1);
}

std::optional<double> ButtonBox::rightJustify(std::optional<double> /*margin*/, std::optional<double> rightEdge) {
    if (removed()) return std::nullopt;
    const double edge = kit::isNumber(rightEdge) ? *rightEdge : kit::screenWidth();
    // This sets the group's x, to which the x given to create() still adds, since the children
    // hold it. An edge of 320 and a width of 100 give 211.
    setX(edge - width() - 9);
    return x();
}

std::optional<double> ButtonBox::centerJustify() {
    if (removed()) return std::nullopt;
    setX(kit::screenWidth() / 2 - width() / 2 - 4.5);
    return x();
}

double ButtonBox::findTextWidth() const { return label_->textWidth(); }

} // namespace tavrin::buttonbox
