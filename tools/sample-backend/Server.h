// The sample backend's insides, shared by its route files: the server's state
// (users, faults, the version policy), the helpers the handlers use, and one
// handler per endpoint. Route groups live in FeedRoutes.cpp, AccountRoutes.cpp,
// TimelineRoutes.cpp, ServiceRoutes.cpp and AdminRoutes.cpp; Backend.cpp holds
// the route table, the fault wrapper, the request log and the server's life.
//
// Contract: every handler runs on the server's threads; a handler that reads
// or writes users, faults, the proxy switch or the version holds `mu`.
#pragma once

#include "tools/sample-backend/Backend.h"
#include "tools/sample-backend/Fixtures.h"

#include <httplib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tav::backend {

using Request = httplib::Request;
using Response = httplib::Response;

// ---- text and numbers ----------------------------------------------------

std::string dumpJson(const Json& j);
int64_t wallSeconds();
using tav::text::trimAscii;
// "a=1&b=2" -> {"a":"1","b":"2"}, values decoded; repeated keys keep the last value.
Json parseFields(const std::string& text);
std::string htmlEscape(const std::string& text);
// Whole decimal text only; false for empty text or trailing junk.
bool parseInt(const std::string& text, int64_t& out);
bool parseDouble(const std::string& text, double& out);
// "a | b||c" -> {"a", "b", "c"}
std::vector<std::string> splitBar(const std::string& text);
bool containsNoCase(const std::vector<std::string>& list, const std::string& item);
bool hasSubject(const Story& s, const std::string& topic);
double distanceKm(double lat1, double lon1, double lat2, double lon2);

extern const char* const kGroupNames[6];

// ---- state -----------------------------------------------------------------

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

    explicit Impl(Options o);
    static Json defaultVersion();

    // ---- request and reply helpers -----------------------------------------
    static std::string param(const Request& req, const char* key);
    static int64_t intParam(const Request& req, const char* key, int64_t fallback);
    static void replyJson(Response& res, const Json& j, int status = 200);
    static void replyText(Response& res, const std::string& text, const char* type = "text/plain");
    // {"status": -1, "error": error}: the backend's answer to a request it turns down.
    static void refuse(Response& res, const std::string& error, int status = 200);
    // The Facebook id a social request names, or "" when it names none or another network.
    static std::string facebookId(const Request& req);

    // ---- stories -------------------------------------------------------------
    Json storyJson(const Story& s) const { return fx->toJson(s, base); }
    // Page of a list: without `start` the first `stop` items; with it the
    // items from position start (1-based) up to stop (exclusive).
    static std::vector<const Story*> page(const std::vector<const Story*>& all, const Request& req,
                                          int64_t defaultCount);
    // Adds fields of one list's own to a story's reply.
    using StoryExtra = std::function<void(Json&, const Story&)>;
    Json listJson(const std::vector<const Story*>& stories, const StoryExtra& extra = nullptr) const;
    std::vector<const Story*> storiesOfTopic(const std::string& topic) const;

    // ---- users (Users.cpp; callers hold mu) ---------------------------------
    struct Recommendation {
        const Story* story;
        int rank;
        std::string why;
    };
    User* findUser(const std::string& id);
    // Writes for a well-formed id that this run does not know create the
    // account, so an app that kept its id across a backend restart goes on.
    User* userForWrite(const std::string& id);
    std::set<std::string> readIds(const User& u) const;
    std::vector<Recommendation> recommendationsFor(const User& u) const;
    std::vector<std::string> proposedFor(const User& u) const;
    Json profileJson(const User& u) const;
    Json timelineEntryJson(const TimelineItem& t) const;

    // ---- routing (Backend.cpp) -------------------------------------------------
    bool takeFault(const std::string& path, FailRule& rule);
    void setupRoutes();
    void writeLog(const Request& req, const Response& res);

    // ---- feeds (FeedRoutes.cpp) -------------------------------------------------
    Json summaryJson(std::vector<std::string> topics, const User* user);
    void summaryUser(const Request& req, Response& res);
    void summaryTopics(const Request& req, Response& res);
    void stream(const Request& req, Response& res);
    void trending(const Request& req, Response& res);
    void localSearch(const Request& req, Response& res);
    void topicStories(const Request& req, Response& res);
    void topicsStories(const Request& req, Response& res);
    void search(const Request& req, Response& res);

    // ---- accounts and users (AccountRoutes.cpp) ---------------------------------
    void createDeviceAccount(const Request& req, Response& res);
    void viewUser(const Request& req, Response& res);
    void registerSocial(const Request& req, Response& res);
    void retrieveSocial(const Request& req, Response& res);

    // ---- topics and the timeline (TimelineRoutes.cpp) --------------------------
    void subjectList(const Request& req, Response& res);
    void changeSubjects(const Request& req, Response& res, const std::string& action);
    void addSubjects(const Request& req, Response& res);
    void deleteSubjects(const Request& req, Response& res);
    void blacklistSubjects(const Request& req, Response& res);
    void timeline(const Request& req, Response& res);
    void addToTimeline(const Request& req, Response& res);
    void removeFromTimeline(const Request& req, Response& res);
    void topicSubgraph(const Request& req, Response& res);
    void graphLookup(const Request& req, Response& res);

    // ---- outside services and pictures (ServiceRoutes.cpp) ---------------------
    void geocode(const Request& req, Response& res);
    void helpDeskReport(const Request& req, Response& res);
    void sharePage(const Request& req, Response& res);
    void articlePage(const Request& req, Response& res);
    void replyPicture(Response& res, const std::string& name, int64_t width);
    void pictureFile(const Request& req, Response& res);
    void imageProxy(const Request& req, Response& res);
    void profilePicture(const Request& req, Response& res);

    // ---- reports, the version policy and faults (AdminRoutes.cpp) --------------
    void recordMetric(const Request& req, Response& res);
    void crashReport(const Request& req, Response& res);
    void versionPolicy(const Request& req, Response& res);
    void adminFail(const Request& req, Response& res);
    void adminReset(const Request& req, Response& res);
    void adminProxy(const Request& req, Response& res);
    void adminVersion(const Request& req, Response& res);
};

} // namespace tav::backend
