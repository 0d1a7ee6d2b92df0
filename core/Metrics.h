#pragma once
// recordMetric: one timing or count posted to the backend's metric endpoint
// as a GET of "mid=<id>&value=<value>". The id depends on the metric's name
// and on the platform (iOS and Android have their own; the desktop build has
// none). Nothing is sent in debug mode or in the simulator; the reply is
// ignored, a transport failure becomes an analytics error, and there is no
// retry.

#include <optional>
#include <string>

namespace tavrin::tavrinutils {

// The id of a metric for DEVICE_TYPE ("ios", "android"); nothing for an
// unlisted name or a platform without ids.
std::optional<int> metricId(const std::string& name, const std::string& deviceType);
// True when the name is listed at all (on some platform).
bool isKnownMetric(const std::string& name);

void recordMetric(const std::optional<std::string>& name, std::optional<double> value);

} // namespace tavrin::tavrinutils
