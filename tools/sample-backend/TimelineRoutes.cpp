// Followed topics, the timeline and the topic graph.
#include "tools/sample-backend/Server.h"

#include <algorithm>

namespace tav::backend {

// Gives the whole catalogue, followed by the topics this user follows that the catalogue lacks.
// Followed catalogue topics are left out of the second part because they are already listed,
// whatever their letter case. An unknown user gets the catalogue alone.
void Backend::Impl::subjectList(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    Json arr = fx->topics();
    if (const User* u = findUser(param(req, "mobileid")))
        for (const auto& t : u->subjects)
            if (fx->canonicalTopic(t).empty())
                arr.push_back(t);
    replyJson(res, arr);
}

// "add" follows the topics (and forgives them), "delete" unfollows them,
// "blacklist" unfollows and hides them.
void Backend::Impl::changeSubjects(const Request& req, Response& res, const std::string& action)
{
    // Held until the reply is written, since u points into the shared users map.
    std::lock_guard<std::mutex> lock(mu);
    // Checked before userForWrite, which may create an account, so a request without topics leaves
    // no new user behind.
    std::vector<std::string> topics = splitBar(param(req, "subject"));
    if (topics.empty()) {
        refuse(res, "subject is required", 400);
        return;
    }
    User* u = userForWrite(param(req, "mobileid"));
    if (!u) {
        refuse(res, "unknown user");
        return;
    }
    for (const auto& t : topics) {
        auto same = [&](const std::string& s) { return tav::text::equalsIgnoreCaseAscii(s, t); };
        // Adding also takes the topic off the hate list, so it does not stay both followed and
        // hidden. A topic already followed in another letter case keeps its first spelling.
        if (action == "add") {
            if (!containsNoCase(u->subjects, t))
                u->subjects.push_back(t);
            u->hate.erase(std::remove_if(u->hate.begin(), u->hate.end(), same), u->hate.end());
        } else {
            // Shared by "delete" and "blacklist". A plain delete leaves the hate list as it is.
            u->subjects.erase(std::remove_if(u->subjects.begin(), u->subjects.end(), same), u->subjects.end());
            if (action == "blacklist" && !containsNoCase(u->hate, t))
                u->hate.push_back(t);
        }
    }
    // Stamped even when the lists end up unchanged, for example after adding a topic already
    // followed.
    u->interestsUpdate = wallSeconds();
    replyJson(res, Json{{"status", 1}, {"subjects", u->subjects}});
}

void Backend::Impl::addSubjects(const Request& req, Response& res) { changeSubjects(req, res, "add"); }
void Backend::Impl::deleteSubjects(const Request& req, Response& res) { changeSubjects(req, res, "delete"); }
void Backend::Impl::blacklistSubjects(const Request& req, Response& res) { changeSubjects(req, res, "blacklist"); }

void Backend::Impl::timeline(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    Json reply{{"all", Json::array()}, {"favorite", Json::array()}, {"read", Json::array()}};
    if (const User* u = findUser(param(req, "mobileid"))) {
        int64_t limit = intParam(req, "nbitems", 100);
        // Only entries strictly older than this are returned; the default lets through everything
        // below the largest int64.
        int64_t before = intParam(req, "before", INT64_MAX);
        for (const auto& t : u->timeline) {
            if (t.lastSeen >= before)
                continue;
            // The limit applies to each list by itself, so the loop goes on after "all" is full.
            // With nbitems=2 and the entries read, read, favorite, "all" holds the two reads while
            // "favorite" still receives the third.
            if (static_cast<int64_t>(reply["all"].size()) < limit)
                reply["all"].push_back(timelineEntryJson(t));
            const char* list = t.action == "read" ? "read" : t.action == "favorite" ? "favorite" : nullptr;
            if (list && static_cast<int64_t>(reply[list].size()) < limit)
                reply[list].push_back(timelineEntryJson(t));
        }
    }
    replyJson(res, reply);
}

void Backend::Impl::addToTimeline(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    std::string action = param(req, "action"), id = param(req, "clusterid");
    // A search concerns no single story, so it alone may come without a clusterid.
    if (action.empty() || (id.empty() && action != "search")) {
        refuse(res, "action and clusterid are required", 400);
        return;
    }
    User* u = userForWrite(param(req, "mobileid"));
    if (!u) {
        refuse(res, "unknown user");
        return;
    }
    int64_t when = intParam(req, "timestamp", wallSeconds());
    // Acknowledged but not stored. It comes after userForWrite, so a search can still create the
    // account.
    if (action == "search") {
        replyJson(res, Json{{"status", 1}});
        return;
    }
    // Takes away the favourite entry and adds none of its own.
    if (action == "unfavorite") {
        std::erase_if(u->timeline, [&](const TimelineItem& t) { return t.action == "favorite" && t.id == id; });
    } else {
        // One entry per action and story: a repeat moves it to its new time.
        std::erase_if(u->timeline, [&](const TimelineItem& t) { return t.action == action && t.id == id; });
        u->timeline.push_back({id, action, param(req, "device"), when});
        // The timestamp may come from the request and lie in the past, so the new entry cannot
        // simply go to the front. Entries with equal times keep their order, which puts the new
        // one after the older ones. The timeline handler relies on this newest-first order.
        std::stable_sort(u->timeline.begin(), u->timeline.end(),
                         [](const TimelineItem& a, const TimelineItem& b) { return a.lastSeen > b.lastSeen; });
    }
    if (action == "read" || action == "hate")
        u->interestsUpdate = wallSeconds();
    // Hating a story hides its first subject only, and leaves the followed topics alone.
    if (action == "hate")
        if (const Story* s = fx->find(id); s && !containsNoCase(u->hate, s->subjects[0]))
            u->hate.push_back(s->subjects[0]);
    // Set once, when the user first has something recommended. It runs after the changes above so
    // that they count, and the cheap zero test spares later calls the work of building
    // recommendations.
    if (u->streamUpdate == 0 && !recommendationsFor(*u).empty())
        u->streamUpdate = wallSeconds();
    replyJson(res, Json{{"status", 1}});
}

void Backend::Impl::removeFromTimeline(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    std::string action = param(req, "action"), id = param(req, "clusterid");
    // Uses findUser rather than userForWrite, so removing does not create an account.
    User* u = findUser(param(req, "mobileid"));
    if (!u || id.empty()) {
        refuse(res, "unknown user or story");
        return;
    }
    // Without an action every entry of the story goes: one that was read and favourited reports 2
    // removed. Finding nothing still succeeds, with 0.
    size_t removed = std::erase_if(u->timeline, [&](const TimelineItem& t) {
        return t.id == id && (action.empty() || t.action == action);
    });
    replyJson(res, Json{{"status", 1}, {"removed", removed}});
}

void Backend::Impl::topicSubgraph(const Request& req, Response& res)
{
    std::string source = param(req, "source");
    // The catalogue's spelling is used for the edges, while the reply's "source" repeats the
    // request's text. An empty result skips the block below, so groupOf is asked only about
    // catalogue topics. No lock is taken, as only fixtures are read.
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
            // The "is" edge counts towards the limit, so the default of 13 leaves room for 12
            // related topics.
            if (static_cast<int64_t>(edges.size()) >= limit)
                break;
            edges.push_back({{"source", topic}, {"destination", t}, {"relation", "related_to"}, {"weight", weight}});
            // Weights express the order of relatedTopics: 0.95, 0.90, 0.85 and so on, down to a
            // floor of 0.05.
            weight = std::max(0.05, weight - 0.05);
        }
    }
    replyJson(res, Json{{"source", source}, {"edges", edges}});
}

