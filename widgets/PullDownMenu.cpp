#include "widgets/PullDownMenu.h"

#include "widgets/WidgetKit.h"

#include "core/Device.h"
#include "core/Globals.h"

#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace tavrin::pulldownmenu {

using tav::anim::Prop;

namespace {

constexpr double kLabelInset = 15;
constexpr double kSideGap = 4;
constexpr double kBottomGap = 20;  // the rows of a fixed menu end this far above the screen's bottom

bool finite(double v) { return std::isfinite(v); }

} // namespace

PullDownMenuPtr create(std::optional<double> count, const std::optional<std::string>&, double x, double y,
                       double width, const std::optional<std::string>& scrolling, std::optional<double> visibleRows,
                       std::optional<double> trim, std::optional<double> grey, bool) {
    if (G.DEVICE_IS_TABLET) width += 10;
    if (!count || !(*count >= 1) || !finite(*count)) return nullptr;
    if (!finite(x) || !finite(y) || !finite(width) || width <= 0) return nullptr;
    const bool scroll = scrolling && *scrolling == "scrolling enabled";
    if (scroll && !(visibleRows && finite(*visibleRows) && *visibleRows >= 1)) return nullptr;
    auto* stage = tav::Stage::current();
    if (!stage) return nullptr;
    const double W = stage->contentWidth(), H = stage->contentHeight(), S = G.STATUS_BAR_OFFSET;

    auto menu = std::make_shared<PullDownMenu>();
    PullDownMenu& m = *menu;
    m.count_ = static_cast<int>(std::floor(*count));
    m.scrolling_ = scroll;
    m.visibleRows_ = scroll ? static_cast<int>(std::floor(*visibleRows)) : 0;
    m.trim_ = trim && finite(*trim) ? *trim : 0;
    m.grey_ = grey && finite(*grey) ? *grey : 1;
    m.width_ = width;

    if (x + width > W - kSideGap) x = W - width - kSideGap;
    else if (x < kSideGap) x = kSideGap;
    m.panelH_ = kRowHeight * (scroll ? m.visibleRows_ : m.count_) + 2 * kMargin;
    if (!scroll && y > H - kRowHeight * m.count_ - kBottomGap) y = H - kRowHeight * m.count_ - kBottomGap;
    m.x_ = x;
    m.y_ = y;
    const double X = x, Y = y, Wd = width, Hp = m.panelH_;

    auto makeCatcher = [&] {
        m.catcher_ = tav::Rect::create(menu.get(), 0, S, W, H - S);
        m.catcher_->setFill(0, 0, 0);
        m.catcher_->setAlpha(0.01);
    };
    tav::Group* panelLayer = menu.get();
    double panelX = X + Wd, panelY = Y;
    if (scroll) {
        tav::ui::ScrollViewOptions o;
        o.x = X;
        o.y = Y;
        o.width = Wd;
        o.height = Hp;
        o.horizontalScrollDisabled = true;
        o.bounce = false;
        o.friction = 0.95;
        o.maxVelocity = 6;
        o.scrollHeight = std::max(0.0, m.count_ * kRowHeight - m.trim_ * kRowHeight / 2);
        std::weak_ptr<PullDownMenu> weak = menu;
        o.listener = [weak](const tav::ui::ScrollEvent& e) {
            if (auto self = weak.lock()) self->onScroll(e);
        };
        m.scroll_ = tav::ui::ScrollView::create(menu.get(), o);
        if (!m.scroll_) return nullptr;
        panelLayer = m.scroll_->content();
        panelX = Wd;
        panelY = 0;
    } else {
        makeCatcher();
    }

    m.panel_ = tav::RoundedRect::create(panelLayer, panelX, panelY, 10, 10, 1);
    m.panel_->setAnchor(1, 0);
    m.panel_->setFill(m.grey_, m.grey_, m.grey_);
    kit::to(m.panel_, {{Prop::Width, Wd}}, 150);
    kit::to(m.panel_, {{Prop::Height, Hp}}, 150, 75);

    struct Line {
        double x, y, w, h, alpha;
    };
    const Line lines[] = {
        {X + Wd, Y, 0.25, Hp + 0.25, 0.153},       {X + Wd + 0.5, Y, 0.25, Hp + 0.5, 0.071},
        {X + Wd + 0.75, Y, 0.25, Hp + 0.5, 0.035}, {X, Y, 0.25, Hp, 0.153},
        {X - 0.5, Y, 0.25, Hp, 0.071},             {X - 0.75, Y, 0.25, Hp, 0.035},
        {X, Y + Hp, Wd, 0.25, 0.035},              {X, Y + Hp + 0.25, Wd + 0.25, 0.25, 0.247},
        {X, Y + Hp + 0.5, Wd + 0.5, 0.25, 0.153},  {X, Y + Hp + 0.75, Wd + 0.5, 0.25, 0.071},
        {X + Wd - 0.25, Y + Hp - 0.25, 0.25, 0.25, 0.153}, {X - 0.25, Y + Hp, 0.25, 0.25, 0.153},
    };
    for (const Line& l : lines) {
        auto r = tav::Rect::create(menu.get(), l.x, l.y, l.w, l.h);
        r->setFill(0, 0, 0);
        r->setAlpha(0);
        kit::to(r, {{Prop::Alpha, l.alpha}}, 0, 250);
        m.shadow_.push_back(r);
    }
    // Over the scrolling area, which still gets the drags: the catcher
    // listens for nothing.
    if (scroll) makeCatcher();
    return menu;
}

