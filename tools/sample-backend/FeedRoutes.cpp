// Feeds: the front page, the stream, trending, local, per-topic and search lists.
#include "tools/sample-backend/Server.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace tav::backend {

namespace {

// The fields only lists of trending stories carry.
void addTrending(Json& j, const Story& s)
{
    // Written only by lists that pass this function on as their extra step: the front page's
    // TOP_NEWS section and the trending list. The same story in a topic section goes out without
    // these two fields.
    j["trending"] = s.trending;
    j["trending_rank"] = s.trendingRank;
}

// Why a story was recommended, and how strongly.
void addRecommendation(Json& j, const Backend::Impl::Recommendation& r)
{
    j["rank"] = r.rank;
    j["why"] = r.why;
}

} // namespace

// The front page: top news, the user's recommendations, then a section per topic,
// no story twice.
Json Backend::Impl::summaryJson(std::vector<std::string> topics, const User* user)
{
    Json sections = Json::array();
    // Shared by all sections of one reply. A story belongs to the first section that takes it, so
    // the order of the addSection calls decides who gets it: top news, then recommendations, then
    // topics in the order given.
    std::set<std::string> used;
    auto addSection = [&](const std::string& key, const std::vector<const Story*>& candidates, size_t count,
                          const StoryExtra& extra = nullptr) {
        Json section = Json::array();
        for (const Story* s : candidates) {
            if (section.size() >= count)
                break;
            // Skipped duplicates don't count towards the section's size, so a later section
            // reaches further down its candidates. The size check comes first on purpose: a story
            // passed over because the section is full is not marked as used and can still appear
            // further down.
            if (!used.insert(s->id).second)
                continue;
            Json j = storyJson(*s);
            if (extra)
                extra(j, *s);
            j["chosen_for_topic"] = key;
            section.push_back(j);
        }
        // A section with nothing left is dropped, so a section's position in the reply does not
        // tell its topic; chosen_for_topic on each story does.
        if (!section.empty())
            sections.push_back(section);
    };
    std::vector<const Story*> top;
    for (const auto& s : fx->stories())
        if (s.trending == 1 || s.trending == 3)
            top.push_back(&s);
    addSection("TOP_NEWS", top, 5, addTrending);
    // Callers without a user pass null and get no Recommended section.
    if (user) {
        std::vector<const Story*> rec;
        std::map<std::string, Recommendation> byId;
        for (const auto& r : recommendationsFor(*user)) {
            rec.push_back(r.story);
            byId.emplace(r.story->id, r);
        }
        // The lookup cannot miss, because the candidates in rec and the keys in byId come from the
        // same loop.
        addSection("Recommended", rec, 3, [&](Json& j, const Story& s) { addRecommendation(j, byId.at(s.id)); });
    }
    // Also applies to a known user who follows nothing. Whatever the source, only the first ten
    // topics get a section.
    if (topics.empty())
        topics = {"technology", "politics", "business finance", "football", "science"};
    // Sections are named as the app asked, so it recognises its own topics.
    // Every other section holds more than three stories, so the app's "more"
    // arrows have something to open.
    for (size_t i = 0; i < topics.size() && i < 10; ++i)
        addSection(topics[i], storiesOfTopic(topics[i]), i % 2 == 0 ? 5 : 3);
    return sections;
}

void Backend::Impl::summaryUser(const Request& req, Response& res)
{
    // Held until the reply is built, because summaryJson reads the user's state through the
    // pointer that findUser returns.
    std::lock_guard<std::mutex> lock(mu);
    // An unknown id is no error here: it gets the default topics and no recommendations.
    const User* u = findUser(param(req, "mobileid"));
    replyJson(res, summaryJson(u ? u->subjects : std::vector<std::string>{}, u));
}

void Backend::Impl::summaryTopics(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    replyJson(res, summaryJson(splitBar(param(req, "topics")), nullptr));
}

