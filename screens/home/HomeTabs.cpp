/*
 * Pairs a per-tab summary with a live tab view: a typical setter finds the tab through at(),
 * writes the summary entry and then forwards the call to view_ if there is one. Some getters read
 * the view and others the summary, so the two must be changed together. Events travel the other
 * way, from the view through the lambda of callback() to listener_, while download requests loop
 * back into the view through downloads(). Objects for the screen come from create(), which sets up
 * the shared ownership both lambdas depend on; a default-constructed object has no view and works
 * on its summary alone.
 */
#include "screens/home/HomeTabs.h"

#include "core/Globals.h"

#include <algorithm>

namespace tavrin::home {

namespace {

// Guards the tab - 1 that indexes tabs_: tab 1 maps to slot 0 and tab 5 to slot 4, while 0 and 6
// are refused.
bool validTab(int tab) { return tab >= 1 && tab <= kNumTabs; }

// The home screen's tab view: extended bar with icons, five tabs.
tabview::TabViewOptions homeOptions() {
    tabview::TabViewOptions o;
    // The theme is read once, while the options are built, so a later change of the setting does
    // not alter the colours chosen here.
    const bool dark = G.DARK_THEME_ENABLED == "enabled";
    o.appBarTheme = "extended icon";
    o.appBarLeftIcon = "menu";
    o.appBarTitle = "";
    o.appBarDownArrow = "enable downarrow";
    o.landscapeOnlyIcon1 = false;
    o.landscapeOnlyIcon2 = false;
    o.landscapeOnlyIcon3 = true;
    o.appBarIcon1 = "searchlight";
    o.appBarIcon2 = "apps-white";
    o.appBarIcon3 = "addtopic";
    o.numItems = kNumTabs;
    o.newsBoxBackgroundColor = dark ? 0 : 1;
    o.backgroundRectFillColor = dark ? 0 : 1;
    o.tableRowFillColor = dark ? 0.198 : 0.898;
    o.staticTitle = false;
    o.useTabs = true;
    o.sceneName = "scene1";
    o.queueSleep = 511;
    o.initialShowDownArrow = true;
    o.showScrollBar = true;
    o.enableLeftMenu = true;
    return o;
}

} // namespace

std::shared_ptr<HomeTabs> HomeTabs::create(const tav::GroupPtr& parent, Listener listener) {
    if (!parent) return nullptr;
    // A shared_ptr must own the object before callback() and downloads() run: without one
    // weak_from_this() gives an empty pointer, and each event would be dropped.
    auto tabs = std::make_shared<HomeTabs>();
    // Stored before the view is made, so an event raised during its construction already finds the
    // listener.
    tabs->listener_ = std::move(listener);
    tabs->view_ = tabview::create(homeOptions(), tabs->callback(), tabs->downloads());
    // Nothing has been inserted into the parent yet, so a failed view leaves the display tree as
    // it was.
    if (!tabs->view_) return nullptr;
    parent->insert(tabs->view_);
    return tabs;
}

// The tab view's events, by word; the answer goes back to the box.
tabview::EventCallback HomeTabs::callback() {
    // This object owns the view that receives the lambda, so a strong pointer held there would
    // form a cycle and keep both alive.
    std::weak_ptr<HomeTabs> self = weak_from_this();
    return [self](const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                  const Json& value2) -> std::optional<bool> {
        auto tabs = self.lock();
        // listener_ is looked up when the event arrives, so a replaced listener is used even by a
        // lambda made earlier. With no object or listener the answer is nullopt, which differs
        // from an answer of false.
        if (tabs && tabs->listener_) return tabs->listener_(touch, name, value, value2);
        return std::nullopt;
    };
}

// The download pass-through: the view's own queue hands each picture back.
tabview::DownloadCallback HomeTabs::downloads() {
    std::weak_ptr<HomeTabs> self = weak_from_this();
    return [self](const std::string& action, const std::string& id) {
        auto tabs = self.lock();
        // view_ is tested because create() assigns it only after the view has been made; a request
        // raised before that is dropped.
        if (tabs && tabs->view_ && !action.empty() && !id.empty()) tabs->view_->passDownloadCallback(action, id);
    };
}

// Null is the out-of-range answer that the setters test before they touch summary or view.
// Otherwise the pointer leads into the fixed array and stays valid as long as this object.
HomeTabs::Tab* HomeTabs::at(int tab) { return validTab(tab) ? &tabs_[tab - 1] : nullptr; }

const HomeTabs::Tab& HomeTabs::tab(int n) const {
    // One shared default entry answers for a bad number, so the caller gets a usable reference:
    // tab(0) reads as no rows, no page and 1 record per line.
    static const Tab none;
    return validTab(n) ? tabs_[n - 1] : none;
}

// Answering 1 without a view keeps the getActiveTab() - 1 index of the table position methods
// inside the array.
int HomeTabs::getActiveTab() const { return view_ ? view_->getActiveTab() : 1; }

void HomeTabs::switchToTab(int tab, std::optional<double> slideMs) {
    if (validTab(tab) && view_) view_->switchToTab(tab, slideMs);
}

void HomeTabs::setPlaceholders() {
    // A tab with rows or a page is left alone. The flag falls again when insertRows(), setError()
    // or setAlert() fills the tab.
    for (auto& t : tabs_)
        if (t.rows.empty() && !t.page) t.placeholder = true;
    if (view_) view_->setPlaceholders();
}

void HomeTabs::resetAll() {
    // Only content goes. Labels, overscroll switches, colours, tapped ids, the scroll position and
    // the placeholder flag keep their values.
    for (auto& t : tabs_) {
        t.data.clear();
        t.rows.clear();
        t.page.reset();
        t.errorMetadata.reset();
        t.pageIsError = false;
    }
    if (view_) view_->resetAll();
}

void HomeTabs::reloadTab(int tab) {
    auto* t = at(tab);
    if (!t) return;
    // The counter also rises in insertRows(), and it does so with or without a view.
    ++t->redraws;
    if (view_) view_->reloadTab(tab);
}

void HomeTabs::configure(int tab, bool pullToRefresh, bool bottomOverscroll) {
    auto* t = at(tab);
    if (!t) return;
    t->pullToRefresh = pullToRefresh, t->bottomOverscroll = bottomOverscroll;
    if (view_) view_->configure(tab, pullToRefresh, bottomOverscroll);
}

void HomeTabs::configureExtraOverscroll(int tab, double trigger, double multiplier, const std::string& cls,
                                        const std::string& subclass) {
    auto* t = at(tab);
    if (!t) return;
    t->extraOverscrollTrigger = trigger;
    t->extraOverscrollMultiplier = multiplier;
    t->extraOverscrollTemplate = cls + "/" + subclass;
    if (view_) view_->configureExtraOverscroll(tab, trigger, multiplier, cls, subclass);
}

void HomeTabs::enableExtraOverscroll(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->extraOverscroll = true;
    if (view_) view_->enableExtraOverscroll(tab);
}

void HomeTabs::disableExtraOverscroll(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->extraOverscroll = false;
    if (view_) view_->disableExtraOverscroll(tab);
}

void HomeTabs::resetBottomOverscroll(int tab) {
    if (validTab(tab) && view_) view_->resetBottomOverscroll(tab);
}

void HomeTabs::setLabel(int tab, const std::string& text, bool showNow, bool downArrow, bool markAsRead) {
    auto* t = at(tab);
    if (!t) return;
    // showNow goes to the view alone; the summary keeps no trace of it.
    t->label = text;
    t->downArrow = downArrow;
    t->markAsRead = markAsRead;
    if (view_) view_->setLabel(tab, text, showNow, downArrow, markAsRead);
}

void HomeTabs::startAnimate() {
    animating_ = true;
    if (view_) view_->startAnimate();
}

void HomeTabs::stopAnimate() {
    animating_ = false;
    if (view_) view_->stopAnimate();
}

void HomeTabs::setError(int tab, const std::string& text, bool errorIcon) {
    auto* t = at(tab);
    if (!t) return;
    // With rows and data emptied, getItemsInTab() answers 0, and the page set below makes
    // setPlaceholders() pass over this tab.
    t->rows.clear();
    t->data.clear();
    t->page = text;
    t->pageIsError = true;
    t->placeholder = false;
    if (view_) view_->setError(tab, text, errorIcon, true);
}

void HomeTabs::setAlert(int tab, const BoxTemplateList& alert) {
    auto* t = at(tab);
    if (!t) return;
    t->rows.clear();
    t->data.clear();
    std::string name;
    // The page takes its name from the first template's subclass. An empty list, a null first
    // entry or a missing subclass gives an empty name, but page still holds a value and the tab
    // counts as filled.
    if (!alert.empty() && alert.front()) name = alert.front()->get(bt::subclass).value_or("");
    t->page = name;
    t->pageIsError = false;
    t->placeholder = false;
    if (view_) view_->setAlert(tab, alert, false);
}

void HomeTabs::storeErrorMetadata(int tab, Json description) {
    auto* t = at(tab);
    if (!t) return;
    // The view gets a typed copy with defaults filled in, such as "special" for a missing
    // template, while the summary keeps the raw description. The copy has to come first because
    // the description is moved away at the end.
    if (view_) {
        tabview::ErrorMetadata meta;
        meta.templ = description.value("template", "special");
        meta.message = description.value("message", "");
        if (auto l = description.value("textLine1", ""); !l.empty()) meta.textLine1 = l;
        if (auto l = description.value("textLine2", ""); !l.empty()) meta.textLine2 = l;
        meta.useErrorIcon = description.value("useErrorIcon", false);
        meta.usePlaceholder = description.value("usePlaceholder", false);
        view_->storeErrorMetadata(tab, meta);
    }
    t->errorMetadata = std::move(description);
}

bool HomeTabs::errorMetadataExists(int tab) const { return validTab(tab) && tabs_[tab - 1].errorMetadata.has_value(); }

void HomeTabs::populateData(int tab, const BoxTemplateList& templates, int perLine) {
    auto* t = at(tab);
    if (!t) return;
    // Only the records change here, not rows or redraws. perLine is raised to at least 1 because
    // deleteRow() takes it as the number of records in a row.
    t->data = templates, t->perLine = std::max(1, perLine);
    if (view_) view_->populateData(tab, templates, false, false, t->perLine);
}

void HomeTabs::insertRows(int tab, const BoxTemplateList& templates, bool clearFirst, bool photosNow, double grey,
                          int perLine) {
    auto* t = at(tab);
    if (!t) return;
    // Without clearing, the new records are appended behind the old ones and a page stays set. In
    // both cases data is untouched, so getItemsInTab() does not change.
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
    if (view_) view_->insertRows(tab, templates, clearFirst, photosNow, grey, false, t->perLine);
}

// Counts the records from populateData(), not those drawn by insertRows().
std::size_t HomeTabs::getItemsInTab(int tab) const { return validTab(tab) ? tabs_[tab - 1].data.size() : 0; }

void HomeTabs::setPlaceholderColor(int tab, double grey) {
    auto* t = at(tab);
    if (!t) return;
    t->placeholderGrey = grey;
    if (view_) view_->setPlaceholderColor(tab, grey);
}

void HomeTabs::scrollToTop(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->scrollY = 0;
    if (view_) view_->scrollToTop(tab);
}

void HomeTabs::scrollUnrenderedToTop(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->scrollY = 0;
    if (view_) view_->scrollUnrenderedToTop(tab);
}

void HomeTabs::fullTabFadeIn(int tab) {
    auto* t = at(tab);
    if (!t) return;
    ++t->fadeIns;
    if (view_) view_->fullTabFadeIn(tab);
}

double HomeTabs::getTablePosition() const {
    // The view's own position wins, with 0 when it has none. The remembered scrollY answers only
    // without a view.
    if (view_) return view_->getTablePosition().value_or(0);
    return tabs_[getActiveTab() - 1].scrollY;
}

void HomeTabs::setTablePosition(double y, double timeMs) {
    tabs_[getActiveTab() - 1].scrollY = y;
    if (view_) view_->setTablePosition(y, timeMs);
}

void HomeTabs::handleOrientationChange() {
    if (view_) view_->handleOrientationChange();
}

void HomeTabs::scrollAfterOrientationChange() {
    if (view_) view_->scrollAfterOrientationChange();
}

void HomeTabs::haltQueue() {
    queueHalted_ = true;
    if (view_) view_->haltQueue();
}

void HomeTabs::resumeQueue() {
    queueHalted_ = false;
    if (view_) view_->resumeQueue();
}

void HomeTabs::unlock() {
    locked_ = false;
    if (view_) view_->unlock();
}

void HomeTabs::lock() {
    locked_ = true;
    if (view_) view_->lock();
}

void HomeTabs::setCallbacks(Listener listener) {
    // An empty listener is ignored and the present one stays in use.
    if (!listener) return;
    listener_ = std::move(listener);
    if (view_) view_->setCallbacks(callback(), downloads());
}

void HomeTabs::lockTab(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->listLocked = true;
    if (view_) view_->lock(tab);
}

void HomeTabs::unlockTab(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->listLocked = false;
    if (view_) view_->unlock(tab);
}

void HomeTabs::markAsTapped(int tab, const std::string& id) {
    auto* t = at(tab);
    // Empty ids stop here before reaching the view; repeated ids collapse in the set.
    if (!t || id.empty()) return;
    t->tapped.insert(id);
    if (view_) view_->markAsTapped(tab, id);
}

void HomeTabs::deleteRow(int tab, int row) {
    auto* t = at(tab);
    if (!t || row < 1) return;
    // The summary drops the row's records as the view does.
    const auto index = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(std::max(1, t->perLine));
    // rows and data can differ in length, so each is checked against its own size. A row past the
    // end removes nothing, and a short last row loses what it has: with 5 records, row 3 at 2 per
    // line drops index 4 alone.
    const auto drop = [&](BoxTemplateList& list) {
        if (index >= list.size()) return;
        const auto end = std::min(list.size(), index + static_cast<std::size_t>(std::max(1, t->perLine)));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index), list.begin() + static_cast<std::ptrdiff_t>(end));
    };
    drop(t->rows);
    drop(t->data);
    if (view_) view_->deleteRow(tab, row, true);
}

