/*
 * Builds the visible item for one list row from its template record, and handles the picture, read
 * mark and tap ripple of that item afterwards. makeBox lays out the card, picture tile, texts and
 * trophy disc once; loadImage later puts the cached picture over the tile, reading the same record
 * fields so the two line up. The record outlasts the drawing: a read mark is written into it as
 * well as shown, so a box made again from that record comes up dimmed.
 */
#include "cards/TabViewBox.h"

#include "cards/NewsBoxTemplates.h"

#include "core/Device.h"
#include "core/Globals.h"
#include "widgets/WidgetKit.h"

#include "platform/display/Shapes.h"
#include "platform/loop/Loop.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"

namespace tavrin::tabview {

namespace {

// Falls back to 320 when there is no current stage, so layout still gets a usable width.
double stageWidth() {
    auto* s = tav::Stage::current();
    return s ? s->contentWidth() : 320;
}

} // namespace

std::optional<double> Box::getRowNumber() const {
    if (!record) return std::nullopt;
    return record->get(bt::rowNum);
}

// The three answers differ: true means the picture is in place; false means the box is removed or
// no file exists; nothing means the box takes no picture, the id is empty, or a file was found but
// gave no image.
std::optional<bool> Box::loadImage(const std::string& id, const std::string& mode) {
    if (removed()) return false;
    if (!record || !record->is(bt::useImage) || id.empty()) return std::nullopt;
    const bool full = record->is(bt::useFullSizeImageFile);
    const std::string thumb = id + "-thumbnail.png", large = id + ".png";
    const double w = record->number(bt::cropW, 100), h = record->number(bt::cropH, 75);
    tav::ImageError err = tav::ImageError::None;
    tav::ImagePtr img;
    // The full-size file stands in only when the thumbnail is missing. For id "12",
    // "12-thumbnail.png" is tried first, then "12.png"; a thumbnail that exists but fails to load
    // ends the search.
    for (const auto& name : full ? std::vector<std::string>{large} : std::vector<std::string>{thumb, large}) {
        img = tav::Image::create(nullptr, tav::fs::Dir::Caches, name, w, h, &err);
        if (img || err != tav::ImageError::Missing) break;
    }
    if (!img) return err == tav::ImageError::Missing ? std::optional<bool>(false) : std::nullopt;
    // The old picture goes only once the new one has loaded, so a failed load leaves the box as it
    // was.
    if (image_) image_->removeSelf();
    image_ = img;
    insert(img);
    const double ox = record->is(bt::useCard) ? record->number(bt::cardX, 0) : 0;
    img->setPosition(ox + record->number(bt::imageX, 0), record->number(bt::imageY, 0));
    if (mode == "fade") {
        img->setAlpha(0);
        kit::to(img, {{tav::anim::Prop::Alpha, 1}}, 250);
    }
    return true;
}

void Box::markAsRead() {
    if (!record) return;
    record->set(bt::markedAsTapped, true);
    setAlpha(0.6);
}

void Box::handleTap(const tav::TouchEvent&) {
    // One ripple at a time: taps during the 350 ms fade are ignored.
    if (animating_) return;
    animating_ = true;
    auto ripple = tav::Rect::create(this, 0, 0, stageWidth(), record ? record->number(bt::rowHeight, 0) : 0);
    ripple->setFill(0, 0, 0, 0.08);
    kit::to(ripple, {{tav::anim::Prop::Alpha, 0}}, 350);
    // The box may be gone when the timer fires, so its flag is touched only if the weak pointer
    // still locks. The ripple is held by the callback itself.
    std::weak_ptr<tav::Node> self = ptr();
    if (auto* loop = tav::Loop::current())
        loop->setTimer(350, [this, self, ripple] {
            if (self.lock()) animating_ = false;
            ripple->removeSelf();
        });
}

BoxPtr makeBox(const BoxTemplateRef& record, BoxEventCallback callback, bool) {
    if (!record) return nullptr;
    // A height is mandatory, as the layout depends on it; zero is accepted, a missing or negative
    // one yields no box.
    const auto height = record->get(bt::rowHeight);
    if (!height || *height < 0) return nullptr;
    auto box = std::make_shared<Box>();
    box->record = record;
    box->callback_ = std::move(callback);
    const double W = stageWidth();
    // Cards place their parts from the card's left edge.
    const double ox = record->is(bt::useCard) ? record->number(bt::cardX, 0) : 0;
    const double textX = record->is(bt::useCard) ? ox + record->number(bt::innerCardXMargin, 8)
                                                 : record->number(bt::textX, 16);
    const double textW = record->number(bt::textMaxWidth, W - textX - 16);
    const double rawTextY = record->number(bt::textY, 12);
    // Values up to 1 are a share of the row height, larger ones are points: with height 120, 0.5
    // gives 60 while 12 stays 12.
    const double textY = rawTextY <= 1 ? rawTextY * *height : rawTextY;
    const std::string cls = record->get(bt::class_).value_or("");
    const std::string sub = record->get(bt::subclass).value_or("");

    // The row hit area: taps anywhere on the item reach the owner's listener.
    auto hit = tav::Rect::create(box.get(), 0, 0, W, *height);
    hit->setFill(1, 1, 1, 0);
    hit->setHitTestable(true);
    if (record->is(bt::useCard)) {
        auto card = tav::Rect::create(box.get(), record->number(bt::cardX, 0), record->number(bt::cardY, 0),
                                      record->number(bt::cardWidth, W), record->number(bt::cardHeight, *height));
        card->setFill(1, 1, 1);
    }
    if (record->is(bt::useImage)) {
        // The picture window's tile until the picture is there.
        auto tile = tav::Rect::create(box.get(), ox + record->number(bt::imageX, 0), record->number(bt::imageY, 0),
                                      record->number(bt::cropW, 100), record->number(bt::cropH, 75));
        tile->setFill(0.8, 0.8, 0.8);
    }
    if (auto headline = record->get(bt::headline)) {
        auto t = tav::Text::create(box.get(), *headline, textX, textY,
                                   record->get(bt::textFont).value_or(G.HEADLINE_FONT),
                                   fontSizeAdjustForDevice(record->number(bt::textFontSize, 16)), textW);
        t->setFill(0, 0, 0, G.MAIN_TEXT_ALPHA);
    }
    // The position advances only past a line that is drawn. With height 100 and no textLine1Y, the
    // lines sit at 30 and 54; a lone second line takes 30.
    double lineY = record->number(bt::textLine1Y, *height * 0.3);
    for (auto key : {bt::textLine1, bt::textLine2}) {
        if (auto line = record->get(key)) {
            auto t = tav::Text::create(box.get(), *line, 0, lineY, G.HEADLINE_FONT, fontSizeAdjustForDevice(15), W,
                                       0, tav::TextAlign::Center);
            t->setFill(0, 0, 0, G.MAIN_SUBTEXT_ALPHA);
            lineY += 24;
        }
    }
    if (sub == "bottom trophy" || (cls == "fullscreen" && sub == "trophy")) {
        auto disc = tav::Circle::create(box.get(), W / 2, *height / 2, std::min(W, *height) * 0.2);
        disc->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
        if (sub == "bottom trophy") {
            // The box holds the disc and the disc its listener, so a strong pointer here would
            // keep the box alive forever.
            std::weak_ptr<Box> weak = box;
            disc->addTapListener([weak](const tav::TouchEvent& e) {
                auto b = weak.lock();
                if (!b || !b->callback_) return true;
                b->callback_(BoxTouch::from(e), "bottom trophy", nullptr, nullptr);
                return true;
            });
        }
    }
    if (record->is(bt::markedAsTapped)) box->setAlpha(0.6);
    return box;
}

BoxTemplateRef makeTemplate(const std::string& cls, const std::string& subclass) {
    return newsbox::getTemplates(cls, subclass);
}

} // namespace tavrin::tabview