void Backend::Impl::stream(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    const User* u = findUser(param(req, "mobileid"));
    if (!u) {
        replyJson(res, Json::array());
        return;
    }
    std::vector<const Story*> all;
    // Keyed by the story's address, so the lookup below relies on page and listJson handing on the
    // same Story objects rather than copies.
    std::map<const Story*, Recommendation> byStory;
    for (const auto& r : recommendationsFor(*u)) {
        all.push_back(r.story);
        byStory.emplace(r.story, r);
    }
    replyJson(res, listJson(page(all, req, 100),
                            [&](Json& j, const Story& s) { addRecommendation(j, byStory.at(&s)); }));
}

void Backend::Impl::trending(const Request& req, Response& res)
{
    int64_t type = intParam(req, "type", 0);
    std::vector<const Story*> all;
    for (const auto& s : fx->stories()) {
        // Type 1 takes stories marked 1 or 3, type 2 only those marked 2, and any other value, or
        // none, every story with a mark. Results stay in fixture order, newest first, and are not
        // sorted by trendingRank.
        bool keep = type == 1 ? (s.trending == 1 || s.trending == 3) : type == 2 ? s.trending == 2 : s.trending != 0;
        if (keep)
            all.push_back(&s);
    }
    replyJson(res, listJson(page(all, req, 50), addTrending));
}

void Backend::Impl::localSearch(const Request& req, Response& res)
{
    double lat = 0, lon = 0;
    if (!parseDouble(param(req, "lat"), lat) || !parseDouble(param(req, "lon"), lon)) {
        replyJson(res, Json{{"error", "lat and lon are required"}}, 400);
        return;
    }
    std::vector<std::pair<double, const Story*>> located;
    for (const auto& s : fx->stories())
        if (s.placeIndex >= 0) {
            const Place& p = fx->places()[static_cast<size_t>(s.placeIndex)];
            // Distances are rounded to whole kilometres so that nearly equal ones tie. The stable
            // sort below then keeps tied stories in fixture order, newest first.
            located.push_back({std::round(distanceKm(lat, lon, p.lat, p.lon)), &s});
        }
    std::stable_sort(located.begin(), located.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The offset counts from 1: offset 1 starts at index 0 and offset 31 at index 30, which is the
    // next page of 30. Zero and negative values start at the beginning, and an offset past the end
    // gives an empty list.
    int64_t from = std::max<int64_t>(0, std::max<int64_t>(intParam(req, "offset", 1), 1) - 1);
    Json arr = Json::array();
    for (size_t i = static_cast<size_t>(from); i < located.size() && arr.size() < 30; ++i)
        arr.push_back(storyJson(*located[i].second));
    replyJson(res, arr);
}

void Backend::Impl::topicStories(const Request& req, Response& res)
{
    replyJson(res, listJson(page(storiesOfTopic(param(req, "topic")), req, 30)));
}

void Backend::Impl::topicsStories(const Request& req, Response& res)
{
    std::vector<std::string> topics = splitBar(param(req, "topics"));
    std::vector<const Story*> all;
    // Looping over stories on the outside lists a story once even when it matches several of the
    // topics, and keeps the fixture order. An empty topic list matches nothing.
    for (const auto& s : fx->stories())
        if (std::any_of(topics.begin(), topics.end(), [&](const std::string& t) { return hasSubject(s, t); }))
            all.push_back(&s);
    replyJson(res, listJson(page(all, req, 30)));
}

void Backend::Impl::search(const Request& req, Response& res)
{
    // A query that is empty after trimming finds nothing; without the check below, find would
    // match it in every story.
    std::string q = lowerAscii(trimAscii(param(req, "q")));
    int64_t limit = intParam(req, "nbitems", 35);
    std::vector<const Story*> found;
    if (!q.empty())
        for (const auto& s : fx->stories()) {
            // Stories are visited newest first, so the limit keeps the newest matches. A limit of
            // zero or less gives an empty list.
            if (static_cast<int64_t>(found.size()) >= limit)
                break;
            bool hit = lowerAscii(s.title).find(q) != std::string::npos ||
                       lowerAscii(s.summary).find(q) != std::string::npos ||
                       lowerAscii(s.site).find(q) != std::string::npos || hasSubject(s, q);
            if (hit)
                found.push_back(&s);
        }
    replyJson(res, listJson(found));
}

} // namespace tav::backend
