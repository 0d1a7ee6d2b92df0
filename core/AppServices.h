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

// Runs `fn` once, `ms` from now, on the app's loop (an unbound timer);
// nothing without a loop.
void later(double ms, std::function<void()> fn);

// The app's analytics hits, through tav::analytics::Analytics::current()
// (nothing when there is none). No module calls the client directly.
// A short fixed failure text as an error hit.
void analyticsError(const std::string& text, bool fatal);
// An event, with an optional text label.
void analyticsEvent(const std::string& category, const std::string& action,
                    const std::optional<std::string>& label = std::nullopt);
// An event whose label is a number.
void analyticsEventNumber(const std::string& category, const std::string& action, double label);
// A timing of `ms` milliseconds, with a numeric label.
void analyticsTiming(double ms, const std::string& category, const std::string& variable, double label);
// A social hit: the network ("Twitter"), the target (the shared address),
// the action ("share").
void analyticsSocial(const std::string& network, const std::string& target, const std::string& action);

} // namespace tavrin
