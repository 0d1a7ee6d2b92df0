#include "core/QueueController.h"

#include <cmath>

namespace tavrin::queuecontroller {

std::shared_ptr<Queue> create(const Options& options, Callback callback) {
    if (!callback) return nullptr;
    // Kept as a number, never cast: 1e12 must stay "no limit to speak of".
    return std::make_shared<Queue>(options.max.value_or(5), std::move(callback));
}

void Queue::insert(const std::string& action, const std::string& target, double priority) {
    if (action.empty() || target.empty() || std::isnan(priority)) return;
    auto it = items_.begin();
    while (it != items_.end() && it->priority <= priority) ++it;
    items_.insert(it, Item{action, target, priority});
    dispatch();
}

void Queue::decrement() {
    if (running_ > 0) running_--;
    dispatch();
}

void Queue::dispatch() {
    if (dispatching_) {
        again_ = true;
        return;
    }
    dispatching_ = true;
    do {
        again_ = false;
        if (!enabled_ || running_ >= max_) break;
        // Up to (max - running) items; a fractional remainder lets one more go.
        for (double budget = max_ - running_; budget > 0 && !items_.empty() && enabled_ && running_ < max_;
             budget -= 1) {
            Item item = std::move(items_.front());
            items_.erase(items_.begin());
            Callback cb = cb_;  // the callback may replace itself
            if (cb) cb(item.action, item.target);
        }
    } while (again_);
    dispatching_ = false;
}

} // namespace tavrin::queuecontroller
