#include "core/AppServices.h"

#include "platform/analytics/Analytics.h"
#include "platform/loop/Loop.h"

#include <chrono>

namespace tavrin {

void later(double ms, std::function<void()> fn) {
    if (auto* loop = tav::Loop::current()) loop->setTimer(ms, std::move(fn));
}

double nowSeconds() {
    if (auto* loop = tav::Loop::current()) return loop->wallSeconds();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double nowMs() {
    if (auto* loop = tav::Loop::current()) return loop->now();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void analyticsError(const std::string& text, bool fatal) {
    if (auto* a = tav::analytics::Analytics::current()) a->error(text, fatal);
}

void analyticsEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label) {
    auto* a = tav::analytics::Analytics::current();
    if (!a) return;
    if (label) a->event(category, action, tav::analytics::Label(*label));
    else a->event(category, action);
}

void analyticsEventNumber(const std::string& category, const std::string& action, double label) {
    if (auto* a = tav::analytics::Analytics::current()) a->event(category, action, tav::analytics::Label(label));
}

void analyticsTiming(double ms, const std::string& category, const std::string& variable, double label) {
    if (auto* a = tav::analytics::Analytics::current()) a->timing(ms, category, variable, tav::analytics::Label(label));
}

void analyticsSocial(const std::string& network, const std::string& target, const std::string& action) {
    if (auto* a = tav::analytics::Analytics::current()) a->social(network, target, action);
}

} // namespace tavrin
