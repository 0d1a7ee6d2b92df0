#include "tools/sample-backend/Backend.h"

#include "tools/sample-backend/Fixtures.h"
#include "tools/sample-backend/Picture.h"
#include "tools/sample-backend/Random.h"

#include "platform/text/Encoding.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace tav::backend {

namespace {

using Request = httplib::Request;
using Response = httplib::Response;
using Handler = std::function<void(const Request&, Response&)>;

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

std::string percentDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// "a=1&b=2" -> {"a":"1","b":"2"}, values decoded; repeated keys keep the last value.
Json parseFields(const std::string& text)
{
    Json out = Json::object();
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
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

double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    double dlat = (lat2 - lat1) * kRad, dlon = (lon2 - lon1) * kRad;
    double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

struct TimelineItem {
    std::string id, action, device;
    int64_t lastSeen = 0;
};

struct User {
    std::string id, email;
    int64_t createTime = 0;
    std::vector<std::string> subjects, hate;
    std::vector<TimelineItem> timeline; // newest first
    int64_t interestsUpdate = 0, streamUpdate = 0;
};

struct FailRule {
    int status = 500;
    int delayMs = 0;
    bool truncate = false;
    int remaining = -1; // -1 = until reset
};

const char* kGroupNames[] = {"Technology & Gadgets", "Science & Health", "Sports", "Business", "World & Politics",
                             "Culture & Lifestyle"};

} // namespace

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

bool parseCommandLine(int argc, char** argv, Options& options, std::string& error)
{
    std::string settingsPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
            options.seed = static_cast<uint64_t>(n);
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
        int64_t n = 0;
        if (auto it = settings.find("reads_for_recommendations"); it != settings.end())
            if (parseInt(it->second, n) && n >= 0)
                options.readsForRecommendations = static_cast<int>(n);
    }
    if (const char* env = std::getenv("TAVRIN_DEVICE_ACCOUNT_KEY"); env && *env)
        options.deviceAccountKey = env;
    if (const char* env = std::getenv("TAVRIN_REPORT_SALT"); env && *env)
        options.reportSalt = env;
    return true;
}

struct Backend::Impl {
    Options opt;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
    std::unique_ptr<Fixtures> fx;

    std::mutex mu; // guards everything below
    std::map<std::string, User> users;
    std::map<std::string, std::string> socialLinks; // social id -> user id
    std::map<std::string, FailRule> fails;
    bool proxyFails = false;
    Json version;
    uint64_t accountCounter = 0;

    std::mutex logMu;
    std::ofstream log;

    explicit Impl(Options o) : opt(std::move(o)) { version = defaultVersion(); }

    static Json defaultVersion()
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

    // ---- helpers -------------------------------------------------------

    static std::string param(const Request& req, const char* key)
    {
        return req.has_param(key) ? req.get_param_value(key) : std::string();
    }

    static int64_t intParam(const Request& req, const char* key, int64_t fallback)
    {
        int64_t v = 0;
        return parseInt(param(req, key), v) ? v : fallback;
    }

    static void replyJson(Response& res, const Json& j, int status = 200)
    {
        res.status = status;
        res.set_content(dumpJson(j), "application/json");
    }

    static void replyText(Response& res, const std::string& text, const char* type = "text/plain")
    {
        res.set_content(text, type);
    }

    Json storyJson(const Story& s) const { return fx->toJson(s, base); }

    // Page of a list: without `start` the first `stop` items; with it the
    // items from position start (1-based) up to stop (exclusive).
    static std::vector<const Story*> page(const std::vector<const Story*>& all, const Request& req,
                                          int64_t defaultCount)
    {
        // Clamped first: any 64-bit value may arrive, and the sums below must not overflow.
        const int64_t size = static_cast<int64_t>(all.size());
        int64_t start = std::clamp<int64_t>(intParam(req, "start", 1), 0, size + 1);
        int64_t from = std::max<int64_t>(0, start - 1);
        int64_t to = req.has_param("stop") ? std::clamp<int64_t>(intParam(req, "stop", defaultCount), 0, size + 1)
                                           : from + defaultCount;
        if (req.has_param("start") && req.has_param("stop"))
            to = to - 1;
        to = std::min<int64_t>(to, static_cast<int64_t>(all.size()));
        std::vector<const Story*> out;
        for (int64_t i = from; i < to; ++i)
            out.push_back(all[static_cast<size_t>(i)]);
        return out;
    }

    Json listJson(const std::vector<const Story*>& stories) const
    {
        Json arr = Json::array();
        for (const Story* s : stories)
            arr.push_back(storyJson(*s));
        return arr;
    }