void Backend::Impl::graphLookup(const Request& req, Response& res)
{
    int64_t limit = intParam(req, "limit", 20);
    // Only copied into the edges; it does not filter them.
    std::string relation = req.has_param("relations") ? param(req, "relations") : "publish_about";
    Json edges = Json::array();
    // Counts are negated so that an ordinary ascending sort puts the largest first and breaks ties
    // by name. Counts a=2, b=5, c=2 become (-5, b), (-2, a), (-2, c), and the edges negate again
    // to show the real count as weight.
    auto ranked = [](const std::map<std::string, int>& counts) {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& [name, n] : counts)
            out.push_back({-n, name});
        std::sort(out.begin(), out.end());
        return out;
    };
    // Lists the topics a site writes about. Each matching article adds one to every subject of its
    // story, so a story with two articles from the site counts twice. When a request names both
    // parameters, sources wins.
    if (req.has_param("sources")) {
        std::string site = param(req, "sources");
        std::map<std::string, int> counts;
        for (const auto& s : fx->stories())
            for (const auto& a : s.articles)
                if (tav::text::equalsIgnoreCaseAscii(a.site, site))
                    for (const auto& t : s.subjects)
                        ++counts[t];
        for (const auto& [n, topic] : ranked(counts)) {
            if (static_cast<int64_t>(edges.size()) >= limit)
                break;
            edges.push_back({{"source", site}, {"destination", topic}, {"relation", relation}, {"weight", -n}});
        }
    } else if (req.has_param("destinations")) {
        // The opposite direction: the sites covering a topic, weighted by their number of articles
        // in stories on it.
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
}

} // namespace tav::backend
