#pragma once
// What the app reported, read the same way by every core test fixture.

#include "core/AppServices.h"
#include "core/Globals.h"
#include "core/MessageBar.h"

#include "platform/analytics/Analytics.h"
#include "platform/display/Text.h"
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

// The analytics error hits (text, fatal) of the runtime's client since the
// last clearRecordedAnalyticsErrors (other hits stay).
namespace detail {
inline std::pair<const tav::analytics::Analytics*, std::size_t>& errorMark() {
    static std::pair<const tav::analytics::Analytics*, std::size_t> mark{nullptr, 0};
    return mark;
}
} // namespace detail
inline std::vector<std::pair<std::string, bool>> recordedAnalyticsErrors() {
    std::vector<std::pair<std::string, bool>> out;
    const auto* a = tav::analytics::Analytics::current();
    if (!a) return out;
    auto& [client, from] = detail::errorMark();
    if (client != a) client = a, from = 0;
    const auto& hits = a->hits();
    for (std::size_t i = std::min(from, hits.size()); i < hits.size(); ++i)
        if (hits[i].value("call", "") == "error")
            out.emplace_back(hits[i].value("description", ""), hits[i].value("fatal", false));
    return out;
}
inline void clearRecordedAnalyticsErrors() {
    if (const auto* a = tav::analytics::Analytics::current()) detail::errorMark() = {a, a->hits().size()};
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

// The text the message bar shows now; "" when no bar is up.
inline std::string messageBarText() {
    auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
    return text ? text->text() : std::string();
}

// Lets the bar shown now run its course and answers for how many seconds it
// was asked to show its text (its end step comes OVERLAY_ALERT_FADE_SPEED +
// 2 ms after that); -1 when no bar is up.
inline double messageBarSeconds(tav::Loop& loop) {
    if (!snackboxBar()) return -1;
    const double t0 = loop.now();
    while (snackboxBar() && loop.now() - t0 < 120000) loop.advance(1);
    return (loop.now() - t0 - G.OVERLAY_ALERT_FADE_SPEED - 2) / 1000;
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
