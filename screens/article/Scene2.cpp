/*
 * Shows the stories of a list as pages side by side on a strip, under an icon bar and a share
 * button, and lets the reader drag between them or pull down to leave. create checks the
 * parameters and builds the frame; willShow starts the entrance, after which the neighbouring
 * pages are built and switching is turned on. Page touches arrive in articlePageListener, which
 * settles on one axis and leads on to trackArticleDrag, switchArticle or closeArticleView. index_,
 * lastX_ and pages_ have to change together. Timers hang on token_ and tweens carry tag_, which is
 * how both are stopped.
 */
#include "screens/article/Scene2.h"

#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Database.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/Proposed.h"
#include "core/SceneNames.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/anim/Easing.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

using tav::anim::Easing;
using tav::anim::Prop;
namespace layout = articlelayout;

namespace {

// What this run knows of the first-run tip: nothing until the preference
// was read once.
struct TipState {
    bool known = false;
    // Empty with known set means the preference was read and had no value, which firstRunTip
    // treats as a tip still to be shown.
    std::optional<std::string> value;
};
// Shared by all instances of the view in this run; resetRunState makes the next didShow read the
// preference again.
TipState g_tip;

// Counts up for the life of the process, so that no two instances get the same tween tag.
int g_instances = 0;

// Points of pull beyond which letting go closes the view; the close icon changes its look at the
// same limit.
constexpr double kPullClose = 50;
// The page is held at this pull however far the finger goes on.
constexpr double kPullHold = 100;


// Accepts story positions counted from 1: with n = 3, the values 1, 2 and 3 pass while 0, 2.5 and
// 4 fail. NaN and infinity are turned away too, which keeps the later cast to int within range.
bool isWholeIndex(double v, std::size_t n) {
    return std::isfinite(v) && v == std::floor(v) && v >= 1 && v <= static_cast<double>(n);
}

std::string text(const Json& story, const char* key) { return textField(story, key).value_or(""); }

} // namespace

// --- registration and life --------------------------------------------------------

void Scene2::registerScreens(tav::screens::ScreenManager& m) {
    m.registerScreen<Scene2>(scenes::kScene2);
    m.registerScreen<Scene2>(scenes::kScene2a);
}

void Scene2::resetRunState() { g_tip = {}; }

Scene2::~Scene2() { destroy(); }

// Arms a one-time timer bound to token_, which is why callbacks may capture this: once destroy
// drops the token they no longer run. Returns 0 when there is no loop or the token is gone, and
// callers that keep the id read 0 as no timer.
tav::TimerId Scene2::after(double ms, std::function<void()> fn) {
    auto* loop = tav::Loop::current();
    if (!loop || !token_) return 0;
    return loop->setTimer(ms, std::move(fn), 1, token_);
}

tav::anim::TweenId Scene2::tween(const tav::NodePtr& node, std::vector<std::pair<Prop, double>> to, double time,
                                 double delay, Easing easing, std::function<void()> onComplete) {
    auto* tweens = tav::anim::Tweens::current();
    // A missing or removed node is no error: nothing starts and 0 comes back, so callers need not
    // check the node first.
    if (!tweens || !node || node->removed()) return 0;
    tav::anim::TweenSpec spec;
    spec.to = std::move(to);
    spec.time = time;
    spec.delay = delay;
    spec.easing = easing;
    spec.tag = tag_;
    if (onComplete) {
        // The tween can outlive this object, so its completion runs only while the token is still
        // held.
        std::weak_ptr<tav::Bindable> alive = token_;
        spec.onComplete = [alive, fn = std::move(onComplete)] {
            if (alive.lock()) fn();
        };
    }
    return tweens->to(node, std::move(spec));
}

void Scene2::message(const std::string& text, double seconds) {
    displaySnackboxAlert("Temporary popup template", nullptr, text, seconds, shareLift_);
}

// Positions count from 1 as in index_, so story 1 is list_[0]. Null for a position outside the
// list and for an empty entry.
const Json* Scene2::story(int index) const {
    if (index < 1 || index > static_cast<int>(list_.size()) || !list_[index - 1]) return nullptr;
    return list_[index - 1].get();
}

// Null when that page is not built. The pointer is good until removePage or a new frame, so code
// that waits on a timer should keep the index and look the page up again.
Scene2::Page* Scene2::page(int index) const {
    auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second.get();
}

// --- opening -------------------------------------------------------------------------

void Scene2::readList(const tav::screens::Params& params, std::vector<RecordRef>& out, bool& given) const {
    // given tells a list that was passed, even an empty one, from none at all; checkParameters
    // falls back to the view's own list in the second case alone. A ready vector of records is
    // preferred to a JSON array.
    given = false;
    if (auto* refs = params.getObject<std::vector<RecordRef>>("clusterTable")) {
        given = true;
        out = *refs;
    } else if (params.getJson("clusterTable").is_array()) {
        given = true;
        out = shareRecords(params.getJson("clusterTable"));
    }
}

