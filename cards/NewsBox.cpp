/*
 * Draws one list item from its record and then serves the touches on it. create() checks the
 * record and hands over to build(), whose steps run in a fixed order: the headline and time line
 * leave their measures in member fields, and what comes below places itself by them. Tap listeners
 * hold the box only weakly, and the large button's and check box's delayed events carry their own
 * copy of the callback. Pictures arrive separately through loadImage(), which needs the box on the
 * stage. The record is shared state: the summary, the entrances and markAsRead() write into it, so
 * the next draw starts from their results.
 */
#include "cards/NewsBox.h"

#include "cards/NewsBoxDraw.h"

#include "core/Records.h"
#include "core/AppServices.h"
#include "core/CacheFiles.h"
#include "core/Device.h"
#include "core/TextHelpers.h"

#include "widgets/ButtonBox.h"
#include "widgets/ButtonSquareBox.h"
#include "widgets/CheckBoxModule.h"
#include "widgets/DropShadow.h"
#include "widgets/HeadlineBox.h"
#include "widgets/IconModule.h"
#include "widgets/RadioButtons.h"
#include "widgets/TapBox.h"
#include "widgets/WidgetKit.h"

#include "platform/display/Stage.h"
#include "platform/fs/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/text/Number.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace tavrin::newsbox {

using tav::anim::Easing;
using tav::anim::Prop;

namespace draw {

// Read anew at each call. Without a current stage the width is 0, so centring sums give positions
// around x = 0 instead of failing.
double W() {
    auto* s = tav::Stage::current();
    return s ? s->contentWidth() : 0;
}

double H() {
    auto* s = tav::Stage::current();
    return s ? s->contentHeight() : 0;
}

// The timer belongs to the loop and not to a box, so a box that goes away does not cancel it. A
// callback must therefore capture weak pointers, or hold on to whatever it still needs. Without a
// current loop fn is dropped and does not run.
void later(double ms, std::function<void()> fn) {
    if (auto* loop = tav::Loop::current()) loop->setTimer(ms, std::move(fn));
}

// A colour counts only when all three parts are there. With one missing the caller gets nothing
// and falls back to its own default.
std::optional<RGB> rgb(const BoxTemplate& r, bt::Number red, bt::Number green, bt::Number blue) {
    auto a = r.get(red), b = r.get(green), c = r.get(blue);
    if (!a || !b || !c) return std::nullopt;
    return RGB{*a, *b, *c};
}

void paint(tav::Node& node, const RGB& c) { node.setFill(c.r, c.g, c.b); }

bool darkTheme() { return G.DARK_THEME_ENABLED == "enabled"; }

std::shared_ptr<tav::Text> centredLine(tav::Group* parent, const std::string& text, double top,
                                       const std::string& font, double size) {
    // The width is known only once the text exists, so it is made at x = 0 and then moved: on a
    // 320-point stage a 100-point text goes to 160 - 50 = 110.
    auto t = tav::Text::create(parent, text, 0, top, font, size);
    t->setX(W() / 2 - t->width() / 2);
    return t;
}

} // namespace draw

using namespace draw;

// --- the time line's text ------------------------------------------------------

std::string timeLineText(const BoxTemplate& r, double now) {
    // The age is asked for in its short form when something else may share the line. For the
    // source the flag alone is enough, even if the record has no source name.
    const bool shortForm = (r.is(bt::useTopic) && r.get(bt::topic)) ||
                           (r.is(bt::useNumArticles) && r.get(bt::numArticles)) || r.is(bt::useNewsSource);
    const auto ts = r.get(bt::timestamp);
    // A missing timestamp is formatted as time 0. The day test further down looks at the timestamp
    // itself, so there a missing one counts as today.
    const std::string age = prettyPrintTimestamp(ts.value_or(0), shortForm, now);

    std::string base;
    const auto device = r.get(bt::onDevice);
    const auto action = r.get(bt::onDeviceAction);
    // Local timeline mode comes first and leaves the age out altogether; the device is added only
    // when the record names one.
    if (r.is(bt::useLocalTimelineMode)) {
        base = "Today ";
        if (device) base += "on " + *device + " ";
    } else if (r.is(bt::useOnDevice) && device && action) {
        // Older means more than 86400 seconds, one day, before now. Exactly one day still reads as
        // today.
        const bool older = ts && now - *ts > 86400;
        // An action of one or two bytes is treated as none. With the action "Read", the age "2d"
        // and the device "tablet", an older item gives "Read 2d on tablet" and a newer one "Read
        // today on tablet"; without a usable action the line starts with the age or "Today".
        if (action->size() > 2) base = older ? *action + " " + age + " on " + *device : *action + " today on " + *device;
        else base = older ? age + " on " + *device : "Today on " + *device;
        // The size is in bytes, so accented letters reach the limit sooner. A line of 30 bytes
        // stays whole; from 31 on it is cut with a limit of 28 and gets three dots.
        if (base.size() > 30) base = cutBytes(base, 28) + "...";
    } else {
        base = age;
    }

    const auto source = r.get(bt::newsSource);
    const auto topic = r.get(bt::topic);
    const auto trim = r.get(bt::topicTrimChars);
    const auto count = r.get(bt::numArticles);
    // Only one extra is shown, tried in the order source, topic, article count. A flag whose value
    // is missing falls through to the next, and in the end to the bare base text.
    if (r.is(bt::useNewsSource) && source) return base + " • " + *source;
    if (r.is(bt::useTopic) && topic && trim) {
        // Whole bytes of the record's limit; a limit below 0 cuts everything.
        auto bytes = [](double n) { return n > 0 ? static_cast<std::size_t>(std::min(n, 1e9)) : std::size_t{0}; };
        // The second limit is two below the first and stops at 0, so a record limit of 12 passes
        // 12 and 10, and a limit of 1 passes 1 and 0. The cap of 1e9 keeps a huge number inside
        // the range of the cast.
        const std::string t = *trim < 0 ? "..." : shortTopicLabel(*topic, bytes(*trim), bytes(*trim - 2));
        return "In " + t + " • " + base;
    }
    if (r.is(bt::useNumArticles) && count)
        return base + " | " + tav::text::formatNumber(*count) + (*count == 1 ? " article" : " articles");
    return base;
}

