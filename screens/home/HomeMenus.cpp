// scene1's pop-up menus: layout, the filter menus (reading time,
// relevance, Hot News, topic) and the item menu, with their choices.
//
// Two slots, the layout menu and one shared by the item and filter menus.
// A slot is taken from the request on (the menu opens 185 ms later) until
// the menu is removed, so a second request meanwhile is dropped and never
// leaves an orphan panel. Each menu keeps what it was asked for: its tab,
// the item's id and, for the topic menu, the topics its rows were built
// from, so a swipe or a follow in between never makes it act on something
// else. The view is locked while a menu is open or about to open and
// unlocked by whichever path removes it, unless another menu still holds it.

#include "screens/home/Scene1.h"

#include "widgets/PullDownMenu.h"
#include "widgets/SharingBox.h"

#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/Records.h"
#include "core/Reports.h"
#include "core/Stack.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

// Builds the pop-up menus of the news screen and carries out what is chosen from them. An opener
// puts a Menu into its slot at once and showMenu runs after a short wait; it builds the rows,
// inserts the panel and attaches the listeners. A tap goes through menuTapped, which waits 300 ms,
// then calls closeMenu and menuChoice, and menuChoice hands item menus on to itemChoice. The
// shared state is the two slots in menus_, the lock on tabs_ and the settings in G. A slot or a
// menu's acting flag must be changed before unlockUnlessMenuOpen is called, because that is what
// it reads.
enum class MenuKind { Layout, ReadingTime, Relevance, HotNews, Topic, Item };

// The label is both the row's text and the answer menuChoice looks up; the value is what gets
// stored in the setting.
struct Choice {
    const char* label;
    const char* value;
};

constexpr std::array<Choice, 5> kLayouts{{{"Normal layout", "smart"},
                                          {"Compact layout", "smart compact"},
                                          {"Big photo layout", "magazine"},
                                          {"Card layout", "small card"},
                                          {"Headlines only", "textonly"}}};
constexpr std::array<Choice, 3> kReadingTimes{
    {{"1 Minute Read Time", "1"}, {"2 Minute Read Time", "2"}, {"3 Minute Read Time", "3"}}};
// The order matters: menuChoice derives the slider setting from the first and second entries and
// treats the remaining one as the lowest.
constexpr std::array<const char*, 3> kRelevances{"Higher Relevance", "Normal Relevance", "Lower Relevance"};
constexpr std::array<const char*, 3> kHotNewsKinds{"Top + Trending News", "Top News Only", "Trending News Only"};
// Tabs are numbered from 1, so tab 3 reads entry 2, "Hot News".
constexpr std::array<const char*, 5> kTabNames{"Home", "Recommended", "Hot News", "Local News", "Topics"};
constexpr const char* kAllTopics = "All Topics";
constexpr const char* kSource = "scene 1";
// Home section headers that stand for a tab, not a topic: nothing to follow.
constexpr std::array<const char*, 3> kPseudoTopics{"Recommended", "Local News", "Hot News"};

// Returns null for a label that is not in the table, which menuChoice treats as nothing chosen.
template <class Table>
const char* valueOf(const Table& table, const std::string& label) {
    for (const auto& c : table)
        if (label == c.label) return c.value;
    return nullptr;
}

template <class List>
bool listed(const List& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Brings both forms of answer to one string: text is kept as it is and the number 3 becomes "row
// 3", the form the topic menu's actions use. In the other menus such a word matches no label and
// has no effect.
std::string word(const pulldownmenu::Answer& a) {
    if (const auto* s = std::get_if<std::string>(&a)) return *s;
    return "row " + std::to_string(std::get<int>(a));
}

} // namespace

std::string home::topicTabLabel(const std::string& topic) { return shortTopicLabel(topic, 18, 16); }

// Shared between its slot and the pending timers, so the id and topics outlive the slot until the
// choice has been carried out.
struct Scene1::Menu {
    MenuKind kind = MenuKind::Layout;
    int tab = 1;
    std::string id, type;             // the item menu's record
    std::vector<std::string> topics;  // the topic menu's rows after "All Topics"
    pulldownmenu::PullDownMenuPtr view;  // null until it opens
    // Set at the first accepted tap; from then on menuHoldsView ignores this menu although its
    // panel may still be visible.
    bool acting = false;   // a row was tapped: the choice is on its way
    bool closing = false;  // a touch ended on it: removal armed
};

