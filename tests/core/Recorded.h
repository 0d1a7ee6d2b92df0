#pragma once
// What the app reported, read the same way by every core test fixture.

#include "core/AppServices.h"

#include "platform/analytics/Analytics.h"
#include "platform/loop/Loop.h"
#include "platform/net/FakeTransport.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin::test {

// "category/action" of every analytics event, in order.
inline std::vector<std::string> analyticsEventNames(const tav::analytics::Analytics& analytics) {
    std::vector<std::string> out;
    for (const auto& h : analytics.hits())
        if (h.value("call", "") == "event") out.push_back(h.value("category", "") + "/" + h.value("action", ""));
    return out;
}

inline std::vector<std::string> analyticsErrorTexts() {
    std::vector<std::string> out;
    for (const auto& [text, fatal] : recordedAnalyticsErrors()) out.push_back(text);
    return out;
}

// True when the error text was reported (with that fatal flag, when given).
inline bool analyticsErrorSent(const std::string& text, std::optional<bool> fatal = std::nullopt) {
    for (const auto& [t, f] : recordedAnalyticsErrors())
        if (t == text && (!fatal || f == *fatal)) return true;
    return false;
}

// Answers the newest pending request whose url starts with `urlPrefix`, then
// lets `settleMs` pass so the completion is delivered.
inline bool answerNewestPending(tav::net::FakeTransport& transport, tav::Loop& loop, const std::string& urlPrefix,
                                int status, const std::string& body, double settleMs) {
    auto reqs = transport.matching(urlPrefix);
    for (auto it = reqs.rbegin(); it != reqs.rend(); ++it)
        if ((*it)->state == tav::net::FakeRequest::State::Pending) {
            bool ok = transport.respond((*it)->id, status, body);
            loop.advance(settleMs);
            return ok;
        }
    return false;
}

} // namespace tavrin::test