    std::vector<const Story*> storiesOfTopic(const std::string& topic) const
    {
        std::vector<const Story*> out;
        for (const auto& s : fx->stories())
            if (hasSubject(s, topic))
                out.push_back(&s);
        if (out.empty() && !topic.empty() && fx->canonicalTopic(topic).empty()) {
            // A name outside the catalogue finds the stories that mention it.
            std::string needle = lowerAscii(topic);
            for (const auto& s : fx->stories())
                if (lowerAscii(s.title).find(needle) != std::string::npos)
                    out.push_back(&s);
        }
        return out;
    }

    User* findUser(const std::string& id)
    {
        auto it = users.find(id);
        return it == users.end() ? nullptr : &it->second;
    }

    // Writes for a well-formed id that this run does not know create the
    // account, so an app that kept its id across a backend restart goes on.
    User* userForWrite(const std::string& id)
    {
        if (User* u = findUser(id))
            return u;
        if (id.size() != 32)
            return nullptr;
        User& u = users[id];
        u.id = id;
        u.createTime = wallSeconds();
        return &u;
    }

    std::set<std::string> readIds(const User& u) const
    {
        std::set<std::string> ids;
        for (const auto& t : u.timeline)
            if (t.action == "read")
                ids.insert(t.id);
        return ids;
    }

    struct Recommendation {
        const Story* story;
        int rank;
        std::string why;
    };

    std::vector<Recommendation> recommendationsFor(const User& u) const
    {
        std::vector<Recommendation> out;
        std::set<std::string> read = readIds(u);
        if (static_cast<int>(read.size()) < opt.readsForRecommendations)
            return out;
        std::vector<std::string> interests = u.subjects;
        for (const auto& id : read)
            if (const Story* s = fx->find(id))
                for (const auto& t : s->subjects)
                    if (!containsNoCase(interests, t))
                        interests.push_back(t);
        for (const auto& s : fx->stories()) {
            if (read.count(s.id) || containsNoCase(u.hate, s.subjects[0]))
                continue;
            std::vector<std::string> overlap;
            for (const auto& t : s.subjects)
                if (containsNoCase(interests, t))
                    overlap.push_back(t);
            uint64_t h = hashText(u.id + s.id);
            Recommendation r{&s, 0, {}};
            if (!overlap.empty()) {
                r.rank = std::min(10, 4 + 2 * static_cast<int>(overlap.size()) + static_cast<int>(h % 3));
                for (size_t i = 0; i < overlap.size(); ++i)
                    r.why += (i ? ", " : "") + overlap[i];
            } else if (h % 4 == 0) {
                r.rank = 1 + static_cast<int>(h % 4 + (h >> 8) % 3);
                r.why = s.subjects[0];
            } else {
                continue;
            }
            if (s.trending)
                r.why += ", TRENDING";
            out.push_back(r);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Recommendation& a, const Recommendation& b) { return a.rank > b.rank; });
        return out;
    }

    std::vector<std::string> proposedFor(const User& u) const
    {
        std::vector<std::string> seeds = u.subjects;
        for (const auto& id : readIds(u))
            if (const Story* s = fx->find(id))
                seeds.push_back(s->subjects[0]);
        std::vector<std::string> out;
        for (const auto& seed : seeds) {
            int taken = 0;
            for (const auto& t : fx->relatedTopics(seed)) {
                if (taken >= 2 || out.size() >= 5)
                    break;
                if (containsNoCase(u.subjects, t) || containsNoCase(u.hate, t) || containsNoCase(out, t))
                    continue;
                out.push_back(t);
                ++taken;
            }
        }
        return out;
    }

    Json profileJson(const User& u) const
    {
        Json j;
        j["mobileid"] = u.id;
        j["subjects"] = u.subjects;
        j["hate_subjects"] = u.hate;
        j["proposed_subjects"] = proposedFor(u);
        Json freq = Json::object();
        int entries = 0;
        for (const auto& t : u.timeline) {
            if (t.action == "read" || t.action == "share")
                ++entries;
            if (t.action != "read")
                continue;
            if (const Story* s = fx->find(t.id))
                for (const auto& subject : s->subjects)
                    freq[subject] = freq.value(subject, 0) + 1;
        }
        j["subject_reading_frequency"] = freq;
        j["create_time"] = u.createTime;
        j["user_interests_update_time"] = u.interestsUpdate;
        j["last_stream_update_time"] = u.streamUpdate;
        j["num_timeline_entries"] = entries;
        j["num_news_in_stream"] = recommendationsFor(u).size();
        j["email"] = u.email;
        return j;
    }

    Json timelineEntryJson(const TimelineItem& t) const
    {
        Json j;
        if (const Story* s = fx->find(t.id))
            j = storyJson(*s);
        else
            j["id"] = t.id;
        j["timeline_action"] = t.action;
        j["timeline_device"] = t.device;
        j["timeline_last_seen"] = t.lastSeen;
        return j;
    }

    // ---- routing --------------------------------------------------------

    bool takeFault(const std::string& path, FailRule& rule)
    {
        std::lock_guard<std::mutex> lock(mu);
        auto it = fails.find(path);
        if (it == fails.end())
            return false;
        rule = it->second;
        if (it->second.remaining > 0 && --it->second.remaining == 0)
            fails.erase(it);
        return true;
    }

    Handler wrap(Handler h, bool faultable = true)
    {
        return [this, h, faultable](const Request& req, Response& res) {
            FailRule rule;
            bool fault = faultable && takeFault(req.path, rule);
            if (fault && rule.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(rule.delayMs));
            if (fault && rule.status != 0) {
                replyJson(res, Json{{"error", "injected failure"}, {"status", rule.status}}, rule.status);
            } else {
                try {
                    h(req, res);
                } catch (const std::exception& e) {
                    replyJson(res, Json{{"error", e.what()}}, 500);
                }
            }
            if (fault && rule.truncate)
                res.body.resize(res.body.size() / 2);
        };
    }

    void get(const char* pattern, Handler h) { server.Get(pattern, wrap(std::move(h))); }
    void post(const char* pattern, Handler h) { server.Post(pattern, wrap(std::move(h))); }
    void both(const char* pattern, Handler h)
    {
        server.Get(pattern, wrap(h));
        server.Post(pattern, wrap(h));
    }
    void admin(const char* pattern, Handler h)
    {
        server.Get(pattern, wrap(h, false));
        server.Post(pattern, wrap(h, false));
    }

    void writeLog(const Request& req, const Response& res)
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
        std::lock_guard<std::mutex> lock(logMu);
        log << dumpJson(line) << '\n';
        log.flush();
    }

    void setupRoutes();
    void feedRoutes();
    void accountRoutes();
    void serviceRoutes();
    void adminRoutes();
    void pictureRoutes();
};

