#pragma once
// queuecontroller: pending downloads in priority order, handed one by one to
// a dispatch callback while fewer than `max` are running. The queue starts
// nothing itself: the receiver calls increment() when it starts a request,
// decrement() when it ends, or pollQueue() when it needed none.
//
// Dispatch is not re-entrant: a dispatch asked for from inside the callback
// (insert, decrement, pollQueue) marks "dispatch again" and the running
// dispatch makes another pass, so a deep chain of callbacks never recurses.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::queuecontroller {

using Callback = std::function<void(const std::string& action, const std::string& target)>;

struct Options {
    std::optional<double> max;        // default 5; anything but a number above 0 gives 5
    std::optional<double> timeDelay;  // accepted, no effect
};

class Queue {
public:
    // A max that is not a number above 0 (NaN, 0, negative) gives 5.
    Queue(double max, Callback cb) : max_(max > 0 ? max : 5), cb_(std::move(cb)) {}

    void insert(const std::string& action, const std::string& target, double priority);
    void start() { dispatch(); }
    void pollQueue() { dispatch(); }
    void increment() { running_++; }
    void decrement();
    bool allowImmediateDownload() const { return running_ < max_; }
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    void setCallback(Callback cb) {
        if (cb) cb_ = std::move(cb);
    }

    int running() const { return running_; }
    double max() const { return max_; }
    bool enabled() const { return enabled_; }
    std::size_t pending() const { return items_.size(); }

private:
    struct Item {
        std::string action, target;
        double priority;
    };
    void dispatch();

    double max_;  // compared as a number: 2.5 lets a third run
    Callback cb_;
    int running_ = 0;
    bool enabled_ = true;
    bool dispatching_ = false;
    bool again_ = false;
    std::vector<Item> items_;
};

// Returns nullptr when the callback is missing.
std::shared_ptr<Queue> create(const Options& options, Callback callback);

} // namespace tavrin::queuecontroller