BoxTemplateRef HomeTabs::recordAt(int tab, int row) const {
    if (!validTab(tab) || row < 1) return nullptr;
    if (view_) {
        const auto* tb = view_->tab(tab);
        if (!tb) return nullptr;
        // The view's own itemsPerLine is used, and the answer is the first record of the row: row
        // 2 at 3 per line reads index 3.
        const auto index = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(std::max(1, tb->itemsPerLine));
        return index < tb->records.size() ? tb->records[index] : nullptr;
    }
    const auto& rows = tabs_[tab - 1].rows;
    return static_cast<std::size_t>(row - 1) < rows.size() ? rows[static_cast<std::size_t>(row - 1)] : nullptr;
}

void HomeTabs::reload(int tab) {
    if (validTab(tab) && view_) view_->reload(tab);
}

void HomeTabs::setBackgroundColor(int tab, double r, double g, double b) {
    auto* t = at(tab);
    if (!t) return;
    t->background = RGB{r, g, b};
    if (view_) view_->setBackgroundColor(tab, r, g, b, true);
}

void HomeTabs::showAppBar(int tab) {
    if (validTab(tab) && view_) view_->showAppBar(tab);
}

void HomeTabs::enableAppBarHiding(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->appBarHidingDisabled = false;
    if (view_) view_->enableAppBarHiding(tab);
}

