/*
 * Checks how reply texts are decoded into JSON records and what is then derived from a story: its
 * representative article, timeline entry, photo address and shared records. The decoders return an
 * optional, empty when the text cannot be parsed or its outermost value has the wrong type. Faults
 * further in cost only the field or story concerned, and the rest of the reply is kept. Several
 * tests share the stories of clusters-mixed.json, so changing that file for one test can break
 * others.
 */
#include "core/Records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tavrin;

namespace {

// Opened as binary so that the decoder gets the file's bytes unchanged. A file that cannot be
// opened gives "", which the list decoder turns into an empty optional.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tests/core/fixtures/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The result points into `list`, so the list must outlive it. Most callers dereference it at once,
// so the id has to be in the fixture. `value` throws on an element that is not an object, hence
// only decoded lists are passed.
const Json* findId(const Json& list, const std::string& id) {
    for (auto& c : list)
        if (c.value("id", "") == id) return &c;
    return nullptr;
}

} // namespace

// Works on bytes and trims nothing: 20 digits pass and 21 fail, leading zeros are fine, and a
// space before or a line break after the digits is refused. Forms a number parser would take, such
// as "-1" or "1e3", fail too.
TEST(StoryId, OnlyOneToTwentyAsciiDigits) {
    struct Case {
        const char* id;
        bool ok;
    } cases[] = {{"1", true},           {"00123", true},      {"12345678901234567890", true},
                 {"", false},           {"123456789012345678901", false},
                 {"12a", false},        {" 12", false},       {"-1", false},
                 {"1.0", false},        {"1e3", false},       {"\xD9\xA1", false} /* Arabic-Indic one */,
                 {"1\n", false},        {"../1", false}};
    for (auto& c : cases) EXPECT_EQ(isValidStoryId(c.id), c.ok) << c.id;
}

TEST(ClusterDecoding, DropsOnlyStoriesWithBadIds) {
    auto list = decodeClusterListText(fixture("clusters-mixed.json"));
    ASSERT_TRUE(list);
    std::vector<std::string> ids;
    for (auto& c : *list) ids.push_back(c["id"]);
    // Comparing the whole list also fixes the order: the remaining stories keep the order of the
    // reply.
    EXPECT_EQ(ids, (std::vector<std::string>{"1001", "1002", "1003", "1004"}));
}

TEST(ClusterDecoding, FullStoryKeepsEveryFieldAndReadsScoresSentAsText) {
    auto list = decodeClusterListText(fixture("clusters-mixed.json"));
    ASSERT_TRUE(list);
    const Json& c = *findId(*list, "1001");
    EXPECT_EQ(c["title"], "Storm hits coast");
    EXPECT_EQ(c["image_bytes"], -1);
    EXPECT_EQ(c["image_url"], "http://img.example/story.jpg?width=300&q=1");
    EXPECT_EQ(c["articles"].size(), 2u);
    EXPECT_EQ(c["nbArticles"], 2);
    // In JSON the text "3" is not equal to the number 3.0, so this passes only if the score was
    // really converted.
    EXPECT_EQ(c["match_score"], 3.0);       // "3"
    EXPECT_EQ(c["social_fb_shares"], 7.0);  // "7"
    EXPECT_EQ(c["summary_origin"], Json::parse(R"({"kind":["auto"]})"));
    EXPECT_EQ(c["backend_extra"], "kept");  // unknown fields travel along
}

