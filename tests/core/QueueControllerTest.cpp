/*
 * Drives a queue that hands waiting items to a callback, lowest priority number first, while the
 * running count is below a maximum. An insertion into an enabled queue dispatches at once;
 * `start`, `pollQueue` and `decrement` dispatch too, but `enable` alone does not. The running
 * count is the receiver's to keep through `increment` and `decrement`; handing out an item does
 * not change it. Tests that need several items waiting together therefore disable the queue, fill
 * it, enable it and then start it.
 */
#include "core/QueueController.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavrin;
using queuecontroller::Options;

namespace {
// The callback holds a pointer to this recorder, so the recorder must outlive the queue. Declaring
// it before the queue ensures that, as locals are destroyed in reverse order.
struct Recorder {
    std::vector<std::string> got;
    queuecontroller::Callback cb() {
        return [this](const std::string& a, const std::string& t) { got.push_back(a + ":" + t); };
    }
};
} // namespace

TEST(QueueController, PriorityOrderIsLowestFirstThenFifo) {
    Recorder r;
    auto q = queuecontroller::create(Options{}, r.cb());
    // Without this, "a" would be handed out on insertion, before "b" with its lower number had
    // arrived.
    q->disable();
    q->insert("download", "a", 4);
    q->insert("download", "b", 3);
    q->insert("download", "c", 4);
    q->insert("download", "d", 3);
    EXPECT_TRUE(r.got.empty());  // disabled: kept, nothing handed out
    q->enable();
    EXPECT_TRUE(r.got.empty());  // only the next dispatch hands them out
    q->start();
    EXPECT_EQ(r.got, (std::vector<std::string>{"download:b", "download:d", "download:a", "download:c"}));
}

TEST(QueueController, LimitHoldsWhileReceiverCountsRequests) {
    std::vector<std::string> got;
    // Declared before `create` because the callback captures it by reference; it is assigned by
    // the time the first insertion runs the callback.
    std::shared_ptr<queuecontroller::Queue> q;
    q = queuecontroller::create(Options{2, std::nullopt}, [&](const std::string&, const std::string& t) {
        got.push_back(t);
        q->increment();
    });
    q->insert("download", "1", 1);
    q->insert("download", "2", 1);
    q->insert("download", "3", 1);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(q->allowImmediateDownload());
    // Running drops from 2 to 1, which lets "3" out, and the receiver's `increment` makes it 2
    // again. The next two calls bring it to 0 and the last one leaves it there.
    q->decrement();
    EXPECT_EQ(got.size(), 3u);
    q->decrement();
    q->decrement();
    q->decrement();  // never below zero
    EXPECT_EQ(q->running(), 0);
}

// The maximum of 1 does not hold back "y": the receiver does not count "x" as running, so the
// count is still 0.
TEST(QueueController, ReceiverWithoutIncrementGetsEachItemAtInsertion) {
    Recorder r;
    auto q = queuecontroller::create(Options{1, std::nullopt}, r.cb());
    q->insert("download", "x", 1);
    q->insert("download", "y", 1);
    EXPECT_EQ(r.got.size(), 2u);
}

TEST(QueueController, NestedDispatchFromTheCallbackDoesNotRecurse) {
    // A receiver that finds every file cached polls the queue from inside
    // the callback: all items come out, in order, with no recursion.
    std::vector<std::string> got;
    int depth = 0, maxDepth = 0;
    std::shared_ptr<queuecontroller::Queue> q;
    q = queuecontroller::create(Options{3, std::nullopt}, [&](const std::string&, const std::string& t) {
        depth++;
        maxDepth = std::max(maxDepth, depth);
        got.push_back(t);
        // Must return without handing out an item while a callback is running; the outer dispatch
        // goes on with the rest. Otherwise a thousand items could nest a thousand calls deep.
        q->pollQueue();
        depth--;
    });
    q->disable();
    for (int i = 0; i < 1000; ++i) q->insert("download", std::to_string(i), 1);
    q->enable();
    q->start();
    EXPECT_EQ(got.size(), 1000u);
    EXPECT_EQ(got.front(), "0");
    EXPECT_EQ(got.back(), "999");
    EXPECT_EQ(maxDepth, 1);
}

