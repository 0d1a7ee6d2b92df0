/*
 * Runs SQL on a SQLite file through SQLiteCpp and turns the library's exceptions into return
 * values. Calls with bound values go through attempt, which needs an open db_ and catches what its
 * body throws; inside, a statement is prepared, bindAll fills it, and stepping it yields rows or a
 * change count. The IN-list calls rewrite the SQL and join the parameter lists, then hand over to
 * query or run. The Database methods share one connection and one lastError_, which a later
 * success does not clear.
 */
#include "platform/db/Database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace tav::db {

namespace {

// Needs a statement that is fresh or has been reset, since SQLite refuses to bind in mid-run. The
// count must match exactly: one value for two placeholders throws "1 values for 2 placeholders",
// which attempt turns into a failure.
void bindAll(SQLite::Statement& st, const Params& params) {
    // Every placeholder gets a value: one left over would bind as NULL unseen.
    if (static_cast<std::size_t>(st.getBindParameterCount()) != params.size())
        throw std::runtime_error(std::to_string(params.size()) + " values for " +
                                 std::to_string(st.getBindParameterCount()) + " placeholders");
    int i = 1;
    for (const Value& v : params) {
        switch (v.type()) {
            case Value::Type::Null: st.bind(i); break;
            case Value::Type::Integer: st.bind(i, static_cast<int64_t>(*v.integer())); break;
            case Value::Type::Real: st.bind(i, *v.real()); break;
            case Value::Type::Text: st.bind(i, *v.text()); break;
            case Value::Type::Blob: {
                std::string b = *v.blob();
                st.bind(i, b.data(), static_cast<int>(b.size()));   // copied by SQLite
                break;
            }
        }
        ++i;
    }
}

// Goes by the type of the value stored in this row, not the column's declared type, so one column
// may give different Value types from row to row. Explicit lengths keep zero bytes inside text and
// blobs.
Value columnValue(SQLite::Statement& st, int i) {
    SQLite::Column c = st.getColumn(i);
    switch (c.getType()) {
        case SQLITE_INTEGER: return Value(static_cast<long long>(c.getInt64()));
        case SQLITE_FLOAT: return Value(c.getDouble());
        case SQLITE_TEXT: return Value(std::string(c.getText(), static_cast<std::size_t>(c.getBytes())));
        case SQLITE_BLOB: {
            const char* p = static_cast<const char*>(c.getBlob());
            return Value(Blob{std::string(p ? p : "", static_cast<std::size_t>(c.getBytes()))});
        }
        default: return Value();
    }
}

// Only ASCII letters, digits and "_" pass, so no quote can get through and TableNames::sql can
// wrap the name in double quotes without escaping.
bool plainIdentifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

// With duplicate names the first column wins here and in at(), while maps() keeps the last. A join
// that yields two columns named "id" therefore answers differently through the two.
int Rows::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return static_cast<int>(i);
    return -1;
}

Value Rows::at(std::size_t r, const std::string& name) const {
    int c = column(name);
    if (r >= rows.size() || c < 0 || static_cast<std::size_t>(c) >= rows[r].size()) return Value();
    return rows[r][static_cast<std::size_t>(c)];
}

std::vector<std::map<std::string, Value>> Rows::maps() const {
    std::vector<std::map<std::string, Value>> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        std::map<std::string, Value> m;
        for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) m[columns[i]] = row[i];
        out.push_back(std::move(m));
    }
    return out;
}

