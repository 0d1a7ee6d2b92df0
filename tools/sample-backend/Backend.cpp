/*
 * Runs the sample backend's HTTP server on a thread of its own, and holds the parsing, paging and
 * reply helpers its handlers share. Options come from the command line, then a settings file, then
 * the environment. Starting binds the port, builds the fixtures and registers the routes before
 * the thread begins to listen. A request then passes through a wrapper that applies any injected
 * fault, calls the handler from the route table and has the result logged. One mutex guards the
 * faults and the state handlers change, and another guards the log.
 */
#include "tools/sample-backend/Server.h"

#include "tools/sample-backend/Picture.h"
#include "tools/sample-backend/Random.h"

#include "platform/text/Encoding.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace tav::backend {

namespace {

// Decodes form encoding: "a%20b+c" gives "a b c". A percent sign without two hex digits after it
// is kept as it stands, so "100%" comes through unchanged.
std::string percentDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            // Both digits were checked above, so the conversion cannot throw.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Compact output on one line, which the log relies on for one record per line. Bytes that are not
// valid UTF-8 are replaced; the library's default would throw on them.
std::string dumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

int64_t wallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}


// Turns "a=1&&b" into {"a":"1","b":""}: empty pairs are skipped and a name without "=" gets an
// empty value. A repeated name keeps its last value, and all values are strings.
Json parseFields(const std::string& text)
{
    Json out = Json::object();
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            // Decoding comes after the split, so an encoded "&" or "=" stays inside its name or
            // value. Only the first plain "=" separates, so "q=a=b" gives q the value "a=b".
            std::string key = percentDecode(pair.substr(0, eq));
            std::string value = eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1));
            out[key] = value;
        }
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return out;
}

// Covers text and attributes in double quotes. A single pass over the input means that the "&" of
// an entity just added is not escaped again.
std::string htmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The whole text must be a decimal number: "12" passes, "12x" and an empty text fail and leave the
// output untouched. A number beyond 64 bits is not refused but comes out as the nearest limit, so
// callers must check their own range.
bool parseInt(const std::string& text, int64_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// Same contract as parseInt, and it also refuses "inf", "nan" and values too large for a double,
// such as "1e999".
bool parseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Parts are trimmed and empty ones dropped, so " a || b |" gives "a" and "b".
std::vector<std::string> splitBar(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, '|')) {
        part = trim(part);
        if (!part.empty())
            out.push_back(part);
    }
    return out;
}

bool containsNoCase(const std::vector<std::string>& list, const std::string& item)
{
    std::string lower = lowerAscii(item);
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return lowerAscii(s) == lower; });
}

bool hasSubject(const Story& s, const std::string& topic) { return containsNoCase(s.subjects, topic); }

// Great-circle distance by the haversine formula, with the arguments in degrees and a mean Earth
// radius of 6371 km. One degree of latitude along a meridian comes to about 111.2 km.
double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    double dlat = (lat2 - lat1) * kRad, dlon = (lon2 - lon1) * kRad;
    double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// The broader topic of each fixture group, in the backend's spelling like
// every topic it sends.
const char* const kGroupNames[6] = {"technology internet", "science",  "sports",
                                    "business finance",    "politics", "entertainment culture"};

// Reads "name = value" lines into the map, replacing names already there. Blank lines, lines that
// start with "#" and lines without "=" are skipped. A "#" further along belongs to the value, as
// does a second "=".
bool readSettingsFile(const std::string& path, std::map<std::string, std::string>& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return true;
}

