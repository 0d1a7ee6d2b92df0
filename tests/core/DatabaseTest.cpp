/*
 * Exercises the SQLite storage of bookmarked stories and of plain lists of cluster ids, from
 * opening the file to reading rows back. The code under test shares one connection in G.db, and
 * only the first test opens it through initializeSQL, so the other writing calls have to open the
 * database and create their table on demand. Bookmark tests then read the file through rowsOf on a
 * second connection, while refusals are checked by the returned false and, in places, by the error
 * text found in the recorded analytics.
 */
#include "core/Database.h"
#include "Recorded.h"

#include "CoreFixture.h"

#include "platform/db/Database.h"
#include "platform/text/Encoding.h"

#include <gmock/gmock.h>

using namespace tavrin;
using ::testing::ElementsAre;

namespace {

class DatabaseTest : public test::CoreFixture {
protected:
    void TearDown() override {
        closeSQL();
        test::CoreFixture::TearDown();
    }

    // Rows of a table read back through a separate connection to the file,
    // so what is checked is what was stored.
    std::vector<std::map<std::string, tav::db::Value>> rowsOf(const std::string& table) {
        tav::db::Database other;
        EXPECT_TRUE(other.open(docPath(kDatabaseFile)));
        // Ordering by id returns rows in the order they were inserted; without it SQLite promises
        // no order, and checks on rows[0] could vary.
        auto rows = other.query("SELECT * FROM \"" + table + "\" ORDER BY id");
        // A query that gives no result reads as an empty list, so a caller cannot tell a missing
        // table from an empty one.
        return rows ? rows->maps() : std::vector<std::map<std::string, tav::db::Value>>{};
    }
    bool errorSent(const std::string& text) {
        return test::analyticsErrorSent(text, false);
    }

    // Mixes numbers with numeric text and leaves out social_fb_shares, so one story covers
    // conversion to text, text passed through and the default of "0". The two articles and two
    // subjects show that only the first of each is stored.
    Json story = Json::parse(R"({
        "id": "1001", "title": "Storm hits coast", "site": "Wire", "score": 12.5, "match_score": "3",
        "social_twt_tweets": 4, "createtime": 1767200000, "subjects": ["Weather", "Europe"],
        "articles": [{"summary": "First summary", "imageUrl": "http://img/1.jpg", "preload": 0},
                     {"summary": "second"}]})");
};

std::string b64(const std::string& s) { return tav::text::base64Encode(s); }

} // namespace

TEST_F(DatabaseTest, InitializeOpensDataDbInDocumentsOnce) {
    EXPECT_FALSE(G.db);
    ASSERT_TRUE(initializeSQL());
    auto* first = G.db.get();
    EXPECT_TRUE(std::filesystem::exists(docPath("data.db")));
    EXPECT_TRUE(initializeSQL());
    EXPECT_EQ(G.db.get(), first);
    closeSQL();
    EXPECT_FALSE(G.db);
}

TEST_F(DatabaseTest, EveryTableHasItsColumns) {
    for (auto& t : databaseTables()) ASSERT_TRUE(createTableIfMissing(t)) << t;
    for (auto& t : databaseTables()) {
        auto info = G.db->query("PRAGMA table_info(\"" + t + "\")");
        ASSERT_TRUE(info);
        std::vector<std::string> cols;
        for (std::size_t r = 0; r < info->size(); ++r) cols.push_back(info->at(r, "name").asText());
        std::vector<std::string> want = {"id"};
        if (t == "likes" || t == "shares")
            want.insert(want.end(), likesColumns().begin(), likesColumns().end());
        else
            want.push_back("cluster_id");
        EXPECT_EQ(cols, want) << t;
        EXPECT_EQ(info->at(0, "type").asText(), "INTEGER");
        EXPECT_EQ(info->at(0, "pk").number(), 1.0);
        // With no declared type SQLite applies no conversion, so the text "12.5" stays text; this
        // is why the bookmark tests compare every column, numbers included, with strings.
        EXPECT_EQ(info->at(1, "type").asText(), "");  // no declared type
    }
    // The whole name has to match a known table: one that merely starts with "likes" is refused
    // too.
    EXPECT_FALSE(createTableIfMissing("users"));
    EXPECT_FALSE(createTableIfMissing("likes\"; DROP TABLE likes; --"));
}

