/*
 * Keeps bookmarks and read marks in a local SQLite database. Operations on rows first call
 * createTableIfMissing, which opens the database when needed and creates the table on first use;
 * once it succeeds, G.db can be used directly. SQL cannot bind a table name, so a name given by a
 * caller goes through sqlFor and its allow-list, while values are bound. Failures come back as
 * false or an empty result, in many cases with an analytics error.
 */
#include "core/Database.h"

#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"

#include "platform/db/Database.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Encoding.h"
#include "platform/text/Json.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tavrin {

namespace {

// Built once from databaseTables, so a table added to that list is allowed here without another
// change.
const tav::db::TableNames& allowed() {
    static const tav::db::TableNames names(
        std::set<std::string>(databaseTables().begin(), databaseTables().end()));
    return names;
}

// These two tables have the full set of bookmark columns. The others hold just an id and a
// cluster_id, and both creation and the soundness check branch on this.
bool isLikesTable(const std::string& t) { return t == "likes" || t == "shares"; }

// The pointer is borrowed from G.db and ends with it, so it must not be kept across closeSQL.
tav::db::Database* openDb() {
    if (!initializeSQL()) return nullptr;
    return G.db.get();
}

// SQL for `table` from a template with "{table}"; nothing for names outside
// the allow-list.
std::optional<std::string> sqlFor(const std::string& templ, const std::string& table) {
    return allowed().sql(templ, table);
}

// A number that cannot be read from the story is stored as "0", so the column gets a value in each
// row.
std::string numberText(const Json& story, const std::string& key) {
    auto n = numberField(story, key);
    return tav::text::formatNumber(n.value_or(0));
}

// Returns a pointer into `story`, valid only while that object lives and is not changed. The
// result is null for a missing or empty list and for a first element that is not an object.
const Json* firstArticle(const Json& story) {
    auto* a = tav::text::jsonMember(story, "articles");
    if (!a || !a->is_array() || a->empty() || !(*a)[0].is_object()) return nullptr;
    return &(*a)[0];
}

} // namespace

const std::vector<std::string>& databaseTables() {
    static const std::vector<std::string> t = {"likes",        "shares",           "cluster_tapped",
                                               "articles_hated", "summary_read",   "bookmark_blacklist",
                                               "history_blacklist", "proposed"};
    return t;
}

// The order is a contract with bookmarkSharedLikedSQL, which lists its 14 values in the same
// sequence. Adding a name also makes databaseLooksSound reject a stored file whose table lacks
// that column, and initializeSQL then moves the file aside.
const std::vector<std::string>& likesColumns() {
    static const std::vector<std::string> c = {"cluster_id", "score",      "headline",  "summary",
                                               "photoURL",   "match_score", "social_twt_tweets",
                                               "social_fb_shares", "articleURL", "topics", "preload",
                                               "createtime", "source",     "time_bookmarked"};
    return c;
}

namespace {

// Readable, structurally whole, and every table of ours that exists has our
// columns (a schema written by another version would fail every insert).
bool databaseLooksSound(tav::db::Database& db) {
    // SQLite answers a quick_check with the single row "ok" when it finds nothing wrong, and with
    // descriptions of the problems otherwise. A single row is therefore not enough; its text has
    // to be compared too.
    auto check = db.query("PRAGMA quick_check");
    if (!check || check->size() != 1 || check->rows[0].empty() || check->rows[0][0].asText() != "ok") return false;
    for (const auto& table : databaseTables()) {
        if (!db.tableExists(table)) continue;   // made when first used
        auto sql = sqlFor("PRAGMA table_info({table})", table);
        auto info = sql ? db.query(*sql) : std::nullopt;
        if (!info) return false;
        // Only missing columns count against a table. Extra ones are accepted, because the
        // statements here name the columns they use.
        std::set<std::string> have;
        for (std::size_t r = 0; r < info->size(); ++r) have.insert(info->at(r, "name").asText());
        std::vector<std::string> want = {"id"};
        if (isLikesTable(table))
            want.insert(want.end(), likesColumns().begin(), likesColumns().end());
        else
            want.push_back("cluster_id");
        for (const auto& c : want)
            if (!have.count(c)) return false;
    }
    return true;
}

} // namespace

// G.db is set only after the file has been opened and checked, so a failure leaves no half-ready
// database behind and the next call tries again from the start.
bool initializeSQL() {
    if (G.db && G.db->isOpen()) return true;
    auto* layer = tav::fs::FileSystem::current();
    if (!layer) return false;
    auto db = std::make_shared<tav::db::Database>();
    if (!db->open(*layer, tav::fs::Dir::Documents, kDatabaseFile)) return false;
    if (!databaseLooksSound(*db)) {
        // Left as it is, a damaged file turns bookmarks, history and read
        // marks off for good. It is kept under a dated name (with its
        // journal, which belongs to it) and a new database takes its place.
        db->close();
        files::moveAside(tav::fs::Dir::Documents, kDatabaseFile);
        files::moveAside(tav::fs::Dir::Documents, std::string(kDatabaseFile) + "-journal");
        analyticsError("damaged local database set aside", false);
        // The new file has no tables yet. They appear one by one through createTableIfMissing, so
        // no second soundness check is made.
        if (!db->open(*layer, tav::fs::Dir::Documents, kDatabaseFile)) return false;
    }
    G.db = std::move(db);
    return true;
}