// Returns false with the reason in error, which must be empty on entry because a message already
// there is kept. Options may be partly filled by then.
bool parseCommandLine(int argc, char** argv, Options& options, std::string& error)
{
    std::string settingsPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves the loop past it. When there is none it sets the error
        // itself, which is why the callers below put in their own message only if error is still
        // empty.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (arg == "--port") {
            if (!value(v) || !parseInt(v, n) || n < 0 || n > 65535) {
                error = error.empty() ? "--port needs a number from 0 to 65535" : error;
                return false;
            }
            options.port = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!value(v) || !parseInt(v, n)) {
                error = error.empty() ? "--seed needs a whole number" : error;
                return false;
            }
            // A negative seed is accepted and wraps: -1 becomes the largest 64-bit value.
            options.seed = static_cast<uint64_t>(n);
        } else if (arg == "--stories") {
            if (!value(v) || !parseInt(v, n) || n < 1 || n > kMaxStories) {
                error = error.empty() ? "--stories needs a number from 1 to " + std::to_string(kMaxStories) : error;
                return false;
            }
            options.storyCount = static_cast<int>(n);
        } else if (arg == "--log") {
            if (!value(options.logPath))
                return false;
        } else if (arg == "--settings") {
            if (!value(settingsPath))
                return false;
        } else {
            error = "unknown argument: " + arg;
            return false;
        }
    }
    // Read after the loop, so the place of --settings among the arguments does not matter.
    if (!settingsPath.empty()) {
        std::map<std::string, std::string> settings;
        if (!readSettingsFile(settingsPath, settings)) {
            error = "cannot read settings file " + settingsPath;
            return false;
        }
        if (auto it = settings.find("device_account_key"); it != settings.end())
            options.deviceAccountKey = it->second;
        if (auto it = settings.find("report_salt"); it != settings.end())
            options.reportSalt = it->second;
        // A count that does not parse or is negative is ignored and the option keeps its value.
        int64_t n = 0;
        if (auto it = settings.find("reads_for_recommendations"); it != settings.end())
            if (parseInt(it->second, n) && n >= 0)
                options.readsForRecommendations = static_cast<int>(n);
    }
    // The environment is applied last and overrides the settings file. A variable that is set but
    // empty counts as absent.
    if (const char* env = std::getenv("TAVRIN_DEVICE_ACCOUNT_KEY"); env && *env)
        options.deviceAccountKey = env;
    if (const char* env = std::getenv("TAVRIN_REPORT_SALT"); env && *env)
        options.reportSalt = env;
    return true;
}

Backend::Impl::Impl(Options o) : opt(std::move(o)) { version = defaultVersion(); }

// Used at construction and again by adminReset, so both give the same policy. The two version
// limits are numbers, while ratingBuildThreshold is a string.
Json Backend::Impl::defaultVersion()
{
    Json v;
    v["limitVersion"] = 0;
    v["limitString"] = "This version of Tavrin News is no longer supported. Please upgrade to keep reading.";
    v["upgradeLinkApple"] = "https://apps.example.com/ios/tavrin-news";
    v["upgradeLinkAndroid"] = "https://apps.example.com/android/tavrin-news";
    v["warnVersion"] = 0;
    v["warnString"] = "A newer version of Tavrin News is available.";
    v["ratingBuildThreshold"] = "1";
    v["ratingBuildAction"] = "ask to rate";
    v["ratingUrlAndroid"] = "https://apps.example.com/android/tavrin-news/review";
    v["ratingUrlApple"] = "https://apps.example.com/ios/tavrin-news/review";
    v["earlyRelease"] = "no";
    return v;
}

