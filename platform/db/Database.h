#pragma once
// A small SQLite database over SQLiteCpp, for the app's local "data.db".
//
// Opened explicitly read-write-create, with SQLite's default rollback
// journal (no WAL: the database stays one file once closed). Every
// operation answers false / nullopt on failure with the reason in
// lastError(); nothing throws out of this class. Values are always bound
// ("?" placeholders, left to right); table names come only from a
// caller's allow-list (TableNames). Close the database before its file is
// removed. Single-threaded: use it from the loop's thread only. Only a
// regular file opens (a FIFO or device in its place would block SQLite or
// be read for ever), and the file is kept to mode 0600: it holds the
// user's bookmarks and history.

#include "platform/db/Value.h"
#include "platform/fs/FileSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace tav::db {

using Params = std::vector<Value>;

struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    // Column index by name, or -1.
    int column(const std::string& name) const;
    // Row r, column `name`; a null value when either is missing.
    Value at(std::size_t r, const std::string& name) const;
    // Each row as a map from column name to value (a later column of the
    // same name wins).
    std::vector<std::map<std::string, Value>> maps() const;
};

// "?,?,?" for n placeholders ("" for 0).
std::string placeholders(std::size_t n);

// The table names a caller may put into SQL. A name is allowed when it is in
// the set and is a plain identifier (letters, digits, "_", not starting with
// a digit); `sql` then puts it, double-quoted, in place of each "{table}".
class TableNames {
public:
    explicit TableNames(std::set<std::string> allowed) : allowed_(std::move(allowed)) {}
    bool allows(const std::string& name) const;
    std::optional<std::string> sql(const std::string& templ, const std::string& name) const;

private:
    std::set<std::string> allowed_;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file at `path`; closes any open one
    // first.
    bool open(const std::string& path);
    // The same for a name in a writable directory of the file layer.
    bool open(const fs::FileSystem& files, fs::Dir dir, const std::string& name);
    void close();
    // Opens the last path again (after close, or to start afresh).
    bool reopen();
    bool isOpen() const;
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return lastError_; }

    // Runs fixed SQL (one or more statements, no values).
    bool exec(const std::string& sql);
    // One statement with bound values; the number of rows changed.
    std::optional<int> run(const std::string& sql, const Params& params = {});
    // The same statement once per parameter set, inside one transaction
    // (all or nothing).
    std::optional<int> runMany(const std::string& sql, const std::vector<Params>& sets);
    // One statement with bound values; all result rows.
    std::optional<Rows> query(const std::string& sql, const Params& params = {});
    // The first column of the first row; a null value when there is no row.
    std::optional<Value> queryValue(const std::string& sql, const Params& params = {});

    // IN lists: `sql` holds the marker "?*" once, which becomes one
    // placeholder per item of `list`; `before` values bind ahead of the list,
    // `after` values after it. An empty list answers at once without running
    // anything (no rows, or 0 changes).
    std::optional<Rows> queryIn(const std::string& sql, const Params& before, const Params& list,
                                const Params& after = {});
    std::optional<int> runIn(const std::string& sql, const Params& before, const Params& list,
                             const Params& after = {});

    bool begin();
    bool commit();
    bool rollback();

    std::int64_t lastInsertId() const;
    bool tableExists(const std::string& name);

private:
    bool fail(const std::string& what);
    // Runs body on the open database: nullopt, with the error recorded, when
    // none is open or body throws.
    template <class T, class F>
    std::optional<T> attempt(F&& body);
    std::optional<std::string> expandIn(const std::string& sql, std::size_t count);

    std::unique_ptr<SQLite::Database> db_;
    std::string path_;
    std::string lastError_;
};

} // namespace tav::db