// Works out the list and position without touching the view. Each early return leaves ok false, so
// a caller may take over list and index only after testing it.
Scene2::Check Scene2::checkParameters(const tav::screens::Params& params) const {
    Check c;
    bool given = false;
    readList(params, c.list, given);
    if (!given) {
        // A return from a screen this view opened carries no list: the
        // view's own list and story stand.
        if (!shownOnce_ || list_.empty()) return c;
        c.list = list_;
        c.index = index_;
    } else {
        const auto& idx = params.getJson("sceneSendIndex");
        if (!idx.is_number() || !isWholeIndex(idx.get<double>(), c.list.size())) return c;
        c.index = static_cast<int>(idx.get<double>());
    }
    if (c.index < 1 || c.index > static_cast<int>(c.list.size())) return c;
    const auto& ref = c.list[c.index - 1];
    if (!ref || !ref->is_object()) return c;
    const Json& s = *ref;
    // A story is shown only if it has a numeric nbArticles, a non-empty id and a representative
    // article with a URL. create relies on the id for the cached photo's name and for the read
    // event.
    if (!numberField(s, "nbArticles")) return c;
    auto id = textField(s, "id");
    if (!id || id->empty()) return c;
    auto rep = representativeArticle(s);
    if (!rep.url || rep.url->empty()) return c;
    c.ok = true;
    return c;
}

void Scene2::create(const tav::screens::Params& params) {
    // willHide cancels tweens by this tag, so it must differ between instances or one view would
    // stop the tweens of another.
    tag_ = "scene2#" + std::to_string(++g_instances);
    auto check = checkParameters(params);
    if (!check.ok) {
        // closing_ keeps willShow, didShow and relayoutArticleView from working on a view that has
        // no list or frame, while the close waits for its timer.
        closing_ = true;
        closeArticleView();
        return;
    }
    list_ = std::move(check.list);
    index_ = check.index;
    opener_ = params.getString("scenePrevious");
    if (auto v = params.getJson("sceneLoadImage"); v.is_string()) verdict_ = v.get<std::string>();
    // Taken once and kept, so that rotations start from the same base height. Without the global
    // it is the content width divided by 1.5, for example 213.3 for 320.
    basePhotoHeight_ = G.SCENE_2_MAIN_IMAGE_HEIGHT > 0 ? G.SCENE_2_MAIN_IMAGE_HEIGHT
                                                       : (manager() ? manager()->contentWidth() / 1.5 : 320 / 1.5);
    const Json& s = *story(index_);
    const std::string id = text(s, "id");

    // The full photo is awaited only for the openers that pass a verdict
    // for it, and only while no copy is cached.
    const bool opener = opener_ == scenes::kScene1 || opener_ == scenes::kScene3Search ||
                        opener_ == scenes::kScene5Timeline;
    auto* files = tav::fs::FileSystem::current();
    if (opener && verdict_ == "download image" && textField(s, "image_url") && files &&
        !files->exists(tav::fs::Dir::Caches, id + ".png")) {
        photoAwaited_ = true;
        awaitedId_ = id;
        startPhotoDownload();
    }

    buildArticleFrame(false);
    // A change from one article view to another is not logged as a new read.
    if (!params.getBool("isSwitching")) {
        timelineLogEvent("read", id, s);
        analyticsScreenView("article");
    }
}

void Scene2::willShow(const tav::screens::Params& params) {
    if (closing_ || exitPending_) return;
    auto check = checkParameters(params);
    if (!check.ok) {
        closing_ = true;
        closeArticleView();
        return;
    }
    Page* p = page(index_);
    // If the layout is out of date, relayoutArticleView rebuilds the frame and runs the entrance
    // itself. Otherwise the entrance runs only while renderedText is unset, so coming back to a
    // page already shown does not repeat it.
    if (shownOnce_ && tavrinutils::requiresRerendering(name())) {
        relayoutArticleView();
    } else if (p && !p->renderedText && !params.getBool("forceNoAnimation")) {
        startArticleEntrance("entry");
    }
    shownOnce_ = true;
    // An id of 0 means not registered. willHide removes the listener and sets 0 again, so showing
    // the view repeatedly leaves one listener, not several.
    if (!resizeListener_) {
        if (auto* in = tav::input::Dispatcher::current()) {
            std::weak_ptr<tav::Bindable> alive = token_;
            resizeListener_ = in->addResizeListener([this, alive] {
                if (alive.lock()) relayoutArticleView();
            });
        }
    }
}

void Scene2::didShow(const tav::screens::Params&) {
    if (closing_) return;
    // The same scheme as the resize listener: registered while shown, removed in willHide. Keys
    // other than back return false, and back returns what backKey says.
    if (!keyListener_) {
        if (auto* in = tav::input::Dispatcher::current()) {
            std::weak_ptr<tav::Bindable> alive = token_;
            keyListener_ = in->addKeyListener([this, alive](const tav::input::KeyEvent& e) {
                if (!alive.lock() || e.keyName != "back") return false;
                return backKey(e.phase);
            });
        }
    }
    if (auto* m = manager(); m && m->exists(scenes::kScene15Map)) m->removeScreen(scenes::kScene15Map);
    tavrinutils::showPermanentStatusBar(false);
    if (chrome_) {
        chrome_->setAlpha(0);
        tween(chrome_, {{Prop::Alpha, 1}}, 100, 1);
    }
    // The id is kept so that willHide or a relayout can cancel the wait; a view hidden 300 ms
    // after it was shown would otherwise create its button while hidden. It is cleared on firing,
    // so a later cancel has no old id to work on.
    shareCreateTimer_ = after(650, [this] {
        shareCreateTimer_ = 0;
        shareButtonController("create");
    });
    if (leavingForPanel_) after(1000, [this] { leavingForPanel_ = false; });
    firstRunTip();
}