// A missing parameter and an empty one look the same here; a handler that must tell them apart
// asks has_param.
std::string Backend::Impl::param(const Request& req, const char* key)
{
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

// The fallback serves for a missing, empty or malformed number alike.
int64_t Backend::Impl::intParam(const Request& req, const char* key, int64_t fallback)
{
    int64_t v = 0;
    return parseInt(param(req, key), v) ? v : fallback;
}

void Backend::Impl::replyJson(Response& res, const Json& j, int status)
{
    res.status = status;
    res.set_content(dumpJson(j), "application/json");
}

// Unlike replyJson, this leaves the HTTP status as it is.
void Backend::Impl::replyText(Response& res, const std::string& text, const char* type)
{
    res.set_content(text, type);
}

// The body's status is -1 whatever the HTTP status, so a client can spot a refusal from the JSON
// alone.
void Backend::Impl::refuse(Response& res, const std::string& error, int status)
{
    replyJson(res, Json{{"status", -1}, {"error", error}}, status);
}

// Cuts one page out of a list by the request's 1-based "start" and its "stop". The result may be
// empty, and it points to the same stories as the input.
std::vector<const Story*> Backend::Impl::page(const std::vector<const Story*>& all, const Request& req,
                                              int64_t defaultCount)
{
    // Clamped first: any 64-bit value may arrive, and the sums below must not overflow.
    const int64_t size = static_cast<int64_t>(all.size());
    int64_t start = std::clamp<int64_t>(intParam(req, "start", 1), 0, size + 1);
    int64_t from = std::max<int64_t>(0, start - 1);
    // Without "stop" the page has defaultCount stories: start=21 with a default of 10 covers
    // indexes 20 to 29.
    int64_t to = req.has_param("stop") ? std::clamp<int64_t>(intParam(req, "stop", defaultCount), 0, size + 1)
                                       : from + defaultCount;
    // With both given, "stop" is the first position left out: start=21 and stop=41 give indexes 20
    // to 39. A "stop" alone counts from the top, so stop=10 gives ten stories.
    if (req.has_param("start") && req.has_param("stop"))
        to = to - 1;
    to = std::min<int64_t>(to, static_cast<int64_t>(all.size()));
    std::vector<const Story*> out;
    for (int64_t i = from; i < to; ++i)
        out.push_back(all[static_cast<size_t>(i)]);
    return out;
}

// The optional callback gets each story's JSON before it is added, so a feed can put in fields of
// its own.
Json Backend::Impl::listJson(const std::vector<const Story*>& stories, const StoryExtra& extra) const
{
    Json arr = Json::array();
    for (const Story* s : stories) {
        Json j = storyJson(*s);
        if (extra)
            extra(j, *s);
        arr.push_back(j);
    }
    return arr;
}

std::vector<const Story*> Backend::Impl::storiesOfTopic(const std::string& topic) const
{
    std::vector<const Story*> out;
    for (const auto& s : fx->stories())
        if (hasSubject(s, topic))
            out.push_back(&s);
    // A catalogue topic without stories stays empty; the title search is only for names the
    // catalogue does not know.
    if (out.empty() && !topic.empty() && fx->canonicalTopic(topic).empty()) {
        // A name outside the catalogue finds the stories that mention it.
        std::string needle = lowerAscii(topic);
        for (const auto& s : fx->stories())
            if (lowerAscii(s.title).find(needle) != std::string::npos)
                out.push_back(&s);
    }
    return out;
}

// Looks up the rule for a path and uses up one of its hits. The lock is released on return, which
// matters because handlers take the same mutex and it is not recursive.
bool Backend::Impl::takeFault(const std::string& path, FailRule& rule)
{
    std::lock_guard<std::mutex> lock(mu);
    auto it = fails.find(path);
    if (it == fails.end())
        return false;
    // Copied before the count drops, since the last hit erases the entry. A count of 2 faults two
    // requests and then the path is normal again; a negative count is left alone.
    rule = it->second;
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        fails.erase(it);
    return true;
}

// Appends one JSON line per request, or nothing if no log was opened. Secrets are replaced in the
// parsed fields before the line is written, so a new secret parameter must be added to the lists
// below.
void Backend::Impl::writeLog(const Request& req, const Response& res)
{
    if (!log.is_open())
        return;
    Json line;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    line["time"] = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) / 1000.0;
    line["method"] = req.method;
    line["path"] = req.path;
    size_t q = req.target.find('?');
    line["query"] = q == std::string::npos ? Json::object() : parseFields(req.target.substr(q + 1));
    // Matching only the start of the header accepts a suffix such as "; charset=utf-8". Other
    // bodies are logged as an empty form.
    bool isForm = req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0;
    line["form"] = isForm ? parseFields(req.body) : Json::object();
    // The device-account key ("sk") and the geocoding key ("key") are secrets: the log
    // shows that one was sent, not its value, wherever it came.
    for (const char* part : {"query", "form"})
        for (const char* k : {"sk", "key"})
            if (line[part].contains(k))
                line[part][k] = "(redacted)";
    // A problem report names the user: the log keeps that it came, not who sent it.
    if (req.path == "/zendesk/app_report")
        for (const char* k : {"username", "email"})
            if (line["query"].contains(k))
                line["query"][k] = "(redacted)";
    line["status"] = res.status;
    // The line is built before the lock, which keeps lines from mixing. It has its own mutex, so
    // logging does not wait for handlers.
    std::lock_guard<std::mutex> lock(logMu);
    log << dumpJson(line) << '\n';
    log.flush();
}

