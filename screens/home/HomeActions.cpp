// scene1's answers to the user: the tab view's and the cards' events, the
// drawer's actions, shake on the Topics tab and the Android back key.

#include "screens/home/Scene1.h"

#include "cards/NewsBoxTemplates.h"
#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/Preferences.h"

namespace tavrin {

std::optional<bool> Scene1::homeTabViewListener(const std::optional<BoxTouch>& touch, const std::string& action,
                                                const Json& value, const Json&) {
    if (action == "switch tabs" && value.is_number()) afterTabSwitch(value.get<int>());
    const int active = tabs_ ? tabs_->getActiveTab() : 1;
    const double tx = touch ? touch->x : 0, ty = touch ? touch->y : 0;
    if (action == "apps-white") openLayoutMenu(active, tx, ty);
    if (action == "filter news") openFilterMenu(active, tx, ty);
    if (action == "threeDotMenu") openItemMenu(active, value, tx, ty);
    return std::nullopt;
}

// "switch tabs": sent once the slide to the new tab has ended.
void Scene1::afterTabSwitch(int tab) {
    TabState* st = state(tab);
    if (!st) return;
    if (st->held) {
        drawNow(tab, st->held->templates, st->held->grey, st->held->perLine);
        tabs_->fullTabFadeIn(tab);
        tabs_->scrollToTop(tab);
        st->held.reset();
    }
    st->heldMark = false;
    if (tab == 4 && G.DEVICE_LOCATION_REQUESTED == "not requested") {
        localNewsController("");
        analyticsEvent("User", "location permission requested");
        G.DEVICE_LOCATION_REQUESTED = "requested";
        savePreference("device_location_requested", G.DEVICE_LOCATION_REQUESTED);
    }
    static const char* views[] = {"main summary", "main recommended", "main hot news", "main local news",
                                  "main topics"};
    analyticsScreenView(views[tab - 1]);
    G.ACTIVE_TAB = tab;
}

void Scene1::rebuildTabRows(int tab) {
    TabState* st = state(tab);
    if (!st || !tabs_) return;
    const auto dt = newsbox::getDeviceTemplate(G.NEWS_VIEW_TEMPLATE[tab], tab);
    auto cards = buildCardList(tab, st->list, "full", "rebuild");
    if (!cards) return;
    drawNow(tab, cards->templates, cards->grey, dt.perLine, false);
}

} // namespace tavrin
