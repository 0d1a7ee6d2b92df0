/*
 * Holds alerts in a queue and draws the front one on the current stage. Both ways of closing an
 * alert take its entry out, bring up the next one if the front was closed, and only then call
 * finish, which logs the result and runs the callback. Without a stage draw does nothing, but the
 * queue, the answers and the callbacks work the same.
 */
#include "platform/native/Alerts.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"

#include <algorithm>

namespace tav::native {

namespace {
double loopNow() {
    Loop* l = Loop::current();
    return l ? l->now() : 0.0;
}
constexpr double kButtonH = 44;
} // namespace

Alerts::~Alerts() {
    // The rows' tap listeners hold this, so the panel has to leave the stage before the object
    // goes.
    panel_.detach();
}

int Alerts::show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                 AlertCallback callback) {
    if (buttons.empty() || buttons.size() > kMaxButtons) {
        log_.add({{"call", "showAlert"}, {"title", title}, {"message", message}, {"buttons", buttons},
                  {"refused", true}, {"time", loopNow()}});
        return 0;
    }
    int id = nextId_++;
    log_.add({{"call", "showAlert"}, {"id", id}, {"title", title}, {"message", message}, {"buttons", buttons},
              {"time", loopNow()}});
    queue_.push_back(Entry{AlertInfo{id, title, message, buttons}, std::move(callback)});
    // Size 1 means the new alert is the front; otherwise it waits until those ahead are closed.
    if (queue_.size() == 1) draw();
    return id;
}

bool Alerts::cancel(int id) {
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.info.id == id; });
    if (it == queue_.end()) return false;
    // Noted before the erase, which invalidates the iterator. Cancelling a waiting alert leaves
    // the drawn panel alone.
    bool front = it == queue_.begin();
    Entry e = std::move(*it);
    queue_.erase(it);
    if (front) {
        undraw();
        if (!queue_.empty()) draw();
    }
    finish(std::move(e), AlertEvent{"cancelled", 0, id});
    return true;
}

bool Alerts::answer(int index) {
    if (queue_.empty()) return false;
    if (index < 1 || index > static_cast<int>(queue_.front().info.buttons.size())) return false;
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    undraw();
    if (!queue_.empty()) draw();
    int id = e.info.id;
    finish(std::move(e), AlertEvent{"clicked", index, id});
    return true;
}

bool Alerts::answerLabel(const std::string& label) {
    if (queue_.empty()) return false;
    const auto& b = queue_.front().info.buttons;
    auto it = std::find(b.begin(), b.end(), label);
    if (it == b.end()) return false;
    // A repeated label picks the first match. With buttons No and Yes, Yes is at offset 1 and is
    // answered as 2.
    return answer(static_cast<int>(it - b.begin()) + 1);
}

bool Alerts::closeWithoutButton() {
    if (queue_.empty()) return false;
    return cancel(queue_.front().info.id);
}

// Takes the entry by value, so the callback stays alive while it runs even if it changes the
// queue.
void Alerts::finish(Entry e, const AlertEvent& ev) {
    log_.add({{"call", "alertAnswered"}, {"id", ev.id}, {"action", ev.action}, {"index", ev.index},
              {"label", ev.index > 0 ? e.info.buttons[ev.index - 1] : ""}, {"time", loopNow()}});
    if (!e.callback) return;
    runGuarded([&] { e.callback(ev); });
}

// The queue and the alert's id stay as they are and no callback runs; only the nodes are replaced.
void Alerts::relayout() {
    if (queue_.empty()) return;
    undraw();
    draw();
}

Node* Alerts::buttonNode(int index) const {
    if (index < 1 || index > static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[index - 1].get();
}

void Alerts::undraw() {
    if (NodePtr old = panel_.detach()) retired_.push_back(old);
    buttons_.clear();
    // A tap listener of the removed panel may be on the stack right now:
    // release the nodes on the next frame, not inside it.
    if (Loop* l = Loop::current()) {
        // The tick owns the nodes through keep, so their release no longer depends on this object.
        // Without a loop they stay in retired_ until an undraw that has one, or until destruction.
        auto keep = std::make_shared<std::vector<NodePtr>>(std::move(retired_));
        retired_.clear();
        l->nextTick([keep] { keep->clear(); });
    }
}

void Alerts::draw() {
    Stage* stage = Stage::current();
    if (!stage || !stage->top() || queue_.empty()) return;
    const AlertInfo& info = queue_.front().info;
    double W = stage->contentWidth(), H = stage->contentHeight();
    // Keeps the width between 120 and 270: a stage 320 wide gives 270, 200 gives 160 and 100 gives
    // 120.
    double pw = std::min(270.0, std::max(120.0, W - 40));

    auto g = Group::create(nullptr);
    g->setName("native-alert");
    auto dim = Rect::create(g.get(), 0, 0, W, H);
    dim->setName("alert-dim");
    dim->setFill(0, 0, 0, 0.4);
    // Modal: nothing below the alert gets touches or taps.
    dim->addTouchListener([](const TouchEvent&) { return true; });
    dim->addTapListener([](const TouchEvent&) { return true; });

    auto body = Group::create(g.get());
    auto title = Text::create(body.get(), info.title, 10, 18, "Roboto-Bold", 17, pw - 20, 0, TextAlign::Center);
    title->setFill(Color::black());
    double y = 18 + title->height() + 6;
    auto msg = Text::create(body.get(), info.message, 10, y, "Roboto-Regular", 13, pw - 20, 0, TextAlign::Center);
    msg->setFill(Color::black());
    y += msg->height() + 18;
    double ph = y + kButtonH * info.buttons.size();
    // The height depends on the measured texts, so the background is made after them and then sent
    // behind.
    auto bg = RoundedRect::create(body.get(), 0, 0, pw, ph, 12);
    bg->setFill(0.97, 0.97, 0.97, 1);
    bg->toBack();
    bg->addTouchListener([](const TouchEvent&) { return true; });
    bg->addTapListener([](const TouchEvent&) { return true; });

    buttons_.clear();
    for (std::size_t i = 0; i < info.buttons.size(); ++i) {
        auto row = Group::create(body.get());
        row->setName("alert-button-" + std::to_string(i + 1));
        row->setY(y + kButtonH * i);
        auto hit = Rect::create(row.get(), 0, 0, pw, kButtonH);
        hit->setFill(0.97, 0.97, 0.97, 1);
        auto sep = Rect::create(row.get(), 0, 0, pw, 0.5);
        sep->setFill(0.75, 0.75, 0.75, 1);
        auto label = Text::create(row.get(), info.buttons[i], 0, (kButtonH - 17 * 1.2) / 2, "Roboto-Regular", 17,
                                  pw, 0, TextAlign::Center);
        label->setFill(0.0, 0.48, 1.0, 1);
        int index = static_cast<int>(i) + 1;
        // Copied for the listener, because info refers to the queue entry, which is gone once the
        // alert is closed.
        int id = info.id;
        row->addTapListener([this, index, id](const TouchEvent&) {
            // The row may belong to an alert that was answered meanwhile.
            if (!queue_.empty() && queue_.front().info.id == id) answer(index);
            return true;
        });
        buttons_.push_back(row);
    }
    // On a 320 by 480 stage a 270 by 200 panel sits at 25, 140. One taller than the stage starts
    // at 0, so its title stays in view.
    body->setPosition((W - pw) / 2, std::max(0.0, (H - ph) / 2));
    panel_.attach(stage->top(), g);
}

} // namespace tav::native