namespace {

using Handler = void (Backend::Impl::*)(const Request&, Response&);

// Admin routes answer GET and POST and are never faulted themselves.
enum class Via { Get, Post, GetAndPost, Admin };

// The pattern is matched by the HTTP library, and parentheses in it capture parts of the path for
// the handler. Via decides which methods are registered and whether faults apply.
struct Route {
    Via via;
    const char* pattern;
    Handler handler;
};

using I = Backend::Impl;

// Every endpoint, in the order the server tries them.
const Route kRoutes[] = {
    // feeds
    {Via::Get, "/summary/user", &I::summaryUser},
    {Via::Get, "/summary/topics", &I::summaryTopics},
    {Via::Get, "/stream", &I::stream},
    {Via::Get, "/trending", &I::trending},
    {Via::Get, "/local_search", &I::localSearch},
    {Via::Get, "/topic", &I::topicStories},
    {Via::Get, "/topics", &I::topicsStories},
    {Via::Get, "/search", &I::search},
    {Via::Get, "/subjects", &I::subjectList},
    // accounts and users
    {Via::Post, "/api/user/createdeviceaccount", &I::createDeviceAccount},
    {Via::Get, "/api/user/view", &I::viewUser},
    // followed topics and the timeline
    {Via::Post, "/subjects/add", &I::addSubjects},
    {Via::Post, "/subjects/delete", &I::deleteSubjects},
    {Via::Post, "/subjects/blacklist", &I::blacklistSubjects},
    {Via::Get, "/timeline", &I::timeline},
    {Via::Post, "/timeline/add", &I::addToTimeline},
    {Via::Post, "/timeline/remove", &I::removeFromTimeline},
    {Via::Get, "/api/user/social/register", &I::registerSocial},
    {Via::Get, "/api/user/social/retrieve", &I::retrieveSocial},
    {Via::Get, "/egraph/subgraph", &I::topicSubgraph},
    {Via::Get, "/egraph/lookup", &I::graphLookup},
    // the app's reports and the version policy
    {Via::GetAndPost, "/metric/record", &I::recordMetric},
    {Via::Post, "/crash", &I::crashReport},
    {Via::Get, "/static/version.json", &I::versionPolicy},
    // outside services
    {Via::Get, "/geocode/json", &I::geocode},
    {Via::Get, "/maps/api/geocode/json", &I::geocode},
    {Via::Get, "/zendesk/app_report", &I::helpDeskReport},
    {Via::Get, "/share", &I::sharePage},
    {Via::Get, R"(/article/(\d+)/(\d+))", &I::articlePage},
    {Via::Get, R"(/img/([0-9A-Za-z_-]+)\.png)", &I::pictureFile},
    {Via::Get, "/imgproxy", &I::imageProxy},
    {Via::Get, R"(/graph/([^/]+)/picture)", &I::profilePicture},
    {Via::Get, R"(/(\d+)/picture)", &I::profilePicture},
    // faults and switches for tests
    {Via::Admin, "/__admin/fail", &I::adminFail},
    {Via::Admin, "/__admin/reset", &I::adminReset},
    {Via::Admin, "/__admin/proxy", &I::adminProxy},
    {Via::Admin, "/__admin/version", &I::adminVersion},
};

} // namespace


