/*
 * Turns backend replies into JSON records whose known fields have the types the app expects.
 * Decoders work on a copy and leave the given value unchanged: a known field of the wrong type is
 * converted or erased, and fields without a rule pass through as they are. A record is refused
 * only when it is not an object or, for a story, has no valid ID; a list drops its bad entries and
 * keeps the rest. The Text variants parse first and then call the matching decoder. The smaller
 * readers further down pick single values out of decoded records.
 */
#include "core/Records.h"

#include "core/TextHelpers.h"

#include "platform/text/Json.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// What a rule leaves behind: NumberOrText accepts either form but always stores a number, TextList
// keeps only the texts of an array, and Any accepts every type.
enum class Kind { Text, Number, NumberOrText, TextList, Any };

struct FieldRule {
    const char* name;
    Kind kind;
};

// Known story fields and the JSON types the app accepts for them. `id`,
// `articles` and `nbArticles` are handled apart.
const FieldRule kClusterFields[] = {
    {"title", Kind::Text},
    {"site", Kind::Text},
    {"summary", Kind::Text},
    {"createtime", Kind::Number},
    {"subjects", Kind::TextList},
    {"image_url", Kind::Text},
    {"image_width", Kind::Number},
    {"image_height", Kind::Number},
    {"image_bytes", Kind::Number},
    {"image_is_logo", Kind::Number},
    {"image_main_color", Kind::Text},
    {"chosen_for_topic", Kind::Text},
    {"rank", Kind::Number},
    {"why", Kind::Text},
    {"trending", Kind::Number},
    {"trending_rank", Kind::Number},
    {"have_location", Kind::Number},
    {"location_formatted", Kind::Text},
    {"lat", Kind::Number},
    {"lon", Kind::Number},
    {"score", Kind::NumberOrText},
    {"match_score", Kind::NumberOrText},
    {"social_twt_tweets", Kind::NumberOrText},
    {"social_fb_shares", Kind::NumberOrText},
    {"social_score", Kind::NumberOrText},
    {"summary_origin", Kind::Any},
    // Timeline entries.
    {"timeline_action", Kind::Text},
    {"timeline_device", Kind::Text},
    {"timeline_last_seen", Kind::Number},
};

const FieldRule kArticleFields[] = {
    {"title", Kind::Text}, {"site", Kind::Text},     {"url", Kind::Text},
    {"summary", Kind::Text}, {"imageUrl", Kind::Text}, {"preload", Kind::Number},
};

const FieldRule kProfileFields[] = {
    {"subjects", Kind::TextList},
    {"proposed_subjects", Kind::TextList},
    {"hate_subjects", Kind::TextList},
    {"create_time", Kind::Number},
    {"user_interests_update_time", Kind::Number},
    {"last_stream_update_time", Kind::Number},
    {"num_news_in_stream", Kind::Number},
    {"num_timeline_entries", Kind::Number},
    {"email", Kind::Text},
};

// Applies one rule in place: converts what is accepted, erases the rest.
void applyRule(Json& record, const FieldRule& rule) {
    // `v` refers into the record, so each branch that erases the field returns at once without
    // touching `v` again. A missing field is no error.
    auto it = record.find(rule.name);
    if (it == record.end()) return;
    Json& v = *it;
    switch (rule.kind) {
    case Kind::Text:
        if (!v.is_string()) record.erase(it);
        return;
    case Kind::Number:
        if (!v.is_number()) record.erase(it);
        return;
    case Kind::NumberOrText:
        if (v.is_number()) return;
        if (v.is_string()) {
            // Counts may arrive as text: "12.5" becomes the number 12.5, while a text that does
            // not parse falls through to the erase below.
            if (auto n = tav::text::parseNumber(v.get_ref<const std::string&>())) {
                v = *n;
                return;
            }
        }
        record.erase(it);
        return;
    case Kind::TextList: {
        if (!v.is_array()) {
            record.erase(it);
            return;
        }
        // ["a", 1, "b"] becomes ["a", "b"]. The field stays even when nothing is left, so readers
        // still find an array.
        Json kept = Json::array();
        for (auto& e : v)
            if (e.is_string()) kept.push_back(e);
        v = std::move(kept);
        return;
    }
    case Kind::Any:
        return;
    }
}

// The array length is deduced, so a new row in a rule table needs no change here.
template <std::size_t N>
void applyRules(Json& record, const FieldRule (&rules)[N]) {
    for (auto& r : rules) applyRule(record, r);
}

} // namespace

