#include "core/Topics.h"

#include "core/AppState.h"
#include "core/SceneNames.h"
#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/CacheFiles.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/JsonDownload.h"

#include "platform/text/Ascii.h"
#include "platform/analytics/Analytics.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct TopicsState {
    bool redrawRequired = false;  // set by follow and unfollow, cleared by "redraw complete"
};
TopicsState& topicsState() {
    static TopicsState s;
    return s;
}

} // namespace

void resetTopicsState() { topicsState() = TopicsState{}; }

namespace {

using tav::text::lowerAscii;

// The profile's `subjects` list when there is one to change.
Json* subjectsList() {
    if (!G.USER_PROFILE.is_object()) return nullptr;
    auto it = G.USER_PROFILE.find("subjects");
    if (it == G.USER_PROFILE.end() || !it->is_array()) return nullptr;
    return &*it;
}

// A registered user's follow change; a guest's stays local.
void postTopicChange(const std::string& path, const std::optional<std::string>& topic, const std::string& failure) {
    if (!canSendAsUser() || !topic || topic->empty()) return;
    postForm(G.BACKEND_REQUEST_STRING + path, {{"mobileid", G.USER_NAME}, {"subject", *topic}},
             [failure](const tav::net::Completion& c) {
                 if (c.phase != "ended") return;
                 if (c.isError || c.status != 200) analyticsError(failure, false);
             });
}

void saveGuestSubjects() {
    // Saving without a profile would write a null record over the stored one.
    if (isGuest() && G.USER_PROFILE.is_object()) guestLocalStorageMasterController("save subjects");
}

bool addTopic(const std::optional<std::string>& topic) {
    analyticsEvent("User", "add topic");
    if (Json* list = subjectsList(); list && topic && !topic->empty()) {
        list->push_back(*topic);
        precacheTopic(*topic);
    }
    saveGuestSubjects();
    postTopicChange("/subjects/add", topic, "topic add network error");
    topicsState().redrawRequired = true;
    return true;
}

bool deleteTopic(std::optional<double> index, const std::optional<std::string>& topic) {
    analyticsEvent("User", "delete topic");
    Json* list = subjectsList();
    std::optional<std::string> unfollowed = topic;
    if (topic && !topic->empty()) {
        if (list) {
            const std::string wanted = lowerAscii(*topic);
            Json kept = Json::array();
            for (auto& t : *list)
                if (!(t.is_string() && lowerAscii(t.get<std::string>()) == wanted)) kept.push_back(std::move(t));
            *list = std::move(kept);
        }
    } else if (index && std::isfinite(*index) && *index >= 1 && std::floor(*index) == *index) {
        auto pos = static_cast<std::size_t>(*index);
        if (!list || pos > list->size()) return false;
        const Json& removed = (*list)[pos - 1];
        unfollowed = removed.is_string() ? std::optional<std::string>(removed.get<std::string>()) : std::nullopt;
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(pos - 1));
    } else {
        return false;
    }
    saveGuestSubjects();
    postTopicChange("/subjects/delete", unfollowed, "topic delete network error");
    topicsState().redrawRequired = true;
    // The All Topics list was built from the old topics.
    deleteCachedFile(topicCacheFileName("All Topics"), Dir::Caches);
    return true;
}

} // namespace

bool topicsMasterController(const std::string& mode, std::optional<double> index,
                            const std::optional<std::string>& topic) {
    if (mode == "add") return addTopic(topic);
    if (mode == "delete") return deleteTopic(index, topic);
    if (mode == "blacklist") {
        postTopicChange("/subjects/blacklist", topic, "topic blacklist network error");
        return true;
    }
    if (mode == "redraw") return topicsState().redrawRequired;
    if (mode == "redraw complete") {
        topicsState().redrawRequired = false;
        return true;
    }
    return false;
}

bool checkTopicIsAvailableSubject(const std::optional<std::string>& topic) {
    if (!topic) return false;
    const auto& list = G.AVAILABLE_CUSTOM_SUBJECTS;
    return std::find(list.begin(), list.end(), *topic) != list.end();
}

bool checkUserProfileToSeeIfActiveTopic(const std::optional<std::string>& topic) {
    if (!topic) return false;
    auto list = followedTopics();
    return std::find(list.begin(), list.end(), *topic) != list.end();
}

std::vector<std::string> followedTopics() {
    std::vector<std::string> out;
    if (!G.USER_PROFILE.is_object()) return out;
    auto it = G.USER_PROFILE.find("subjects");
    if (it == G.USER_PROFILE.end() || !it->is_array()) return out;
    for (const auto& t : *it)
        if (t.is_string()) out.push_back(t.get<std::string>());
    return out;
}