void Backend::Impl::feedRoutes()
{
    auto summary = [this](const Request& req, Response& res, std::vector<std::string> topics, const User* user) {
        Json sections = Json::array();
        std::set<std::string> used;
        auto addSection = [&](const std::string& key, const std::vector<const Story*>& candidates, size_t count,
                              const std::function<void(Json&, const Story&)>& extra = nullptr) {
            Json section = Json::array();
            for (const Story* s : candidates) {
                if (section.size() >= count)
                    break;
                if (!used.insert(s->id).second)
                    continue;
                Json j = storyJson(*s);
                if (extra)
                    extra(j, *s);
                j["chosen_for_topic"] = key;
                section.push_back(j);
            }
            if (!section.empty())
                sections.push_back(section);
        };
        std::vector<const Story*> top;
        for (const auto& s : fx->stories())
            if (s.trending == 1 || s.trending == 3)
                top.push_back(&s);
        addSection("TOP_NEWS", top, 5, [](Json& j, const Story& s) {
            j["trending"] = s.trending;
            j["trending_rank"] = s.trendingRank;
        });
        if (user) {
            std::vector<const Story*> rec;
            std::map<std::string, Recommendation> byId;
            for (const auto& r : recommendationsFor(*user)) {
                rec.push_back(r.story);
                byId.emplace(r.story->id, r);
            }
            addSection("Recommended", rec, 3, [&](Json& j, const Story& s) {
                j["rank"] = byId.at(s.id).rank;
                j["why"] = byId.at(s.id).why;
            });
        }
        if (topics.empty())
            topics = {"Technology", "Politics", "Business & Finance", "Football", "Science"};
        // Sections are named as the app asked, so it recognises its own topics.
        for (size_t i = 0; i < topics.size() && i < 10; ++i)
            addSection(topics[i], storiesOfTopic(topics[i]), 3);
        (void)req;
        replyJson(res, sections);
    };

    get("/summary/user", [this, summary](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        const User* u = findUser(param(req, "mobileid"));
        summary(req, res, u ? u->subjects : std::vector<std::string>{}, u);
    });
    get("/summary/topics", [this, summary](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        summary(req, res, splitBar(param(req, "topics")), nullptr);
    });

    get("/stream", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        Json arr = Json::array();
        if (const User* u = findUser(param(req, "mobileid"))) {
            auto recs = recommendationsFor(*u);
            std::vector<const Story*> all;
            for (const auto& r : recs)
                all.push_back(r.story);
            auto pageStories = page(all, req, 100);
            for (const Story* s : pageStories) {
                auto it = std::find_if(recs.begin(), recs.end(), [&](const Recommendation& r) { return r.story == s; });
                Json j = storyJson(*s);
                j["rank"] = it->rank;
                j["why"] = it->why;
                arr.push_back(j);
            }
        }
        replyJson(res, arr);
    });

    get("/trending", [this](const Request& req, Response& res) {
        int64_t type = intParam(req, "type", 0);
        std::vector<const Story*> all;
        for (const auto& s : fx->stories()) {
            bool keep = type == 1 ? (s.trending == 1 || s.trending == 3) : type == 2 ? s.trending == 2 : s.trending != 0;
            if (keep)
                all.push_back(&s);
        }
        Json arr = Json::array();
        for (const Story* s : page(all, req, 50)) {
            Json j = storyJson(*s);
            j["trending"] = s->trending;
            j["trending_rank"] = s->trendingRank;
            arr.push_back(j);
        }
        replyJson(res, arr);
    });

    get("/local_search", [this](const Request& req, Response& res) {
        double lat = 0, lon = 0;
        if (!parseDouble(param(req, "lat"), lat) || !parseDouble(param(req, "lon"), lon)) {
            replyJson(res, Json{{"error", "lat and lon are required"}}, 400);
            return;
        }
        std::vector<std::pair<double, const Story*>> located;
        for (const auto& s : fx->stories())
            if (s.placeIndex >= 0) {
                const Place& p = fx->places()[static_cast<size_t>(s.placeIndex)];
                located.push_back({std::round(distanceKm(lat, lon, p.lat, p.lon)), &s});
            }
        std::stable_sort(located.begin(), located.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int64_t from = std::max<int64_t>(0, std::max<int64_t>(intParam(req, "offset", 1), 1) - 1);
        Json arr = Json::array();
        for (size_t i = static_cast<size_t>(from); i < located.size() && arr.size() < 30; ++i)
            arr.push_back(storyJson(*located[i].second));
        replyJson(res, arr);
    });

    get("/topic", [this](const Request& req, Response& res) {
        replyJson(res, listJson(page(storiesOfTopic(param(req, "topic")), req, 30)));
    });

    get("/topics", [this](const Request& req, Response& res) {
        std::vector<std::string> topics = splitBar(param(req, "topics"));
        std::vector<const Story*> all;
        for (const auto& s : fx->stories())
            if (std::any_of(topics.begin(), topics.end(), [&](const std::string& t) { return hasSubject(s, t); }))
                all.push_back(&s);
        replyJson(res, listJson(page(all, req, 30)));
    });

    get("/search", [this](const Request& req, Response& res) {
        std::string q = lowerAscii(trim(param(req, "q")));
        int64_t limit = intParam(req, "nbitems", 35);
        std::vector<const Story*> found;
        if (!q.empty())
            for (const auto& s : fx->stories()) {
                if (static_cast<int64_t>(found.size()) >= limit)
                    break;
                bool hit = lowerAscii(s.title).find(q) != std::string::npos ||
                           lowerAscii(s.summary).find(q) != std::string::npos ||
                           lowerAscii(s.site).find(q) != std::string::npos || hasSubject(s, q);
                if (hit)
                    found.push_back(&s);
            }
        replyJson(res, listJson(found));
    });

    get("/subjects", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        Json arr = fx->topics();
        if (const User* u = findUser(param(req, "mobileid")))
            for (const auto& t : u->subjects)
                if (fx->canonicalTopic(t).empty())
                    arr.push_back(t);
        replyJson(res, arr);
    });
}