void Scene2::willHide(const tav::screens::Params&) {
    // Stops what is still moving before the screen goes, the strip's tween included. The listeners
    // follow, so a hidden view takes neither the back key nor a resize.
    if (auto* tweens = tav::anim::Tweens::current()) tweens->cancelTag(tag_);
    tavrinutils::showPermanentStatusBar(true);
    if (auto* in = tav::input::Dispatcher::current()) {
        if (keyListener_) in->removeListener(keyListener_);
        if (resizeListener_) in->removeListener(resizeListener_);
    }
    keyListener_ = resizeListener_ = 0;
    shareButtonController("destroy");
    if (shareCreateTimer_)
        if (auto* loop = tav::Loop::current()) loop->cancelTimer(shareCreateTimer_);
    shareCreateTimer_ = 0;
    cancelPhotoDownload();
}

void Scene2::didHide(const tav::screens::Params&) {
    // Takes the button away at once if the delayed removal armed by willHide has not run yet; that
    // timer then finds share_ empty and leaves the flags alone. Clearing exitPending_ lets a view
    // that is kept and shown again be closed a second time.
    if (share_) share_->removeSelf();
    share_.reset();
    shareDeleting_ = shareActive_ = false;
    exitPending_ = false;
}

void Scene2::overlayClosed(const std::string&, const tav::screens::Params&) {
    after(350, [this] { shareButtonController("create"); });
}

// Safe to run twice, by an explicit call and then by the destructor: the ids are 0 after the first
// run and resetting an empty token does nothing.
void Scene2::destroy() {
    if (auto* in = tav::input::Dispatcher::current()) {
        if (keyListener_) in->removeListener(keyListener_);
        if (resizeListener_) in->removeListener(resizeListener_);
    }
    keyListener_ = resizeListener_ = 0;
    token_.reset();  // every timer armed by this instance now does nothing
}

void Scene2::cancelPhotoDownload() {
    photoAwaited_ = false;
    awaitedId_.clear();
}

// --- first-run tip --------------------------------------------------------------------

void Scene2::firstRunTip() {
    // The preference is read once per run; later shows, in either screen name, use the value held
    // in g_tip.
    if (!g_tip.known) {
        g_tip.known = true;
        g_tip.value = getPreference("embark_scene2_shown");
    }
    // With no stored value the tip shows for a list of any length; with "not shown" it needs at
    // least three stories. For two stories it returns before saving, so a longer list can still
    // bring the tip later.
    if (g_tip.value && !(*g_tip.value == "not shown" && list_.size() > 2)) return;
    g_tip.value = "shown";
    savePreference("embark_scene2_shown", "shown");
    auto* native = tav::native::Native::current();
    if (!native) return;
    const std::string first = "Swipe left or right to switch between articles.";
    if (isAndroid())
        native->alerts().show("A quick tip...",
                              first + "\n\nPull down, tap the X at the top left, or use the back button to return.",
                              {"GOT IT"});
    else
        native->alerts().show("A quick tip...", first + "\n\nPull down or tap the X at the top left to go back.",
                              {"Got it"});
}

// --- frame -------------------------------------------------------------------------------