TEST(ClusterDecoding, MissingFieldsStayAbsentAndWrongTypesCountAsAbsent) {
    auto list = decodeClusterListText(fixture("clusters-mixed.json"));
    ASSERT_TRUE(list);
    const Json& bare = *findId(*list, "1002");
    // Comparing the whole object shows that no default, null or empty list was added for the
    // fields the story lacks.
    EXPECT_EQ(bare, Json::parse(R"({"id":"1002"})"));  // nothing made up

    const Json& c = *findId(*list, "1003");
    // A field of the wrong type is removed, not set to null, so code that reads a record can rely
    // on `contains`.
    for (const char* gone : {"title", "site", "createtime", "score", "match_score", "rank", "lat"})
        EXPECT_FALSE(c.contains(gone)) << gone;
    EXPECT_EQ(c["subjects"], Json::parse(R"(["Politics","Europe"])"));
    ASSERT_EQ(c["articles"].size(), 1u);  // non-objects left out
    EXPECT_EQ(c["articles"][0], Json::parse(R"({"url":"http://x.example/"})"));
    EXPECT_EQ(c["nbArticles"], 1);  // 9 bounded by the list
}

TEST(ClusterDecoding, CountWithoutArticlesIsBoundedToZero) {
    // The count is held between 0 and the length of the article list: 3 with no list becomes 0.
    auto c = decodeCluster(Json::parse(R"({"id":"7","nbArticles":3})"));
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["nbArticles"], 0);
    // Here one article is present, but -2 is raised only to 0, not to the length of the list.
    auto neg = decodeCluster(Json::parse(R"({"id":"7","nbArticles":-2,"articles":[{}]})"));
    EXPECT_EQ((*neg)["nbArticles"], 0);
}

TEST(ReplyDecoding, TimelineReplyAlwaysHasItsThreeLists) {
    auto t = decodeTimelineReplyText(fixture("timeline-partial.json"));
    ASSERT_TRUE(t);
    ASSERT_EQ((*t)["all"].size(), 2u);  // the bad id is left out
    EXPECT_EQ((*t)["all"][0]["timeline_device"], "Pixel");
    EXPECT_FALSE((*t)["all"][1].contains("timeline_last_seen"));  // text is not a time
    // These two come out as empty lists, so callers can loop over them without checking first.
    EXPECT_EQ((*t)["read"], Json::array());
    EXPECT_EQ((*t)["favorite"], Json::array());
    EXPECT_EQ((*t)["next"], "kept");
    // Valid JSON, but the reply must be an object, so the result is empty.
    EXPECT_FALSE(decodeTimelineReplyText("[]"));
}

TEST(ReplyDecoding, HomeSummaryKeepsSectionPositions) {
    auto s = decodeHomeSummaryText(fixture("summary.json"));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 3u);
    EXPECT_EQ((*s)[0].size(), 1u);
    // The empty middle section stays in place. Dropping it would move story 3003 from section 2 to
    // section 1, and sections are told apart by position alone.
    EXPECT_EQ((*s)[1], Json::array());
    EXPECT_EQ((*s)[2][0]["id"], "3003");
}

TEST(ReplyDecoding, ProfileDropsWrongTypesAndTheLocalFlag) {
    auto p = decodeUserProfileText(fixture("profile.json"));
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["subjects"], Json::parse(R"(["Science","Art & Design"])"));
    // Missing from the decoded profile altogether, so callers must check before reading.
    EXPECT_FALSE(p->contains("proposed_subjects"));
    EXPECT_FALSE(p->contains("last_stream_update_time"));
    EXPECT_FALSE(p->contains("redrawRequired"));
    EXPECT_EQ((*p)["subject_reading_frequency"], Json::parse(R"({"Science":4})"));
    // Zero is kept as a value and not treated as a missing time.
    EXPECT_EQ((*p)["user_interests_update_time"], 0);
}

TEST(ReplyDecoding, JunkAndDeepNestingGiveNothingWithoutThrowing) {
    // In the last text a complete list is followed by other words: the whole text must be JSON, so
    // the good part is not used.
    for (std::string text : {"", "{", "[1,", "nan", "\xff\xfe", "[{\"id\":\"1\"}] trailing"})
        EXPECT_FALSE(decodeClusterListText(text)) << text;
    // The brackets balance, so this is well-formed JSON and only its depth rules it out. The
    // decoder has to refuse it without running out of stack.
    EXPECT_FALSE(decodeClusterListText(std::string(100000, '[') + std::string(100000, ']')));
    // Brackets inside strings are not nesting.
    auto ok = decodeClusterListText("[{\"id\":\"1\",\"title\":\"" + std::string(500, '[') + "\"}]");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 1u);
    EXPECT_EQ(decodeClusterListText("{\"id\":\"1\"}"), std::nullopt);  // not a list
}

TEST(RepresentativeArticle, ChoosesByCountThenByTitleAndSite) {
    auto list = *decodeClusterListText(fixture("clusters-mixed.json"));
    const Json& storm = *findId(list, "1001");

    // With more than one article, the one whose title and site both equal the story's is chosen.
    auto r = representativeArticle(storm);  // second article matches title and site
    EXPECT_EQ(r.index, 1u);
    EXPECT_EQ(r.url, "http://wire.example/b");

    // The list still holds two articles and the second still matches, but a count of 1 decides for
    // the first before titles are compared.
    Json single = storm;
    single["nbArticles"] = 1;  // one-article story: the first, even when headlines differ
    EXPECT_EQ(representativeArticle(single).index, 0u);

    // Only the site differs now, so a matching title alone is not enough and the choice falls back
    // to the first article.
    Json noMatch = storm;
    noMatch["site"] = "Elsewhere";
    EXPECT_EQ(representativeArticle(noMatch).index, 0u);
    // A missing count must not fail either; with no match, the first article is again the answer.
    noMatch.erase("nbArticles");
    EXPECT_EQ(representativeArticle(noMatch).index, 0u);
}

