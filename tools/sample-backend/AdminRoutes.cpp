// The app's reports, the version policy, and the faults and switches for tests.
#include "tools/sample-backend/Server.h"

#include <algorithm>

namespace tav::backend {

// Only the presence of both fields is checked; the values are not stored, so no lock is taken.
void Backend::Impl::recordMetric(const Request& req, Response& res)
{
    if (!req.has_param("mid") || !req.has_param("value")) {
        refuse(res, "mid and value are required", 400);
        return;
    }
    replyJson(res, Json{{"status", 1}});
}

void Backend::Impl::crashReport(const Request&, Response& res) { replyJson(res, Json{{"status", 1}}); }

void Backend::Impl::versionPolicy(const Request&, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    replyJson(res, version);
}

// Stores one rule per path, replacing any earlier one. The path is compared whole with the
// request's path, so a pattern route needs a concrete path such as /article/1/2.
void Backend::Impl::adminFail(const Request& req, Response& res)
{
    std::string path = param(req, "path");
    if (path.empty() || path[0] != '/') {
        refuse(res, "path is required", 400);
        return;
    }
    FailRule rule;
    rule.delayMs = static_cast<int>(std::clamp<int64_t>(intParam(req, "delay_ms", 0), 0, 60000));
    rule.truncate = param(req, "truncate") == "1";
    bool onlyShape = rule.delayMs > 0 || rule.truncate;
    // A delay or a cut alone leaves the status at 0, which lets the real handler answer. Thus
    // delay_ms=500 only slows the path, while a bare path answers 500.
    rule.status = static_cast<int>(intParam(req, "status", onlyShape ? 0 : 500));
    rule.remaining = static_cast<int>(intParam(req, "count", -1));
    // A negative count never runs out, and a count of 0 is treated the same way.
    if (rule.remaining == 0)
        rule.remaining = -1;
    std::lock_guard<std::mutex> lock(mu);
    fails[path] = rule;
    replyJson(res, Json{{"status", 1}});
}

// Users and social links stay; only the injected faults, the proxy switch and the version policy
// go back.
void Backend::Impl::adminReset(const Request&, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    fails.clear();
    proxyFails = false;
    version = defaultVersion();
    replyJson(res, Json{{"status", 1}});
}

void Backend::Impl::adminProxy(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    proxyFails = param(req, "fail") == "1";
    replyJson(res, Json{{"status", 1}, {"proxy_fails", proxyFails}});
}

void Backend::Impl::adminVersion(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    // The two version limits become JSON numbers when they parse; other values stay strings, and
    // unknown keys are added.
    for (const auto& [key, value] : req.params) {
        int64_t n = 0;
        if ((key == "limitVersion" || key == "warnVersion") && parseInt(value, n))
            version[key] = n;
        else
            version[key] = value;
    }
    replyJson(res, version);
}

} // namespace tav::backend