void Backend::Impl::accountRoutes()
{
    post("/api/user/createdeviceaccount", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        if (opt.deviceAccountKey.empty() || param(req, "sk") != opt.deviceAccountKey) {
            replyJson(res, Json{{"status", -1}, {"error", "device account key refused"}});
            return;
        }
        std::string email = param(req, "email");
        if (!email.empty())
            for (const auto& [id, u] : users)
                if (u.email == email) {
                    replyJson(res, Json{{"status", -1}, {"error", "user already exists"}});
                    return;
                }
        std::string id;
        do {
            Random rng(opt.seed * 7919 + (++accountCounter));
            char buf[33];
            std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(rng.next()),
                          static_cast<unsigned long long>(rng.next()));
            id = buf;
        } while (users.count(id));
        User& u = users[id];
        u.id = id;
        u.email = email;
        u.createTime = wallSeconds();
        replyJson(res, Json{{"status", 1}, {"mobileid", id}});
    });

    get("/api/user/view", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        if (const User* u = findUser(param(req, "mobileid")))
            replyJson(res, profileJson(*u));
        else
            replyJson(res, Json{{"status", -1}, {"error", "unknown user"}});
    });

    auto topicChange = [this](const char* what) {
        return [this, what](const Request& req, Response& res) {
            std::lock_guard<std::mutex> lock(mu);
            std::vector<std::string> topics = splitBar(param(req, "subject"));
            if (topics.empty()) {
                replyJson(res, Json{{"status", -1}, {"error", "subject is required"}}, 400);
                return;
            }
            User* u = userForWrite(param(req, "mobileid"));
            if (!u) {
                replyJson(res, Json{{"status", -1}, {"error", "unknown user"}});
                return;
            }
            std::string action = what;
            for (const auto& t : topics) {
                auto same = [&](const std::string& s) { return lowerAscii(s) == lowerAscii(t); };
                if (action == "add") {
                    if (!containsNoCase(u->subjects, t))
                        u->subjects.push_back(t);
                    u->hate.erase(std::remove_if(u->hate.begin(), u->hate.end(), same), u->hate.end());
                } else {
                    u->subjects.erase(std::remove_if(u->subjects.begin(), u->subjects.end(), same), u->subjects.end());
                    if (action == "blacklist" && !containsNoCase(u->hate, t))
                        u->hate.push_back(t);
                }
            }
            u->interestsUpdate = wallSeconds();
            replyJson(res, Json{{"status", 1}, {"subjects", u->subjects}});
        };
    };
    post("/subjects/add", topicChange("add"));
    post("/subjects/delete", topicChange("delete"));
    post("/subjects/blacklist", topicChange("blacklist"));

    get("/timeline", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        Json reply{{"all", Json::array()}, {"favorite", Json::array()}, {"read", Json::array()}};
        if (const User* u = findUser(param(req, "mobileid"))) {
            int64_t limit = intParam(req, "nbitems", 100);
            int64_t before = intParam(req, "before", INT64_MAX);
            for (const auto& t : u->timeline) {
                if (t.lastSeen >= before)
                    continue;
                if (static_cast<int64_t>(reply["all"].size()) < limit)
                    reply["all"].push_back(timelineEntryJson(t));
                const char* list = t.action == "read" ? "read" : t.action == "favorite" ? "favorite" : nullptr;
                if (list && static_cast<int64_t>(reply[list].size()) < limit)
                    reply[list].push_back(timelineEntryJson(t));
            }
        }
        replyJson(res, reply);
    });

    post("/timeline/add", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        std::string action = param(req, "action"), id = param(req, "clusterid");
        if (action.empty() || (id.empty() && action != "search")) {
            replyJson(res, Json{{"status", -1}, {"error", "action and clusterid are required"}}, 400);
            return;
        }
        User* u = userForWrite(param(req, "mobileid"));
        if (!u) {
            replyJson(res, Json{{"status", -1}, {"error", "unknown user"}});
            return;
        }
        int64_t when = intParam(req, "timestamp", wallSeconds());
        if (action == "search") {
            replyJson(res, Json{{"status", 1}});
            return;
        }
        if (action == "unfavorite") {
            std::erase_if(u->timeline, [&](const TimelineItem& t) { return t.action == "favorite" && t.id == id; });
        } else {
            // One entry per action and story: a repeat moves it to its new time.
            std::erase_if(u->timeline, [&](const TimelineItem& t) { return t.action == action && t.id == id; });
            u->timeline.push_back({id, action, param(req, "device"), when});
            std::stable_sort(u->timeline.begin(), u->timeline.end(),
                             [](const TimelineItem& a, const TimelineItem& b) { return a.lastSeen > b.lastSeen; });
        }
        if (action == "read" || action == "hate")
            u->interestsUpdate = wallSeconds();
        if (action == "hate")
            if (const Story* s = fx->find(id); s && !containsNoCase(u->hate, s->subjects[0]))
                u->hate.push_back(s->subjects[0]);
        if (u->streamUpdate == 0 && !recommendationsFor(*u).empty())
            u->streamUpdate = wallSeconds();
        replyJson(res, Json{{"status", 1}});
    });

    post("/timeline/remove", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        std::string action = param(req, "action"), id = param(req, "clusterid");
        User* u = findUser(param(req, "mobileid"));
        if (!u || id.empty()) {
            replyJson(res, Json{{"status", -1}, {"error", "unknown user or story"}});
            return;
        }
        size_t removed = std::erase_if(u->timeline, [&](const TimelineItem& t) {
            return t.id == id && (action.empty() || t.action == action);
        });
        replyJson(res, Json{{"status", 1}, {"removed", removed}});
    });

    get("/api/user/social/register", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        std::string social = param(req, "socialid");
        if (social.empty() || param(req, "socialnetwork") != "fb") {
            replyText(res, "Wrong parameters");
            return;
        }
        std::string id = param(req, "mobileid");
        if (!findUser(id)) {
            replyText(res, "Error");
            return;
        }
        socialLinks[social] = id;
        replyText(res, "OK");
    });

    get("/api/user/social/retrieve", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        std::string social = param(req, "socialid");
        if (social.empty() || param(req, "socialnetwork") != "fb") {
            replyText(res, "Wrong parameters");
            return;
        }
        auto it = socialLinks.find(social);
        replyText(res, it == socialLinks.end() ? std::string() : it->second);
    });
}