// Gives an empty string for a missing or empty site, and also when the first character has no
// valid length. drawTile() then leaves the tile without a letter.
std::string tileLetter(const std::optional<std::string>& site) {
    if (!site || site->empty()) return "";
    const std::size_t n = tav::text::utf8CharLength(*site, 0);
    return n ? site->substr(0, n) : "";
}

// --- making a box ------------------------------------------------------------------

NewsBoxPtr create(const BoxTemplateRef& record, BoxEventCallback callback, bool alreadyFaded) {
    if (!callback) {
        analyticsError("missing newsbox callback handler", false);
        return nullptr;
    }
    // build() and the draw methods dereference the row height, and build() the class, without
    // asking again. This test has to stay ahead of them.
    if (!record || !record->get(bt::rowHeight) || !record->get(bt::class_) || !record->get(bt::subclass))
        return nullptr;
    auto box = std::make_shared<NewsBox>();
    box->record_ = record;
    box->callback_ = std::move(callback);
    // build() can give up halfway, with several elements already inserted. Both the children and
    // the group itself are taken off the display before the caller gets null.
    if (!box->build(alreadyFaded)) {
        box->removeAll();
        box->removeSelf();
        return nullptr;
    }
    return box;
}

bool NewsBox::build(bool alreadyFaded) {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    const std::string cls = *r.get(bt::class_);

    if (r.isFalse(bt::useCard)) {
        // Nearly transparent, so that empty parts of the row still have something to touch. It
        // goes in first and therefore lies below the elements that follow.
        auto hit = tav::Rect::create(this, 0, 0, W(), rowH - 2);
        hit->setFill(1, 1, 1);
        hit->setAlpha(0.01);
        el_.rowHitArea = hit;
    }

    const bool page = cls == "embark" || cls == "overlay" || cls == "fullscreen" || cls == "special";
    // Each branch sets the left edge of the texts, and this must happen before any text is drawn.
    // If it stays empty, a wanted headline or time line ends the build, while the summary is
    // merely left out.
    if (page) {
        if (!drawPage()) return false;
        textPos_ = r.get(bt::textX);
    } else if (r.is(bt::useCard)) {
        auto x = r.get(bt::cardX), y = r.get(bt::cardY), w = r.get(bt::cardWidth), h = r.get(bt::cardHeight);
        if (x && y && w && h) {
            auto card = tav::RoundedRect::create(this, *x, *y, *w, *h, 2.2);
            card->setFill(1, 1, 1);
            el_.card = card;
        }
        // The margin counts from the card's edge: a card at 10 with a margin of 12 puts the texts
        // at 22. Without both values the column stays unset.
        if (x && r.get(bt::innerCardXMargin)) textPos_ = *x + *r.get(bt::innerCardXMargin);
    } else {
        textPos_ = r.get(bt::textX);
    }

    // The tap square goes in before the check box, so the check box lies above it. Its listener
    // looks the check box up at the time of the tap, so it does not matter that none exists yet.
    drawSquareBox();

    if (r.is(bt::useHorizLine)) {
        const double begin = r.number(bt::horizLineBegin, 0);
        // The line runs from its start to the right edge of the stage. The lower bound of 0 keeps
        // the width from going negative when the start lies beyond that edge.
        auto line = tav::Rect::create(this, begin, rowH - 1, std::max(0.0, W() - begin), 0.55);
        line->setFill(0, 0, 0);
    }

    drawCheckBox();
    if (r.is(bt::useTextOnlyPlaceholder)) drawTile(alreadyFaded);

    if (el_.card) {
        // Made after the card and the placeholder tile and before the texts, so it lies over the
        // former and under the latter. It is 2 points less high than the card.
        el_.shadow = tavrin::dropshadow::create("rectangle", r.get(bt::cardX), r.get(bt::cardY), r.get(bt::cardWidth),
                                                r.get(bt::cardHeight).value_or(0) - 2);
        if (el_.shadow) insert(el_.shadow);
    }

    // The headline must come before the time line and the summary, because both are placed from
    // the height and bottom it records.
    if (r.is(bt::useTitle) && !drawHeadline()) return false;
    drawThreeDot();
    if (r.is(bt::useTimestamp) && !drawTimeLine()) return false;
    drawSummary();
    drawRadioButtons();
    drawLargeButton();
    runEntrances();
    // Comes last because it only reaches elements that already exist, and it replaces the alphas
    // the record gave them. The entrances animate the group as a whole, so the two do not disturb
    // each other.
    if (r.is(bt::markedAsTapped)) applyReadLook();
    return true;
}

