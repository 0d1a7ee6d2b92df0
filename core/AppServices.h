#pragma once
// The clock and analytics helpers the core's modules share: plain functions
// over the engine's Loop::current() and Analytics::current() (each does
// nothing, or reads the system clock, when there is none).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Seconds since 1970 on the app's clock (the loop's clock when one runs).
double nowSeconds();
// Milliseconds since launch on the app's clock.
double nowMs();

// Reports a short fixed failure text to analytics as an error event.
void analyticsError(const std::string& text, bool fatal);
// An analytics hit through the platform's client (nothing when there is none).
void analyticsEvent(const std::string& category, const std::string& action,
                    const std::optional<std::string>& label = std::nullopt);
// Where error events go (the runtime's analytics client); tests may read the
// recorded list instead.
void setAnalyticsErrorSink(std::function<void(const std::string&, bool)> sink);
const std::vector<std::pair<std::string, bool>>& recordedAnalyticsErrors();
void clearRecordedAnalyticsErrors();

} // namespace tavrin
