#include "screens/home/HomeTabs.h"

#include "core/Globals.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"

#include <algorithm>

namespace tavrin::home {

namespace {

bool validTab(int tab) { return tab >= 1 && tab <= kNumTabs; }

} // namespace

std::shared_ptr<HomeTabs> HomeTabs::create(const tav::GroupPtr& parent, Listener listener) {
    if (!parent) return nullptr;
    return std::make_shared<HomeTabs>(parent, std::move(listener));
}

HomeTabs::HomeTabs(const tav::GroupPtr& parent, Listener listener)
    : group_(tav::Group::create(parent.get())), listener_(std::move(listener)) {
    draw();
}

HomeTabs::Tab* HomeTabs::at(int tab) { return validTab(tab) ? &tabs_[tab - 1] : nullptr; }

const HomeTabs::Tab& HomeTabs::tab(int n) const {
    static const Tab none;
    return validTab(n) ? tabs_[n - 1] : none;
}

void HomeTabs::switchToTab(int tab, double) {
    if (!validTab(tab)) return;
    active_ = tab;
    draw();
    if (listener_) listener_("switch tabs", tab);
}

void HomeTabs::setPlaceholders() {
    for (auto& t : tabs_)
        if (t.rows.empty() && !t.page) t.placeholder = true;
    draw();
}

void HomeTabs::resetAll() {
    for (auto& t : tabs_) {
        t.data.clear();
        t.rows.clear();
        t.page.reset();
        t.errorMetadata.reset();
        t.pageIsError = false;
    }
    draw();
}

void HomeTabs::reloadTab(int tab) {
    if (auto* t = at(tab)) ++t->redraws;
    if (tab == active_) draw();
}

void HomeTabs::configure(int tab, bool pullToRefresh, bool bottomOverscroll) {
    if (auto* t = at(tab)) t->pullToRefresh = pullToRefresh, t->bottomOverscroll = bottomOverscroll;
}

void HomeTabs::configureExtraOverscroll(int tab, double trigger, double multiplier, const std::string& cls,
                                        const std::string& subclass) {
    if (auto* t = at(tab)) {
        t->extraOverscrollTrigger = trigger;
        t->extraOverscrollMultiplier = multiplier;
        t->extraOverscrollTemplate = cls + "/" + subclass;
    }
}

void HomeTabs::enableExtraOverscroll(int tab) {
    if (auto* t = at(tab)) t->extraOverscroll = true;
}
void HomeTabs::disableExtraOverscroll(int tab) {
    if (auto* t = at(tab)) t->extraOverscroll = false;
}
void HomeTabs::resetBottomOverscroll(int) {}

void HomeTabs::setLabel(int tab, const std::string& text, bool showNow, bool downArrow, bool markAsRead) {
    auto* t = at(tab);
    if (!t) return;
    t->label = text;
    t->downArrow = downArrow;
    t->markAsRead = markAsRead;
    if (showNow) draw();
}

void HomeTabs::setError(int tab, const std::string& text, bool) {
    auto* t = at(tab);
    if (!t) return;
    t->rows.clear();
    t->data.clear();
    t->page = text;
    t->pageIsError = true;
    t->placeholder = false;
    if (tab == active_) draw();
}

void HomeTabs::setAlert(int tab, const BoxTemplateList& alert) {
    auto* t = at(tab);
    if (!t) return;
    t->rows.clear();
    t->data.clear();
    std::string name;
    if (!alert.empty() && alert.front()) name = alert.front()->get(bt::subclass).value_or("");
    t->page = name;
    t->pageIsError = false;
    t->placeholder = false;
    if (tab == active_) draw();
}

void HomeTabs::storeErrorMetadata(int tab, Json description) {
    if (auto* t = at(tab)) t->errorMetadata = std::move(description);
}

bool HomeTabs::errorMetadataExists(int tab) const { return validTab(tab) && tabs_[tab - 1].errorMetadata.has_value(); }

void HomeTabs::populateData(int tab, const BoxTemplateList& templates, int perLine) {
    if (auto* t = at(tab)) t->data = templates, t->perLine = std::max(1, perLine);
}

void HomeTabs::insertRows(int tab, const BoxTemplateList& templates, bool clearFirst, int perLine) {
    auto* t = at(tab);
    if (!t) return;
    if (clearFirst) {
        t->rows.clear();
        t->page.reset();
        t->pageIsError = false;
        t->errorMetadata.reset();
    }
    t->rows.insert(t->rows.end(), templates.begin(), templates.end());
    t->perLine = std::max(1, perLine);
    t->placeholder = false;
    ++t->redraws;
    if (tab == active_) draw();
}

std::size_t HomeTabs::getItemsInTab(int tab) const { return validTab(tab) ? tabs_[tab - 1].data.size() : 0; }

void HomeTabs::setPlaceholderColor(int tab, double grey) {
    if (auto* t = at(tab)) t->placeholderGrey = grey;
}

void HomeTabs::scrollToTop(int tab) {
    if (auto* t = at(tab)) t->scrollY = 0;
}

void HomeTabs::fullTabFadeIn(int tab) {
    if (auto* t = at(tab)) ++t->fadeIns;
}

double HomeTabs::getTablePosition() const { return tabs_[active_ - 1].scrollY; }
void HomeTabs::setTablePosition(double y) { tabs_[active_ - 1].scrollY = y; }

void HomeTabs::handleOrientationChange() { draw(); }

// A plain drawing until the paged tab view takes over: an app bar with the
// five labels (the active one underlined) and the active tab's rows.
void HomeTabs::draw() {
    if (!group_) return;
    group_->removeAll();
    auto* stage = tav::Stage::current();
    const double w = stage ? stage->contentWidth() : 320;
    const double h = stage ? stage->contentHeight() : 568;
    const double top = G.STATUS_BAR_OFFSET;
    const double bar = G.NAV_BAR_EXTENDED_OFFSET;
    const Tab& t = tabs_[active_ - 1];

    auto back = tav::Rect::create(group_.get(), 0, 0, w, h);
    back->setFill(t.placeholderGrey, t.placeholderGrey, t.placeholderGrey);
    auto appBar = tav::Rect::create(group_.get(), 0, 0, w, top + bar);
    appBar->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
    tav::Text::create(group_.get(), "Tavrin News", 16, top + 16, "Roboto-Regular", 20)->setFill(1, 1, 1);
    const double tabW = w / kNumTabs;
    for (int i = 0; i < kNumTabs; ++i) {
        // The label's strip of the bar switches to its tab.
        auto hit = tav::Rect::create(group_.get(), i * tabW, top + bar - 44, tabW, 44);
        hit->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
        std::weak_ptr<tav::Group> alive = group_;
        hit->addTapListener([this, alive, i](const tav::TouchEvent&) {
            auto group = alive.lock();
            auto* loop = tav::Loop::current();
            if (!group || !loop) return false;
            // Not inside the tap: the switch redraws the bar this listener is on.
            loop->setTimer(0, [this, i] { switchToTab(i + 1); }, 1, group);
            return true;
        });
        auto label = tav::Text::create(group_.get(), tabs_[i].label, i * tabW + 4, top + bar - 34, "Roboto-Medium",
                                       11, tabW - 8, 0, tav::TextAlign::Center);
        label->setFill(1, 1, 1, i + 1 == active_ ? 1.0 : 0.7);
    }
    tav::Rect::create(group_.get(), (active_ - 1) * tabW, top + bar - 3, tabW, 3)->setFill(1, 1, 1);

    double y = top + bar + 12;
    if (t.page) {
        auto text = tav::Text::create(group_.get(), *t.page, 16, y + 40, "Roboto-Light", 16, w - 32, 0,
                                      tav::TextAlign::Center);
        text->setFill(0.2, 0.2, 0.2);
        return;
    }
    for (const auto& row : t.rows) {
        if (!row || y > h) break;
        auto title = row->get(bt::title);
        if (!title) continue;
        auto card = tav::Rect::create(group_.get(), 8, y, w - 16, 64);
        card->setFill(1, 1, 1);
        auto text = tav::Text::create(group_.get(), *title, 16, y + 8, "Roboto-Regular", 15, w - 32, 48);
        text->setFill(0.13, 0.13, 0.13);
        y += 72;
    }
}

} // namespace tavrin::home