bool isValidStoryId(std::string_view id) {
    // IDs stay text because 20 digits can exceed 64 bits: 99999999999999999999 passes here but
    // fits no 64-bit integer.
    if (id.empty() || id.size() > 20) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Json> parseReplyText(std::string_view text) {
    return tav::text::parseJson(text, kMaxReplyDepth);
}

// No field is required, so an empty object is a valid article.
std::optional<Json> decodeArticle(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Json a = value;
    applyRules(a, kArticleFields);
    return a;
}

std::optional<Json> decodeCluster(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto id = value.find("id");
    // The ID must be text: {"id": "12"} is accepted and {"id": 12} is refused. This runs before
    // the copy, so a refused story costs little.
    if (id == value.end() || !id->is_string() || !isValidStoryId(id->get_ref<const std::string&>()))
        return std::nullopt;
    Json c = value;
    applyRules(c, kClusterFields);

    // Must come before the nbArticles step, which limits the count to the length of this filtered
    // list.
    if (auto it = c.find("articles"); it != c.end()) {
        if (it->is_array()) {
            Json kept = Json::array();
            for (auto& e : *it)
                if (auto a = decodeArticle(e)) kept.push_back(std::move(*a));
            *it = std::move(kept);
        } else {
            c.erase(it);
        }
    }
    if (auto it = c.find("nbArticles"); it != c.end()) {
        if (!it->is_number()) {
            c.erase(it);
        } else {
            // A count larger than the list would send readers past its end.
            auto a = c.find("articles");
            // `articles` is an array or absent by now; absent counts as 0.
            double size = a == c.end() ? 0.0 : static_cast<double>(a->size());
            // With 2 articles kept, 3.7 is floored to 3 and then limited to 2; -1 becomes 0. The
            // negated comparison also catches NaN, and limiting before the cast keeps the value
            // within the integer's range.
            double n = std::floor(it->get<double>());
            if (!(n >= 0)) n = 0;
            if (n > size) n = size;
            *it = static_cast<std::int64_t>(n);
        }
    }
    return c;
}

// Timeline entries are stories with extra fields, whose rules are in kClusterFields, so they need
// a valid ID too.
std::optional<Json> decodeTimelineEntry(const Json& value) { return decodeCluster(value); }

// Does not demand `subjects`; isUserProfileReply is the separate test for that.
std::optional<Json> decodeUserProfile(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Json p = value;
    applyRules(p, kProfileFields);
    // Removed whatever its type, so a reply cannot carry this member into the profile.
    p.erase("redrawRequired");
    if (auto it = p.find("subject_reading_frequency"); it != p.end()) {
        if (it->is_object()) {
            // Rebuilt instead of erased in place, which would disturb the iteration: {"a": 2, "b":
            // "x"} becomes {"a": 2}.
            Json kept = Json::object();
            for (auto e = it->begin(); e != it->end(); ++e)
                if (e.value().is_number()) kept[e.key()] = e.value();
            *it = std::move(kept);
        } else {
            p.erase(it);
        }
    }
    return p;
}

std::optional<Json> decodeClusterList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    Json out = Json::array();
    for (auto& e : value)
        if (auto c = decodeCluster(e)) out.push_back(std::move(*c));
    return out;
}

std::optional<Json> decodeHomeSummary(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    Json out = Json::array();
    // A section that is not a list becomes an empty one instead of being dropped, so the sections
    // after it keep their positions.
    for (auto& section : value) out.push_back(decodeClusterList(section).value_or(Json::array()));
    return out;
}

// Unlike decodeClusterList, answers a value that is not an array with an empty list.
Json decodeTimelineList(const Json& value) {
    Json out = Json::array();
    if (!value.is_array()) return out;
    for (auto& e : value)
        if (auto t = decodeTimelineEntry(e)) out.push_back(std::move(*t));
    return out;
}

std::optional<Json> decodeTimelineReply(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Json out = value;
    // Afterwards all three lists exist as arrays, so readers can index them without a test. Other
    // members of the reply are kept.
    for (const char* key : {"all", "read", "favorite"}) {
        auto it = value.find(key);
        out[key] = it == value.end() ? Json::array() : decodeTimelineList(*it);
    }
    return out;
}

std::optional<Json> decodeClusterListText(std::string_view text) {
    auto j = parseReplyText(text);
    return j ? decodeClusterList(*j) : std::nullopt;
}
std::optional<Json> decodeHomeSummaryText(std::string_view text) {
    auto j = parseReplyText(text);
    return j ? decodeHomeSummary(*j) : std::nullopt;
}
// An empty `subjects` array passes: a user may follow nothing.
bool isUserProfileReply(const Json& value) {
    auto* subjects = tav::text::jsonMember(value, "subjects");
    return value.is_object() && subjects && subjects->is_array();
}