std::string placeholders(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

bool TableNames::allows(const std::string& name) const {
    return plainIdentifier(name) && allowed_.count(name) > 0;
}

// Gives nullopt for a refused name and also for a template without a marker. With "notes" allowed,
// DELETE FROM {table} becomes DELETE FROM "notes".
std::optional<std::string> TableNames::sql(const std::string& templ, const std::string& name) const {
    if (!allows(name)) return std::nullopt;
    const std::string marker = "{table}";
    std::string out;
    std::size_t pos = 0;
    bool found = false;
    for (std::size_t hit; (hit = templ.find(marker, pos)) != std::string::npos; pos = hit + marker.size()) {
        out.append(templ, pos, hit - pos);
        out += '"' + name + '"';
        found = true;
    }
    if (!found) return std::nullopt;
    out.append(templ, pos, std::string::npos);
    return out;
}

// Defined here because the header only declares SQLite::Database, and unique_ptr needs the full
// type to delete it.
Database::Database() = default;
Database::~Database() { close(); }

bool Database::fail(const std::string& what) {
    lastError_ = what;
    return false;
}

bool Database::open(const std::string& path) {
    close();
    // Recorded before the checks, so reopen() retries this path even when this attempt fails.
    path_ = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("cannot open " + path + ": not a file");
    try {
        db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Journals take the database's mode, so they are private too.
        ::chmod(path.c_str(), 0600);
        return true;
    } catch (const std::exception& e) {
        db_.reset();
        return fail("cannot open " + path + ": " + e.what());
    }
}

// A refusal returns after close() but before path_ changes: the old database is shut, and reopen()
// would still go back to it.
bool Database::open(const fs::FileSystem& files, fs::Dir dir, const std::string& name) {
    close();
    if (dir == fs::Dir::Resources) return fail("the resource directory is read-only");
    auto p = files.path(dir, name);
    if (!p) return fail("refused database name \"" + name + "\"");
    return open(*p);
}

void Database::close() {
    try {
        db_.reset();
    } catch (...) {
        db_.release();   // a failing close leaks rather than throws
    }
}

bool Database::reopen() {
    if (path_.empty()) return fail("no database was opened before");
    std::string p = path_;
    return open(p);
}

bool Database::isOpen() const { return db_ != nullptr; }

bool Database::exec(const std::string& sql) {
    if (!db_) return fail("database not open");
    try {
        db_->exec(sql);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

template <class T, class F>
std::optional<T> Database::attempt(F&& body) {
    if (!db_) {
        fail("database not open");
        return std::nullopt;
    }
    try {
        return body();
    } catch (const std::exception& e) {
        fail(e.what());
        return std::nullopt;
    }
}

std::optional<int> Database::run(const std::string& sql, const Params& params) {
    return attempt<int>([&]() -> std::optional<int> {
        SQLite::Statement st(*db_, sql);
        bindAll(st, params);
        while (st.executeStep()) {
        }
        return st.getChanges();
    });
}

std::optional<int> Database::runMany(const std::string& sql, const std::vector<Params>& sets) {
    // A savepoint nests inside a transaction the caller may have begun.
    auto undo = [this](std::string why) {
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE must follow.
        // Either call may fail and overwrite lastError_, which is why the reason is taken by value
        // and recorded last.
        exec("ROLLBACK TO tav_run_many");
        exec("RELEASE tav_run_many");
        fail(why);
        return std::optional<int>();
    };
    return attempt<int>([&]() -> std::optional<int> {
        // Prepared before the savepoint opens, so SQL that does not compile fails with nothing to
        // undo.
        SQLite::Statement st(*db_, sql);
        if (!exec("SAVEPOINT tav_run_many")) return std::nullopt;
        try {
            int changes = 0;
            for (const Params& p : sets) {
                st.reset();
                st.clearBindings();
                bindAll(st, p);
                while (st.executeStep()) {
                }
                changes += st.getChanges();
            }
            // Outside a transaction this release is the commit, which can itself fail; the whole
            // batch is then undone.
            if (!exec("RELEASE tav_run_many")) return undo(lastError_);
            return changes;
        } catch (const std::exception& e) {
            return undo(e.what());
        }
    });
}

std::optional<Rows> Database::query(const std::string& sql, const Params& params) {
    return attempt<Rows>([&]() -> std::optional<Rows> {
        SQLite::Statement st(*db_, sql);
        bindAll(st, params);
        Rows out;
        int n = st.getColumnCount();
        for (int i = 0; i < n; ++i) out.columns.emplace_back(st.getColumnName(i));
        while (st.executeStep()) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) row.push_back(columnValue(st, i));
            out.rows.push_back(std::move(row));
        }
        return out;
    });
}

// nullopt means failure; a null Value means no row or a stored NULL. The whole result is read
// before the first cell is taken, so LIMIT 1 saves work on a large table.
std::optional<Value> Database::queryValue(const std::string& sql, const Params& params) {
    auto rows = query(sql, params);
    if (!rows) return std::nullopt;
    if (rows->rows.empty() || rows->rows[0].empty()) return Value();
    return rows->rows[0][0];
}

// Turns "id IN (?*)" with count 3 into "id IN (?,?,?)". The search is plain text matching, so a
// multiplication written "?*2" counts as a marker too.
std::optional<std::string> Database::expandIn(const std::string& sql, std::size_t count) {
    std::size_t at = sql.find("?*");
    if (at == std::string::npos || sql.find("?*", at + 2) != std::string::npos) {
        fail("an IN list needs exactly one \"?*\" marker");
        return std::nullopt;
    }
    return sql.substr(0, at) + placeholders(count) + sql.substr(at + 2);
}

std::optional<Rows> Database::queryIn(const std::string& sql, const Params& before, const Params& list,
                                      const Params& after) {
    auto expanded = expandIn(sql, list.size());
    if (!expanded) return std::nullopt;
    // Comes after the marker check, so a missing marker fails even for an empty list. An empty
    // list succeeds on a closed database, as query is not reached.
    if (list.empty()) return Rows{};
    // The joined order must follow the placeholders from left to right. For "kind=? AND id IN (?*)
    // AND day<?" with before {1}, list {4,9} and after {7}, the values bind as 1, 4, 9, 7.
    Params all = before;
    all.insert(all.end(), list.begin(), list.end());
    all.insert(all.end(), after.begin(), after.end());
    return query(*expanded, all);
}

std::optional<int> Database::runIn(const std::string& sql, const Params& before, const Params& list,
                                   const Params& after) {
    auto expanded = expandIn(sql, list.size());
    if (!expanded) return std::nullopt;
    if (list.empty()) return 0;
    Params all = before;
    all.insert(all.end(), list.begin(), list.end());
    all.insert(all.end(), after.begin(), after.end());
    return run(*expanded, all);
}

bool Database::begin() { return exec("BEGIN"); }
bool Database::commit() { return exec("COMMIT"); }
bool Database::rollback() { return exec("ROLLBACK"); }

std::int64_t Database::lastInsertId() const { return db_ ? db_->getLastInsertRowid() : 0; }

// A failed query also reads as false. Views do not count, and the name is compared
// case-sensitively, unlike SQLite's own table lookup.
bool Database::tableExists(const std::string& name) {
    auto v = queryValue("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", {name});
    return v && v->integer().value_or(0) > 0;
}

} // namespace tav::db
