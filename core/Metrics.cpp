#include "core/Metrics.h"

#include "core/StoredWords.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/Globals.h"

#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <array>
#include <cmath>

namespace tavrin::tavrinutils {

namespace {
struct MetricRow {
    const char* name;
    int ios;
    int android;
};
constexpr std::array<MetricRow, 5> kMetrics{{
    {"summaryDownloadTime", 1, 2},
    {"recommendedDownloadTime", 3, 4},
    {"summaryBootTime", 6, 5},
    {"embarkStart", 8, 7},
    {"embarkEnd", 10, 9},
}};

const MetricRow* findRow(const std::string& name) {
    for (const auto& r : kMetrics)
        if (name == r.name) return &r;
    return nullptr;
}
} // namespace

bool isKnownMetric(const std::string& name) { return findRow(name) != nullptr; }

std::optional<int> metricId(const std::string& name, const std::string& deviceType) {
    const MetricRow* r = findRow(name);
    if (!r) return std::nullopt;
    if (deviceType == words::kIos) return r->ios;
    if (deviceType == words::kAndroid) return r->android;
    return std::nullopt;
}

void recordMetric(const std::optional<std::string>& name, std::optional<double> value) {
    // A non-finite value would be sent as "nan" or "inf": treat it as missing.
    if (!name || !value || !std::isfinite(*value)) {
        analyticsError("invalid record metric attempt", false);
        return;
    }
    if (G.DEBUG_PRINT_OUTPUT_MODE) return;
    if (!isKnownMetric(*name)) {
        analyticsError("invalid metric attempt", false);
        return;
    }
    auto id = metricId(*name, G.DEVICE_TYPE);
    if (!id) {
        analyticsError("invalid metric id", false);
        return;
    }
    if (deviceFacts().simulator) return;
    auto* http = tav::net::Http::current();
    if (!http) return;
    std::string url = G.BACKEND_REQUEST_RECORD_METRIC + "mid=" + tav::text::percentEncode(std::to_string(*id)) +
                      "&value=" + tav::text::percentEncode(tav::text::formatNumber(*value));
    http->request(url, "GET", [](const tav::net::Completion& c) {
        if (c.isError) analyticsError("metric upload network error", false);
    });
}

} // namespace tavrin::tavrinutils
