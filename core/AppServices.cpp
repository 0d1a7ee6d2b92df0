#include "core/AppServices.h"

#include "platform/analytics/Analytics.h"
#include "platform/loop/Loop.h"

#include <chrono>

namespace tavrin {

namespace {
std::function<void(const std::string&, bool)> g_sink;
std::vector<std::pair<std::string, bool>> g_errors;
} // namespace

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
    g_errors.emplace_back(text, fatal);
    if (g_errors.size() > 1000) g_errors.erase(g_errors.begin());
    if (g_sink) g_sink(text, fatal);
}

void analyticsEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label) {
    auto* a = tav::analytics::Analytics::current();
    if (!a) return;
    if (label) a->event(category, action, tav::analytics::Label(*label));
    else a->event(category, action);
}

void setAnalyticsErrorSink(std::function<void(const std::string&, bool)> sink) { g_sink = std::move(sink); }
const std::vector<std::pair<std::string, bool>>& recordedAnalyticsErrors() { return g_errors; }
void clearRecordedAnalyticsErrors() { g_errors.clear(); }

} // namespace tavrin