void Scene2::buildArticleFrame(bool rotation) {
    // Builds the whole tree of the view anew, for the first show and for each relayout. Children
    // are created from back to front, so the order here is the drawing order: background, menu,
    // backdrop, overlay, strip, icon bar, share button.
    auto* m = manager();
    const double W = m ? m->contentWidth() : 320, H = m ? m->contentHeight() : 568;
    k_ = layout::constantsFor(tavrinutils::getDeviceType(), G.DEVICE_IS_TABLET, tavrinutils::isLandscapeOrientation(),
                              W, H, basePhotoHeight_);
    // The pages and the menu hang in the old frame, so their records are dropped with it; a Page
    // pointer taken earlier is no longer valid after this.
    if (frame_) frame_->removeSelf();
    pages_.clear();
    menu_.reset();
    pullDownMenuActive_ = false;
    frame_ = tav::Group::create(view());
    frame_->setName("scene2-frame");
    background_ = tav::Rect::create(frame_.get(), 0, 0, W, H);
    background_->setFill(0.13, 0.13, 0.13);
    menuLayer_ = tav::Group::create(frame_.get());
    backdrop_.reset();
    // The capture is owned by G and moved into this frame. It may have been removed already, and
    // then backdrop_ stays null, which the touch code tests for.
    if (auto capture = G.pixellatedBackgroundRect; capture && !capture->removed()) {
        frame_->insert(capture);
        const double nw = capture->naturalWidth() > 0 ? capture->naturalWidth() : capture->width();
        const double nh = capture->naturalHeight() > 0 ? capture->naturalHeight() : capture->height();
        capture->setPosition(0, 0);
        // Fitted to the width with its proportions kept: 640 by 1136 at W 320 becomes 320 by 568.
        if (nw > 0) capture->setSize(W, W * nh / nw);
        capture->setVisible(false);
        backdrop_ = capture;
    }
    overlay_ = tav::Rect::create(frame_.get(), 0, 0, W, 150);
    overlay_->setName("pixellatedBackgroundRectBlackOverlay");
    overlay_->setFill(0, 0, 0.1);
    overlay_->setAlpha(0.8);
    overlay_->setVisible(false);
    strip_ = tav::Group::create(frame_.get());
    strip_->setName("scene2-strip");
    // The strip's place at rest. Page i sits at (i - 1) * W inside it, so for story 3 at W 320 the
    // strip goes to -640 and the page lands at 0.
    lastX_ = -(index_ - 1) * W;
    strip_->setX(lastX_);

    chrome_ = tav::Group::create(frame_.get());
    chrome_->setName("scene2-chrome");
    // Starts unseen; didShow or relayoutArticleView fades it in.
    chrome_->setAlpha(0);
    if (auto g = tav::Image::create(chrome_.get(), tav::fs::Dir::Resources,
                                    "art/article/transparent-gradient-320x75-reversed.png", W, 70))
        g->setAlpha(0.5);
    const double iconY = 27 + G.STATUS_BAR_OFFSET;
    std::weak_ptr<tav::Bindable> alive = token_;
    // An icon of the bar blinks and acts BUTTON_WAIT_TIME_SHORT later.
    auto barIcon = [this, alive](const std::string& name, double x, void (Scene2::*act)()) {
        auto icon = iconmodule::create(name, x, 27 + G.STATUS_BAR_OFFSET, "grey");
        if (!icon) return icon;
        chrome_->insert(icon);
        // The listener is stored in the icon itself, so holding the icon strongly there would keep
        // it alive for good.
        std::weak_ptr<iconmodule::Icon> weak = icon;
        icon->addTapListener([this, alive, weak, act](const tav::TouchEvent&) {
            auto i = weak.lock();
            if (!alive.lock() || !i) return true;
            i->blink();
            after(G.BUTTON_WAIT_TIME_SHORT, [this, act] { (this->*act)(); });
            return true;
        });
        return icon;
    };
    closeIcon_ = barIcon("close", 28, &Scene2::closeArticleView);
    releaseLook_ = false;
    // Both bookmark icons sit at the same place, and refreshBookmarkIcon shows one by alpha. In
    // their tap listener the unseen one returns false, so the tap is left to the other; while the
    // pull-down menu is open the visible one takes the tap without acting.
    bookmarkIcon_ = iconmodule::create("bookmarklight", W - 75, iconY, "grey");
    bookmarkFilledIcon_ = iconmodule::create("bookmarkfilledlight", W - 75, iconY, "grey");
    for (auto& [icon, action] : {std::pair{bookmarkIcon_, "bookmark"}, std::pair{bookmarkFilledIcon_, "unbookmark"}}) {
        if (!icon) continue;
        chrome_->insert(icon);
        std::weak_ptr<iconmodule::Icon> weak = icon;
        std::string word = action;
        icon->addTapListener([this, alive, weak, word](const tav::TouchEvent&) {
            auto i = weak.lock();
            if (!alive.lock() || !i || i->alpha() == 0) return false;
            if (pullDownMenuActive_) return true;
            i->blink();
            toggleBookmark(word);
            return true;
        });
    }
    menuIcon_ = barIcon("menulight", W - 27, &Scene2::openArticleMenu);
    leftGlow_ = sideglow::create("left", "monochrome", H / 2);
    rightGlow_ = sideglow::create("right", "monochrome", H / 2);
    if (leftGlow_) chrome_->insert(leftGlow_);
    if (rightGlow_) chrome_->insert(rightGlow_);
    shareLayer_ = tav::Group::create(frame_.get());

    buildArticlePage(index_, 0, !rotation);
    // State 1 makes the back key close the view.
    backKeyState_ = 1;
    refreshBookmarkIcon();
    tavrinutils::updateRenderedTime();
}

void Scene2::refreshBookmarkIcon() {
    const Json* s = story(index_);
    const bool saved = s && isClusterMarkedAsSaved(textField(*s, "id"));
    if (bookmarkIcon_) bookmarkIcon_->setAlpha(saved ? 0 : 1);
    if (bookmarkFilledIcon_) bookmarkFilledIcon_->setAlpha(saved ? 1 : 0);
    // The icons' own alpha cannot be relied on during a pull, which fades both to 0. These two
    // values remember where the end of the touch has to bring them back to.
    bookmarkAlpha_ = saved ? 0 : 1;
    bookmarkFilledAlpha_ = saved ? 1 : 0;
}

// --- pages -------------------------------------------------------------------------------

void Scene2::buildArticlePage(int index, double y, bool creation) {
    // Without a strip there is nowhere to put a page, so the view closes instead of going on
    // without content.
    if (!background_ || background_->removed() || !strip_) {
        closeArticleView();
        return;
    }
    const Json* s = story(index);
    if (!s) return;
    // A page already built for this position is replaced, so no second scroll view is left behind
    // in the same slot.
    removePage(index);
    auto p = std::make_shared<Page>();
    p->index = index;
    tav::ui::ScrollViewOptions o;
    o.x = (index - 1) * W();
    o.y = y;
    o.width = W();
    o.height = H();
    // Points per frame at 60 frames a second, as points per ms.
    o.maxVelocity = (isAndroid() ? 6 : 7) / (1000.0 / 60);
    o.friction = 0.95;
    o.hideScrollBar = true;
    o.hideBackground = true;
    o.horizontalScrollDisabled = true;
    // Pages start locked, so a neighbour built ahead does not scroll; activateArticlePage or
    // switchArticle unlocks it.
    o.isLocked = true;
    p->view = tav::ui::ScrollView::create(strip_.get(), o);
    if (!p->view) return;
    p->view->setName("scene2-page-" + std::to_string(index));
    p->view->setBackgroundColor(std::nullopt);
    // The page owns the view and the view holds the listener, so a strong page pointer in it would
    // form a cycle and removed pages would stay in memory.
    std::weak_ptr<Page> weak = p;
    std::weak_ptr<tav::Bindable> alive = token_;
    p->view->setListener([this, weak, alive](const tav::ui::ScrollEvent& e) {
        auto page = weak.lock();
        if (!alive.lock() || !page) return;
        articlePageListener(*page, e);
    });
    pages_[index] = p;
    renderPageTop(*p, *s, creation);
    renderPageText(*p);
    renderPageRelated(*p);
}