// Dropping the object, not just closing it, lets the next operation open the database anew through
// initializeSQL.
void closeSQL() {
    if (G.db) G.db->close();
    G.db.reset();
}

bool createTableIfMissing(const std::string& table) {
    if (!allowed().allows(table)) return false;
    auto* db = openDb();
    if (!db) return false;
    // In SQLite an INTEGER PRIMARY KEY is the row id, which is filled in when an insert leaves it
    // out. The other columns have no declared type. IF NOT EXISTS leaves an existing table as it
    // is, so a changed column list does not reach it.
    std::string cols = "id INTEGER PRIMARY KEY";
    if (isLikesTable(table))
        for (auto& c : likesColumns()) cols += ", " + c;
    else
        cols += ", cluster_id";
    auto sql = sqlFor("CREATE TABLE IF NOT EXISTS {table} (" + cols + ")", table);
    return sql && db->exec(*sql);
}

std::string to_base64(const std::string& text) { return tav::text::base64Encode(text); }

bool bookmarkSharedLikedSQL(const std::optional<std::string>& table, const Json& story,
                            const std::optional<std::string>& pageAddress, bool removeOnly) {
    auto id = textField(story, "id");
    // Both tables need an id and a page address, even for a removal that does not use the address.
    // An empty address passes, since only an absent one is refused.
    if (!table || !isLikesTable(*table) || !story.is_object() || !id || !pageAddress) {
        analyticsError("nil sql value error", false);
        return false;
    }
    if (!createTableIfMissing(*table)) {
        analyticsError("sql creation error", false);
        return false;
    }
    auto* db = G.db.get();
    // Deleting first keeps one row per story, the newest. The delete and the
    // insert are one transaction: an insert that fails (a full disk, another
    // version's schema, a kill in between) leaves the old bookmark in place.
    auto del = sqlFor("DELETE FROM {table} WHERE cluster_id = ?", *table);
    // A removal is a single statement and needs no transaction. The later error paths roll back
    // only where one was begun.
    if (!removeOnly && !db->begin()) {
        analyticsError("sql else error", false);
        return false;
    }
    if (!del || !db->run(*del, {*id})) {
        if (!removeOnly) db->rollback();
        analyticsError("sql else error", false);
        return false;
    }
    if (removeOnly) return true;

    // The details come from the first article only, and the topic from the first subject. A story
    // without articles is still stored, with an empty summary and picture and a preload of 1.
    const Json* first = firstArticle(story);
    auto preload = first ? numberField(*first, "preload") : std::nullopt;
    auto subjects = tav::text::jsonMember(story, "subjects");
    std::string topic;
    if (subjects && subjects->is_array() && !subjects->empty() && (*subjects)[0].is_string())
        topic = (*subjects)[0].get<std::string>();

    // Must follow the order of likesColumns exactly. A swap would not raise an error, because the
    // columns have no types; the values would just land under the wrong names.
    tav::db::Params values = {
        *id,
        numberText(story, "score"),
        to_base64(textField(story, "title").value_or("Headline")),
        to_base64(first ? textField(*first, "summary").value_or("") : ""),
        to_base64(first ? textField(*first, "imageUrl").value_or("") : ""),
        numberText(story, "match_score"),
        numberText(story, "social_twt_tweets"),
        numberText(story, "social_fb_shares"),
        to_base64(*pageAddress),
        to_base64(topic),
        tav::text::formatNumber(preload.value_or(1)),
        numberText(story, "createtime"),
        to_base64(textField(story, "site").value_or("")),
        tav::text::formatNumber(std::floor(nowMs())),
    };
    std::string cols;
    for (auto& c : likesColumns()) cols += (cols.empty() ? "" : ", ") + c;
    auto ins = sqlFor("INSERT INTO {table} (" + cols + ") VALUES (" + tav::db::placeholders(values.size()) + ")",
                      *table);
    // The commit is tried only after the insert worked, and a failure of either rolls back, which
    // also undoes the delete above.
    if (!ins || !db->run(*ins, values) || !db->commit()) {
        db->rollback();
        analyticsError("sql insertion error", false);
        return false;
    }
    return true;
}