// True from the request on, before there is a panel; layoutMenuView still returns null during that
// wait.
bool Scene1::layoutMenuOpen() const { return menus_.layout != nullptr; }
bool Scene1::itemMenuOpen() const { return menus_.item != nullptr; }
bool Scene1::sharingPanelOpen() const { return menus_.sharing && !menus_.sharing->removed(); }
std::shared_ptr<tav::Group> Scene1::layoutMenuView() const { return menus_.layout ? menus_.layout->view : nullptr; }
std::shared_ptr<tav::Group> Scene1::itemMenuView() const { return menus_.item ? menus_.item->view : nullptr; }

// --- opening -----------------------------------------------------------------------

void Scene1::openLayoutMenu(int tab, double x, double y) {
    // Checked before the slot is taken, so a refused request leaves nothing to undo.
    if (menus_.layout || !state(tab) || !tabs_) return;
    auto m = std::make_shared<Menu>();
    m->kind = MenuKind::Layout;
    m->tab = tab;
    menus_.layout = m;
    afterShortWait([this, m, x, y] { showMenu(m, x, y); });
}

void Scene1::openFilterMenu(int tab, double x, double y) {
    if (menus_.item || !tabs_) return;
    MenuKind kind;
    switch (tab) {
    case 1: kind = MenuKind::ReadingTime; break;
    case 2: kind = MenuKind::Relevance; break;
    case 3: kind = MenuKind::HotNews; break;
    case 5:
        // Refused here before a slot is taken; showMenu reads the topics again, since the last one
        // may be unfollowed during the wait.
        if (followedTopics().empty()) return;
        kind = MenuKind::Topic;
        break;
    default: return;  // Local News has no filter
    }
    auto m = std::make_shared<Menu>();
    m->kind = kind;
    m->tab = tab;
    menus_.item = m;
    afterShortWait([this, m, x, y] { showMenu(m, x, y); });
}

void Scene1::openItemMenu(int tab, const Json& record, double x, double y) {
    const std::string type = textField(record, "type").value_or("");
    // Sent before the checks below, so taps that open no menu are counted too.
    if (!type.empty()) analyticsEvent("User", "tap on three-dot menu scene 1", type);
    if (menus_.item || !state(tab) || !tabs_) return;
    const std::string id = textField(record, "id").value_or("");
    // The id is what every choice in this menu acts on, so a record without one gets no menu.
    if (id.empty() || (type == "topic" && listed(kPseudoTopics, id))) return;
    auto m = std::make_shared<Menu>();
    m->kind = MenuKind::Item;
    m->tab = tab;
    m->id = id;
    m->type = type;
    menus_.item = m;
    // Locks during the wait as well, which the other two openers leave to showMenu. If the menu
    // then cannot be shown, drop releases it.
    tabs_->lock();
    afterShortWait([this, m, x, y] { showMenu(m, x, y); });
}