std::string compileTavrinSubjects(std::optional<double> maximum) {
    std::size_t limit = 15;
    if (maximum) {
        double m = std::isfinite(*maximum) ? std::floor(*maximum) : 15;
        limit = m <= 0 ? 0 : static_cast<std::size_t>(std::min(m, 15.0));
    }
    const auto followed = followedTopics();
    auto join = [](const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : "|") + n;
        return out;
    };

    std::vector<std::string> taken;
    const Json* counts = nullptr;
    if (G.USER_PROFILE.is_object()) {
        auto it = G.USER_PROFILE.find("subject_reading_frequency");
        if (it != G.USER_PROFILE.end() && it->is_object()) counts = &*it;
    }
    if (counts) {
        // A sorted copy; the profile's map stays as it is.
        std::vector<std::pair<std::string, double>> byCount;
        for (const auto& [name, value] : counts->items()) {
            auto n = numberField(*counts, name);
            byCount.emplace_back(name, n && std::isfinite(*n) ? *n : 0);
        }
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [name, n] : byCount) {
            if (taken.size() >= limit || n <= 0) break;
            taken.push_back(name);
        }
        if (counts->size() < limit)
            for (std::size_t i = 0; i < followed.size() && i < limit - counts->size(); ++i)
                taken.push_back(followed[i]);
    }
    std::string out = join(taken);
    if (out.empty()) {
        std::vector<std::string> first(followed.begin(), followed.begin() + std::min(limit, followed.size()));
        out = join(first);
    }
    if (out.empty()) {
        if (!followed.empty()) {
            analyticsError("error compiling subjects for query, using single subject", false);
            return followed.front();
        }
        analyticsError("error compiling subjects for query, no subjects available", false);
    }
    return out;
}

std::string topicCacheStem(const std::string& topic) {
    std::string encoded = tav::text::percentEncode(topic);
    if (encoded.size() <= kTopicCacheStemMaxBytes) return encoded;
    // Room for "-" and 40 hex digits; the cut backs off to a whole escape so
    // the kept part still decodes.
    std::size_t cut = kTopicCacheStemMaxBytes - 41;
    for (std::size_t back = 1; back <= 2 && cut >= back; ++back)
        if (encoded[cut - back] == '%') {
            cut -= back;
            break;
        }
    return encoded.substr(0, cut) + "-" + tav::text::sha1Hex(encoded);
}

std::string topicCacheFileName(const std::string& topic) { return topicCacheStem(topic) + ".json"; }

std::string topicPageCacheFileName(const std::string& topic, const std::string& cursor) {
    return topicCacheStem(topic) + "-" + cursor + ".json";
}

std::uint64_t precacheTopic(const std::string& topic) {
    if (topic.empty()) return 0;
    JsonDownload d;
    d.url = G.BACKEND_REQUEST_TOPIC + tav::text::percentEncode(topic) + "&stop=" +
            tav::text::formatNumber(G.JSON_NUM_TO_REQUEST_TOPICS);
    d.fileName = topicCacheFileName(topic);
    d.dir = Dir::Caches;
    d.shape = JsonShape::List;
    d.timeoutSeconds = G.JSON_REQUEST_TIMEOUT;
    return downloadJson(d, [](bool ok, const tav::net::Completion&) {
        if (!ok) analyticsError("topic precache network error", false);
    });
}

namespace tavrinutils {

std::optional<TopicTaxonomy> readTopicsFromFile(const std::optional<std::string>& path) {
    std::optional<Json> decoded;
    if (path && !path->empty())
        if (auto text = files::read(Dir::Resources, *path)) decoded = parseReplyText(*text);
    if (!decoded) {
        if (auto* screens = tav::screens::ScreenManager::current())
            screens->gotoScreen(scenes::kScene1, "crossFade", G.SCENE_FADE_SPEED);
        return std::nullopt;
    }
    TopicTaxonomy out;
    out.file = *decoded;
    const Json* taxonomy = decoded->is_object() && decoded->contains("taxonomy") ? &(*decoded)["taxonomy"] : nullptr;
    if (!taxonomy || !taxonomy->is_array()) return out;
    for (const auto& category : *taxonomy) {
        if (!category.is_object()) continue;
        auto entries = category.find("subcategory");
        if (entries == category.end() || !entries->is_array()) continue;
        auto heading = textField(category, "category");
        bool first = true;
        for (const auto& entry : *entries) {
            auto topic = entry.is_object() ? textField(entry, "topic") : std::nullopt;
            if (!topic) continue;
            Json flat = {{"topic", *topic}, {"rendered", false}};
            if (first && heading) flat["isFirst"] = *heading;
            first = false;
            out.topics.push_back(std::move(flat));
        }
    }
    return out;
}

} // namespace tavrinutils

} // namespace tavrin
