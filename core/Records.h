#pragma once
// The shared records of the app: a story (`cluster`), its articles
// (`ArticleRecord`), an entry of the activity timeline (`TimelineEntry`) and
// the user profile (`UserProfile`), with the reply shapes that carry them.
//
// A record is a JSON object held as such; lists hand out the same record to
// every holder (RecordRef), so a field written by one is seen by all.
//
// Decoding is tolerant and never throws:
//  - every field is optional; a known field of a type the app does not
//    accept is removed (it counts as absent), unknown fields are carried;
//  - the backend scores (`score`, `match_score`, `social_twt_tweets`,
//    `social_fb_shares`, `social_score`) may come as numeric text and are
//    read as numbers;
//  - lists of texts keep their text entries only; `articles` keeps its
//    object entries only; `nbArticles` is bounded by the article list;
//  - a story whose `id` is not 1 to 20 decimal digits is dropped (it would
//    otherwise name files, log lines and cache keys), and that is the only
//    reason a story is ever dropped.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

using Json = nlohmann::json;
using RecordRef = std::shared_ptr<Json>;

// Deepest nesting accepted in a reply text, below the general JSON limit
// (tav::text::kMaxJsonDepth, 256, which only keeps the JSON library's own
// recursion off the end of the stack): backend replies are a few levels
// deep, and the app's readers recurse through them.
inline constexpr int kMaxReplyDepth = 64;

// True for 1 to 20 ASCII decimal digits.
bool isValidStoryId(std::string_view id);

// A reply text as JSON, or nothing (not one complete JSON text, or nested
// deeper than kMaxReplyDepth).
std::optional<Json> parseReplyText(std::string_view text);

// One story. Nothing when the value is not an object or its id is bad.
std::optional<Json> decodeCluster(const Json& value);
// One article of a story. Nothing when the value is not an object.
std::optional<Json> decodeArticle(const Json& value);
// One timeline entry: a story plus `timeline_action`, `timeline_device`,
// `timeline_last_seen`. Nothing when the story part is dropped.
std::optional<Json> decodeTimelineEntry(const Json& value);
// The user profile. Nothing when the value is not an object. The local flag
// `redrawRequired` is never taken from outside.
std::optional<Json> decodeUserProfile(const Json& value);

// Lists of stories (Recommended, Hot News, Local News, topics, search):
// nothing when the value is not a list; bad stories are left out.
std::optional<Json> decodeClusterList(const Json& value);
// The Home summary: a list of sections, each a list of stories. A section
// that is not a list becomes an empty section, so positions stay.
std::optional<Json> decodeHomeSummary(const Json& value);
// Timeline entries of one list; non-lists give an empty list.
Json decodeTimelineList(const Json& value);
// The "/timeline" reply: always an object with the lists `all`, `read` and
// `favorite` (a missing or malformed one is empty). Nothing when the value
// is not an object.
std::optional<Json> decodeTimelineReply(const Json& value);

// Accept checks of stored replies: the shapes that may replace a stored
// copy (a 200 carrying an error object such as {"status":-1,"error":...}
// never does). A profile is an object with a `subjects` list; a timeline
// an object with at least one of its lists `all`, `read`, `favorite`, each
// present one a list.
bool isUserProfileReply(const Json& value);
bool isTimelineReply(const Json& value);

// The same from reply text.
std::optional<Json> decodeClusterListText(std::string_view text);
std::optional<Json> decodeHomeSummaryText(std::string_view text);
std::optional<Json> decodeTimelineReplyText(std::string_view text);
std::optional<Json> decodeUserProfileText(std::string_view text);

// Shares each element of a decoded list as a record.
std::vector<RecordRef> shareRecords(const Json& list);

// Typed readers of a record's fields (nothing when absent or of another
// type; numberField also reads numeric text).
std::optional<std::string> textField(const Json& record, const std::string& key);
std::optional<double> numberField(const Json& record, const std::string& key);

// The story's photo address: nothing when `image_url` is absent or empty,
// or when the photo is the site's logo (`image_is_logo` 1).
std::optional<std::string> storyPhotoUrl(const Json& story);

// The article that stands for a story: with `nbArticles` 1 the first one,
// otherwise the first whose title and site both equal the story's, else the
// first. A story with no articles has none: its own title and site stand in
// and there is no page address.
struct RepresentativeArticle {
    std::optional<std::size_t> index;  // into `articles`
    std::string title;                 // cleaned; "Article" when empty
    std::string site;                  // cleaned; "Source unavailable" when empty
    std::optional<std::string> url;    // the article's page address
    Json article;                      // the article record; null when none
};
RepresentativeArticle representativeArticle(const Json& story);

// The fields of a story that a local timeline entry copies.
const std::vector<std::string>& localTimelineFields();
// A new local timeline entry for the story: the copied fields that the story
// has, `timeline_action` and `timeline_last_seen` (no `timeline_device`).
Json makeLocalTimelineEntry(const Json& story, const std::string& action, double nowSeconds);

} // namespace tavrin