// Looks in memory first and asks the database only when neither timeline table has the story. A
// "true" can therefore come from the timeline alone, without a row in `likes`.
bool isClusterMarkedAsSaved(const std::optional<std::string>& storyId) {
    if (!storyId || storyId->empty()) return false;
    // An entry of the local table counts only when its action is "favorite". In the other table
    // the list name already says so, and the id is enough.
    auto isFavoriteOf = [&](const Json& e) {
        return textField(e, "id") == *storyId && textField(e, "timeline_action") == std::string("favorite");
    };
    if (G.TIMELINE_LOCAL_TABLE.is_array())
        for (auto& e : G.TIMELINE_LOCAL_TABLE)
            if (isFavoriteOf(e)) return true;
    if (auto* fav = tav::text::jsonMember(G.TIMELINE_TABLE, "favorite"); fav && fav->is_array())
        for (auto& e : *fav)
            if (textField(e, "id") == *storyId) return true;
    if (!createTableIfMissing("likes")) {
        analyticsError("sql creation error", false);
        return false;
    }
    auto rows = G.db->query("SELECT cluster_id, headline FROM likes WHERE cluster_id = ?", {*storyId});
    if (!rows) {
        analyticsError("pcall error in sql likes check", false);
        return false;
    }
    return !rows->empty();
}

bool insertArticleAlreadyReadSQL(const std::string& table, const std::optional<std::string>& storyId) {
    // Narrower than the general allow-list: `likes` and `shares` are refused here, because a row
    // with only a cluster_id would lack their other columns.
    static const std::set<std::string> oneColumn = {"cluster_tapped", "articles_hated", "summary_read"};
    if (!oneColumn.count(table) || !createTableIfMissing(table)) {
        analyticsError("sql creation error", false);
        return false;
    }
    auto ins = sqlFor("INSERT INTO {table} (cluster_id) VALUES (?)", table);
    if (!storyId || !ins || !G.db->run(*ins, {*storyId})) {
        analyticsError("sql insertion error " + table, false);
        return false;
    }
    return true;
}

// Removes each row with this value, duplicates included. Success means that the statement ran,
// whatever number of rows it removed.
bool deleteClusterRows(const std::string& table, const std::string& value) {
    if (!createTableIfMissing(table)) return false;
    auto del = sqlFor("DELETE FROM {table} WHERE cluster_id = ?", table);
    return del && G.db->run(*del, {value}).has_value();
}

// Ordered by row id. An empty list can mean an empty table or a failed query; the two are not told
// apart.
std::vector<std::string> allClusterIds(const std::string& table) {
    std::vector<std::string> out;
    if (!createTableIfMissing(table)) return out;
    auto sql = sqlFor("SELECT cluster_id FROM {table} ORDER BY id", table);
    auto rows = sql ? G.db->query(*sql) : std::nullopt;
    if (!rows) return out;
    for (auto& r : rows->rows) out.push_back(r.empty() ? std::string() : r[0].asText());
    return out;
}

namespace tavrinutils {

// Returns the values that were found, not a flag for each input, and their order need not match
// the input. An id stored in two rows comes back twice, since cluster_id is not unique.
std::vector<std::string> tableLookup(const std::string& table, const std::vector<std::string>& values) {
    std::vector<std::string> out;
    if (!createTableIfMissing(table)) {
        analyticsError("sql creation error", false);
        return out;
    }
    if (values.empty()) return out;
    auto sql = sqlFor("SELECT cluster_id FROM {table} WHERE cluster_id IN (?*)", table);
    // SQLite caps the number of bound values per statement; long lists go
    // in slices.
    constexpr std::size_t kSlice = 900;
    // With 2000 values the slices are 0 to 899, 900 to 1799 and 1800 to 1999; min cuts the last
    // one short.
    for (std::size_t at = 0; at < values.size(); at += kSlice) {
        std::size_t end = std::min(values.size(), at + kSlice);
        tav::db::Params list(values.begin() + at, values.begin() + end);
        auto rows = sql ? G.db->queryIn(*sql, {}, list) : std::nullopt;
        // One failed slice discards the results of the earlier ones, so a caller does not mistake
        // a part of the answer for the whole.
        if (!rows) {
            analyticsError("pcall error in sql article check", false);
            return {};
        }
        for (auto& r : rows->rows) out.push_back(r.empty() ? std::string() : r[0].asText());
    }
    return out;
}

std::vector<std::string> checkAgainstSQL(const std::string& table, const std::vector<std::string>& ids) {
    return tableLookup(table, ids);
}

// Nothing means the arguments had the wrong types, while an empty list means no match or a failed
// lookup. A single element that is not a string rejects the whole list.
std::optional<std::vector<std::string>> checkAgainstSQLValues(const Json& table, const Json& ids) {
    if (!table.is_string() || !ids.is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (auto& e : ids) {
        if (!e.is_string()) return std::nullopt;
        list.push_back(e.get<std::string>());
    }
    return tableLookup(table.get<std::string>(), list);
}

// An absent value returns false before the database is touched, without an analytics error. Unlike
// insertArticleAlreadyReadSQL, this takes any table on the allow-list.
bool tableInsertRow(const std::string& table, const std::optional<std::string>& value) {
    if (!value) return false;
    if (!createTableIfMissing(table)) {
        analyticsError("sql creation (insert) error utils", false);
        return false;
    }
    auto ins = sqlFor("INSERT INTO {table} (cluster_id) VALUES (?)", table);
    if (!ins || !G.db->run(*ins, {*value})) {
        analyticsError("sql insertion error utils", false);
        return false;
    }
    return true;
}

} // namespace tavrinutils

} // namespace tavrin
