#include "core/QueueController.h"

#include <cmath>

namespace tavrin::queuecontroller {

std::shared_ptr<Queue> create(const Options& options, Callback callback) {
    if (!callback) return nullptr;
    int max = 5;
    if (options.max && std::isfinite(*options.max)) max = static_cast<int>(*options.max);
    return std::make_shared<Queue>(max, std::move(callback));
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
        int budget = max_ - running_;
        while (budget-- > 0 && !items_.empty() && enabled_ && running_ < max_) {
            Item item = std::move(items_.front());
            items_.erase(items_.begin());
            Callback cb = cb_;  // the callback may replace itself
            if (cb) cb(item.action, item.target);
        }
    } while (again_);
    dispatching_ = false;
}

} // namespace tavrin::queuecontroller