TEST_F(DatabaseTest, BookmarkRowHoldsPlainAndBase64Columns) {
    loop.advance(1234);
    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", story, "http://wire/b?x=1&y=ü"));
    auto rows = rowsOf("likes");
    ASSERT_EQ(rows.size(), 1u);
    auto& r = rows[0];
    EXPECT_EQ(r["cluster_id"], tav::db::Value("1001"));
    EXPECT_EQ(r["score"], tav::db::Value("12.5"));
    EXPECT_EQ(r["headline"], tav::db::Value(b64("Storm hits coast")));
    EXPECT_EQ(r["summary"], tav::db::Value(b64("First summary")));
    EXPECT_EQ(r["photoURL"], tav::db::Value(b64("http://img/1.jpg")));
    EXPECT_EQ(r["match_score"], tav::db::Value("3"));
    EXPECT_EQ(r["social_twt_tweets"], tav::db::Value("4"));
    EXPECT_EQ(r["social_fb_shares"], tav::db::Value("0"));
    EXPECT_EQ(r["articleURL"], tav::db::Value(b64("http://wire/b?x=1&y=ü")));
    EXPECT_EQ(r["topics"], tav::db::Value(b64("Weather")));
    EXPECT_EQ(r["preload"], tav::db::Value("0"));
    EXPECT_EQ(r["createtime"], tav::db::Value("1767200000"));
    EXPECT_EQ(r["source"], tav::db::Value(b64("Wire")));
    EXPECT_EQ(r["time_bookmarked"], tav::db::Value("1234"));  // ms since start
}

TEST_F(DatabaseTest, SecondBookmarkReplacesTheRowAndRemoveOnlyStoresNothing) {
    ASSERT_TRUE(bookmarkSharedLikedSQL("shares", story, "http://a"));
    loop.advance(500);
    ASSERT_TRUE(bookmarkSharedLikedSQL("shares", story, "http://b"));
    auto rows = rowsOf("shares");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["articleURL"], tav::db::Value(b64("http://b")));
    EXPECT_EQ(rows[0]["time_bookmarked"], tav::db::Value("500"));

    // With true as the last argument the call stops after the delete, and finding no row to delete
    // still counts as success.
    EXPECT_TRUE(bookmarkSharedLikedSQL("shares", story, "http://b", true));
    EXPECT_TRUE(rowsOf("shares").empty());
    EXPECT_TRUE(bookmarkSharedLikedSQL("shares", story, "http://b", true));  // nothing to remove
    EXPECT_TRUE(rowsOf("likes").empty());                                    // the other table untouched
}

// Re-bookmarking is a delete and an insert; when the insert fails (here the
// database refuses it, as a full disk would) the old bookmark must stay.
TEST_F(DatabaseTest, FailedReBookmarkKeepsTheOldRow) {
    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", story, "http://a"));
    // The trigger aborts inserts but lets deletes through, so the delete has already succeeded
    // when the insert fails. Only a rollback of both steps in one transaction can bring the old
    // row back.
    ASSERT_TRUE(G.db->exec("CREATE TRIGGER full_disk BEFORE INSERT ON likes BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(bookmarkSharedLikedSQL("likes", story, "http://b"));
    EXPECT_TRUE(errorSent("sql insertion error"));
    auto rows = rowsOf("likes");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["articleURL"], tav::db::Value(b64("http://a")));
    EXPECT_TRUE(isClusterMarkedAsSaved("1001"));

    // The database is usable afterwards: no transaction was left open.
    ASSERT_TRUE(G.db->exec("DROP TRIGGER full_disk"));
    EXPECT_TRUE(bookmarkSharedLikedSQL("likes", story, "http://c"));
    rows = rowsOf("likes");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["articleURL"], tav::db::Value(b64("http://c")));
}

TEST_F(DatabaseTest, StoryWithoutArticlesOrSubjectsStillGetsARow) {
    Json bare = Json::parse(R"({"id":"7","score":"not a number"})");
    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", bare, ""));
    auto r = rowsOf("likes").at(0);
    EXPECT_EQ(r["headline"], tav::db::Value(b64("Headline")));
    EXPECT_EQ(r["summary"], tav::db::Value(""));
    EXPECT_EQ(r["photoURL"], tav::db::Value(""));
    EXPECT_EQ(r["topics"], tav::db::Value(""));
    EXPECT_EQ(r["source"], tav::db::Value(""));
    EXPECT_EQ(r["preload"], tav::db::Value("1"));
    EXPECT_EQ(r["score"], tav::db::Value("0"));
    EXPECT_EQ(r["createtime"], tav::db::Value("0"));
}