std::optional<bool> PullDownMenu::addItem(const std::optional<std::string>& label, const std::optional<std::string>&,
                                          const std::optional<std::string>&,
                                          const std::optional<std::string>& highlight,
                                          const std::optional<std::string>& action) {
    if (!label || label->empty()) return true;
    const int k = static_cast<int>(rows_.size()) + 1;
    tav::Group* layer = scrolling_ ? scroll_->content() : this;
    const double left = scrolling_ ? 0 : x_;
    const double top = (scrolling_ ? 0 : y_) + kRowHeight * (k - 1);
    Row row;
    row.label = *label;
    row.action = action.value_or(*label);
    row.top = top;
    row.tapArea = buttonsquarebox::create(left, top, width_, kRowHeight, *label, std::string("accentmenu"));
    if (row.tapArea) layer->insert(row.tapArea);
    row.text = tav::Text::create(layer, *label, left + kLabelInset, top + (G.DEVICE_TYPE == "android" ? 13 : 15),
                                 G.MAIN_HEADLINE_FONT, fontSizeAdjustForDevice(15));
    if (highlight && *highlight == "highlighted") row.text->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
    else row.text->setFill(0, 0, 0);
    row.text->setAlpha(0);
    kit::to(row.text, {{Prop::Alpha, 0.85}}, 20, 250 + 20 * k);
    rows_.push_back(row);

    if (scrolling_ && k == visibleRows_) {
        cover_ = tav::Rect::create(layer, 0, top, width_, kRowHeight);
        cover_->setFill(1, 1, 1);
        hint_ = iconmodule::create("expandmore-black", width_ / 2, top + 12.9, "white");
        if (hint_) {
            layer->insert(hint_);
            hint_->setAlpha(0);
            kit::to(hint_, {{Prop::Alpha, 0.3}}, 450);
        }
    }
    return std::nullopt;
}

Answer PullDownMenu::handleTap(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y) || rows_.empty()) return std::string(kCancel);
    if (x < x_ || x > x_ + width_) return std::string(kCancel);
    const int n = static_cast<int>(rows_.size());
    int index = 0;
    if (!scrolling_) {
        if (y < y_ || y > y_ + panelH_) return std::string(kCancel);
        index = std::clamp(static_cast<int>(std::floor((y - y_ - kMargin) / kRowHeight)) + 1, 1, n);
    } else {
        const double inside = y - y_;
        if (inside < 0 || inside > visibleRows_ * kRowHeight) return std::string(kCancel);
        const double scrolled = scroll_ ? -scroll_->getContentPosition().y : 0;
        index = static_cast<int>(std::floor((inside - kMargin + scrolled) / kRowHeight)) + 1;
        if (index < 1 || index > n) return std::string(kCancel);
    }
    const Row& row = rows_[index - 1];
    if (row.tapArea) row.tapArea->blink(x - (x_ + width_ / 2));
    if (scrolling_) return index;
    return row.action;
}

void PullDownMenu::onScroll(const tav::ui::ScrollEvent& e) {
    // A drag, not a touch that may still become a tap, uncovers the row.
    if (e.phase == "moved" && !dragging_) {
        dragging_ = true;
        kit::to(cover_, {{Prop::Alpha, 0}}, 260);
        kit::to(hint_, {{Prop::Alpha, 0}}, 260);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        dragging_ = false;
    }
    if (e.limitReached == "down") {
        kit::to(cover_, {{Prop::Alpha, 1}}, 125);
        kit::to(hint_, {{Prop::Alpha, 0.3}}, 125);
    }
}

} // namespace tavrin::pulldownmenu