void Backend::Impl::serviceRoutes()
{
    get("/egraph/subgraph", [this](const Request& req, Response& res) {
        std::string source = param(req, "source");
        std::string topic = fx->canonicalTopic(source);
        int64_t limit = intParam(req, "limit", 13);
        Json edges = Json::array();
        if (!topic.empty()) {
            edges.push_back({{"source", topic},
                             {"destination", kGroupNames[fx->groupOf(topic)]},
                             {"relation", "is"},
                             {"weight", 1.0}});
            double weight = 0.95;
            for (const auto& t : fx->relatedTopics(topic)) {
                if (static_cast<int64_t>(edges.size()) >= limit)
                    break;
                edges.push_back({{"source", topic}, {"destination", t}, {"relation", "related_to"}, {"weight", weight}});
                weight = std::max(0.05, weight - 0.05);
            }
        }
        replyJson(res, Json{{"source", source}, {"edges", edges}});
    });

    get("/egraph/lookup", [this](const Request& req, Response& res) {
        int64_t limit = intParam(req, "limit", 20);
        std::string relation = req.has_param("relations") ? param(req, "relations") : "publish_about";
        Json edges = Json::array();
        auto ranked = [](const std::map<std::string, int>& counts) {
            std::vector<std::pair<int, std::string>> out;
            for (const auto& [name, n] : counts)
                out.push_back({-n, name});
            std::sort(out.begin(), out.end());
            return out;
        };
        if (req.has_param("sources")) {
            std::string site = param(req, "sources");
            std::map<std::string, int> counts;
            for (const auto& s : fx->stories())
                for (const auto& a : s.articles)
                    if (lowerAscii(a.site) == lowerAscii(site))
                        for (const auto& t : s.subjects)
                            ++counts[t];
            for (const auto& [n, topic] : ranked(counts)) {
                if (static_cast<int64_t>(edges.size()) >= limit)
                    break;
                edges.push_back({{"source", site}, {"destination", topic}, {"relation", relation}, {"weight", -n}});
            }
        } else if (req.has_param("destinations")) {
            std::string topic = param(req, "destinations");
            std::map<std::string, int> counts;
            for (const auto& s : fx->stories())
                if (hasSubject(s, topic))
                    for (const auto& a : s.articles)
                        ++counts[a.site];
            for (const auto& [n, site] : ranked(counts)) {
                if (static_cast<int64_t>(edges.size()) >= limit)
                    break;
                edges.push_back({{"source", site}, {"destination", topic}, {"relation", relation}, {"weight", -n}});
            }
        }
        replyJson(res, Json{{"edges", edges}});
    });

    both("/metric/record", [](const Request& req, Response& res) {
        if (!req.has_param("mid") || !req.has_param("value")) {
            replyJson(res, Json{{"status", -1}, {"error", "mid and value are required"}}, 400);
            return;
        }
        replyJson(res, Json{{"status", 1}});
    });

    post("/crash", [](const Request&, Response& res) { replyJson(res, Json{{"status", 1}}); });

    get("/static/version.json", [this](const Request&, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        replyJson(res, version);
    });

    auto geocode = [this](const Request& req, Response& res) {
        std::string latlng = param(req, "latlng");
        size_t comma = latlng.find(',');
        double lat = 0, lon = 0;
        if (comma == std::string::npos || !parseDouble(trim(latlng.substr(0, comma)), lat) ||
            !parseDouble(trim(latlng.substr(comma + 1)), lon) || std::abs(lat) > 90 || std::abs(lon) > 180) {
            replyJson(res, Json{{"results", Json::array()}, {"status", "INVALID_REQUEST"}});
            return;
        }
        const Place* best = nullptr;
        double bestKm = 0;
        for (const auto& p : fx->places()) {
            double km = distanceKm(lat, lon, p.lat, p.lon);
            if (!best || km < bestKm) {
                best = &p;
                bestKm = km;
            }
        }
        auto component = [](const std::string& longName, const std::string& shortName,
                            const std::vector<std::string>& types) {
            Json c;
            c["long_name"] = longName;
            c["short_name"] = shortName;
            c["types"] = types;
            return c;
        };
        auto geometry = [](double la, double lo) { return Json{{"location", {{"lat", la}, {"lng", lo}}}}; };
        std::string country = best->countryShort == "US" ? "USA" : best->country;
        std::string regionShort = best->regionShort.empty() ? best->region : best->regionShort;
        Json locality = component(best->locality, best->locality, {"locality", "political"});
        Json region = component(best->region, regionShort, {"administrative_area_level_1", "political"});
        Json nation = component(best->country, best->countryShort, {"country", "political"});
        int number = 1 + static_cast<int>(hashText(latlng) % 200);
        Json results = Json::array();
        results.push_back({{"address_components",
                            Json::array({component(std::to_string(number), std::to_string(number), {"street_number"}),
                                         component("Market Street", "Market St", {"route"}), locality, region,
                                         nation})},
                           {"formatted_address", std::to_string(number) + " Market Street, " + best->formatted()},
                           {"geometry", geometry(lat, lon)},
                           {"types", Json::array({"street_address"})}});
        results.push_back({{"address_components", Json::array({locality, region, nation})},
                           {"formatted_address", best->formatted()},
                           {"geometry", geometry(best->lat, best->lon)},
                           {"types", Json::array({"locality", "political"})}});
        results.push_back({{"address_components", Json::array({region, nation})},
                           {"formatted_address", best->region + ", " + country},
                           {"geometry", geometry(best->lat, best->lon)},
                           {"types", Json::array({"administrative_area_level_1", "political"})}});
        results.push_back({{"address_components", Json::array({nation})},
                           {"formatted_address", best->country},
                           {"geometry", geometry(best->lat, best->lon)},
                           {"types", Json::array({"country", "political"})}});
        replyJson(res, Json{{"results", results}, {"status", "OK"}});
    };
    get("/geocode/json", geocode);
    get("/maps/api/geocode/json", geocode);

    get("/zendesk/app_report", [this](const Request& req, Response& res) {
        std::string rows;
        size_t q = req.target.find('?');
        Json fields = q == std::string::npos ? Json::object() : parseFields(req.target.substr(q + 1));
        for (const auto& [k, v] : fields.items())
            rows += "<tr><th>" + htmlEscape(k) + "</th><td>" +
                    htmlEscape(v.get<std::string>()) + "</td></tr>\n";
        // The account key is a salted hash of the user id: only a help desk
        // that holds the same salt can tell which account sent the report.
        if (!opt.reportSalt.empty() && fields.contains("hashedId") && fields["hashedId"].is_string()) {
            std::string key = fields["hashedId"].get<std::string>();
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(mu);
                for (const auto& [id, user] : users)
                    if (tav::text::sha1Hex(id + opt.reportSalt) == key) {
                        known = true;
                        break;
                    }
            }
            rows += std::string("<tr><th>account</th><td>") + (known ? "recognised" : "not recognised") +
                    "</td></tr>\n";
        }
        replyText(res,
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Report a problem</title></head><body>"
                  "<h1>Report a problem</h1><p>Tell us what went wrong; the details below come with your report.</p>"
                  "<form method=\"post\"><textarea name=\"description\" rows=\"6\" cols=\"40\"></textarea>"
                  "<br><input type=\"submit\" value=\"Send\"></form><table>\n" +
                      rows + "</table></body></html>",
                  "text/html; charset=utf-8");
    });

    get("/share", [](const Request& req, Response& res) {
        std::string url = htmlEscape(param(req, "url"));
        replyText(res,
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Share</title></head><body>"
                  "<h1>Share this story</h1><p><a href=\"" +
                      url + "\">" + url + "</a></p><form method=\"post\"><textarea name=\"comment\"></textarea>"
                                          "<input type=\"submit\" value=\"Share\"></form></body></html>",
                  "text/html; charset=utf-8");
    });

    get(R"(/article/(\d+)/(\d+))", [this](const Request& req, Response& res) {
        const Story* s = fx->find(req.matches[1]);
        int64_t n = 0;
        if (!parseInt(req.matches[2], n))   // too many digits for a number
            n = 0;
        if (!s || n < 1 || n > static_cast<int64_t>(s->articles.size())) {
            res.status = 404;
            replyText(res, "<html><body><h1>Not found</h1></body></html>", "text/html; charset=utf-8");
            return;
        }
        const Article& a = s->articles[static_cast<size_t>(n - 1)];
        replyText(res,
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscape(a.title) +
                      "</title></head><body><h1>" + htmlEscape(a.title) + "</h1><p><em>" + htmlEscape(a.site) +
                      "</em></p><p>" + htmlEscape(a.summary) + "</p><p>" + htmlEscape(s->summary) +
                      "</p></body></html>",
                  "text/html; charset=utf-8");
    });
}