// After the delay: the menu of the request, unless it was taken back, the
// screen was left or there is nothing to show (the slot is then freed).
void Scene1::showMenu(const MenuPtr& m, double x, double y) {
    MenuPtr& slot = m->kind == MenuKind::Layout ? menus_.layout : menus_.item;
    // The slot was emptied or given to a newer request during the wait. Nothing is unlocked here,
    // because whoever emptied the slot has dealt with the lock and a newer menu may need it.
    if (slot != m) return;
    // The slot is emptied first; otherwise menuHoldsView would still count this menu and the view
    // would stay locked.
    auto drop = [&] {
        slot.reset();
        unlockUnlessMenuOpen();
    };
    if (!isCurrentScreen() || !tabs_ || !overlay_) return drop();

    struct Row {
        std::string label, action;  // no action: the label
        bool highlighted = false;
    };
    std::vector<Row> rows;
    // Default place for the layout and filter menus: the right edge of a 165 wide menu falls on x,
    // but the left edge never goes below 20. With x = 300 left is 135, with x = 100 it is 20. Only
    // the item menu uses y.
    const double left = std::max(20.0, x - 165), top = G.STATUS_BAR_OFFSET + 20;
    double menuX = left, menuY = top, width = 165, grey = 1;
    std::optional<std::string> scrolling;
    std::optional<double> visible, trim;

    switch (m->kind) {
    case MenuKind::Layout:
        // The row whose value equals the tab's current template is highlighted; the array is
        // indexed by the tab number itself, without subtracting 1.
        for (const auto& c : kLayouts) rows.push_back({c.label, c.label, G.NEWS_VIEW_TEMPLATE[m->tab] == c.value});
        break;
    case MenuKind::ReadingTime:
        width = 185;
        for (const auto& c : kReadingTimes) rows.push_back({c.label, c.label, G.SUMMARY_MINUTE_PREF == c.value});
        break;
    case MenuKind::Relevance:
        for (const char* c : kRelevances) rows.push_back({c, c, G.PULL_DOWN_RELEVANCE_PREF == c});
        break;
    case MenuKind::HotNews:
        width = 180;
        // Starts 10 further left to make up for part of the extra width: with x = 300 it runs from
        // 125 to 305.
        menuX = left - 10;
        for (const char* c : kHotNewsKinds) rows.push_back({c, c, G.PULL_DOWN_HOT_NEWS_PREF == c});
        break;
    case MenuKind::Topic: {
        width = 190;
        // Copied into the menu so that row numbers keep pointing at the topics shown, even if the
        // followed list changes while it is open.
        m->topics = followedTopics();
        if (m->topics.empty()) return drop();
        rows.push_back({kAllTopics, "row 1", G.NEWS_VIEW_LAST_TOPIC == kAllTopics});
        // The labels are shortened and may not identify a topic, so each row answers with its
        // position instead. Topic 0 becomes "row 2", as row 1 is "All Topics".
        for (std::size_t i = 0; i < m->topics.size(); ++i)
            rows.push_back({home::topicTabLabel(m->topics[i]), "row " + std::to_string(i + 2),
                            G.NEWS_VIEW_LAST_TOPIC == m->topics[i]});
        double count = G.IS_RETINA_DEVICE ? 9 : 7;
        if (!G.DEVICE_IS_TABLET && tavrinutils::isLandscapeOrientation()) count = 5;
        // The comparison uses topics, not rows, and so allows for the extra "All Topics" row. With
        // a count of 7, six topics make seven rows and all fit, while seven topics make eight and
        // turn scrolling on.
        if (static_cast<double>(m->topics.size()) >= count) {
            scrolling = "scrolling enabled";
            visible = count;
            trim = 2;
        }
        break;
    }
    case MenuKind::Item: {
        width = 200;
        // Puts the right edge of the 200 wide menu on x, with its top at y.
        menuX = x - 200;
        menuY = y;
        grey = 0.93;
        if (m->type == "topic") {
            // These rows have no action, so the label itself comes back as the answer. The texts
            // must match those compared in itemChoice exactly, or the row does nothing.
            rows.push_back({checkUserProfileToSeeIfActiveTopic(m->id) ? "Stop following" : "Follow topic", "", false});
            rows.push_back({"Explore related topics", "", false});
            // Leaves the switch, so a topic gets just these two rows and none of the story rows
            // below.
            break;
        }
        if (m->tab == 2) {
            rows.push_back({"Not interested", "", false});
            const auto cluster = findClusterInTab(2, m->id);
            // Offered only when reasons can be extracted at this moment; itemChoice looks them up
            // again, because the tab's list may have changed by then.
            if (cluster && extractWhyRecommended(*cluster)) rows.push_back({"Why this?", "", false});
        }
        for (const char* c : {"Bookmark", "Related topics", "Share", "Report a problem"}) rows.push_back({c, "", false});
        break;
    }
    }

    auto view = pulldownmenu::create(static_cast<double>(rows.size()), std::string("normal"), menuX, menuY, width,
                                     scrolling, visible, trim, grey, false);
    // Without a panel no listener could ever close the menu, so the slot and the lock are given
    // back at once.
    if (!view) return drop();
    for (const auto& r : rows)
        view->addItem(r.label, std::string("no indent"), std::string("selectable"),
                      std::string(r.highlighted ? "highlighted" : "not highlighted"),
                      r.action.empty() ? std::nullopt : std::optional<std::string>(r.action));
    m->view = view;
    overlay_->insert(view);
    tabs_->lock();

    std::weak_ptr<const tav::Bindable> alive = token_;
    // Weak, because the menu owns the view and the view owns these listeners; a strong pointer
    // would form a cycle that keeps both alive. The token is checked as well, before the captured
    // this is used.
    std::weak_ptr<Menu> weak = m;
    view->addTapListener([this, alive, weak](const tav::TouchEvent& e) {
        if (auto menu = weak.lock(); menu && !alive.expired()) menuTapped(menu, e.x, e.y);
        return true;
    });
    view->addTouchListener([this, alive, weak](const tav::TouchEvent& e) {
        auto menu = weak.lock();
        if (!menu || alive.expired()) return true;
        // The end of any touch on the panel removes it, whether or not a row was hit. The closing
        // flag keeps a second touch from arming another removal.
        if ((e.phase == tav::TouchPhase::Ended || e.phase == tav::TouchPhase::Cancelled) && !menu->closing) {
            menu->closing = true;
            arm(G.BUTTON_BLINK_TIME, [this, menu] { closeMenu(menu); });
        }
        return true;
    });

    // Opening the menu is enough to mark the tip as done; nothing has to be chosen.
    if (m->kind == MenuKind::Relevance) markTipDone(G.RECOMMENDED_MENU_ACTION_HAPPENED, "recommended_menu_action_happened", true);
    if (m->kind == MenuKind::Topic) markTipDone(G.TOPIC_FILTER_ACTION_HAPPENED, "topic_filter_action_happened", true);
    // The saved preference limits this notice to the first layout menu opened on a tablet.
    if (m->kind == MenuKind::Layout && G.DEVICE_IS_TABLET && !getPreference("scene1_tablet_warning_shown")) {
        savePreference("scene1_tablet_warning_shown", "was shown");
        if (auto* native = tav::native::Native::current())
            native->alerts().show("Just so you know...", "We recommend only Card layout for tablets.",
                                  {isIos() ? "Ok" : "GOT IT"}, nullptr);
    }
}

