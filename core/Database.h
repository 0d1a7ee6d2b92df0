#pragma once
// The app's local database "data.db" in the documents directory, shared
// through G.db.
//
// Tables (each created, when missing, by the operation that uses it; none is
// ever dropped):
//  - `likes`, `shares`: one row per bookmarked / shared story, columns `id`
//    (integer primary key) then kLikesColumns; text columns Base64-encoded
//    as listed there;
//  - `cluster_tapped`, `articles_hated`, `summary_read`,
//    `bookmark_blacklist`, `history_blacklist`, `proposed`: `id` (integer
//    primary key) and `cluster_id`; the same value may stand in several rows.
// Every value is bound and stored as text (numbers in their shortest decimal
// form); only the table names of kTables reach SQL. Failures become
// analytics error events and a false result; nothing throws.

#include "core/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

inline constexpr const char* kDatabaseFile = "data.db";

// Every table this module may touch.
const std::vector<std::string>& databaseTables();
// Columns of `likes` and `shares` after `id`, in order.
const std::vector<std::string>& likesColumns();

// Opens "data.db" (creating it) into G.db unless it is already open. The
// file is checked first (SQLite's quick check, and the columns of each of
// our tables that exists); a damaged one is moved aside under a dated name
// with its journal, reported as an analytics error, and a new database is
// made.
bool initializeSQL();
// Closes and forgets G.db (exit, account reset before the file is removed).
void closeSQL();

// Creates `table` when missing; false for a table outside the allow-list or
// a failure.
bool createTableIfMissing(const std::string& table);

// Deletes the story's rows of "likes" or "shares"; unless removeOnly, then
// inserts one fresh row made from the story and the page address.
bool bookmarkSharedLikedSQL(const std::optional<std::string>& table, const Json& story,
                            const std::optional<std::string>& pageAddress, bool removeOnly = false);
// True when the story is bookmarked: a local or downloaded "favorite" entry,
// or a row of `likes`.
bool isClusterMarkedAsSaved(const std::optional<std::string>& storyId);
// Appends one row to "cluster_tapped", "articles_hated" or "summary_read".
bool insertArticleAlreadyReadSQL(const std::string& table, const std::optional<std::string>& storyId);
// Standard Base64 of the text's bytes, no line breaks.
std::string to_base64(const std::string& text);

// Deletes every row of `table` whose cluster_id equals `value`.
bool deleteClusterRows(const std::string& table, const std::string& value);
// Every cluster_id of `table`, in row order (empty on failure).
std::vector<std::string> allClusterIds(const std::string& table);

namespace tavrinutils {

// The stored cluster_id values of `table` that equal one of `ids`, in the
// database's order (a value stored twice comes twice). Empty when there is
// none or on failure.
std::vector<std::string> checkAgainstSQL(const std::string& table, const std::vector<std::string>& ids);
// The same from loosely typed arguments (a screen's JSON): nothing when the
// table is not a text or the ids not a list of texts.
std::optional<std::vector<std::string>> checkAgainstSQLValues(const Json& table, const Json& ids);

// The lookup behind checkAgainstSQL, also used for `proposed`.
std::vector<std::string> tableLookup(const std::string& table, const std::vector<std::string>& values);
// Appends one row (cluster_id = value) to `table`; false on failure.
bool tableInsertRow(const std::string& table, const std::optional<std::string>& value);

} // namespace tavrinutils

} // namespace tavrin