void Backend::Impl::setupRoutes()
{
    for (const Route& route : kRoutes) {
        // A faulted path waits, answers the injected status or has its body
        // cut as the rule says; an exception in a handler answers 500.
        Handler handler = route.handler;
        // Admin routes are exempt so that a test can still clear a fault whatever paths it has
        // set.
        bool faultable = route.via != Via::Admin;
        auto h = [this, handler, faultable](const Request& req, Response& res) {
            FailRule rule;
            bool fault = faultable && takeFault(req.path, rule);
            if (fault && rule.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(rule.delayMs));
            // An injected status replaces the handler's work altogether, so a faulted POST changes
            // no state.
            if (fault && rule.status != 0) {
                replyJson(res, Json{{"error", "injected failure"}, {"status", rule.status}}, rule.status);
            } else {
                try {
                    (this->*handler)(req, res);
                } catch (const std::exception& e) {
                    replyJson(res, Json{{"error", e.what()}}, 500);
                }
            }
            // Works on injected and real replies alike: a 101-byte body keeps its first 50 bytes.
            if (fault && rule.truncate)
                res.body.resize(res.body.size() / 2);
        };
        if (route.via != Via::Post)
            server.Get(route.pattern, h);
        if (route.via != Via::Get)
            server.Post(route.pattern, h);
    }
    // Logged just before the reply is written, so a client that has its reply
    // finds the line in the log.
    server.set_post_routing_handler([this](const Request& req, Response& res) { writeLog(req, res); });
    // Every body the app sends is a short form; a huge one is refused (413)
    // rather than held in memory.
    server.set_payload_max_length(1 << 20);
}

Backend::Backend(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Backend::~Backend() { stop(); }

// Returns false if the log cannot be opened or the port cannot be bound. A call while the server
// is running changes nothing and returns true.
bool Backend::start()
{
    Impl& d = *m_impl;
    if (d.thread.joinable())
        return true;
    if (!d.opt.logPath.empty()) {
        d.log.open(d.opt.logPath, std::ios::app);
        if (!d.log)
            return false;
    }
    // Port 0 lets the system choose a free one, so the real number is known only after binding and
    // the base address has to be built after it.
    if (d.opt.port == 0) {
        d.port = d.server.bind_to_any_port(d.opt.host);
        if (d.port <= 0)
            return false;
    } else {
        if (!d.server.bind_to_port(d.opt.host, d.opt.port))
            return false;
        d.port = d.opt.port;
    }
    d.base = "http://" + d.opt.host + ":" + std::to_string(d.port);
    // Handlers read the fixtures, so they must exist before the thread starts to listen. A start
    // time of 0 means the current time.
    d.fx = std::make_unique<Fixtures>(d.opt.seed, d.opt.startTime ? d.opt.startTime : wallSeconds(),
                                      d.opt.storyCount);
    d.setupRoutes();
    d.thread = std::thread([&d] { d.server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    for (int i = 0; i < 2000 && !d.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Does nothing if the server was not started or has already been stopped, so the destructor can
// follow an explicit call. Stopping makes the listen call return, and the join then waits for the
// thread, which uses the Impl and must end before it is destroyed.
void Backend::stop()
{
    Impl& d = *m_impl;
    if (!d.thread.joinable())
        return;
    d.server.stop();
    d.thread.join();
}

// Ask after start has succeeded: with port 0 in the options, only then is the real port known.
int Backend::port() const { return m_impl->port; }

std::string Backend::baseUrl() const { return m_impl->base; }

} // namespace tav::backend
