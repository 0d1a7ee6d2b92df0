#pragma once
// Following topics and the topic lists built from the profile.
//
// The followed topics are the `subjects` list of G.USER_PROFILE, in the
// user's order. Every change happens at once on that list; a guest's list is
// then saved to the guest file, a registered user's change is posted to the
// backend ("/subjects/add", "/subjects/delete", "/subjects/blacklist", form
// fields `mobileid` and `subject`) and only a failure of the post is
// reported (an analytics error; the local list keeps the change). Posts go
// out only for a registered user with a USER_NAME and a topic text.
//
// A topic's news list is cached in the caches directory under the
// topic's cache stem followed by ".json" (topicCacheFileName); the
// precache fills that file, and an unfollow drops the cached All Topics list
// so the Topics tab fetches it again.

#include "core/Records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Modes: "add", "delete", "blacklist", "redraw", "redraw complete".
//  - "add": appends the topic (no test for a copy already there), precaches
//    its feed, saves or posts; sets the redraw flag. True.
//  - "delete": with a topic, removes every followed topic equal to it
//    ignoring ASCII letter case; without one, removes the topic at the
//    1-based index (false, nothing else, when there is none or no positive
//    whole index). Then saves or posts, sets the redraw flag and deletes the
//    cached All Topics list, also when nothing matched. True.
//  - "blacklist": posts the refusal for a registered user; nothing locally.
//  - "redraw": the redraw flag; "redraw complete": clears it, true.
// Any other mode does nothing and answers false.
bool topicsMasterController(const std::string& mode, std::optional<double> index = std::nullopt,
                            const std::optional<std::string>& topic = std::nullopt);

// True when the catalogue holds exactly this name.
bool checkTopicIsAvailableSubject(const std::optional<std::string>& topic);
// True when the followed topics hold exactly this name (case-sensitive).
bool checkUserProfileToSeeIfActiveTopic(const std::optional<std::string>& topic);

// The followed topics of G.USER_PROFILE (its text entries); empty without a
// profile or a list.
std::vector<std::string> followedTopics();

// The "|"-joined topic list that the summary queries send: the most-read
// topics first, then the followed ones, at most `maximum` (15 at most and
// by default). Empty, with an analytics error, when there is nothing.
std::string compileTavrinSubjects(std::optional<double> maximum = std::nullopt);

// The one rule for naming a cache file after a topic. The stem is the
// percent-encoded name; one longer than kTopicCacheStemMaxBytes is cut at a
// whole escape and ends in "-" and the SHA-1 of the full encoded name, so
// long topics that share a beginning keep files of their own and every
// name stays within what a file system takes.
inline constexpr std::size_t kTopicCacheStemMaxBytes = 200;
std::string topicCacheStem(const std::string& topic);
// A topic's newest page: stem + ".json"; an older page: stem + "-" +
// cursor + ".json".
std::string topicCacheFileName(const std::string& topic);
std::string topicPageCacheFileName(const std::string& topic, const std::string& cursor);
// Downloads the topic's news list ("/topic", JSON_NUM_TO_REQUEST_TOPICS
// stories) into its cache file; a failure is the analytics error "topic
// precache network error". Returns the request id, 0 when nothing was sent.
std::uint64_t precacheTopic(const std::string& topic);

namespace tavrinutils {

// The packaged taxonomy flattened: one entry per topic of every category, in
// order, {"topic", "rendered": false} plus "isFirst" (the category heading)
// on the first entry of each category; `file` is the decoded file.
struct TopicTaxonomy {
    Json topics = Json::array();
    Json file;
};
// Reads a file of the resource directory. With no path, an unreadable file
// or text that does not decode, it opens "scene1" ("crossFade" over
// SCENE_FADE_SPEED, no parameters) and gives nothing.
std::optional<TopicTaxonomy> readTopicsFromFile(const std::optional<std::string>& path);

} // namespace tavrinutils

} // namespace tavrin