TEST_F(DatabaseTest, BookmarkRefusesMissingArgumentsAndForeignTables) {
    EXPECT_FALSE(bookmarkSharedLikedSQL(std::nullopt, story, "u"));
    EXPECT_FALSE(bookmarkSharedLikedSQL("likes", nullptr, "u"));
    EXPECT_FALSE(bookmarkSharedLikedSQL("likes", story, std::nullopt));
    // cluster_tapped is a real table, but it has only id and cluster_id and so cannot take a
    // bookmark.
    EXPECT_FALSE(bookmarkSharedLikedSQL("cluster_tapped", story, "u"));
    EXPECT_FALSE(bookmarkSharedLikedSQL("likes; DROP TABLE shares", story, "u"));
    EXPECT_TRUE(errorSent("nil sql value error"));
    EXPECT_FALSE(std::filesystem::exists(docPath("data.db")));  // nothing reached SQL
}

TEST_F(DatabaseTest, ValuesAreBoundNeverPasted) {
    Json evil = story;
    // cluster_id is stored as it is, not in base64, so these quotes reach the statement and
    // survive only when the id is bound as a parameter.
    evil["id"] = "1'); DROP TABLE likes; --";
    evil["title"] = "it's \"quoted\"";
    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", evil, "x"));
    ASSERT_TRUE(tavrinutils::tableInsertRow("proposed", "Rock 'n' Roll"));
    auto rows = rowsOf("likes");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["cluster_id"], tav::db::Value("1'); DROP TABLE likes; --"));
    EXPECT_THAT(tavrinutils::tableLookup("proposed", {"Rock 'n' Roll", "Jazz"}), ElementsAre("Rock 'n' Roll"));
}

TEST_F(DatabaseTest, SavedWhenLocalOrDownloadedFavoriteOrLikesRow) {
    EXPECT_FALSE(isClusterMarkedAsSaved(std::nullopt));
    EXPECT_FALSE(isClusterMarkedAsSaved("1001"));

    // The local list mixes actions, so timeline_action of each item decides; the downloaded one is
    // grouped under the action's name.
    G.TIMELINE_LOCAL_TABLE = Json::parse(R"([{"id":"1","timeline_action":"read"},
                                             {"id":"2","timeline_action":"favorite"}])");
    G.TIMELINE_TABLE = Json::parse(R"({"favorite":[{"id":"3","timeline_action":"favorite"}]})");
    EXPECT_FALSE(isClusterMarkedAsSaved("1"));  // read is not saved
    EXPECT_TRUE(isClusterMarkedAsSaved("2"));
    EXPECT_TRUE(isClusterMarkedAsSaved("3"));

    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", story, "u"));
    EXPECT_TRUE(isClusterMarkedAsSaved("1001"));
    ASSERT_TRUE(bookmarkSharedLikedSQL("likes", story, "u", true));
    EXPECT_FALSE(isClusterMarkedAsSaved("1001"));
}

TEST_F(DatabaseTest, AlreadyReadRowsAppendToTheirTableOnly) {
    EXPECT_TRUE(insertArticleAlreadyReadSQL("cluster_tapped", "5"));
    // No uniqueness is enforced: the same id read twice gives two rows, which allClusterIds
    // returns as "5", "5".
    EXPECT_TRUE(insertArticleAlreadyReadSQL("cluster_tapped", "5"));
    EXPECT_TRUE(insertArticleAlreadyReadSQL("summary_read", "6"));
    EXPECT_TRUE(insertArticleAlreadyReadSQL("articles_hated", "7"));
    EXPECT_EQ(allClusterIds("cluster_tapped"), (std::vector<std::string>{"5", "5"}));
    EXPECT_EQ(allClusterIds("summary_read"), (std::vector<std::string>{"6"}));
    EXPECT_EQ(allClusterIds("articles_hated"), (std::vector<std::string>{"7"}));

    // likes exists but is not a table for this call, so it fails as a creation error; a missing id
    // gets past that step and fails as an insertion error naming the table.
    EXPECT_FALSE(insertArticleAlreadyReadSQL("likes", "5"));
    EXPECT_TRUE(errorSent("sql creation error"));
    EXPECT_FALSE(insertArticleAlreadyReadSQL("cluster_tapped", std::nullopt));
    EXPECT_TRUE(errorSent("sql insertion error cluster_tapped"));
}

