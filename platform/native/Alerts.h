#pragma once
// Native alerts: a title, a message and one to three buttons.
//
// Alerts form one queue: only the front one is shown; the next is shown
// when it is answered. Buttons are numbered from 1 in the order given.
// The callback gets "clicked" with the button's number, or "cancelled"
// (index 0) when the alert closes without a button (cancel(), or the
// script's / test's closeWithoutButton()). It runs synchronously from the
// answer, under the loop's guard; the alert has already left the queue, so
// the callback may show the next one.
//
// When a Stage is current the shown alert is drawn in its top layer: a dim
// layer over everything that swallows touches and taps, a panel with the
// title, the message and one tappable row per button (node names
// "native-alert", "alert-button-1"...).

#include "platform/display/Node.h"
#include "platform/native/CallLog.h"
#include "platform/native/Overlay.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tav::native {

struct AlertEvent {
    std::string action;  // "clicked" or "cancelled"
    int index = 0;       // button number from 1; 0 when cancelled
    int id = 0;          // the alert
};
using AlertCallback = std::function<void(const AlertEvent&)>;

struct AlertInfo {
    int id = 0;
    std::string title, message;
    std::vector<std::string> buttons;
};

class Alerts {
public:
    static constexpr std::size_t kMaxButtons = 3;
    Alerts() = default;
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    // Returns the alert's id, or 0 (nothing shown) with no buttons or more
    // than three.
    int show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
             AlertCallback callback = {});
    // Closes alert `id` (shown or queued) as "cancelled".
    bool cancel(int id);

    bool showing() const { return !queue_.empty(); }
    std::size_t queued() const { return queue_.size(); }
    // The alert on screen; nullptr when none.
    const AlertInfo* current() const { return queue_.empty() ? nullptr : &queue_.front().info; }

    // Answers the shown alert with button `index` (from 1); false when no
    // alert is shown or there is no such button.
    bool answer(int index);
    // Answers the shown alert with the button labelled `label`.
    bool answerLabel(const std::string& label);
    bool closeWithoutButton();

    // Draws the shown alert again for the stage's current size (after a
    // rotation).
    void relayout();

    // The drawn panel of the shown alert (nullptr headless).
    Node* panel() const { return panel_.node.get(); }
    // The drawn row of button `index` of the shown alert (nullptr headless).
    Node* buttonNode(int index) const;

    CallLog& log() { return log_; }

private:
    struct Entry {
        AlertInfo info;
        AlertCallback callback;
    };
    void finish(Entry e, const AlertEvent& ev);
    void draw();
    void undraw();

    std::deque<Entry> queue_;
    int nextId_ = 1;
    Overlay panel_;
    std::vector<NodePtr> buttons_;
    std::vector<NodePtr> retired_;  // panels removed while their tap listener may still be running
    CallLog log_;
};

} // namespace tav::native