// --- elements of news items ----------------------------------------------------------

void NewsBox::drawSquareBox() {
    const BoxTemplate& r = *record_;
    auto x = r.get(bt::squareBoxX), w = r.get(bt::squareBoxWidth);
    auto target = r.get(bt::squareBoxTarget);
    if (!r.is(bt::useSquareBox) || !x || !w || !target) return;
    auto area = buttonsquarebox::create(*x, 0, *w, *r.get(bt::rowHeight), *target,
                                        r.get(bt::squareBoxAnimationType).value_or("accentmenu"));
    if (!area) return;
    insert(area);
    el_.squareBox = area;
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    std::weak_ptr<buttonsquarebox::ButtonSquareBox> weakArea = area;
    area->addTapListener([weak, weakArea](const tav::TouchEvent& e) {
        if (auto a = weakArea.lock()) a->blink(e.x, 90);
        auto self = weak.lock();
        if (!self) return true;
        // The toggle runs later whatever becomes of the box; it keeps the check
        // box's state alive for that long.
        auto check = std::dynamic_pointer_cast<checkboxmodule::CheckBox>(self->el_.checkBox);
        auto cb = self->callback_;
        // The check box state is read when the timer fires and not at the tap. Two quick taps
        // therefore toggle twice and end where they began, with both events reported.
        later(190, [check, cb] {
            if (!check || check->label.empty()) return;
            const std::string topic = check->label;
            if (check->isSelected) {
                // The drawn state and the flag are set separately, and the next toggle goes by the
                // flag, so the two must change together.
                check->unselect();
                check->isSelected = false;
                cb(std::nullopt, "checkbox unselected", topic, nullptr);
            } else {
                check->select();
                check->isSelected = true;
                cb(std::nullopt, "checkbox selected", topic, nullptr);
            }
        });
        return true;
    });
}

void NewsBox::drawCheckBox() {
    const BoxTemplate& r = *record_;
    auto y = r.get(bt::checkBoxY);
    auto topic = r.get(bt::checkboxTopic);
    if (!r.is(bt::useCheckbox) || !y || !topic) return;
    // The record's own x wins. Otherwise the box sits 20 points inside the right edge of the card,
    // or of the stage when there is no card: a card at 10 that is 300 wide gives 290.
    double x = W() - 20;
    if (auto cx = r.get(bt::checkBoxX)) x = *cx;
    else if (r.is(bt::useCard)) x = r.number(bt::cardX, 0) + r.number(bt::cardWidth, 0) - 20;
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    auto box = checkboxmodule::create(*topic, x, *y, "light", false, [weak](const tav::TouchEvent& e, const std::string&) {
        if (auto self = weak.lock()) self->touchRule(e);
    });
    if (!box) return;
    box->setName(*topic);
    insert(box);
    el_.checkBox = box;
    // Here the callback's answer matters: it says whether the topic is already chosen, and no
    // answer counts as not chosen. The call happens while the box is still being built, so the
    // owner does not have the box yet.
    auto answer = callback_(std::nullopt, "checkbox status", *topic, nullptr);
    if (answer.value_or(false)) {
        box->select(0);
        box->isSelected = true;
    } else {
        box->isSelected = false;
    }
}

void NewsBox::drawTile(bool alreadyFaded) {
    const BoxTemplate& r = *record_;
    auto x = r.get(bt::imageX), y = r.get(bt::imageY), w = r.get(bt::cropW), h = r.get(bt::cropH);
    if (!x || !y || !w || !h) return;
    // On a card imageX counts from the card's left edge, so a card at 10 and an imageX of 5 give
    // 15. loadImage() uses the same sum, which puts the picture exactly over the tile.
    const double left = *x + (r.is(bt::useCard) ? r.number(bt::cardX, 0) : 0);
    auto tile = tav::RoundedRect::create(this, left, *y, *w, *h, 2);
    paint(*tile, generateColorFromString(r.get(bt::id)));
    el_.tile = tile;
    // The first whole character of the site, never a broken byte of one.
    const std::string letter = tileLetter(r.get(bt::site));
    if (!letter.empty()) {
        auto t = tav::Text::create(this, letter, left + *w / 2, *y + *h / 2, G.HEADLINE_FONT_ULTRALIGHT,
                                   fontSizeAdjustForDevice(29));
        t->setAnchor(0.5, 0.5);
        t->setFill(1, 1, 1);
        el_.tileLetter = t;
    }
    // A box drawn again with alreadyFaded set shows its tile at once, at full alpha.
    if (alreadyFaded) return;
    const double time = r.number(bt::imageFadeInTime, 0);
    // The tile waits for the picture's delay plus its own: 100 and 300 make 400 ms. A picture
    // shown by loadImage() waits only for the first part.
    const double delay = r.number(bt::imageDelayTime, 0) + r.number(bt::textOnlyPlaceholderDelay, 0);
    for (auto& n : {el_.tile, el_.tileLetter}) {
        if (!n) continue;
        n->setAlpha(0);
        kit::to(n, {{Prop::Alpha, 1}}, time, delay);
    }
}

