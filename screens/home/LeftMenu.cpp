/*
 * Builds and drives a sliding drawer: a scrolling panel with a header, fixed rows and one row per
 * followed topic, above a dimming rectangle. configure() supplies the labels that buildPanel()
 * turns into rows, and rows_ maps numbers to them: 1 to 6 fixed, 8 for "All Topics", 9 and up for
 * topics. Panel touches go to panelTouch() and row taps to rowTap(); both lead to
 * settingsMenuMove(), which sets open_ and closing_ and starts the slides. Choices leave through
 * send(), and the selection is shared through G. Work delayed for one particular panel watches
 * panelToken_, which each build renews.
 */
#include "screens/home/LeftMenu.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/DeviceFacts.h"
#include "core/Facebook.h"
#include "core/Globals.h"
#include "core/SceneNames.h"
#include "core/Stack.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"
#include "widgets/ButtonSquareBox.h"
#include "widgets/IconModule.h"

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace tavrin::leftmenu {

namespace {

constexpr double kRowHeight = 41;      // tap area and highlight bar
constexpr double kBand = 50;           // a row's band for the long press
constexpr double kFixedStep = 53;
constexpr double kTopicStep = 50;
constexpr double kFixedTop = 70;
// Six fixed rows put the divider at 70 + 53 * 6 + 4 = 392 and the "TOPICS" heading sits at 450 -
// 30 = 420. A seventh fixed row would move the divider to 445, past the heading, so this value
// would have to grow with it.
constexpr double kTopicsTop = 450;     // "All Topics"
constexpr double kMaxDim = 0.32;
constexpr double kLongPressMs = 250;
constexpr double kIconX = 30, kLabelX = 72;
// The tab view's mapping of list speeds: a given maximum speed keeps its
// value in points per ms with the lists' friction.
constexpr double kPanelFriction = 0.93, kPanelMaxVelocity = 6;

// The icon is drawn at w and h times scale, so the first entry's 49 by 52 becomes 26.95 by 28.6;
// dy shifts it from the row's vertical centre.
struct FixedRow {
    const char* label;
    const char* action;
    const char* icon;
    double w, h, scale, dy;
};
// The place in the table is the row's identity: index + 1 becomes its number, which rowTap() and
// settingsMenuMove() test by value. Reordering entries changes what those tests mean. The label is
// matched against the configured labels, while the action is the word used when the row is tapped.
const FixedRow kFixed[] = {
    {"Home", "Summary", "art/icons/ic_home_white_.png", 49, 52, 0.55, 0},
    {"Recommended", "Recommended for me", "art/icons/target-white.png", 32, 32, 0.675, 0},
    {"Hot News", "Top News", "art/icons/glyphicons_022_fire_white.png", 21, 26, 0.85, -1},
    {"Local News", "Local News", "art/icons/glyphicons_242_google_maps_white.png", 16, 24, 0.85, 0},
    {"Bookmarks", "Bookmarks", "art/icons/ic_bookmark_outline_white.png", 96, 96, 0.27, 0},
    {"History", "History", "art/icons/ic_history_white_48dp.png", 96, 96, 0.27, 0},
};
constexpr const char* kOctothorp = "art/icons/octothorp-white.png";

bool darkTheme() { return G.DARK_THEME_ENABLED == "enabled"; }

// A topic's label: its display form, 22 bytes and "..." past 23.
std::string topicLabel(const std::string& topic) { return shortTopicLabel(topic, 23, 22); }

tav::Color grey(double g, double a = 1) { return tav::Color{g, g, g, a}; }
tav::Color primary() { return tav::Color{G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b, 1}; }

void tweenTo(const tav::NodePtr& node, std::vector<std::pair<tav::anim::Prop, double>> to, double time,
             tav::anim::Easing easing = tav::anim::Easing::Linear, std::function<void()> done = {}) {
    auto* tw = tav::anim::Tweens::current();
    // Without a tween engine or a node the call returns silently: the property keeps its old value
    // and done is not called.
    if (!tw || !node) return;
    tav::anim::TweenSpec spec;
    spec.to = std::move(to);
    spec.time = time;
    spec.easing = easing;
    spec.onComplete = std::move(done);
    tw->to(node, std::move(spec));
}

} // namespace

LeftMenuPtr create(const Json& options, LeftMenuAction callback) {
    // The later value() and contains() lookups expect options to be an object, and a menu without
    // a callback could report nothing.
    if (!options.is_object() || !callback) return nullptr;
    return std::make_shared<LeftMenu>(options, std::move(callback));
}

LeftMenu::LeftMenu(Json options, LeftMenuAction callback) : options_(std::move(options)), callback_(std::move(callback)) {
    const double W = contentWidth();
    // The width is settled once, at construction, and the first match wins: 310 on a wide tablet
    // in either orientation, then about two thirds in landscape (480 gives 320.16), then the
    // configured share of the width.
    if (G.DEVICE_IS_TABLET && W > 320) w_ = 310;
    else if (tavrinutils::isLandscapeOrientation()) w_ = 0.667 * W;
    else w_ = G.SWIPE_MENU_PERCENT * W;
}

double LeftMenu::contentWidth() const { return deviceFacts().contentWidth; }
double LeftMenu::contentHeight() const { return deviceFacts().contentHeight; }

void LeftMenu::send(const tav::TouchEvent* e, const std::string& action, const Json& v, const Json& v2) {
    if (callback_) callback_(e, action, v, v2);
}

void LeftMenu::later(double ms, std::function<void()> fn) {
    // With no current loop the work is dropped, not run at once.
    if (auto* loop = tav::Loop::current()) loop->setTimer(ms, std::move(fn), 1, weak_from_this());
}

const LeftMenu::Row* LeftMenu::row(int number) const {
    // find() is used because rows_[number] would insert an empty row for an unknown number, and
    // the loops over rows_ would then meet it.
    auto it = rows_.find(number);
    return it == rows_.end() ? nullptr : &it->second;
}

std::vector<int> LeftMenu::rowNumbers() const {
    std::vector<int> out;
    for (const auto& [n, r] : rows_) out.push_back(n);
    return out;
}

void LeftMenu::configure(const Json& labels) {
    // A value that is not an array keeps the old labels. New ones show at the next buildPanel(),
    // in the order given here.
    if (!labels.is_array()) return;
    labels_.clear();
    for (const auto& l : labels)
        if (l.is_string()) labels_.push_back(l.get<std::string>());
}

void LeftMenu::renderTopics(const Json& list, bool redraw) {
    // topics_ only decides whether the last topic may be highlighted when the drawer opens; the
    // topic rows themselves are drawn from the user profile.
    if (list.is_array()) topics_ = list;
    if (redraw) addSubjectsToSettingsMenu("redraw only subjects", "renderTopics");
}

// --- building --------------------------------------------------------------------

void LeftMenu::ensureDimmer() {
    if (dim_ && dim_->isAlive()) return;
    dim_ = tav::Rect::create(this, 0, 0, contentWidth(), contentHeight());
    dim_->setFill(0, 0, 0);
    dim_->setAlpha(0);
    std::weak_ptr<tav::Node> self = weak_from_this();
    // While track() follows a finger, touches pass through the dimmer. Otherwise they are held
    // here, and a release closes an open drawer; a release with the drawer already closed is let
    // through.
    dim_->addTouchListener([this, self](const tav::TouchEvent& e) {
        if (self.expired() || tracking_) return false;
        if (e.phase == tav::TouchPhase::Ended) {
            if (!open_) return false;
            settingsMenuMove("left");
        }
        return true;
    });
    dim_->addTapListener([this, self](const tav::TouchEvent&) { return !self.expired() && !tracking_; });
}

void LeftMenu::redrawAll() {
    // Must be read before buildPanel(), which puts the new panel off screen and clears open_. The
    // zero duration further down then restores an open drawer without a slide.
    const bool wasOpen = onscreen();
    buildPanel(false);
    if (dim_) dim_->setAlpha(0);
    addSubjectsToSettingsMenu("redraw only subjects", "redrawAll");
    if (wasOpen) settingsMenuMove("right", 0, true);
}

void LeftMenu::buildPanel(bool recreate) {
    if (!recreate) ensureDimmer();
    if (panel_) panel_->removeSelf();
    // The rows, heading and icons are children of the panel just removed, so only the references
    // to them need dropping.
    rows_.clear();
    topicsHeader_.reset();
    fab_.reset();
    gear_.reset();
    photo_.reset();
    topicCount_ = 0;
    // Replacing the token expires the weak pointers taken from the old one, so timers and alerts
    // begun for the previous panel find it gone and do nothing.
    panelToken_ = tav::makeOwnerToken();

    const double top = G.STATUS_BAR_OFFSET;
    tav::ui::ScrollViewOptions o;
    // The panel starts wholly beyond the left edge. An x of 0 is the open position, which
    // onscreen() tests for.
    o.x = -w_;
    o.y = top;
    o.width = w_;
    o.height = std::max(1.0, contentHeight() - top);
    o.horizontalScrollDisabled = true;
    o.friction = kPanelFriction;
    o.maxVelocity = kPanelMaxVelocity;
    o.bounce = true;
    o.backgroundColor = darkTheme() ? grey(0.2) : grey(1);
    std::weak_ptr<tav::Node> self = weak_from_this();
    o.listener = [this, self](const tav::ui::ScrollEvent& e) {
        if (!self.expired() && !e.phase.empty()) panelTouch(e.touch, e.phase);
    };
    panel_ = tav::ui::ScrollView::create(this, o);
    panel_->setLocked(tav::ui::Axis::X, true);
    panel_->setVisible(false);
    lastTapped_ = 1;
    // 0 means no row is highlighted, as row numbers start at 1.
    lastActive_ = 0;
    open_ = closing_ = tracking_ = false;
    alertUp_ = needFullRedraw_ = false;
    pressArmed_ = moved_ = false;
    direction_ = "undefined";
    auto* content = panel_->content();

    // Header.
    auto bar = tav::Rect::create(content, 0, -300, w_, 300 + 61);
    // The bar reaches 300 above the list's top, so the area over the header keeps the same colour
    // when the list bounces downwards.
    bar->setFill(primary());
    double titleX = 16;
    // The photo is left out only when the user is logged out and no user id is stored; either one
    // alone is enough to try drawing it.
    if (options_.value("enableUserPhoto", false) == true &&
        !(G.FACEBOOK_LOGGED_IN == "not logged in" && G.FACEBOOK_USER_ID == "none")) {
        photo_ = tavrinutils::drawFacebookPhoto(nullptr, 10, 30.5, content, "left", 0.5);
        if (photo_) {
            photo_->setAnchor(0, 0.5);
            photo_->setY(30.5);
            photo_->addTapListener([this, self](const tav::TouchEvent&) {
                if (!self.expired()) photoTap();
                return true;
            });
        }
        titleX += 39;
    }
    const std::string title = options_.contains("title") && options_["title"].is_string() ? options_["title"].get<std::string>() : "";
    auto titleText = tav::Text::create(content, title, titleX, 0, G.HEADLINE_FONT, fontSizeAdjustForDevice(15) + 8);
    titleText->setFill(grey(1));
    titleText->setY(30.5 - titleText->height() / 2);
    if (options_.value("icon1", std::string()) == "settings") {
        gear_ = iconmodule::create("settingslight", w_ - 35, 30.5, "grey");
        if (gear_) {
            content->insert(gear_);
            gear_->addTapListener([this, self](const tav::TouchEvent&) {
                if (!self.expired()) gearTap();
                return true;
            });
        }
    }

    // Fixed rows in the configured order, each keeping its number.
    double position = 0;
    // position counts drawn rows, so a label with no match in kFixed leaves no gap. "Hot News"
    // configured second is placed at 70 + 53 = 123 and still has number 3.
    for (const auto& label : labels_) {
        for (int i = 0; i < 6; ++i) {
            if (label != kFixed[i].label) continue;
            const double y = kFixedTop + kFixedStep * position;
            Row& r = addRow(i + 1, kFixed[i].label, kFixed[i].action, y, kFixed[i].icon, kFixed[i].w, kFixed[i].h,
                            kFixed[i].scale, kFixed[i].dy);
            r.origText = kFixed[i].label;
            position += 1;
            break;
        }
    }
    // The divider sits 4 below the next free slot: four rows give 70 + 212 + 4 = 286, or 285 on
    // iOS.
    const double lineY = kFixedTop + kFixedStep * position + 4 - (isIos() ? 1 : 0);
    auto line = tav::Rect::create(content, 0, lineY, w_, 1);
    line->setFill(grey(darkTheme() ? 0.35 : 0.85));
    if (options_.value("showFab", false) == true) {
        // Kept because fabTap() has to turn the button's place in the list into a place on screen.
        fabY_ = lineY;
        fab_ = iconmodule::create("fab-large-accent-plus", w_ - 40, lineY, "grey");
        if (fab_) {
            content->insert(fab_);
            if (darkTheme()) fab_->setFillColor(0.5);
            fab_->setName("Add more interests");
            fab_->addTapListener([this, self](const tav::TouchEvent& e) {
                if (!self.expired()) fabTap(e);
                return true;
            });
        }
    }
}

LeftMenu::Row& LeftMenu::addRow(int number, const std::string& label, const std::string& action, double top,
                                const std::string& iconFile, double iw, double ih, double scale, double iconDy) {
    auto* content = panel_->content();
    Row& r = rows_[number];
    // A fresh Row clears the values of an earlier row with this number but does not take its nodes
    // off the panel, so a redraw has to call removeRow() or rebuild the panel first.
    r = Row{};
    r.number = number;
    r.action = action;
    r.origY = top;
    r.origText = action;
    r.highlight = tav::Rect::create(content, 0, top, w_, kRowHeight);
    r.highlight->setFill(grey(darkTheme() ? 0.233 : 0.933));
    r.highlight->setVisible(false);
    r.tap = buttonsquarebox::create(0, top, w_, kRowHeight, std::to_string(number), "disable white");
    if (r.tap) content->insert(r.tap);
    r.icon = tav::Image::create(content, tav::fs::Dir::Resources, iconFile, iw * scale, ih * scale);
    if (r.icon) {
        r.icon->setAnchor(0.5, 0.5);
        r.icon->setPosition(kIconX, top + kRowHeight / 2 + iconDy);
    }
    r.label = tav::Text::create(content, label, kLabelX, 0, G.HEADLINE_FONT_MEDIUM_BOLD, fontSizeAdjustForDevice(15.5));
    r.label->setY(top + (kRowHeight - r.label->height()) / 2);
    // Each row starts in the dim look; the caller highlights the chosen one afterwards.
    colorizeOrDecolorizeIcon(number, false);
    if (r.tap) {
        std::weak_ptr<tav::Node> self = weak_from_this();
        // Mostly answers false, so that the scroll view gets the same touch and can scroll or time
        // a long press; with the drawer open, only an alert on screen makes it hold the touch. The
        // row is looked up at each touch because it may have been removed since.
        r.tap->addTouchListener([this, self, number](const tav::TouchEvent& e) {
            if (self.expired()) return false;
            auto it = rows_.find(number);
            if (it == rows_.end() || !it->second.tap) return false;
            if (!open_) return false;  // the panel hands it on
            if (alertUp_) return true;
            if (e.phase == tav::TouchPhase::Began) {
                // Remembered so that panelTouch() and longPressFired() can release the pressed
                // look when the touch turns into something other than a tap.
                lastTapped_ = number;
                it->second.tap->touched();
            } else if (e.phase == tav::TouchPhase::Ended || e.phase == tav::TouchPhase::Cancelled) {
                it->second.tap->untouched();
            }
            return false;
        });
        r.tap->addTapListener([this, self, number](const tav::TouchEvent& e) {
            if (!self.expired()) rowTap(number, e);
            return true;
        });
    }
    return r;
}

void LeftMenu::removeRow(int number) {
    auto it = rows_.find(number);
    if (it == rows_.end()) return;
    for (tav::NodePtr n : {tav::NodePtr(it->second.tap), tav::NodePtr(it->second.label), tav::NodePtr(it->second.icon),
                           tav::NodePtr(it->second.highlight)})
        if (n) n->removeSelf();
    // The number may be given to a different topic at the next redraw, so the highlight must not
    // stay tied to it.
    if (lastActive_ == number) lastActive_ = 0;
    rows_.erase(it);
}

void LeftMenu::addSubjectsToSettingsMenu(const std::string& mode, const std::string&) {
    if (!panel_) return;
    // Only this exact word rebuilds the whole panel; other modes, "redraw in place" among them,
    // replace just the topic rows and their heading. The second argument is not used.
    if (mode == "redraw") {
        buildPanel(true);
    } else {
        // The upper bound is included because "All Topics" takes 8 and the topics follow: three
        // topics occupy 8 to 11. Numbers without a row are ignored by removeRow().
        for (int n = 8; n <= 8 + topicCount_; ++n) removeRow(n);
        if (topicsHeader_) topicsHeader_->removeSelf();
        topicsHeader_.reset();
    }
    // Fixed rows drawn now take the highlight of the last choice.
    auto freshLook = [this](int number, const std::string& label) {
        // Row 3 is labelled "Hot News", but its action, which rowTap() stores as the selection, is
        // "Top News", so comparing labels alone would miss it.
        const bool on = label == G.NEWS_VIEW_SELECTION || (number == 3 && G.NEWS_VIEW_SELECTION == "Top News");
        colorizeOrDecolorizeIcon(number, on);
    };
    if (mode == "redraw")
        for (auto& [n, r] : rows_) freshLook(n, r.label ? r.label->text() : "");

    // Reset before the early return, so an empty or missing list leaves neither topic rows nor a
    // stale count.
    topicCount_ = 0;
    Json* subjects = G.USER_PROFILE.is_object() && G.USER_PROFILE.contains("subjects") ? &G.USER_PROFILE["subjects"] : nullptr;
    if (!subjects || !subjects->is_array() || subjects->empty()) return;
    auto* content = panel_->content();
    topicsHeader_ = tav::Text::create(content, "TOPICS", 16, kTopicsTop - 30, G.HEADLINE_FONT_MEDIUM_BOLD,
                                      fontSizeAdjustForDevice(16));
    topicsHeader_->setFill(darkTheme() ? grey(1) : grey(0));
    topicsHeader_->setAlpha(0.35);
    addRow(8, "All Topics", "All Topics", kTopicsTop, kOctothorp, 19, 19, 1, 0);
    freshLook(8, "All Topics");
    // The followed topics are kept sorted by character codes; the rest of
    // the app sees them in this order.
    std::sort(subjects->begin(), subjects->end());
    int k = 0;
    for (const auto& topic : *subjects) {
        // Advances before the type test, so a skipped entry leaves its number and slot empty.
        // Topic k is row 8 + k at 450 + 50 * k: the second one is row 10 at 550.
        ++k;
        if (!topic.is_string()) continue;
        const std::string raw = topic.get<std::string>();
        const std::string label = topicLabel(raw);
        Row& r = addRow(8 + k, label, raw, kTopicsTop + kTopicStep * k, kOctothorp, 19, 19, 1, 0);
        r.origText = raw;
        freshLook(8 + k, label);
    }
    // This is the size of the list, skipped entries included, so loops up to 8 + topicCount_ reach
    // the last topic row.
    topicCount_ = static_cast<int>(subjects->size());
    // The rows just added would otherwise lie above the button where they overlap.
    if (options_.value("showFab", false) == true && fab_) fab_->toFront();
}

// --- highlight ------------------------------------------------------------------------

void LeftMenu::colorizeOrDecolorizeIcon(int number, bool on) {
    auto it = rows_.find(number);
    if (it == rows_.end()) return;
    Row& r = it->second;
    // A row without an icon is left entirely as it is, its highlighted flag and label included.
    if (!r.icon) return;
    r.highlighted = on;
    if (on) {
        if (r.label) {
            r.label->setFill(primary());
            r.label->setAlpha(1);
        }
        r.icon->setFill(primary());
        if (r.highlight) r.highlight->setVisible(true);
        // Set only when a highlight goes on. Switching one off leaves the number, which
        // settingsMenuMove() uses to clear the old highlight before it picks a new one.
        lastActive_ = number;
    } else {
        if (r.label) {
            r.label->setFill(darkTheme() ? grey(1) : grey(0));
            r.label->setAlpha(0.425);
        }
        r.icon->setFill(grey(0.35));
        if (r.highlight) r.highlight->setVisible(false);
    }
}

// --- moves ------------------------------------------------------------------------------

void LeftMenu::lapseLongPress() {
    // Two flags are needed: moved_ makes a timer that is already running fail its test, and
    // clearing pressArmed_ lets the next touch start a new one.
    moved_ = true;
    pressArmed_ = false;
}

// The comparison is exact, so a panel partway through a slide does not count as on screen.
bool LeftMenu::onscreen() const { return panel_ && panel_->x() == 0; }

void LeftMenu::settingsMenuMove(const std::string& direction, std::optional<double> duration, bool durationGiven) {
    if (!panel_) buildPanel(false);
    // No move starts while the alert is up, which is why alertAnswered() clears alertUp_ before it
    // calls this method. Apart from that, "right" opens the drawer and any other word closes it.
    if (alertUp_) return;
    // Undoes the full lock that a horizontal drag sets in panelTouch(), then locks sideways
    // scrolling again.
    panel_->setLocked(false);
    panel_->setLocked(tav::ui::Axis::X, true);
    lapseLongPress();
    tracking_ = false;
    auto* tw = tav::anim::Tweens::current();
    if (tw) {
        // A slide still running the other way would keep writing x and alpha against the new one.
        tw->cancelNode(panel_.get());
        if (dim_) tw->cancelNode(dim_.get());
    }
    if (direction == "right") {
        panel_->setVisible(true);
        panel_->toFront();
        send(nullptr, "distort menu icon");
        // Set when the slide begins, not when it ends, so the hiding timer of an earlier close
        // sees the drawer reopened and leaves it visible.
        open_ = true;
        closing_ = false;
        if (lastActive_) colorizeOrDecolorizeIcon(lastActive_, false);
        // Tabs 1 to 4 share their numbers with the rows. Tab 5 holds topics, so its row is 8 for
        // "All Topics" or the one whose action equals the last topic, provided topics_ still lists
        // it. With no match, no row is highlighted.
        if (currentTab_) {
            const int t = *currentTab_;
            if (t >= 1 && t <= 4) colorizeOrDecolorizeIcon(t, true);
            else if (t == 5) {
                if (G.NEWS_VIEW_LAST_TOPIC == "All Topics") colorizeOrDecolorizeIcon(8, true);
                else if (std::find(topics_.begin(), topics_.end(), Json(G.NEWS_VIEW_LAST_TOPIC)) != topics_.end())
                    for (auto& [n, r] : rows_)
                        if (n > 8 && r.action == G.NEWS_VIEW_LAST_TOPIC) {
                            colorizeOrDecolorizeIcon(n, true);
                            break;
                        }
            }
        }
        ensureDimmer();
        // Raising the dimmer before the panel keeps it above the rest of this group but below the
        // drawer.
        dim_->toFront();
        panel_->toFront();
        if (panel_->x() != 0) {
            double time = G.SWIPE_MENU_MOVE_SPEED;
            // Leaving the argument out gives the default speed. An explicit duration that is null,
            // zero, negative or not finite puts the panel in place at once.
            if (durationGiven) time = duration && *duration > 0 && std::isfinite(*duration) ? *duration : 0;
            if (time > 0) tweenTo(panel_, {{tav::anim::Prop::X, 0}}, time);
            else panel_->setX(0);
            tweenTo(dim_, {{tav::anim::Prop::Alpha, kMaxDim}}, 200);
        }
        analyticsEvent("User", "display left menu");
        return;
    }
    // Closing.
    send(nullptr, "left menu closed");
    send(nullptr, "undistort menu icon");
    open_ = false;
    closing_ = true;
    // Closing does not look at durationGiven: 0 closes at once, while a missing, negative or
    // non-finite duration takes the default speed.
    const double d = duration && std::isfinite(*duration) && *duration >= 0 ? *duration : G.SWIPE_MENU_MOVE_SPEED;
    std::weak_ptr<const tav::Bindable> build = panelToken_;
    std::weak_ptr<tav::Node> self = weak_from_this();
    // Hides the panel only if the menu still exists, the panel has not been rebuilt and the drawer
    // has not been reopened in the meantime.
    auto finish = [this, self, build] {
        if (self.expired() || build.expired() || open_) return;
        closing_ = false;
        if (panel_) panel_->setVisible(false);
    };
    if (d > 0) {
        tweenTo(panel_, {{tav::anim::Prop::X, -w_}}, d, tav::anim::Easing::OutExpo);
        if (dim_) tweenTo(dim_, {{tav::anim::Prop::Alpha, 0}}, d);
        // Hiding hangs on a timer as long as the slide, not on the tween's completion. Cancelling
        // the tween therefore does not cancel it, and finish has to test open_ itself.
        later(d, finish);
    } else {
        panel_->setX(-w_);
        if (dim_) dim_->setAlpha(0);
        finish();
    }
    // Carries out the full rebuild that a topic delete asked for, 200 ms after the close begins.
    // The rebuild renews panelToken_, which voids a finish timer still waiting from this close;
    // buildPanel() clears closing_ and hides the new panel itself.
    later(200, [this, build] {
        if (build.expired() || !needFullRedraw_) return;
        needFullRedraw_ = false;
        addSubjectsToSettingsMenu("redraw", "close");
    });
}

void LeftMenu::show(std::optional<double> tab) {
    if (tab && std::isfinite(*tab)) {
        // A fraction is cut off, so 2.9 selects tab 2. Without a finite tab the drawer does not
        // move and only the button is handled.
        currentTab_ = static_cast<int>(*tab);
        settingsMenuMove("right");
    }
    if (fab_) {
        fab_->shrink(0);
        // Held weakly because a rebuild within the 200 ms may replace the button.
        std::weak_ptr<tav::Node> f = fab_;
        later(200, [f] {
            if (auto icon = std::dynamic_pointer_cast<iconmodule::Icon>(f.lock())) icon->shrink();
        });
    }
}

void LeftMenu::hide() {
    // The test keeps a close request from building a panel just to hide it, which
    // settingsMenuMove() would do.
    if (panel_) settingsMenuMove("left");
}

void LeftMenu::track(const tav::TouchEvent& touch) {
    if (!std::isfinite(touch.x)) return;
    if (!panel_) buildPanel(false);
    panel_->setVisible(true);
    // The finger holds the panel's right edge: with a width of 256 and a touch at 100 the panel
    // sits at -156. Beyond 256 it stays at 0.
    panel_->setX(std::min(0.0, touch.x - w_));
    ensureDimmer();
    dim_->toFront();
    panel_->toFront();
    // The dimming follows the visible share up to the maximum: 50 of 256 showing gives about
    // 0.195, and 100 would give 0.39 but is held at 0.32.
    dim_->setAlpha(std::min(kMaxDim, 1 - std::abs(panel_->x()) / w_));
    // Makes the dimmer pass touches on until settingsMenuMove() ends the tracking.
    tracking_ = true;
}

void LeftMenu::endTrack(const tav::TouchEvent&, std::optional<double> tab) {
    if (!panel_ || !tab || !std::isfinite(*tab)) return;
    currentTab_ = static_cast<int>(*tab);
    // Open when more than a fifth of the drawer shows (measured by what
    // shows, so 20 % exactly is not "more" through rounding).
    if (panel_->x() + w_ > 0.2 * w_ * (1 + 1e-12)) settingsMenuMove("right", 150, true);
    else settingsMenuMove("left");
}

void LeftMenu::implode(double x, double y, double delay, double time, std::optional<double> size, tav::Group* parent,
                       const std::string& colour) {
    if (fab_) fab_->implode(x, y, delay, time, size, parent, colour);
}

// --- touches on the panel ------------------------------------------------------------

bool LeftMenu::panelTouch(const tav::TouchEvent& e, const std::string& phase) {
    // A drawer that is not open reports only the start of a touch, yet keeps all phases from
    // acting on the list below.
    if (!open_) {
        if (phase == "began") send(&e, "take focus");
        return true;
    }
    if (alertUp_) return true;
    const double W = contentWidth();
    if (phase == "began") {
        // Keeps a second timer from starting while one is still armed for this press.
        if (!pressArmed_) {
            pressArmed_ = true;
            downTime_ = e.time;
            std::weak_ptr<const tav::Bindable> build = panelToken_;
            later(kLongPressMs, [this, build] {
                if (!build.expired()) longPressFired();
            });
        }
        // Converts the screen position to one in the list: a touch at 400 with a status bar of 20
        // and the list scrolled to -100 gives 480, which rowUnder() can compare with the rows'
        // tops.
        downListY_ = e.y - G.STATUS_BAR_OFFSET - panel_->getContentPosition().y;
        moved_ = false;
        direction_ = "undefined";
        return true;
    }
    // The list never shows a gap above its first row.
    if (panel_->getContentPosition().y > 0) panel_->setContentPosition(std::nullopt, 0);
    const double dx = e.x - e.xStart, dy = e.y - e.yStart;
    if (phase == "moved") {
        // More than 2 points of travel ends the long press and the pressed look. The direction is
        // settled already past 1 point, once per touch; equal distances count as vertical.
        if (std::abs(dx) > 2 || std::abs(dy) > 2) {
            moved_ = true;
            pressArmed_ = false;
            if (auto* r = row(lastTapped_); r && r->tap) r->tap->untouched();
        }
        if (direction_ == "undefined" && (std::abs(dx) > 1 || std::abs(dy) > 1))
            direction_ = std::abs(dx) > std::abs(dy) ? "horizontal" : "vertical";
        if (direction_ == "horizontal") {
            panel_->setX(std::min(0.0, dx));
            // Locks the list on both axes so that it cannot scroll while the drawer is dragged;
            // settingsMenuMove() lifts this again.
            panel_->setLocked(true);
            // W / w_ delays the fading: with a content width of 320 and a drawer of 256, full
            // dimming holds until less than 204.8 of the drawer shows.
            if (dim_) dim_->setAlpha(std::min(kMaxDim, kMaxDim * (panel_->x() + w_) / w_ * W / w_));
        }
        return true;
    }
    // Released.
    if (direction_ == "horizontal" && panel_->x() < 0) settingsMenuMove("left");
    else if (panel_->x() > -0.2 * W) settingsMenuMove("right");
    else {
        // Reached only after a release that was not a sideways drag, with the panel at least a
        // fifth of the content width off to the left. A plain release on an open drawer takes the
        // branch above, and that move to the right also lapses the waiting long press.
        send(nullptr, "left menu animate closed");
        settingsMenuMove("left");
    }
    return true;
}

int LeftMenu::rowUnder(double listY) const {
    // Both edges count as inside, the first match wins and 0 means no row is there.
    for (const auto& [n, r] : rows_)
        if (listY >= r.origY && listY <= r.origY + r.origHeight) return n;
    return 0;
}

void LeftMenu::longPressFired() {
    pressArmed_ = false;
    if (alertUp_) return;
    const int under = rowUnder(downListY_);
    auto* loop = tav::Loop::current();
    // Measured from the latest touch down, which exposes a timer left from an earlier tap: touches
    // at 0 and 200 ms make the first timer, firing at 250, see only 50 ms.
    const double elapsed = loop ? loop->now() - downTime_ : 0;
    auto* native = tav::native::Native::current();
    // Only topic rows offer the alert, and only if the finger has stayed put and the drawer is
    // fully open and at rest.
    if (under > 8 && longPressWindow(elapsed) && !moved_ && onscreen() && !closing_ && native) {
        Row& r = rows_[under];
        if (r.tap) r.tap->touched();
        // Blocks taps, touches and moves until alertAnswered() clears it.
        alertUp_ = true;
        // The topic's text is captured, not the row number, because a redraw of the topic rows
        // alone keeps the token alive and may renumber them.
        const std::string topic = r.origText;
        std::weak_ptr<tav::Node> self = weak_from_this();
        std::weak_ptr<const tav::Bindable> build = panelToken_;
        native->alerts().show(convertStringToInitialCaps(fixSubjectFormattingAmpersands(topic)), kLongPressMessage,
                              {"Delete", "Similar", "Cancel"}, [this, self, build, topic](const tav::native::AlertEvent& a) {
                                  if (self.expired() || build.expired()) return;
                                  alertAnswered(a.index, topic);
                              });
        return;
    }
    // A press held on a fixed row or "All Topics" keeps its pressed look until the touch ends;
    // otherwise the look is released here.
    if (under >= 1 && under <= 8) return;
    if (auto* r = row(lastTapped_); r && r->tap) r->tap->untouched();
}

void LeftMenu::alertAnswered(int button, const std::string& topic) {
    moved_ = true;
    direction_ = "undefined";
    alertUp_ = false;
    // The row is found again by its text. If it is gone this stays 0, for which row() answers
    // null.
    int shownRow = 0;
    for (auto& [n, r] : rows_)
        if (n > 8 && r.origText == topic) shownRow = n;
    if (auto* r = row(shownRow); r && r->tap) r->tap->untouched();
    // Buttons count from 1 in the order given to the alert: 1 is "Delete" and 2 is "Similar".
    // Other answers change nothing further.
    if (button == 2) {
        settingsMenuMove("left");
        send(nullptr, "related topics", topic);
        return;
    }
    if (button != 1) return;
    // The topic the row shows, looked up now: the list may have changed
    // under the drawer since it was drawn.
    const Json* subjects = G.USER_PROFILE.is_object() && G.USER_PROFILE.contains("subjects")
                               ? &G.USER_PROFILE["subjects"]
                               : nullptr;
    std::optional<std::size_t> at;
    if (subjects && subjects->is_array())
        for (std::size_t i = 0; i < subjects->size(); ++i)
            if ((*subjects)[i] == topic) {
                at = i;
                break;
            }
    if (!at) return;
    // The position is passed counting from 1, so a topic found at index 0 is deleted as 1.
    topicsMasterController("delete", static_cast<double>(*at + 1));
    const double W = contentWidth();
    if (auto* r = row(shownRow))
        for (tav::NodePtr n : {tav::NodePtr(r->tap), tav::NodePtr(r->label), tav::NodePtr(r->icon)})
            if (n) tweenTo(n, {{tav::anim::Prop::X, -W}}, 2 * G.SCROLL_SPEED, tav::anim::Easing::InOutQuad);
    settingsMenuMove("right", 0, true);
    // Two redraws follow a delete: the timer below replaces the topic rows in place, which closes
    // the gap, and this flag has the whole panel rebuilt after the next close. If that rebuild
    // comes first, the timer finds its token expired.
    needFullRedraw_ = true;
    std::weak_ptr<const tav::Bindable> build = panelToken_;
    later(800, [this, build] {
        if (!build.expired()) addSubjectsToSettingsMenu("redraw in place", "delete");
    });
}

// --- taps ------------------------------------------------------------------------------

void LeftMenu::fabTap(const tav::TouchEvent& e) {
    if (alertUp_ || !fab_ || !panel_) return;
    fab_->blinkFloating(320);
    // The button's place on screen: its place in the list moved by the
    // scroll offset and the status-bar inset.
    const auto place = contentToLocal(panel_->content()->localToContent(w_ - 40, fabY_).x,
                                      panel_->content()->localToContent(w_ - 40, fabY_).y);
    fab_->explode(place.x, place.y, 0.5 * G.BUTTON_WAIT_TIME_SHORT, 320, std::nullopt, this, "primary");
    send(&e, "tap on floating action button", e.x, e.y);
}

void LeftMenu::rowTap(int number, const tav::TouchEvent& e) {
    if (alertUp_) return;
    auto it = rows_.find(number);
    if (it == rows_.end()) return;
    Row& r = it->second;
    // These two rows lead to other screens, so highlight and selection stay as they are and the
    // drawer is not closed here.
    if (number == 5 || number == 6) {
        send(&e, "switch screen", r.action);
        return;
    }
    if (r.tap) {
        const auto local = r.tap->contentToLocal(e.x, e.y);
        // The effect takes the tap's distance from the middle of the row: a tap at 200 in a row
        // 256 wide gives 72.
        r.tap->blink(local.x - w_ / 2);
    }
    for (int n = 1; n <= 8 + topicCount_; ++n)
        if (n != number) colorizeOrDecolorizeIcon(n, false);
    colorizeOrDecolorizeIcon(number, true);
    // Copied because a redraw may remove the row before the timer fires.
    const std::string action = r.action;
    const int active = static_cast<int>(options_.value("numActiveMenuItems", 5.0));
    later(1.15 * G.BUTTON_WAIT_TIME_SHORT, [this, number, action, active] {
        // Tapping the row of the tab already shown, 1 to 4, just closes the drawer without
        // changing the selection.
        if (!(currentTab_ && *currentTab_ == number && number <= 4)) {
            G.NEWS_VIEW_SELECTION = action;
            // With the default of 5, "All Topics" and the topics, numbered from 8, all go to tab
            // 5, so the action tells them apart: the last topic again counts as the current tab,
            // another one as new. Rows 1 to 4 send their own number.
            if (number >= active) {
                if (action == G.NEWS_VIEW_LAST_TOPIC) {
                    send(nullptr, "tap on current tab", 5);
                } else {
                    G.NEWS_VIEW_LAST_TOPIC = action;
                    send(nullptr, "tap on new tab", 5, action);
                }
            } else {
                send(nullptr, "tap on new tab", number);
            }
        }
        settingsMenuMove("left");
    });
}

void LeftMenu::gearTap() {
    // gearBusy_ swallows further taps until the timer has run, so a double tap cannot push the
    // screen twice.
    if (gearBusy_ || alertUp_ || !gear_) return;
    gearBusy_ = true;
    gear_->blink();
    later(G.BUTTON_WAIT_TIME_SHORT, [this] {
        gearBusy_ = false;
        if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
        G.SCREEN_STACK->push(scenes::kScene1);
        if (auto* m = tav::screens::ScreenManager::current()) {
            // An existing settings screen is removed first, so the move below does not return to
            // it.
            if (m->exists(scenes::kScene9Settings)) m->removeScreen(scenes::kScene9Settings);
            m->gotoScreen(scenes::kScene9Settings, G.SCENE_FORWARD_EFFECT, G.SCROLL_SPEED);
        }
    });
}

void LeftMenu::photoTap() {
    if (photoBusy_ || alertUp_) return;
    photoBusy_ = true;
    later(G.SWIPE_MENU_MOVE_SPEED, [this] {
        photoBusy_ = false;
        auto* m = tav::screens::ScreenManager::current();
        if (!m) return;
        if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
        // Remembers whichever screen is current as the way back, unlike gearTap(), which pushes
        // scene 1 by name.
        G.SCREEN_STACK->push(m->currentScreen());
        m->gotoScreen(scenes::kScene11UserProfile, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED,
                      tav::screens::Params(Json{{"mode", "user profile"}}));
    });
}

} // namespace tavrin::leftmenu
