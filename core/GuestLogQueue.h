#pragma once
// The guest-log lines on their way up: the lines kept for upload (line
// number from 1 -> [time, action, story id]) and the queue of their numbers
// (priority, then first in first out). Both belong to one user: every user
// switch forgets them. Kept apart from the accounts module so the defaults
// table can forget them without depending on the account flows.

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace tavrin {

struct GuestLogQueue {
    nlohmann::json lines = nlohmann::json::object();
    std::vector<std::pair<double, double>> queue;  // (priority, line)
};

GuestLogQueue& guestLogQueue();

// What tests and the upload read: the kept lines, and the numbers still
// queued in the order they go up.
const nlohmann::json& guestLogLinesKept();
std::vector<double> queuedGuestLogLines();
// Forgets both (every user switch, and resetAppState).
void dropGuestLogUpload();

} // namespace tavrin