bool NewsBox::drawHeadline() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    const auto pos = r.get(bt::textYPosition);
    const auto ty = r.get(bt::textY);
    std::optional<double> y;
    // An absolute textY is a fraction of the row, so 0.2 of a 90-point row is 18. A relative one
    // is in points below the picture crop, so a crop height of 120 and a textY of 8 give 128. With
    // any other mode y stays empty and the build fails.
    if (pos == "absolute" && ty) y = rowH * *ty;
    else if (pos == "relative" && ty && r.get(bt::cropH)) y = *r.get(bt::cropH) + *ty;
    const auto text = r.get(bt::headline);
    const auto font = r.get(bt::textFont);
    const auto size = r.get(bt::textFontSize);
    if (!y || !text || !textPos_ || !font || !size) return false;
    const bool centre = r.get(bt::textJustify) == "center";
    const auto title = rgb(r, bt::titleR, bt::titleG, bt::titleB);

    if (r.is(bt::useTitleShort)) {
        auto line = tav::Text::create(this, *text, *textPos_, *y, *font, *size);
        // The record's colour wins over the dark theme for a one-line headline.
        if (title) paint(*line, *title);
        else if (darkTheme()) line->setFill(1, 1, 1);
        else line->setFill(0, 0, 0);
        if (centre) line->setX(W() / 2 - line->width() / 2);
        headlineHeight_ = line->height();
        headlineBottom_ = *y + headlineHeight_;
        el_.headline = line;
    } else {
        const auto lines = r.get(bt::textLines);
        if (!lines) return false;
        RGB c{0, 0, 0};
        // For a headline of several lines the dark theme wins over the record's colour, the
        // reverse of the one-line case above.
        if (darkTheme()) c = {1, 1, 1};
        else if (title) c = *title;
        headlinebox::Options o;
        if (auto l = r.get(bt::textLeading)) o.leading = *l;
        const double width = r.number(bt::textMaxWidth, NAN);
        // The first line gets the same limit as the others, so it is not indented or shortened.
        o.firstLineWidth = width;
        o.kind = "headline";
        auto block = headlinebox::create(*text, *textPos_, *y, width, *font, *size, *lines, c.r, c.g, c.b, o);
        if (!block) return false;
        insert(block);
        if (centre) block->centerText();
        headlineHeight_ = block->getHeight();
        // The block's first line sits above its y; the lines are measured from there.
        headlineBottom_ = block->y() + block->lines().front().text->y() + headlineHeight_;
        el_.headline = block;
    }
    if (auto a = r.get(bt::textAlpha)) el_.headline->setAlpha(*a);
    // Tells the time line and the summary that the measured height is real and not just the
    // initial 0.
    headlineDrawn_ = true;
    return true;
}

void NewsBox::drawThreeDot() {
    const BoxTemplate& r = *record_;
    const auto yFraction = r.get(bt::threeDotMenuY);
    const auto belowCrop = r.get(bt::threeDotMenuYBelowCrop);
    const auto xOffset = r.get(bt::threeDotMenuXOffset);
    if (!r.is(bt::useThreeDotMenu) || (!yFraction && !belowCrop) || !xOffset) return;
    // The offset is added to the right edge of the card or stage, so a negative one moves the icon
    // inwards: 320 and -18 give 302.
    const double cx = (r.is(bt::useCard) ? r.number(bt::cardX, 0) + r.number(bt::cardWidth, 0) : W()) + *xOffset;
    std::optional<double> cy;
    // The position below the crop wins when both are given. If the crop height is then missing,
    // the icon is left out and the row fraction is not tried.
    if (belowCrop) {
        if (auto crop = r.get(bt::cropH)) cy = *crop + *belowCrop;
    } else {
        cy = *r.get(bt::rowHeight) * *yFraction;
    }
    if (!cy) return;
    auto icon = iconmodule::create("threedot-vert", cx, *cy, "white");
    if (!icon) return;
    icon->setAlpha(0.225);
    icon->setName("threeDotMenu");
    insert(icon);
    el_.threeDot = icon;

    Json value;
    const auto target = r.get(bt::target);
    // A topic reports its target as the id. A topic record without a target is reported as a
    // cluster, like other items.
    if ((r.get(bt::subclass) == "topic" || r.get(bt::threeDotMenuType) == "topic") && target)
        value = Json{{"id", *target}, {"type", "topic"}};
    else
        value = Json{{"id", r.raw(bt::id.name)}, {"type", "cluster"}};
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    std::weak_ptr<iconmodule::Icon> weakIcon = icon;
    // The value is captured as a copy, so the tap reports what the record held when the icon was
    // drawn.
    icon->addTapListener([weak, weakIcon, value](const tav::TouchEvent& e) {
        if (auto i = weakIcon.lock()) i->blink();
        if (auto self = weak.lock()) self->report(e, "threeDotMenu", value);
        return true;
    });
}

