/*
 * Runs one reader sheet at a time through show(), a load report on the next loop tick, and done().
 * The sheet's state does not depend on a stage or a loop: without a stage nothing is drawn, and
 * without a loop no load event comes. Work that may fire late carries the generation number of its
 * own show(), so it cannot act on a newer sheet.
 */
#include "platform/native/ReaderSheet.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"

namespace tav::native {

ReaderSheet::~ReaderSheet() {
    node_.detach();
}

bool ReaderSheet::show(const std::string& url, bool readerMode, bool animated,
                       std::function<void(const ReaderEvent&)> listener) {
    // A refused request is still logged, and it leaves the open sheet, its listener and a pending
    // failNextLoad() untouched.
    bool ok = available() && !showing_ && !url.empty();
    log_.add({{"call", "showReader"}, {"url", url}, {"readerMode", readerMode}, {"animated", animated}, {"shown", ok}});
    if (!ok) return false;
    showing_ = true;
    url_ = url;
    readerMode_ = readerMode && readerModeAvailable();
    listener_ = std::move(listener);
    bool fail = failNext_;
    failNext_ = false;
    // show() and done() both raise the number. If the first show() gets 1 and done() makes it 2,
    // the next show() gets 3, and a tick still holding 1 does nothing.
    std::uint64_t gen = ++generation_;

    if (Stage* stage = Stage::current(); stage && stage->top()) {
        double W = stage->contentWidth(), H = stage->contentHeight();
        auto g = Group::create(nullptr);
        g->setName("native-reader");
        auto page = Rect::create(g.get(), 0, 0, W, H);
        page->setFill(0.98, 0.97, 0.94, 1);
        page->addTouchListener([](const TouchEvent&) { return true; });
        page->addTapListener([](const TouchEvent&) { return true; });
        auto bar = Rect::create(g.get(), 0, 0, W, 64);
        bar->setFill(0.95, 0.95, 0.95, 1);
        auto addr = Text::create(g.get(), url, 70, 34, "Roboto-Regular", 12, W - 80);
        addr->setFill(0.2, 0.2, 0.2, 1);
        auto doneBtn = Group::create(g.get());
        doneBtn->setName("reader-done");
        auto hit = Rect::create(doneBtn.get(), 0, 20, 64, 44);
        hit->setFill(0.95, 0.95, 0.95, 1);
        auto label = Text::create(doneBtn.get(), "Done", 10, 32, "Roboto-Medium", 16);
        label->setFill(0.0, 0.48, 1.0, 1);
        doneBtn->addTapListener([this, gen](const TouchEvent&) {
            if (showing_ && generation_ == gen) done();
            return true;
        });
        node_.attach(stage->top(), g);
    }

    if (Loop* l = Loop::current()) {
        // The tick may run after this object is destroyed, so the weak token must be tested before
        // any member is read.
        std::weak_ptr<int> alive = token_;
        l->nextTick([this, alive, gen, fail] {
            if (alive.expired() || !showing_ || generation_ != gen) return;
            log_.add({{"call", fail ? "readerFailed" : "readerLoaded"}, {"url", url_}});
            emit(ReaderEvent{fail ? "failed" : "loaded", url_});
        });
    }
    return true;
}

bool ReaderSheet::done() {
    if (!showing_) return false;
    showing_ = false;
    ++generation_;
    // A tap on Done runs a listener owned by this very node, so the node is parked here instead of
    // being freed during the call.
    if (NodePtr old = node_.detach()) retired_.push_back(old);
    log_.add({{"call", "readerDone"}, {"url", url_}});
    // showing_ is already false here, so the listener may call show() again straight away.
    emit(ReaderEvent{"done", url_});
    // The Done row's listener may still be running: release it a frame later.
    if (Loop* l = Loop::current()) {
        auto keep = std::make_shared<std::vector<NodePtr>>(std::move(retired_));
        retired_.clear();
        l->nextTick([keep] { keep->clear(); });
    }
    return true;
}

void ReaderSheet::emit(const ReaderEvent& e) {
    if (!listener_) return;
    // Calls a copy, because the listener may call show(), which replaces listener_ while it is
    // still running.
    auto fn = listener_;
    runGuarded([&] { fn(e); });
}

} // namespace tav::native