TEST_F(DatabaseTest, CheckAgainstSqlReturnsStoredMatchesInRowOrder) {
    for (auto id : {"30", "10", "30", "20"}) ASSERT_TRUE(insertArticleAlreadyReadSQL("cluster_tapped", id));
    // The stored rows are filtered by the ids, not the other way round: 30, 10, 30, 20 against 10,
    // 30, 99 gives 30, 10, 30, with duplicates kept and 99 dropped.
    EXPECT_THAT(tavrinutils::checkAgainstSQL("cluster_tapped", {"10", "30", "99"}), ElementsAre("30", "10", "30"));
    EXPECT_TRUE(tavrinutils::checkAgainstSQL("cluster_tapped", {"99"}).empty());
    EXPECT_TRUE(tavrinutils::checkAgainstSQL("cluster_tapped", {}).empty());
    EXPECT_TRUE(tavrinutils::checkAgainstSQL("summary_read", {"10"}).empty());  // created empty

    // More ids than SQLite binds in one statement.
    std::vector<std::string> many;
    for (int i = 0; i < 2500; ++i) many.push_back(std::to_string(1000 + i));
    // The one id that matches, 20, comes last of 2501, so it is found only when the final batch is
    // queried too; 1000 to 3499 match nothing.
    many.push_back("20");
    EXPECT_THAT(tavrinutils::checkAgainstSQL("cluster_tapped", many), ElementsAre("20"));
}

TEST_F(DatabaseTest, CheckAgainstSqlFromLooseArguments) {
    ASSERT_TRUE(insertArticleAlreadyReadSQL("summary_read", "10"));
    EXPECT_EQ(tavrinutils::checkAgainstSQLValues(Json("summary_read"), Json::parse(R"(["10","11"])")),
              (std::vector<std::string>{"10"}));
    // A wrong type gives nullopt: a table name that is not text, ids that are not a list, or a
    // list holding a number. An unknown table with well-typed arguments gives an empty list
    // instead.
    EXPECT_EQ(tavrinutils::checkAgainstSQLValues(Json(5), Json::parse(R"(["10"])")), std::nullopt);
    EXPECT_EQ(tavrinutils::checkAgainstSQLValues(Json("summary_read"), Json("10")), std::nullopt);
    EXPECT_EQ(tavrinutils::checkAgainstSQLValues(Json("summary_read"), Json::parse(R"([10])")), std::nullopt);
    EXPECT_EQ(tavrinutils::checkAgainstSQLValues(Json("no_such_table"), Json::array()),
              std::vector<std::string>{});
}

TEST_F(DatabaseTest, RowInsertNeedsAnAllowedTableAndAValue) {
    EXPECT_FALSE(tavrinutils::tableInsertRow("proposed", std::nullopt));
    // sqlite_master is present in every SQLite database, so the refusal comes from the list of
    // allowed tables and not from a missing one.
    EXPECT_FALSE(tavrinutils::tableInsertRow("sqlite_master", "x"));
    EXPECT_TRUE(errorSent("sql creation (insert) error utils"));
    EXPECT_TRUE(tavrinutils::tableInsertRow("history_blacklist", "8"));
    EXPECT_TRUE(deleteClusterRows("history_blacklist", "8"));
    EXPECT_TRUE(allClusterIds("history_blacklist").empty());
}

TEST_F(DatabaseTest, Base64IsStandardWithoutLineBreaks) {
    EXPECT_EQ(to_base64(""), "");
    EXPECT_EQ(to_base64("f"), "Zg==");
    // The bytes fb ff split into 62, 63 and 60, which are "+", "/" and "8"; the URL-safe alphabet
    // would give "-_8=" instead.
    EXPECT_EQ(to_base64("\xfb\xff"), "+/8=");
    // 200 bytes encode to 268 characters, well past the 64 or 76 at which some encoders break
    // lines.
    EXPECT_EQ(to_base64(std::string(200, 'a')).find('\n'), std::string::npos);
}