bool NewsBox::drawTimeLine() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    const auto pos = r.get(bt::timeYPosition);
    const auto timeY = r.get(bt::timeY);
    const auto textY = r.get(bt::textY);
    std::optional<double> y;
    if (pos == "absolute" && timeY) {
        y = rowH * *timeY;
    } else if (pos == "relative" && headlineDrawn_ && timeY && textY) {
        // textY is added as it stands, also when it is a fraction of the row.
        if (r.is(bt::useCard)) {
            // The parts are stacked from the top: a crop of 120, a textY of 8, a headline 40 high
            // and a timeY of 4 put the line at 172. A card without a crop height leaves y empty,
            // and the build fails.
            if (auto crop = r.get(bt::cropH)) y = *crop + *textY + headlineHeight_ + *timeY;
        } else {
            y = *textY + headlineHeight_ + *timeY;
        }
        // That suits the 90-point phone row the numbers were set for; on a
        // taller row (a tablet's) a headline placed by a fraction of the row
        // sits lower and the line would run over it, so it never starts
        // above the headline's bottom.
        if (y) y = std::max(*y, headlineBottom_);
    }
    if (!y || !textPos_) return false;
    const auto font = r.get(bt::timeFont);
    const auto size = r.get(bt::timeFontSize);
    if (!font || !size) return true;  // nothing to draw it with: left out
    // The age is worked out once, at this moment. It stands still until the box is drawn again.
    auto line = tav::Text::create(this, timeLineText(r, nowSeconds()), *textPos_, *y, *font, *size);
    if (darkTheme()) line->setFill(1, 1, 1);
    else line->setFill(0, 0, 0);
    if (auto a = r.get(bt::timeAlpha)) line->setAlpha(*a);
    el_.timeLine = line;
    timeDrawn_ = true;
    timeBottom_ = *y + line->height();
    return true;
}

void NewsBox::drawSummary() {
    BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    // A conditional summary appears only if the texts above end high enough in the row. The test
    // includes useSummary itself, so once that has been switched off in the record later draws
    // skip the measuring.
    const bool conditional = r.is(bt::useSummary) && r.is(bt::useSummaryConditional) && r.get(bt::useSummaryIfY);
    if (conditional) {
        std::optional<double> bottom;
        if (timeDrawn_) bottom = timeBottom_;
        else if (headlineDrawn_ && r.get(bt::textY) && r.get(bt::timeY)) {
            // Without a time line the bottom is estimated from the headline as if the gap before a
            // time line were still there. If neither was drawn, the method leaves without a
            // summary and without touching the record.
            bottom = *r.get(bt::textY) + headlineHeight_ + *r.get(bt::timeY);
            if (r.is(bt::useCard)) bottom = *bottom + r.number(bt::cropH, 0);
        }
        if (!bottom) return;
        const double ifY = *r.get(bt::useSummaryIfY);
        // Take a row of 200 and a limit of 0.6. A bottom at 80 is 0.4, so the summary starts at
        // (80 + 16) / 200 = 0.48, and as 0.4 is below 0.45 it gets at most two lines. A bottom at
        // 100 is 0.5 and keeps the record's own line limit. A bottom at 130 is 0.65 and switches
        // the summary off.
        if (*bottom / rowH < ifY) {
            r.set(bt::summaryY, (*bottom + 16) / rowH);
            if (*bottom / rowH < ifY - 0.15) r.set(bt::summaryMaxLines, 2);
        } else {
            r.set(bt::useSummary, false);
        }
    }
    // These values must be read after the conditional part, which may just have written a new
    // position or cleared the flag.
    const auto text = r.get(bt::summary);
    const auto sy = r.get(bt::summaryY);
    if (!r.is(bt::useSummary) || !text || !sy || !textPos_) return;
    RGB black{0, 0, 0};
    headlinebox::Options o;
    if (auto l = r.get(bt::textLeading)) o.leading = *l;
    const double width = r.number(bt::textMaxWidth, NAN);
    o.firstLineWidth = width;
    o.kind = "headline";
    const double y = *sy * rowH;
    auto block = headlinebox::create(*text, *textPos_, y, width, r.get(bt::summaryFont),
                                     r.number(bt::summaryFontSize, NAN), r.number(bt::summaryMaxLines, NAN), black.r,
                                     black.g, black.b, o);
    if (!block) return;
    // The real height is known only now. In a row of 200, a block starting at 96 and 120 high
    // would end at 216, past the allowed 210, and is dropped before it is inserted. A summary
    // without the condition is not checked this way.
    if (conditional && y + block->getHeight() > rowH + 10) return;  // no room after all
    insert(block);
    if (auto a = r.get(bt::summaryAlpha)) block->setAlpha(*a);
    el_.summary = block;
}

void NewsBox::drawRadioButtons() {
    const BoxTemplate& r = *record_;
    const auto labels = r.get(bt::radioButtonText);
    if (!r.is(bt::useRadioButton) || !labels) return;
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    const double y = *r.get(bt::rowHeight) * r.number(bt::radioButtonY, NAN);
    // The first listener reports the chosen index. The second passes raw touches to touchRule(),
    // so a drag that starts on a radio button can still move the list.
    auto radios = radiobuttons::create(
        [weak](const tav::TouchEvent& e, const std::string&, int index) {
            if (auto self = weak.lock()) self->report(e, "radio button tap", index);
        },
        static_cast<double>(labels->size()), r.get(bt::radioButtonSpacing), 50.0, y, 245.0 / 255, 127.0 / 255,
        23.0 / 255, [weak](const tav::TouchEvent& e, const std::string&) {
            if (auto self = weak.lock()) self->touchRule(e);
        });
    if (!radios) return;
    insert(radios);
    el_.radioButtons = radios;
    const std::string font = r.get(bt::radioButtonTextFont).value_or(G.HEADLINE_FONT_MEDIUM_BOLD);
    for (std::size_t i = 0; i < labels->size(); ++i) {
        const Json& label = (*labels)[i];
        // An entry that is not a string leaves its button without a label. The numbering from 1
        // goes on, so the other labels stay with their own buttons.
        if (!label.is_string()) continue;
        radios->addLabel(static_cast<double>(i + 1), label.get<std::string>(), r.get(bt::radioButtonTextX), font,
                         fontSizeAdjustForDevice(16));
    }
    radios->select(1);
}

