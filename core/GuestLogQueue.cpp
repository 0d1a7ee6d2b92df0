/*
 * Holds the upload state in one function-local object that reading, ordering and forgetting all go
 * through.
 */
#include "core/GuestLogQueue.h"

#include <algorithm>

namespace tavrin {

GuestLogQueue& guestLogQueue() {
    static GuestLogQueue q;
    return q;
}

const nlohmann::json& guestLogLinesKept() { return guestLogQueue().lines; }

std::vector<double> queuedGuestLogLines() {
    auto q = guestLogQueue().queue;
    // Sorts a copy, lowest priority first; stability keeps arrival order among equals: (2,5),
    // (1,7), (1,6) gives 7, 6, 5.
    std::stable_sort(q.begin(), q.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> out;
    for (const auto& [priority, line] : q) out.push_back(line);
    return out;
}

void dropGuestLogUpload() { guestLogQueue() = GuestLogQueue{}; }

} // namespace tavrin