// --- taps and removal -------------------------------------------------------------

void Scene1::menuTapped(const MenuPtr& m, double x, double y) {
    if (!m->view) return;
    const std::string choice = word(m->view->handleTap(x, y));
    if (m->acting) return;
    // Must come before the unlock below: menuHoldsView skips acting menus, so the view is released
    // while the panel is still on screen, unless the other slot holds a menu that is not acting.
    m->acting = true;
    m->view->removeAllListeners();
    unlockUnlessMenuOpen();
    // Closes first, so the slot is free and the panel gone before the choice rebuilds rows or
    // opens a screen. The captured pointer keeps the menu's id and topics valid after that.
    arm(300, [this, m, choice] {
        closeMenu(m);
        menuChoice(m, choice);
    });
}

// Removes the menu once; the slot is freed only when it still holds it.
void Scene1::closeMenu(const MenuPtr& m) {
    if (m->view && !m->view->removed()) m->view->removeSelf();
    MenuPtr& slot = m->kind == MenuKind::Layout ? menus_.layout : menus_.item;
    // The slot may already hold a newer menu if this one was closed earlier; clearing it blindly
    // would orphan that menu.
    if (slot == m) slot.reset();
    unlockUnlessMenuOpen();
}

// A menu that was chosen from no longer holds the view.
bool Scene1::menuHoldsView() const {
    auto holds = [](const MenuPtr& m) { return m && !m->acting; };
    return holds(menus_.layout) || holds(menus_.item);
}

// Called after a slot or an acting flag has changed. With the layout menu closed but an item menu
// still waiting for a choice, it does nothing.
void Scene1::unlockUnlessMenuOpen() {
    if (tabs_ && !menuHoldsView()) tabs_->unlock();
}

// Only what a menu locked is unlocked: the award page and the drawer keep theirs.
void Scene1::removeMenus() {
    bool any = false;
    for (MenuPtr* slot : {&menus_.layout, &menus_.item}) {
        if (!*slot) continue;
        // The local copy keeps the menu alive after its slot is emptied, so its view can still be
        // removed.
        MenuPtr m = *slot;
        slot->reset();
        any = true;
        if (m->view && !m->view->removed()) m->view->removeSelf();
    }
    if (menus_.sharing && !menus_.sharing->removed()) menus_.sharing->removeSelf();
    menus_.sharing.reset();
    // No check for other menus is needed, as both slots are empty now. A request that had no panel
    // yet counts too, since an item menu locks before it opens.
    if (any && tabs_) tabs_->unlock();
}

// --- choices -----------------------------------------------------------------------