void NewsBox::drawLargeButton() {
    const BoxTemplate& r = *record_;
    auto x = r.get(bt::largeButtonX), y = r.get(bt::largeButtonY);
    auto w = r.get(bt::largeButtonWidth), h = r.get(bt::largeButtonHeight);
    if (!r.is(bt::useLargeButton) || !x || !y || !w || !h) return;
    // Forced centring ignores the record's x, though x must still be present: a button 200 wide on
    // a 320-point stage starts at 60.
    const double left = r.is(bt::forceCenterJustify) ? W() / 2 - *w / 2 : *x;
    auto button = tav::RoundedRect::create(this, left, *y, *w, *h, 2);
    button->setName("largeButton");
    if (auto c = rgb(r, bt::largeButtonR, bt::largeButtonG, bt::largeButtonB)) paint(*button, *c);
    else button->setFill(0, 0, 0);
    el_.largeButton = button;

    const auto label = r.get(bt::largeButtonText);
    if (label) {
        const double mid = *y + *h / 2;
        // Made without a parent, because only the icon decides whether the text goes into a group
        // with it or straight into the box.
        auto text = tav::Text::create(nullptr, *label, 0, 0, G.MAIN_HEADLINE_FONT_MEDIUM, fontSizeAdjustForDevice(15));
        text->setFill(1, 1, 1);
        text->setAnchor(0, 0.5);
        const auto file = r.get(bt::iconFilename);
        const auto iw = r.get(bt::iconW), ih = r.get(bt::iconH);
        std::shared_ptr<tav::Image> image;
        if (r.is(bt::useIcon) && file && iw && ih)
            image = tav::Image::create(nullptr, tav::fs::Dir::Resources, *file, *iw, *ih);
        if (image) {
            auto pair = tav::Group::create(this);
            image->setAnchor(r.is(bt::iconCenter) ? 0.5 : 0, 0.5);
            pair->insert(image);
            pair->insert(text);
            text->setPosition(45, mid);
            if (r.is(bt::iconCenter)) {
                // In this mode the group stays at x = 0, so the icon's position is already in the
                // box's coordinates and lands in the middle of the stage.
                image->setPosition(W() / 2, mid);
            } else {
                image->setPosition(0, mid);
                // Measured before the icon's scale.
                const double pairWidth = std::max(*iw, 45 + text->width());
                // Centres icon and text as one and then shifts them 10 points left. A text 100
                // wide makes the pair 145 wide, so on a 320-point stage it starts at 160 - 72.5 -
                // 10 = 77.5.
                pair->setX(W() / 2 - pairWidth / 2 - 10);
            }
            if (auto s = r.get(bt::iconScale)) image->setScale(*s, *s);
            el_.largeButtonLabel = pair;
        } else {
            insert(text);
            const double centre = r.is(bt::forceTextCenterJustify) ? W() / 2 : *x + *w / 2;
            text->setPosition(centre - text->width() / 2, mid);
            el_.largeButtonLabel = text;
        }
        if (r.is(bt::largeButtonFade)) {
            // Both nodes have been set by now, so neither needs a null check.
            for (auto& n : {el_.largeButton, el_.largeButtonLabel}) {
                n->setAlpha(0);
                kit::to(n, {{Prop::Alpha, 1}}, 400, 200);
            }
        }
    }

    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    const Json value = label ? Json(*label) : Json();
    const double bw = *w, bh = *h;
    button->addTapListener([weak, value, bw, bh](const tav::TouchEvent& e) {
        auto self = weak.lock();
        // While the lock is set a further tap makes no second ripple and queues no second event.
        if (!self || self->largeButtonLock_) return false;
        auto* rect = self->el_.largeButton.get();
        // The ripple is placed in the box's coordinates, but its clipping needs the corner in
        // stage coordinates.
        const tav::Point corner = rect->localToContent(0, 0);
        tapbox::Options o;
        // The ripple area starts 2 points above the button and is 2 points higher, so its bottom
        // edge still matches the button's.
        o.x = rect->x(), o.y = rect->y() - 2, o.width = bw, o.height = bh + 2;
        o.eventX = e.x, o.eventY = e.y;
        o.clipping = tapbox::kClipping;
        o.clipX = corner.x, o.clipY = corner.y;
        o.animateTime = 75;
        if (auto ripple = tapbox::create(o)) {
            self->insert(ripple);
            ripple->animate();
            std::weak_ptr<tav::Node> weakRipple = ripple;
            later(500, [weakRipple] {
                if (auto n = weakRipple.lock()) n->removeSelf();
            });
        }
        self->largeButtonLock_ = true;
        // The event reference may not be used after the listener returns, so the timer gets its
        // own copy of the touch, as it does of the callback.
        const auto touch = BoxTouch::from(e);
        auto cb = self->callback_;
        // The lock opens before the callback runs, so whatever the callback does finds the button
        // ready again.
        later(G.LARGE_BUTTON_ANIMATE_TIME, [weak, cb, touch, value] {
            if (auto s = weak.lock()) s->largeButtonLock_ = false;
            cb(touch, "largeButton", value, nullptr);
        });
        return true;
    });
}