void HomeTabs::disableAppBarHiding(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->appBarHidingDisabled = true;
    if (view_) view_->disableAppBarHiding(tab);
}

void HomeTabs::showDownArrow(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->downArrow = true;
    if (view_) view_->showDownArrow(tab);
}

void HomeTabs::hideDownArrow(int tab) {
    auto* t = at(tab);
    if (!t) return;
    t->downArrow = false;
    if (view_) view_->hideDownArrow(tab);
}

void HomeTabs::fadeTab(int tab, double alpha, double timeMs) {
    if (!validTab(tab) || !view_) return;
    // The view's fadeTab() takes no tab number, so it serves the active tab only. For another tab
    // the alpha is written straight to its list, if it has one, and timeMs plays no part.
    if (view_->getActiveTab() == tab) view_->fadeTab(alpha, timeMs);
    else if (auto* tb = view_->tab(tab); tb && tb->list) tb->list->setAlpha(alpha);
}

void HomeTabs::animateAppBarIcon(const std::string& word) {
    if (view_) view_->animateAppBarIcon(word);
}

void HomeTabs::takeFocus(const tav::TouchEvent& e) {
    if (view_) view_->takeFocus(e);
}

void HomeTabs::unlockAfterMenuClose() {
    locked_ = false;
    if (view_) view_->unlockAfterMenuClose();
}

void HomeTabs::refreshLeftMenuClose() {
    if (view_) view_->refreshLeftMenuClose();
}

void HomeTabs::setRowAnimation(bool on) {
    // Nothing is kept in the summary, so without a view the call has no effect.
    if (!view_) return;
    if (on) {
        view_->enableAnimate();
        view_->forceNoFade();
    } else {
        view_->disableAnimate();
        view_->stopForceNoFade();
    }
}

} // namespace tavrin::home