void Scene2::ensureArticlePage(int index) {
    // Positions past either end are ignored, which lets callers ask for index_ - 1 and index_ + 1
    // without checking for the first or last story.
    if (index < 1 || index > static_cast<int>(list_.size())) return;
    if (pages_.count(index)) return;
    buildArticlePage(index, 0, false);
}

// Removes the node as well as the record; erasing the record alone would leave the page's drawing
// on the strip.
void Scene2::removePage(int index) {
    auto it = pages_.find(index);
    if (it == pages_.end()) return;
    if (it->second->view) it->second->view->removeSelf();
    pages_.erase(it);
}

// Null is accepted, so it can be given page(i) for neighbours that were not built.
void Scene2::setPageLocked(Page* p, bool locked) {
    if (p && p->view) p->view->setLocked(locked);
}

void Scene2::startArticleEntrance(const std::string& reason) {
    Page* p = page(index_);
    if (!p) return;
    // Tells the next willShow that the entrance has been made.
    p->renderedText = true;
    activateArticlePage(index_, reason == "entry" ? "entry" : "rotation");
    backKeyState_ = 1;
    if (reason != "rotation with web page") after(600, [this] { articleWebPageController("new"); });
}

void Scene2::activateArticlePage(int index, const std::string& reason) {
    Page* p = page(index);
    if (!p) return;
    // The text now, its related sections 10 ms later.
    auto layOutText = [this, p] {
        renderPageText(*p);
        // The index is kept instead of the pointer, since the page may be gone when the timer
        // fires.
        const int i = p->index;
        after(10, [this, i] {
            if (Page* q = page(i)) renderPageRelated(*q);
        });
    };
    if (reason == "swipe") {
        // A page whose text was laid out ahead needs nothing more here: switchArticle has unlocked
        // it and builds the next neighbour itself.
        if (p->summaryTextRendered) return;
        layOutText();
        if (p->topicButton) {
            p->topicButton->setAlpha(0);
            tween(p->topicButton, {{Prop::Alpha, 1}}, 150);
        }
    } else {
        if (chrome_) chrome_->toFront();
        if (shareLayer_) shareLayer_->toFront();
        if (!p->summaryTextRendered) layOutText();
        animatePageEntrance(*p, p->templ == "vertical", reason == "rotation");
    }
    p->summaryTextAnimated = true;
    setPageLocked(p, false);
    const bool enable = reason != "swipe";
    // Neighbours are built once the entrance has had time to run, and until then a drag does not
    // move the strip. A swipe leaves switchingEnabled_ alone: it was on when switchArticle ran,
    // and if a relayout has turned it off since, that relayout's own entrance turns it on.
    after(750, [this, enable] {
        ensureArticlePage(index_ - 1);
        ensureArticlePage(index_ + 1);
        stripFollows_ = true;
        if (enable) switchingEnabled_ = true;
    });
}

// --- touches -----------------------------------------------------------------------------

void Scene2::setCloseIconScale(double s) {
    if (!closeIcon_) return;
    // About the icon's centre, which sits at (28, 27 + status bar) in the group.
    const double cx = 28, cy = 27 + G.STATUS_BAR_OFFSET;
    // Scaling works from the group's origin, so the shift makes up for it. At scale 1.4 the
    // centre's x is 28 * 1.4 = 39.2, and the position of -11.2 brings it back to 28.
    closeIcon_->setScale(s, s);
    closeIcon_->setPosition(cx * (1 - s), cy * (1 - s));
}