void NewsBox::runEntrances() {
    BoxTemplate& r = *record_;
    const auto time = r.get(bt::newsBoxAnimateTime);
    const auto self = ptr();
    // Both entrances need the animation time. Without it the box simply appears in place and the
    // flags stay set for a later draw.
    if (r.is(bt::newsBoxAnimateIn) && time) {
        const double dy = r.get(bt::newsBoxAnimateDirection) == "from bottom" ? 20 : -20;
        // The resting y is read before the box is moved. "from bottom" starts 20 points below it
        // and slides up, and any other direction starts 20 points above it.
        const double home = y();
        setY(home + dy);
        kit::to(self, {{Prop::Y, home}}, *time, 0, Easing::InOutExpo);
        r.set(bt::newsBoxAnimateIn, false);
    }
    if (r.is(bt::newsBoxFadeIn) && time) {
        setAlpha(0);
        kit::to(self, {{Prop::Alpha, 1}}, *time, r.number(bt::newsBoxDelayTime, 0), Easing::InOutExpo);
        r.set(bt::newsBoxFadeIn, false);
    }
}

void NewsBox::applyReadLook() {
    // The picture may have left the display while this pointer still holds it, hence the extra
    // check.
    if (el_.picture && kit::alive(el_.picture.get())) el_.picture->setGreyscale(1);
    for (auto& n : {el_.headline, el_.timeLine})
        if (n) n->setAlpha(0.35);
    if (el_.tile) el_.tile->setFill(0.82, 0.82, 0.82);
}

// --- operations ---------------------------------------------------------------------

bool NewsBox::isImageLoaded() const { return el_.picture && el_.picture->isOnStage(); }

std::optional<double> NewsBox::getRowNumber() const { return record_->get(bt::rowNum); }

std::optional<bool> NewsBox::loadImage(const std::optional<std::string>& id, const std::string& mode) {
    const BoxTemplate& r = *record_;
    const auto ix = r.get(bt::imageX), iy = r.get(bt::imageY);
    if (!ix || !iy || !r.is(bt::useImage) || !id) return std::nullopt;
    const auto target = r.get(bt::imageWidthTarget), cw = r.get(bt::cropW), ch = r.get(bt::cropH);
    if (!target || !cw || !ch) return std::nullopt;
    // The tests above answer that this record takes no picture; from here on a failure means not
    // now, so the caller may try again.
    if (!isAlive()) return false;
    auto* fs = tav::fs::FileSystem::current();
    // Cache names are made from story ids only when they are all digits.
    if (!fs || !isValidStoryId(*id)) return false;
    const bool fade = mode == "fade";
    // Any mode other than "fade" sets time and delay to 0, and the same animation call further
    // down then serves both cases.
    const double time = fade ? r.number(bt::imageFadeInTime, 0) : 0;
    const double delay = fade ? r.number(bt::imageDelayTime, 0) : 0;

    std::string name = r.is(bt::useFullSizeImageFile) ? *id + ".png" : *id + "-thumbnail.png";
    // The thumbnail is preferred and the full picture stands in when it is not cached. A record
    // that asks for the full size accepts only the full file.
    if (!r.is(bt::useFullSizeImageFile) && !fs->exists(tav::fs::Dir::Caches, name)) name = *id + ".png";
    if (!fs->exists(tav::fs::Dir::Caches, name)) return false;
    tav::ImageError err = tav::ImageError::None;
    auto picture = tav::Image::create(nullptr, tav::fs::Dir::Caches, name, 0, 0, &err);
    if (!picture) {
        // A file that does not decode would be found again on every draw:
        // it goes, so the picture is downloaded again.
        if (err == tav::ImageError::Undecodable) fs->remove(tav::fs::Dir::Caches, name);
        return false;
    }
    const double nw = picture->naturalWidth(), nh = picture->naturalHeight();
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // sizes, before the divisions below.
    if (!(nw > 0) || !(nh > 0)) return false;
    const double s = *target / nw;
    // The picture is fitted to the target width first. With a target of 100 and a crop height of
    // 80, a 400 by 200 picture would be only 50 high, so it is scaled by height to 160 by 80. A
    // 200 by 300 picture becomes 100 by 150 and overhangs the crop. The crop width is not
    // compared, so covering it relies on a target at least that wide.
    if (nh * s < *ch) picture->setSize(nw * *ch / nh, *ch);
    else picture->setSize(*target, nh * s);

    // The old picture goes only after the new one has been decoded and measured, so a missing or
    // broken file leaves the old one showing.
    if (el_.pictureWindow) el_.pictureWindow->removeSelf();
    const double left = *ix + (r.is(bt::useCard) ? r.number(bt::cardX, 0) : 0);
    auto window = tav::Container::create(this, *cw, *ch);
    window->setPosition(left, *iy);
    window->setName("picture");
    picture->setAnchor(0.5, 0.5);
    picture->setPosition(*cw / 2, *ch / 2);
    window->insert(picture);
    el_.pictureWindow = window;
    el_.picture = picture;

    if (r.is(bt::markedAsTapped)) {
        picture->setGreyscale(1);
    } else {
        // An unread picture starts invisible and at full brightness, and both values settle over
        // the same time. A read one skips this and appears grey at once.
        picture->setAlpha(0);
        tav::Filter white;
        white.kind = tav::FilterKind::Brightness;
        white.intensity = 1;
        picture->setFilter(white);
        kit::to(picture, {{Prop::Alpha, 1}, {Prop::FilterIntensity, 0}}, time, delay);
    }

    if (isOnStage() && window->isOnStage() && picture->isOnStage()) {
        // The order counts: the window moves to the front first and the shadow then goes above it,
        // as it lay above the tile.
        window->toFront();
        if (el_.shadow) el_.shadow->toFront();
        return true;
    }
    // Undoes the insertion when the box is not on the stage. With both pointers cleared
    // isImageLoaded() stays false, and a later call starts afresh.
    window->removeSelf();
    el_.pictureWindow.reset();
    el_.picture.reset();
    return false;
}