bool isTimelineReply(const Json& value) {
    if (!value.is_object()) return false;
    // One list is enough, but none may have the wrong type: {"read": []} passes, while {} and
    // {"all": [], "read": 5} fail.
    bool any = false;
    for (const char* list : {"all", "read", "favorite"}) {
        auto* v = tav::text::jsonMember(value, list);
        if (!v) continue;
        if (!v->is_array()) return false;
        any = true;
    }
    return any;
}

std::optional<Json> decodeTimelineReplyText(std::string_view text) {
    auto j = parseReplyText(text);
    return j ? decodeTimelineReply(*j) : std::nullopt;
}
std::optional<Json> decodeUserProfileText(std::string_view text) {
    auto j = parseReplyText(text);
    return j ? decodeUserProfile(*j) : std::nullopt;
}

std::vector<RecordRef> shareRecords(const Json& list) {
    std::vector<RecordRef> out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    // Each entry is copied, so a change made through a shared record does not reach `list`, nor
    // the other way round.
    for (auto& e : list) out.push_back(std::make_shared<Json>(e));
    return out;
}

// An empty text is returned as a value; only a missing field or another type gives nothing.
std::optional<std::string> textField(const Json& record, const std::string& key) {
    auto* v = tav::text::jsonMember(record, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> numberField(const Json& record, const std::string& key) {
    return tav::text::jsonNumber(record, key);
}

std::optional<std::string> storyPhotoUrl(const Json& story) {
    auto url = textField(story, "image_url");
    // A missing `image_is_logo` does not equal 1.0, so the image then counts as a photo.
    if (!url || url->empty() || numberField(story, "image_is_logo") == 1.0) return std::nullopt;
    return url;
}

// Picks the article that stands for a story: the one with the story's own title and site,
// otherwise the first. `index` stays empty when the title and site come from the story itself.
RepresentativeArticle representativeArticle(const Json& story) {
    RepresentativeArticle r;
    const Json* articles = tav::text::jsonMember(story, "articles");
    auto storyTitle = textField(story, "title");
    auto storySite = textField(story, "site");

    if (articles && articles->is_array()) {
        const std::size_t count = articles->size();
        std::optional<std::size_t> pick;
        auto nb = numberField(story, "nbArticles");
        // With a single article there is nothing to compare, and the loop below ends at once
        // because `pick` is set.
        if (count > 0 && nb && *nb == 1) pick = 0;
        for (std::size_t i = 0; !pick && i < count; ++i) {
            auto t = textField((*articles)[i], "title");
            auto s = textField((*articles)[i], "site");
            // Both texts must be present and equal; the first match wins.
            if (t && s && storyTitle && storySite && *t == *storyTitle && *s == *storySite) pick = i;
        }
        if (!pick && count > 0) pick = 0;
        // If the picked element is not an object, the story's own title and site are used below.
        if (pick && (*articles)[*pick].is_object()) {
            r.index = pick;
            r.article = (*articles)[*pick];
            r.title = globalTextLint(textField(r.article, "title"), "Article");
            r.site = globalTextLint(textField(r.article, "site"), "Source unavailable");
            r.url = textField(r.article, "url");
            return r;
        }
    }
    r.title = globalTextLint(storyTitle, "Article");
    r.site = globalTextLint(storySite, "Source unavailable");
    return r;
}

const std::vector<std::string>& localTimelineFields() {
    static const std::vector<std::string> fields = {
        "title",     "articles",      "trending",     "image_bytes",   "social_score", "trending_rank",
        "summary_origin", "image_main_color", "createtime", "site", "image_height", "image_url",
        "image_width", "image_is_logo", "subjects", "summary", "nbArticles", "id",
    };
    return fields;
}

Json makeLocalTimelineEntry(const Json& story, const std::string& action, double nowSeconds) {
    Json e = Json::object();
    // Fields the story lacks are left out, not stored as null. A story that is not an object gives
    // an entry with only the action and the time.
    if (story.is_object())
        for (auto& f : localTimelineFields())
            if (auto it = story.find(f); it != story.end()) e[f] = *it;
    e["timeline_action"] = action;
    // Stored as whole seconds: 1700.9 becomes 1700.
    e["timeline_last_seen"] = static_cast<std::int64_t>(std::floor(nowSeconds));
    return e;
}

} // namespace tavrin