void Scene2::articlePageListener(Page& p, const tav::ui::ScrollEvent& e) {
    // Events of a page that is no longer the current one are dropped, so a gesture that goes on
    // after a switch cannot act on the wrong story.
    if (e.phase.empty() || p.index != index_ || !p.view) return;
    const auto& t = e.touch;
    // While the menu is open a new touch closes it, and the other phases are swallowed so that
    // they neither scroll nor switch.
    if (pullDownMenuActive_) {
        if (e.phase == "began") handleArticleMenuAction("Cancel pull down menu");
        return;
    }
    if (e.phase == "began") {
        p.trackDirection = "undefined";
        p.gestureDirection.clear();
        // Kept so that a horizontal drag can hold the page at the height it had when the finger
        // came down.
        p.startContentY = p.view->getContentPosition().y;
        if (chrome_) chrome_->toFront();
        if (shareLayer_) shareLayer_->toFront();
        return;
    }
    const double dx = t.x - t.xStart, dy = t.y - t.yStart;
    if (e.phase == "moved") {
        // The axis is settled once per gesture, when the finger has moved more than 2 points. A
        // move of 3 across and 1 down is horizontal; equal distances count as vertical.
        if (p.trackDirection == "undefined" && (std::abs(dx) > 2 || std::abs(dy) > 2)) {
            p.trackDirection = std::abs(dx) > std::abs(dy) ? "horizontal" : "vertical";
            const bool vertical = p.trackDirection == "vertical";
            if (backdrop_) backdrop_->setVisible(vertical);
            if (overlay_) overlay_->setVisible(vertical);
            if (vertical) {
                // The background goes to the back last, so it ends up below the backdrop and does
                // not cover it.
                if (backdrop_) backdrop_->toBack();
                if (background_) background_->toBack();
            }
        }
        if (p.trackDirection == "horizontal") {
            // Put back on each move, or the scroll view would also follow the finger's vertical
            // drift.
            p.view->setContentPosition(std::nullopt, p.startContentY.value_or(0));
            if (stripFollows_) trackArticleDrag(p, t, false);
        }
        double y = p.view->getContentPosition().y;
        // Positive positions mean the page is pulled down past its top; scrolling through the text
        // gives values of 0 or below and skips this part.
        if (y > 0) {
            if (y > kPullHold) {
                p.view->setContentPosition(std::nullopt, kPullHold);
                y = kPullHold;
            }
            // The flag starts the fade once per gesture instead of on each move. Icons with alpha
            // 0 are passed over, which leaves the unseen bookmark icon alone.
            if (!iconsFaded_) {
                iconsFaded_ = true;
                for (auto* icon : {menuIcon_.get(), bookmarkIcon_.get(), bookmarkFilledIcon_.get()})
                    if (icon && icon->alpha() > 0) tween(icon->ptr(), {{Prop::Alpha, 0}}, 100);
            }
            // The overlay clears as the pull grows: alpha 0.725 at 50 points and 0.45 at the limit
            // of 100.
            if (overlay_) overlay_->setAlpha(std::max(0.0, 1 - y * 0.0055));
            if (closeIcon_) closeIcon_->toFront();
            double scale = 1;
            if (y >= 33) scale = 1.4;
            else if (y >= 16.5) scale = 1.3;
            else if (y >= 5) scale = 1.2;
            setCloseIconScale(scale);
            const bool release = y > kPullClose;
            // The look is changed only when the limit of 50 is crossed, in either direction, and
            // not on each move. A pull taken back below 50 before letting go does not close the
            // view.
            if (closeIcon_ && release != releaseLook_) {
                release ? closeIcon_->showTarget() : closeIcon_->hideTarget();
                releaseLook_ = release;
            }
        }
        return;
    }
    // ended or cancelled
    const double pull = p.view->getContentPosition().y;
    // With ended set this may call switchArticle and change index_, so the unlocking below works
    // on the new page and its neighbours.
    if (p.trackDirection == "horizontal") {
        if (stripFollows_) trackArticleDrag(p, t, true);
        if (leftGlow_) leftGlow_->reset();
        if (rightGlow_) rightGlow_->reset();
    }
    p.startContentY.reset();
    p.gestureDirection.clear();
    // Undoes the lock that trackArticleDrag puts on a page at either end of the list.
    for (int i : {index_ - 1, index_, index_ + 1}) setPageLocked(page(i), false);
    iconsFaded_ = false;
    if (menuIcon_) tween(menuIcon_, {{Prop::Alpha, 1}}, 100);
    // Goes back to the remembered alpha, not to 1, or both bookmark icons would show at once.
    if (bookmarkIcon_) tween(bookmarkIcon_, {{Prop::Alpha, bookmarkAlpha_}}, 100);
    if (bookmarkFilledIcon_) tween(bookmarkFilledIcon_, {{Prop::Alpha, bookmarkFilledAlpha_}}, 100);
    setCloseIconScale(1);
    if (closeIcon_ && releaseLook_) {
        closeIcon_->hideTarget();
        releaseLook_ = false;
    }
    // A touch that was taken away does not close the view, however far the page was pulled.
    if (e.phase == "ended" && pull > kPullClose) {
        closeArticleView();
        return;
    }
    // Cancelled touches stop here. After a drag that moved the strip, underWay_ is already set by
    // the switch or the snap back, so the swipe test below cannot move a second story for the same
    // gesture.
    if (e.phase != "ended") return;
    // The swipe classifier: the whole gesture from its start.
    if (std::abs(dx) > std::abs(dy) && std::abs(dx) > G.SWIPE_LEFT_RIGHT_TRIGGER && switchingEnabled_)
        switchArticle(dx < 0 ? "left" : "right");
}

// Lets the strip follow the finger and decides at the end between switching and going back.
// Rightward drags lead to the previous story, leftward ones to the next.
void Scene2::trackArticleDrag(Page& p, const tav::TouchEvent& t, bool ended) {
    const double dx = t.x - t.xStart;
    const std::string dir = dx > 0 ? "right" : "left";
    if (p.view) p.view->setContentPosition(std::nullopt, p.startContentY.value_or(0));
    if (p.gestureDirection.empty()) p.gestureDirection = dir;
    const bool first = index_ == 1, last = index_ == static_cast<int>(list_.size());
    // There is no page beyond the first or last story, so the strip is sent back to its rest place
    // and the glow at that edge grows with the distance instead.
    if ((dir == "right" && first) || (dir == "left" && last)) {
        // The earlier tween is stopped first, or two of them would set the strip's x at the same
        // time.
        if (auto* tw = tav::anim::Tweens::current(); tw && stripTween_) tw->cancel(stripTween_);
        stripTween_ = tween(strip_, {{Prop::X, lastX_}, {Prop::Alpha, 1}}, 200, 0, Easing::InOutQuad);
        if (!ended) {
            if (dir == "right" && leftGlow_) leftGlow_->update(dx);
            if (dir == "left" && rightGlow_) rightGlow_->update(-dx);
        }
        if (p.view) p.view->setLocked(tav::ui::Axis::Y, true);
        return;
    }
    if (ended) {
        // A drag has to cover more than a fifth of the width: at W 320, 70 points switch and 60 go
        // back.
        switchArticle(std::abs(dx) > 0.2 * W() ? dir : "reset");
        return;
    }
    // While a switch or snap back runs, its tween owns the strip's x and the finger must not move
    // it.
    if (!underWay_ && strip_) strip_->setX(lastX_ + dx);
}