TEST(QueueController, DisableInsideCallbackStopsTheHandOut) {
    std::vector<std::string> got;
    std::shared_ptr<queuecontroller::Queue> q;
    q = queuecontroller::create(Options{5, std::nullopt}, [&](const std::string&, const std::string& t) {
        got.push_back(t);
        // The queue has to look at its enabled state before each item, not just when the dispatch
        // begins, or "b" would follow "a" out.
        q->disable();
    });
    q->disable();
    q->insert("download", "a", 1);
    q->insert("download", "b", 1);
    q->enable();
    q->start();
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
    EXPECT_EQ(q->pending(), 1u);
}

TEST(QueueController, QueuesAreIndependentAndBadArgumentsIgnored) {
    Recorder r1, r2;
    auto q1 = queuecontroller::create(Options{}, r1.cb());
    auto q2 = queuecontroller::create(Options{}, r2.cb());
    q1->insert("download", "one", 1);
    q2->insert("download json", "two", 1);
    EXPECT_EQ(r1.got, (std::vector<std::string>{"download:one"}));
    EXPECT_EQ(r2.got, (std::vector<std::string>{"download json:two"}));
    // Without a callback there is no queue at all, so the result of `create` can be null.
    EXPECT_EQ(queuecontroller::create(Options{}, nullptr), nullptr);
    q1->insert("", "x", 1);
    q1->insert("download", "", 1);
    EXPECT_EQ(r1.got.size(), 1u);
    // The earlier callback stays in place, which is why "three" still reaches r1.
    q1->setCallback(nullptr);  // ignored
    q1->insert("download", "three", 1);
    EXPECT_EQ(r1.got.size(), 2u);
}

TEST(QueueController, MaximumIsComparedAsANumber) {
    // A receiver that counts every item it gets as running: the number handed
    // out of ten waiting items is the number allowed to run at once.
    struct Case {
        const char* what;
        // An absent, zero, negative or NaN maximum gives the default of 5. Others are compared
        // unrounded: with 2.5, a running count of 2 still lets a third item go, and 3 does not.
        // 3e9 and 1e12 do not fit a 32-bit int, so narrowing them would spoil the comparison.
        std::optional<double> max;
        std::size_t handedOut;
    } cases[] = {
        {"absent", std::nullopt, 5},
        {"2", 2, 2},
        {"2.5: fewer than the maximum lets a third go", 2.5, 3},
        {"0.5", 0.5, 1},
        {"3e9", 3e9, 10},
        {"1e12", 1e12, 10},
        {"infinity", std::numeric_limits<double>::infinity(), 10},
        {"0", 0, 5},
        {"-3", -3, 5},
        {"-1e12", -1e12, 5},
        {"nan", std::numeric_limits<double>::quiet_NaN(), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t got = 0;
        std::shared_ptr<queuecontroller::Queue> q;
        q = queuecontroller::create(Options{c.max, std::nullopt}, [&](const std::string&, const std::string&) {
            got++;
            q->increment();
        });
        q->disable();
        for (int i = 0; i < 10; ++i) q->insert("download", std::to_string(i), 1);
        q->enable();
        q->start();
        EXPECT_EQ(got, c.handedOut);
        // Only when all ten went out is the count still below the maximum; in the other cases it
        // has reached or passed it.
        EXPECT_EQ(q->allowImmediateDownload(), c.handedOut == 10);
    }
}

TEST(QueueController, DecrementWithNothingRunningStillDispatches) {
    Recorder r;
    auto q = queuecontroller::create(Options{}, r.cb());
    q->disable();
    q->insert("download", "a", 1);
    q->enable();
    EXPECT_TRUE(r.got.empty());
    // The count is already 0 and stays there, yet the call must still dispatch: returning early
    // would leave "a" waiting.
    q->decrement();
    EXPECT_EQ(q->running(), 0);
    EXPECT_EQ(r.got, (std::vector<std::string>{"download:a"}));
}