void Scene1::menuChoice(const MenuPtr& m, const std::string& choice) {
    if (choice == pulldownmenu::kCancel) return;
    const int tab = m->tab;
    switch (m->kind) {
    case MenuKind::Layout: {
        const char* value = valueOf(kLayouts, choice);
        // Choosing the current layout again changes nothing and shows no message. The same holds
        // for the other settings below.
        if (!value || G.NEWS_VIEW_TEMPLATE[tab] == value) return;
        G.NEWS_VIEW_TEMPLATE[tab] = value;
        savePreference("news_view_template_" + std::to_string(tab), G.NEWS_VIEW_TEMPLATE[tab]);
        message(std::string("Changed ") + kTabNames[tab - 1] + " screen layout");
        // One entry (Home: one section) keeps its rows until the next load.
        if (tabList(tab).size() > 1) rebuildTabRows(tab);
        analyticsEvent("User", "changed layout template", std::to_string(tab));
        return;
    }
    case MenuKind::ReadingTime: {
        const char* value = valueOf(kReadingTimes, choice);
        if (!value || G.SUMMARY_MINUTE_PREF == value) return;
        G.SUMMARY_MINUTE_PREF = value;
        savePreference("summary_minute_pref", G.SUMMARY_MINUTE_PREF);
        // The tab is faded out for 150 ms, rebuilt while hidden, then faded in. The rebuild
        // happens even when Home is not the active tab; only the fading depends on it.
        const bool shown = tabs_ && tabs_->getActiveTab() == 1;
        if (shown && tabs_->view()) tabs_->view()->fadeTab(0, 150);
        arm(150, [this, shown] {
            rebuildTabRows(1);
            // Asked again because the user may have swiped to another tab during the 150 ms.
            if (shown && tabs_ && tabs_->getActiveTab() == 1 && tabs_->view()) tabs_->view()->fadeTab(1, 150);
        });
        return;
    }
    case MenuKind::Relevance: {
        if (!listed(kRelevances, choice) || G.PULL_DOWN_RELEVANCE_PREF == choice) return;
        G.PULL_DOWN_RELEVANCE_PREF = choice;
        savePreference("pull_down_relevance_pref", choice);
        // Higher gives 8, Normal the default and Lower 1. The message then reads, for Higher,
        // "Changed relevance threshold to 8 of 10".
        G.MAGIC_SLIDER_SETTING = choice == kRelevances[0] ? 8 : choice == kRelevances[1] ? G.MAGIC_SLIDER_DEFAULT : 1;
        savePreference("magic_slider_setting", G.MAGIC_SLIDER_SETTING);
        const std::string threshold = tav::text::formatNumber(G.MAGIC_SLIDER_SETTING);
        analyticsEvent("User", "changed recommended filter", threshold);
        message("Changed relevance threshold to " + threshold + " of 10");
        rebuildTabRows(tab);
        return;
    }
    case MenuKind::HotNews:
        // Here, as with relevance, the label itself is the stored value, so rewording a label
        // would stop an earlier saved setting from matching its row.
        if (!listed(kHotNewsKinds, choice) || G.PULL_DOWN_HOT_NEWS_PREF == choice) return;
        G.PULL_DOWN_HOT_NEWS_PREF = choice;
        savePreference("pull_down_hot_news_pref", choice);
        analyticsEvent("User", "changed hot news filter");
        message("Changed Hot News setting");
        rebuildTabRows(tab);
        return;
    case MenuKind::Topic: {
        // "row n": row 1 is All Topics, row n the (n-1)-th topic the menu showed.
        auto n = choice.rfind("row ", 0) == 0 ? tav::text::parseNumber(choice.substr(4)) : std::nullopt;
        // The range check protects the index below. With two topics, "row 3" gives n = 3 and picks
        // topics[1], while "row 4" is refused.
        if (!n || *n < 1 || *n > static_cast<double>(m->topics.size() + 1)) return;
        const std::string topic = *n == 1 ? std::string(kAllTopics) : m->topics[static_cast<std::size_t>(*n) - 2];
        if (topic == G.NEWS_VIEW_LAST_TOPIC) return;
        G.NEWS_VIEW_LAST_TOPIC = topic;
        showTopicTab(true);
        return;
    }
    case MenuKind::Item:
        itemChoice(*m, choice);
        return;
    }
}

