// Per-user state: recommendations, proposed topics and the profile reply.
#include "tools/sample-backend/Server.h"

#include "tools/sample-backend/Random.h"

#include <algorithm>

namespace tav::backend {

User* Backend::Impl::findUser(const std::string& id)
{
    auto it = users.find(id);
    return it == users.end() ? nullptr : &it->second;
}

// An existing user is returned whatever the id looks like. Only a new entry needs an id of exactly
// 32 characters; any other unknown id gives null and leaves the map unchanged.
User* Backend::Impl::userForWrite(const std::string& id)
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

// The set makes a story read five times count once, both for the threshold in recommendationsFor
// and as a seed in proposedFor.
std::set<std::string> Backend::Impl::readIds(const User& u) const
{
    std::set<std::string> ids;
    for (const auto& t : u.timeline)
        if (t.action == "read")
            ids.insert(t.id);
    return ids;
}

std::vector<Backend::Impl::Recommendation> Backend::Impl::recommendationsFor(const User& u) const
{
    std::vector<Recommendation> out;
    std::set<std::string> read = readIds(u);
    if (static_cast<int>(read.size()) < opt.readsForRecommendations)
        return out;
    std::vector<std::string> interests = u.subjects;
    // Ids that fx cannot find add no interests here, though they did count towards the threshold
    // above.
    for (const auto& id : read)
        if (const Story* s = fx->find(id))
            for (const auto& t : s->subjects)
                if (!containsNoCase(interests, t))
                    interests.push_back(t);
    for (const auto& s : fx->stories()) {
        // Only the first subject is held against the hate list, so a disliked topic further down
        // does not exclude a story. Each story must have at least one subject.
        if (read.count(s.id) || containsNoCase(u.hate, s.subjects[0]))
            continue;
        std::vector<std::string> overlap;
        for (const auto& t : s.subjects)
            if (containsNoCase(interests, t))
                overlap.push_back(t);
        uint64_t h = hashText(u.id + s.id);
        Recommendation r{&s, 0, {}};
        if (!overlap.empty()) {
            // One overlap gives 6 to 8 and two give 8 to 10; three with h % 3 at 2 reach 12 and
            // are cut to 10.
            r.rank = std::min(10, 4 + 2 * static_cast<int>(overlap.size()) + static_cast<int>(h % 3));
            for (size_t i = 0; i < overlap.size(); ++i)
                r.why += (i ? ", " : "") + overlap[i];
        } else if (h % 4 == 0) {
            // h % 4 is 0 in this branch, so the rank is 1 to 3, below every story that shares an
            // interest.
            r.rank = 1 + static_cast<int>(h % 4 + (h >> 8) % 3);
            r.why = s.subjects[0];
        } else {
            continue;
        }
        if (s.trending)
            r.why += ", TRENDING";
        out.push_back(r);
    }
    // Stable, so stories of equal rank keep the order of fx->stories().
    std::stable_sort(out.begin(), out.end(),
                     [](const Recommendation& a, const Recommendation& b) { return a.rank > b.rank; });
    return out;
}

std::vector<std::string> Backend::Impl::proposedFor(const User& u) const
{
    std::vector<std::string> seeds = u.subjects;
    for (const auto& id : readIds(u))
        if (const Story* s = fx->find(id))
            seeds.push_back(s->subjects[0]);
    std::vector<std::string> out;
    for (const auto& seed : seeds) {
        int taken = 0;
        for (const auto& t : fx->relatedTopics(seed)) {
            // A seed adds at most two topics, so it cannot fill the list of five alone. The check
            // against out below stops a topic related to two seeds from appearing twice.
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

Json Backend::Impl::profileJson(const User& u) const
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
        // Shares count as entries but not towards the frequencies. Unlike in readIds, repeated
        // reads of a story count each time.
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

Json Backend::Impl::timelineEntryJson(const TimelineItem& t) const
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

} // namespace tav::backend