void Backend::Impl::pictureRoutes()
{
    auto picture = [this](Response& res, const std::string& name, int64_t width) {
        std::string storyId = name.substr(0, name.find('-'));
        const Story* s = fx->find(storyId);
        width = std::clamp<int64_t>(width, 8, 2048);
        int64_t height = s && s->imageWidth ? width * s->imageHeight / s->imageWidth : width * 9 / 16;
        Rgb color = s ? s->color : Rgb{90, 110, 140};
        std::string png = makePicturePng(static_cast<int>(width), static_cast<int>(std::max<int64_t>(1, height)),
                                         color, name);
        if (png.empty()) {
            replyJson(res, Json{{"error", "picture could not be made"}}, 500);
            return;
        }
        res.set_content(png, "image/png");
    };

    get(R"(/img/([0-9A-Za-z_-]+)\.png)", [picture](const Request& req, Response& res) {
        picture(res, req.matches[1], intParam(req, "width", 640));
    });

    get("/imgproxy", [this, picture](const Request& req, Response& res) {
        {
            std::lock_guard<std::mutex> lock(mu);
            if (proxyFails) {
                res.status = 502;
                replyText(res, "image proxy unavailable");
                return;
            }
        }
        std::string url = param(req, "url");
        if (url.empty() || param(req, "key") != Fixtures::proxyKey(url)) {
            res.status = 403;
            replyText(res, "bad image proxy key");
            return;
        }
        size_t at = url.find("/img/");
        size_t end = url.find(".png", at == std::string::npos ? 0 : at);
        if (at == std::string::npos || end == std::string::npos) {
            res.status = 404;
            replyText(res, "unknown picture");
            return;
        }
        picture(res, url.substr(at + 5, end - at - 5), intParam(req, "width", 640));
    });

    auto profilePicture = [](const Request& req, Response& res) {
        std::string id = req.matches[1];
        uint64_t h = hashText(id);
        Rgb color{static_cast<int>(60 + h % 150), static_cast<int>(60 + (h >> 8) % 150),
                  static_cast<int>(60 + (h >> 16) % 150)};
        res.set_content(makePicturePng(200, 200, color, "fb:" + id), "image/png");
    };
    get(R"(/graph/([^/]+)/picture)", profilePicture);
    get(R"(/(\d+)/picture)", profilePicture);
}