// Topic choices and the problem report need just the id and come first; the story choices follow,
// after the cluster has been looked up.
void Scene1::itemChoice(const Menu& m, const std::string& choice) {
    const std::string& id = m.id;
    if (choice == "Follow topic" || choice == "Stop following") {
        // The label the user saw decides, not the present follow state, so the row does what it
        // said even if that state has changed since.
        const bool add = choice == "Follow topic";
        topicsMasterController(add ? "add" : "delete", 0, id);
        if (auto text = truncateTopicForSnackbox(add ? "add" : "delete", id)) message(*text, 2);
        redrawMenuCallback(0);
        return;
    }
    if (choice == "Explore related topics") {
        tav::screens::Params p;
        p.set("sceneSendIndex", id);
        p.set("scenePrevious", currentScreenName());
        openScreen(scenes::kScene13PhysicsSubjectSelection, p, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, false);
        return;
    }
    if (choice == "Report a problem") {
        tavrinutils::reportProblem(currentScreenName(), id);
        return;
    }
    // Looked up again by id in the menu's own tab, as the list may have been reloaded since the
    // menu opened and the user may be on another tab.
    const auto cluster = findClusterInTab(m.tab, id);
    if (choice == "Why this?") {
        analyticsEvent("User", "tap on why recommended");
        const auto reasons = cluster ? extractWhyRecommended(*cluster) : std::nullopt;
        // Also covers a story that has left the list, so the cluster can be dereferenced below
        // without another check.
        if (!reasons) {
            message("Data not available");
            analyticsError("unable to display why recommended", false);
            return;
        }
        std::string banner = "Tavrin recommended it because you've read about these topics.";
        const auto rank = numberField(*cluster, "rank");
        // A rank of 7 puts "Estimated relevance for you is 7 of 10." in front of the banner; a
        // missing, zero or negative rank leaves the banner as it is.
        if (rank && *rank > 0)
            banner = "Estimated relevance for you is " + tav::text::formatNumber(*rank) + " of 10. " + banner;
        tav::screens::Params p;
        p.set("source", *reasons);
        p.set("mode", "news source");
        p.set("text", "Follow Topics");
        p.set("bannerText", banner);
        openScreen(scenes::kScene12AddSubjects, p, "crossFade", 0, true);
        return;
    }
    // The rest act on the story as the tab lists it now; gone means nothing.
    if (!cluster) return;
    if (choice == "Not interested") {
        tavrinutils::markNotInterested(id, *cluster, std::string(kSource));
    } else if (choice == "Bookmark") {
        tavrinutils::bookmark(id, *cluster, std::string(kSource));
    } else if (choice == "Related topics") {
        const auto subjects = cluster->find("subjects");
        // The first subject becomes the topic and the whole array is passed along with it, so
        // anything but a non-empty array opens nothing.
        if (subjects == cluster->end() || !subjects->is_array() || subjects->empty()) return;
        tav::screens::Params p;
        p.set("topic", subjects->front());
        p.set("searchIconOption", "do not show");
        p.set("kgTopicForTab", *subjects);
        openScreen(scenes::kScene6Topics, p, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED, true);
    } else if (choice == "Share") {
        openSharing(*cluster);
    }
}

// Picks one of three routes: the Android share call off iOS, the iOS share call when the setting
// forces it, and otherwise the app's own panel, which is the only route that uses the sharing
// slot.
void Scene1::openSharing(const Json& cluster) {
    const auto article = sharingbox::extractArticleFromCluster(cluster);
    if (!article) return;
    if (!isIos()) {
        sharingbox::androidShare(*article, std::string(kSource), cluster);
        return;
    }
    if (G.IOS_SHARING_PANEL == "force sharing panel") {
        sharingbox::iosShare(*article, std::string(kSource), cluster);
        return;
    }
    if (!overlay_) return;
    // An earlier panel is taken off the screen before the slot is overwritten, so two never stand
    // on top of each other.
    if (menus_.sharing && !menus_.sharing->removed()) menus_.sharing->removeSelf();
    std::weak_ptr<const tav::Bindable> alive = token_;
    // The callback needs the panel, which does not exist until create returns, so it reads it
    // through this holder, filled in afterwards. The pointer inside is weak so that the callback
    // does not keep its own panel alive.
    auto holder = std::make_shared<std::weak_ptr<sharingbox::SharingPanel>>();
    auto panel = sharingbox::create([this, alive, holder](const tav::TouchEvent&, const std::string&) {
        auto p = holder->lock();
        if (!p || alive.expired()) return;
        p->hide(350);
        // Waits as long as the hide takes, so the panel is not removed halfway through. Repeated
        // calls are harmless through the removed check, and the slot is cleared only if a newer
        // panel has not replaced this one.
        arm(350, [this, p] {
            if (!p->removed()) p->removeSelf();
            if (menus_.sharing == p) menus_.sharing.reset();
        });
    });
    if (!panel) return;
    *holder = panel;
    panel->populateSharing();
    panel->show(350);
    panel->setSharingInfo(*article);
    overlay_->insert(panel);
    menus_.sharing = panel;
}

} // namespace tavrin