// --- switching -------------------------------------------------------------------------

void Scene2::switchArticle(const std::string& direction) {
    if (!switchingEnabled_) return;
    cancelPhotoDownload();
    if (direction.empty()) {
        analyticsError("switch cluster nil error", false);
        return;
    }
    setPageLocked(page(index_), false);
    // Handled ahead of the underWay_ test, because snapBack makes that test itself.
    if (direction == "reset") {
        snapBack();
        return;
    }
    if (underWay_) return;
    if (direction != "left" && direction != "right") return;
    paged_ = true;
    const int n = static_cast<int>(list_.size());
    const bool left = direction == "left";
    if (left && !(pages_.count(index_ - 1) || index_ == 1)) return;
    if (!left && !(pages_.count(index_ + 1) || index_ == n)) return;
    after(200, [this] { refreshBookmarkIcon(); });
    // A page that is pulled down or within 5 points of its top is set to the top exactly; one
    // scrolled further keeps its reading place. This has to come before index_ changes, as it is
    // meant for the page being left.
    if (Page* leaving = page(index_); leaving && leaving->view && leaving->view->getContentPosition().y > -5)
        leaving->view->setContentPosition(std::nullopt, 0);
    bool moved = false;
    // Left goes to the next story, right to the previous. At the ends index_ stays and moved
    // remains false, so the rest merely settles the strip again.
    if (!left && index_ > 1) --index_, moved = true;
    if (left && index_ < n) ++index_, moved = true;
    // The destination is there before the strip moves, so no blank slot shows.
    if (moved) ensureArticlePage(index_);
    // The neighbour beyond the destination: going left from 3 arrives at 4 and asks for 5. It may
    // lie outside the list, which ensureArticlePage ignores.
    const std::optional<int> next = moved ? std::optional<int>(left ? index_ + 1 : index_ - 1) : std::nullopt;
    // Set before the tween starts, since later drags and the final placement both measure from it.
    lastX_ = -(index_ - 1) * W();
    if (auto* tw = tav::anim::Tweens::current(); tw && stripTween_) tw->cancel(stripTween_);
    stripTween_ = tween(strip_, {{Prop::X, lastX_}}, 180, 0, Easing::InOutQuad);
    after(205, [this] { articleWebPageController("update"); });
    after(200, [this, next] {
        activateArticlePage(index_, "swipe");
        underWay_ = false;
        // Pages two away go before the next one is built: never more than three.
        std::vector<int> far;
        // Indexes are collected first, because removePage erases from pages_ and would invalidate
        // the iterator of this loop.
        for (auto& [i, pg] : pages_)
            if (std::abs(i - index_) >= 2) far.push_back(i);
        for (int i : far) removePage(i);
        if (next) ensureArticlePage(*next);
        // Sets the exact place in case the tween was stopped short.
        if (strip_) strip_->setX(lastX_);
    });
    Page* p = page(index_);
    if (p && p->sourceLine) p->sourceLine->setAlpha(1);
    underWay_ = true;
    analyticsEvent("User", "screen2 article swipe right");
    setPageLocked(p, false);
    // Restores the stacking that touches may have changed: background lowest, backdrop above it,
    // then strip, icon bar and share button at the top.
    if (backdrop_) backdrop_->toBack();
    if (background_) background_->toBack();
    if (strip_) strip_->toFront();
    if (chrome_) chrome_->toFront();
    if (shareLayer_) shareLayer_->toFront();
}

// Brings the strip back to the current story without changing index_. underWay_ holds off drags
// and switches for the 200 ms this takes.
void Scene2::snapBack() {
    if (underWay_) return;
    underWay_ = true;
    if (auto* tw = tav::anim::Tweens::current(); tw && stripTween_) tw->cancel(stripTween_);
    stripTween_ = tween(strip_, {{Prop::X, lastX_}, {Prop::Alpha, 1}}, 200, 0, Easing::InOutQuad);
    after(200, [this] {
        if (strip_) strip_->setX(lastX_);
        underWay_ = false;
    });
}

// --- exit ----------------------------------------------------------------------------------