void Backend::Impl::adminRoutes()
{
    admin("/__admin/fail", [this](const Request& req, Response& res) {
        std::string path = param(req, "path");
        if (path.empty() || path[0] != '/') {
            replyJson(res, Json{{"status", -1}, {"error", "path is required"}}, 400);
            return;
        }
        FailRule rule;
        rule.delayMs = static_cast<int>(std::clamp<int64_t>(intParam(req, "delay_ms", 0), 0, 60000));
        rule.truncate = param(req, "truncate") == "1";
        bool onlyShape = rule.delayMs > 0 || rule.truncate;
        rule.status = static_cast<int>(intParam(req, "status", onlyShape ? 0 : 500));
        rule.remaining = static_cast<int>(intParam(req, "count", -1));
        if (rule.remaining == 0)
            rule.remaining = -1;
        std::lock_guard<std::mutex> lock(mu);
        fails[path] = rule;
        replyJson(res, Json{{"status", 1}});
    });
    admin("/__admin/reset", [this](const Request&, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        fails.clear();
        proxyFails = false;
        version = defaultVersion();
        replyJson(res, Json{{"status", 1}});
    });
    admin("/__admin/proxy", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        proxyFails = param(req, "fail") == "1";
        replyJson(res, Json{{"status", 1}, {"proxy_fails", proxyFails}});
    });
    admin("/__admin/version", [this](const Request& req, Response& res) {
        std::lock_guard<std::mutex> lock(mu);
        for (const auto& [key, value] : req.params) {
            int64_t n = 0;
            if ((key == "limitVersion" || key == "warnVersion") && parseInt(value, n))
                version[key] = n;
            else
                version[key] = value;
        }
        replyJson(res, version);
    });
}

void Backend::Impl::setupRoutes()
{
    feedRoutes();
    accountRoutes();
    serviceRoutes();
    pictureRoutes();
    adminRoutes();
    // Logged just before the reply is written, so a client that has its reply
    // finds the line in the log.
    server.set_post_routing_handler([this](const Request& req, Response& res) { writeLog(req, res); });
    // Every body the app sends is a short form; a huge one is refused (413)
    // rather than held in memory.
    server.set_payload_max_length(1 << 20);
}

Backend::Backend(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Backend::~Backend() { stop(); }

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
    d.fx = std::make_unique<Fixtures>(d.opt.seed, d.opt.startTime ? d.opt.startTime : wallSeconds(),
                                      d.opt.storyCount);
    d.setupRoutes();
    d.thread = std::thread([&d] { d.server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    for (int i = 0; i < 2000 && !d.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Backend::stop()
{
    Impl& d = *m_impl;
    if (!d.thread.joinable())
        return;
    d.server.stop();
    d.thread.join();
}

int Backend::port() const { return m_impl->port; }

std::string Backend::baseUrl() const { return m_impl->base; }

} // namespace tav::backend