void NewsBox::markAsRead() {
    applyReadLook();
    // The flag in the record makes a redraw, and a picture loaded later, take the read look as
    // well.
    record_->set(bt::markedAsTapped, true);
}

// Only shows the ripple and starts the pause; it reports nothing to the callback. Touches without
// finite coordinates are ignored, as are taps during the pause.
void NewsBox::handleTap(const std::optional<tav::TouchEvent>& event) {
    if (!event || !std::isfinite(event->x) || !std::isfinite(event->y) || isAnimating || !isAlive()) return;
    const BoxTemplate& r = *record_;
    double ax = 0, ay = 0, aw = W(), ah = r.number(bt::rowHeight, 0);
    if (r.is(bt::useCard)) {
        ax = r.number(bt::cardX, 0), ay = r.number(bt::cardYMargin, 0);
        aw = r.number(bt::cardWidth, 0), ah = r.number(bt::cardHeight, 0);
    }
    const tav::Point corner = localToContent(ax, ay);
    tapbox::Options o;
    o.x = ax, o.y = ay, o.width = aw, o.height = ah;
    o.eventX = event->x, o.eventY = event->y;
    o.clipping = tapbox::kClipping;
    o.clipX = corner.x, o.clipY = corner.y;
    o.animateTime = 75;
    if (auto ripple = tapbox::create(o)) {
        insert(ripple);
        ripple->animate();
        el_.ripple = ripple;
        std::weak_ptr<tav::Node> weakRipple = ripple;
        later(500, [weakRipple] {
            if (auto n = weakRipple.lock()) n->removeSelf();
        });
    } else {
        analyticsError("newsbox failed to create tapbox", false);
    }
    // Set even when no ripple could be made, so the pause between taps does not depend on the
    // drawing.
    isAnimating = true;
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    later(G.LARGE_BUTTON_ANIMATE_TIME, [weak] {
        if (auto self = weak.lock()) self->isAnimating = false;
    });
}

// --- events ---------------------------------------------------------------------------

void NewsBox::report(const std::optional<tav::TouchEvent>& e, const std::string& name, const Json& value,
                     const Json& value2) const {
    // The callback gets a copy of the touch, or nothing for events that have none. Its answer is
    // not used here.
    std::optional<BoxTouch> touch;
    if (e) touch = BoxTouch::from(*e);
    callback_(touch, name, value, value2);
}

void NewsBox::touchRule(const tav::TouchEvent& e) {
    switch (e.phase) {
    case tav::TouchPhase::Began:
        movedFar_ = false;
        report(e, "touch event");
        break;
    case tav::TouchPhase::Moved:
        // Movement under 3 points on both axes still counts as a tap and is not reported. From
        // (100, 100) a move to (102, 101) is ignored, while one to (104, 100) starts a drag.
        if (std::abs(e.x - e.xStart) < 3 && std::abs(e.y - e.yStart) < 3) break;
        // The focus is given up once per gesture; further moves are only reported.
        if (!movedFar_) {
            // The list behind takes the drag from here.
            movedFar_ = true;
            if (auto* input = tav::input::Dispatcher::current()) input->releaseFocus(e.id);
        }
        report(e, "touch event");
        break;
    case tav::TouchPhase::Ended:
        report(e, "touch event");
        movedFar_ = false;
        break;
    // Other phases report nothing and leave the drag flag as it is. The next Began clears it.
    default:
        break;
    }
}

std::shared_ptr<tav::Group> NewsBox::textButton(const std::string& label, double x, double y, const RGB& colour,
                                                const std::string& id, bool blink, const Json& value) {
    auto button = buttonbox::create(label, x, y, 300, colour.r, colour.g, colour.b, id);
    if (!button) return nullptr;
    insert(button);
    el_.buttons.push_back(button);
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());
    std::weak_ptr<buttonbox::ButtonBox> weakButton = button;
    button->addTapListener([weak, weakButton, id, blink, value](const tav::TouchEvent& e) {
        auto b = weakButton.lock();
        // blink() gets the touch as a distance from the button's own x, so a touch at 180 on a
        // button at 150 passes 30.
        if (b && blink) b->blink(e.x - b->x());
        // This id is handled here and does not reach the callback. The settings open only after
        // the blink and fade times have passed, and the timer needs neither the box nor the button
        // by then.
        if (id == "settings app") {
            // Leaving for the device's settings: keep the caches through the
            // suspend that follows.
            later(G.BUTTON_BLINK_TIME + G.BUTTON_FADE_TIME, [] {
                tavrinutils::setProcessCacheOnExit(false);
                if (auto* native = tav::native::Native::current()) native->urls().open("app-settings:");
            });
            return true;
        }
        if (auto self = weak.lock()) self->report(e, id, value);
        return true;
    });
    return button;
}

} // namespace tavrin::newsbox