void Scene2::closeArticleView() {
    // Several paths lead here, such as the close icon, a pull and the back key. The flag lets the
    // first one through, so one exit pops one entry off the screen stack.
    if (exitPending_) return;
    exitPending_ = true;
    after(225, [this] {
        if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
        std::string target = G.SCREEN_STACK->popOne();
        if (target.empty()) target = scenes::kScene1;
        articleWebPageController("discard");
        auto* m = manager();
        if (!m) return;
        // On the way to the first scene, a signed-in reader may be shown the proposed screen
        // instead. exitPending_ stays set on this path until didHide clears it.
        if (target == scenes::kScene1 && !isGuest() && tavrinutils::canShowProposed() &&
            m->isRegistered(scenes::kScene10Proposed)) {
            tavrinutils::showProposed("animate from top", false, std::string("scene2 exit"));
            return;
        }
        tav::screens::Params out;
        out.set("scenePrevious", name());
        // The position is passed back only if the reader has switched stories.
        if (paged_) out.set("clusterOffset", index_);
        out.set("redrawRequested", "no redraw");
        // If the manager refuses the change the view stays, and clearing the flag lets the reader
        // try again.
        if (!m->gotoScreen(target, G.SCENE_BACK_EFFECT, G.SCENE_SWITCH_SPEED, out)) exitPending_ = false;
    });
}

// --- rotation ------------------------------------------------------------------------------

void Scene2::relayoutArticleView() {
    if (closing_ || list_.empty()) return;
    tavrinutils::updateOrientationTime();
    // Switching and strip tracking stay off until the new entrance turns them on, since the
    // neighbours are gone with the old frame.
    switchingEnabled_ = false;
    stripFollows_ = false;
    underWay_ = false;
    Page* p = page(index_);
    // Read before the frame is rebuilt, because that drops the page it comes from.
    const double offset = p && p->view ? p->view->getContentPosition().y : 0;
    closeArticleMenu();
    buildArticleFrame(true);
    startArticleEntrance("rotation");
    tavrinutils::showPermanentStatusBar(false);
    if (chrome_) {
        chrome_->setAlpha(0);
        tween(chrome_, {{Prop::Alpha, 1}}, 100, 1);
    }
    if (shareCreateTimer_)
        if (auto* loop = tav::Loop::current()) loop->cancelTimer(shareCreateTimer_);
    shareCreateTimer_ = 0;
    // The button lies in the old frame and was placed for the old size, so it is dropped and
    // created again at once, without the 650 ms wait of didShow.
    if (share_) share_->removeSelf();
    share_.reset();
    shareDeleting_ = false;
    shareButtonController("create");
    if (Page* q = page(index_); q && q->view) {
        const double y = tavrinutils::isLandscapeOrientation() ? offset * H() / W() : offset * W() / H();
        q->view->setContentPosition(std::nullopt, y);
    }
}

// --- back key --------------------------------------------------------------------------------

bool Scene2::backKey(const std::string& phase) {
    // The view acts when the key goes up and claims the other phases too, so that no one else acts
    // on the press.
    if (phase != "up") return true;
    if (menu_) {
        closeArticleMenu();
        return true;
    }
    // State 0 is the pause after a press: a second one within 500 ms is claimed but does nothing.
    // An open menu is closed before this test and does not start the pause.
    if (backKeyState_ == 0) return true;
    const int state = backKeyState_;
    backKeyState_ = 0;
    after(500, [this] { backKeyState_ = 1; });
    if (state == 1) closeArticleView();
    else if (state == 2) articleWebPageController("move offscreen");
    return true;
}

std::string Scene2::articleWebPageController(const std::string& mode) {
    // The article's web page is not built yet: nothing is ever on screen.
    (void)mode;
    return "not onscreen";
}

// --- share button --------------------------------------------------------------------------

void Scene2::shareButtonController(const std::string& mode) {
    if (mode == "create") {
        if (!share_) {
            share_ = iconmodule::create("fab-large-pink-share", W() - G.FLOATING_ACTION_BUTTON_X_OFFSET,
                                        H() - G.FLOATING_ACTION_BUTTON_Y_OFFSET, "blue");
            if (!share_ || !shareLayer_) return;
            share_->setName("scene2-share");
            shareLayer_->insert(share_);
            share_->moveFABTapBackground(-3);
            shareLift_ = Liftable::create(share_, share_->y(), false);
            std::weak_ptr<tav::Bindable> alive = token_;
            share_->addTapListener([this, alive](const tav::TouchEvent&) {
                // Returns false while the button is hidden or on its way out, so it does not take
                // taps meant for what lies under it.
                if (!alive.lock() || !shareActive_) return false;
                shareButtonTap();
                return true;
            });
            shareDeleting_ = false;
            // Hidden at once first, so that show() has a hidden state to start from.
            share_->hide(0);
            share_->show();
            shareActive_ = true;
        } else {
            if (shareLayer_) shareLayer_->toFront();
            share_->toFront();
            if (!shareActive_) {
                share_->hide(0);
                share_->show();
            }
            shareActive_ = true;
        }
        return;
    }
    // The remaining modes act on an existing button and do nothing without one, so callers need
    // not know whether it was created.
    if (!share_) return;
    if (mode == "show") share_->show(), shareActive_ = true;
    else if (mode == "show now") share_->show(0), shareActive_ = true;
    else if (mode == "hide") share_->hide(), shareActive_ = false;
    else if (mode == "destroy") {
        // A second request while the first is pending is ignored, so only one removal timer is
        // armed.
        if (shareDeleting_) return;
        shareActive_ = false;
        shareDeleting_ = true;
        share_->hide();
        // The timer must not keep the icon alive. When it fires, share_ may already be empty or
        // hold a newer button, so it is cleared only if it is still this icon.
        std::weak_ptr<iconmodule::Icon> weak = share_;
        after(260, [this, weak] {
            auto s = weak.lock();
            if (s) s->removeSelf();
            if (s && s == share_) share_.reset(), shareDeleting_ = false;
        });
    }
}

} // namespace tavrin