TEST(RepresentativeArticle, StoryWithoutArticlesHasNoneAndNoAddress) {
    auto list = *decodeClusterListText(fixture("clusters-mixed.json"));
    // `index` and `url` are optionals, so callers must check them before use. Title and site come
    // from the story itself when there is no article to take them from.
    auto empty = representativeArticle(*findId(list, "1004"));  // nbArticles 1 but no articles
    EXPECT_FALSE(empty.index);
    EXPECT_FALSE(empty.url);
    EXPECT_TRUE(empty.article.is_null());
    EXPECT_EQ(empty.title, "Empty story");
    EXPECT_EQ(empty.site, "Nobody");

    // This story has only an id, so both texts are the fixed fallbacks.
    auto bare = representativeArticle(*findId(list, "1002"));
    EXPECT_EQ(bare.title, "Article");
    EXPECT_EQ(bare.site, "Source unavailable");

    auto r = representativeArticle(Json::parse(R"({"id":"1","nbArticles":1,
        "articles":[{"title":"<b>Tom &amp; Jerry</b>","url":"u"}]})"));
    // The headline is turned into plain text: the tags are removed and `&amp;` becomes `&`.
    EXPECT_EQ(r.title, "Tom & Jerry");
    EXPECT_EQ(r.site, "Source unavailable");
}

TEST(LocalTimelineEntry, CopiesTheListedFieldsOnly) {
    auto list = *decodeClusterListText(fixture("clusters-mixed.json"));
    Json story = *findId(list, "1001");
    // Set here so that their absence below is due to the copying and not to a story that lacked
    // them.
    story["rank"] = 8;
    story["why"] = "Weather";
    story["timeline_device"] = "Nexus";
    auto e = makeLocalTimelineEntry(story, "read", 1767225600.9);
    for (const char* gone : {"rank", "why", "score", "match_score", "timeline_device", "backend_extra"})
        EXPECT_FALSE(e.contains(gone)) << gone;
    EXPECT_EQ(e["timeline_action"], "read");
    // The fraction is cut off, not rounded: 1767225600.9 becomes 1767225600.
    EXPECT_EQ(e["timeline_last_seen"], 1767225600);

    story["title"] = "changed";  // a copy, not the story itself
    EXPECT_EQ(e["title"], "Storm hits coast");

    // A story with every field: the entry holds exactly these eighteen and
    // the two of its own.
    const std::vector<std::string> copied = {
        "title",      "articles",     "trending",  "image_bytes",   "social_score",  "trending_rank",
        "summary_origin", "image_main_color", "createtime", "site", "image_height", "image_url",
        "image_width", "image_is_logo", "subjects", "summary", "nbArticles", "id"};
    Json full = Json::object();
    int n = 0;
    // Each field gets its own value, "value 1" to "value 18", so two fields swapped in the copy
    // would show. Even number fields hold text here, so the copying must not check or convert
    // types.
    for (const auto& f : copied) full[f] = "value " + std::to_string(++n);
    for (const char* other : {"rank", "why", "score", "match_score", "social_twt_tweets", "social_fb_shares",
                              "have_location", "location_formatted", "lat", "lon", "timeline_device"})
        full[other] = "not copied";
    Json want = Json::object();
    for (const auto& f : copied) want[f] = full[f];
    want["timeline_action"] = "favorite";
    want["timeline_last_seen"] = 100;
    // Equality of the whole object catches a field too many as well as one missing.
    EXPECT_EQ(makeLocalTimelineEntry(full, "favorite", 100), want);
}

TEST(StoryPhoto, NoneWithoutAddressOrForALogo) {
    struct Case {
        const char* story;
        // Empty means no photo. An empty address counts as none, and a logo is refused despite its
        // address, while a logo flag of 0 or a byte count of -1 does not stand in the way.
        std::optional<std::string> url;
    } cases[] = {
        {R"({"id":"1","image_url":"http://i/1.jpg","image_is_logo":0,"image_bytes":-1})", "http://i/1.jpg"},
        {R"({"id":"1"})", std::nullopt},
        {R"({"id":"1","image_url":""})", std::nullopt},
        {R"({"id":"1","image_url":"http://i/logo.png","image_is_logo":1})", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(storyPhotoUrl(Json::parse(c.story)), c.url) << c.story;
}

TEST(SharedRecords, OneRecordForEveryHolder) {
    const Json decoded = Json::parse(R"([{"id":"1"},{"id":"2"}])");
    // Makes one record for each list element. Copying the returned vector copies the references
    // and not the records, so both holders see the same story.
    auto tab = shareRecords(decoded);
    ASSERT_EQ(tab.size(), 2u);
    // The article view takes the tab's list: a field written through its
    // holder is seen through the tab's, and only on that story.
    std::vector<RecordRef> articleView(tab.begin(), tab.end());
    (*articleView[1])["read"] = true;
    EXPECT_EQ((*tab[1])["read"], true);
    EXPECT_FALSE(tab[0]->contains("read"));
    EXPECT_FALSE(decoded[1].contains("read")) << "the records are the app's own, not the decoded reply";
    // Something other than a list gives no records and no error.
    EXPECT_TRUE(shareRecords(Json::object()).empty());
}
