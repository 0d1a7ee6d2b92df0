#include "core/NetworkStatus.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/Settings.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/net/Reachability.h"

#include <charconv>

namespace tavrin::networkstatus {

namespace {

constexpr double kBannerHeight = 40;
constexpr double kRectRise = 39, kPartRise = 40;
constexpr double kSlideInMs = 200, kSlideOutMs = 150;
constexpr double kTextX = 40, kTextTop = 10.4;
constexpr double kIconCentreX = 22, kIconTop = 10, kIconSize = 96, kIconScale = 0.2;
constexpr const char* kIconPath = "art/icons/ic_warning_amber_.png";

int probePort() {
    const std::string v = settings::get(settings::kReachabilityPort);
    int port = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
    if (ec != std::errc() || end != v.data() + v.size() || port <= 0 || port > 65535)
        return tav::net::Reachability::kDefaultPort;
    return port;
}

void slideY(const tav::NodePtr& n, double y, double ms, double delay) {
    auto* tw = tav::anim::Tweens::current();
    if (!n || !tw) return;
    tav::anim::TweenSpec spec;
    spec.to = {{tav::anim::Prop::Y, y}};
    spec.time = ms;
    spec.delay = delay;
    tw->to(n, std::move(spec));
}

void removeNode(const tav::NodePtr& n) {
    if (n && n->isAlive()) n->removeSelf();
}

} // namespace

Tracker::Tracker(tav::Loop& loop) : loop_(loop), token_(tav::makeOwnerToken()) {}

Tracker::~Tracker() { destroy(); }

TrackerPtr initialize() {
    auto* loop = tav::Loop::current();
    if (!loop) return nullptr;
    auto t = std::make_shared<Tracker>(*loop);
    t->watchReports();
    return t;
}

TrackerPtr initialize(const tav::NodePtr& owner) {
    if (!owner || !owner->isAlive()) return nullptr;
    auto t = initialize();
    if (!t) return nullptr;
    std::weak_ptr<Tracker> weak = t;
    owner->onRemoved([weak] {
        if (auto self = weak.lock()) self->destroy();
    });
    return t;
}

void Tracker::watchReports() {
    auto* ns = tav::net::NetworkStatus::current();
    if (!ns || !ns->reportsAvailable()) return;
    std::weak_ptr<Tracker> weak = weak_from_this();
    reportListener_ = ns->watchHost(
        settings::get(settings::kReachabilityHost),
        [weak](const tav::net::HostReport& r) {
            if (auto self = weak.lock()) self->onReport(r.reachable);
        },
        token_);
    if (reportListener_) reportSource_ = ns;
}

void Tracker::onReport(bool reachable) {
    if (dead_) return;
    status_ = reachable ? "available" : "unavailable";
    if (reachable && shown_) hide();
}

void Tracker::registerFail() {
    if (dead_) return;
    ++fails_;
    if (fails_ < kFailThreshold || shown_) return;
    if (reportListener_ && status_ == "unavailable") {
        show();
        return;
    }
    // A probe already on its way decides for this failure too.
    if (probing()) return;
    std::weak_ptr<Tracker> weak = weak_from_this();
    probe([weak](bool reachable) {
        auto self = weak.lock();
        if (!self || reachable) return;
        self->show();
        self->startReprobing();
    });
}

void Tracker::registerSuccess() {
    if (dead_) return;
    if (shown_) hide();
    // A probe started by an earlier failure must not raise the banner now.
    cancelProbe();
    stopReprobing();
    fails_ = 0;
}

// Both connects run on the network worker; only the answers come back here.
void Tracker::probe(std::function<void(bool)> done) {
    auto* reach = tav::net::Reachability::current();
    const int port = probePort();
    std::weak_ptr<Tracker> weak = weak_from_this();
    if (!reach) {
        // Nothing can connect without the probe service: counts as unreachable.
        loop_.setTimer(0, [done] { done(false); }, 1, token_);
        return;
    }
    probeId_ = reach->probe(
        settings::get(settings::kReachabilityHost),
        [weak, done, port](bool first) {
            auto self = weak.lock();
            if (!self || self->dead_) return;
            self->probeId_ = 0;
            if (first) return done(true);
            auto* r = tav::net::Reachability::current();
            if (!r) return done(false);
            self->probeId_ = r->probe(
                settings::get(settings::kReachabilityFallbackHost),
                [weak, done](bool second) {
                    auto s = weak.lock();
                    if (!s || s->dead_) return;
                    s->probeId_ = 0;
                    done(second);
                },
                port, tav::net::Reachability::kTimeoutMs);
        },
        port, tav::net::Reachability::kTimeoutMs);
}

void Tracker::cancelProbe() {
    if (!probeId_) return;
    if (auto* r = tav::net::Reachability::current()) r->cancel(probeId_);
    probeId_ = 0;
}

void Tracker::startReprobing() {
    if (dead_ || reprobeTimer_) return;
    std::weak_ptr<Tracker> weak = weak_from_this();
    reprobeTimer_ = loop_.setTimer(
        kReprobeMs,
        [weak] {
            if (auto self = weak.lock()) self->reprobe();
        },
        0, token_);
    reprobe();
}

void Tracker::stopReprobing() {
    if (reprobeTimer_) loop_.cancelTimer(reprobeTimer_);
    reprobeTimer_ = 0;
}

void Tracker::reprobe() {
    if (dead_ || probing()) return;
    std::weak_ptr<Tracker> weak = weak_from_this();
    probe([weak](bool reachable) {
        auto self = weak.lock();
        if (!self || !reachable || !self->reprobing()) return;
        if (self->shown_) self->hide();
        self->stopReprobing();
    });
}

void Tracker::show() {
    if (dead_ || rect_ || shown_) return;
    shown_ = true;
    if (auto* stage = tav::Stage::current()) {
        const double W = stage->contentWidth(), H = stage->contentHeight();
        tav::Group* top = stage->top();
        rect_ = tav::Rect::create(top, 0, H, W, kBannerHeight);
        rect_->setName("network banner");
        rect_->setFill(0.925, 0.925, 0.925);
        text_ = tav::Text::create(top, "Network is unreachable. Using local data.", kTextX, H + kTextTop,
                                  G.MAIN_HEADLINE_FONT, fontSizeAdjustForDevice(13));
        text_->setName("network banner text");
        text_->setFill(0, 0, 0);
        text_->setAlpha(G.MAIN_SUBTEXT_ALPHA);
        icon_ = tav::Image::create(top, tav::fs::Dir::Resources, kIconPath, kIconSize, kIconSize);
        if (icon_) {
            icon_->setName("network banner icon");
            icon_->setAnchor(0.5, 0);
            icon_->setScale(kIconScale, kIconScale);
            icon_->setPosition(kIconCentreX, H + kIconTop);
        }
        slideY(rect_, H - kRectRise, kSlideInMs, kShowDelayMs);
        slideY(text_, H + kTextTop - kPartRise, kSlideInMs, kShowDelayMs);
        slideY(icon_, H + kIconTop - kPartRise, kSlideInMs, kShowDelayMs);
    }
    analyticsEvent("User", "network connection unavailable");
}

void Tracker::hide() {
    shown_ = false;
    stopReprobing();
    cancelProbe();
    // The parts leave the tracker at once, so a show right after this one
    // builds a fresh banner instead of finding one on its way out.
    std::vector<tav::NodePtr> nodes;
    for (auto* p : {&rect_, &text_, &icon_})
        if (*p) nodes.push_back(std::move(*p));
    if (!nodes.empty()) {
        auto* stage = tav::Stage::current();
        auto* tw = tav::anim::Tweens::current();
        // All three parts go down to the content height itself.
        for (auto& n : nodes) {
            if (tw) tw->cancelNode(n.get());  // a slide-up still waiting must not run
            if (stage) slideY(n, stage->contentHeight(), kSlideOutMs, 0);
            leaving_.push_back(n);
        }
        std::weak_ptr<Tracker> weak = weak_from_this();
        loop_.setTimer(
            kSlideOutMs,
            [weak, nodes] {
                for (auto& n : nodes) removeNode(n);
                if (auto self = weak.lock())
                    std::erase_if(self->leaving_, [](const tav::NodePtr& n) { return !n->isAlive(); });
            },
            1, token_);
    }
    analyticsEvent("User", "network connection available");
}

void Tracker::removeBanner() {
    for (auto* p : {&rect_, &text_, &icon_}) {
        removeNode(*p);
        p->reset();
    }
    for (auto& n : leaving_) removeNode(n);
    leaving_.clear();
}

void Tracker::destroy() {
    if (dead_) return;
    dead_ = true;
    cancelProbe();
    stopReprobing();
    if (reportListener_ && reportSource_ == tav::net::NetworkStatus::current())
        tav::net::NetworkStatus::current()->removeListener(reportListener_);
    reportListener_ = 0;
    reportSource_ = nullptr;
    removeBanner();
    shown_ = false;
    token_.reset();
}

} // namespace tavrin::networkstatus
