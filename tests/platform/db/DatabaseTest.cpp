/*
 * Exercises the SQLite wrapper on real files: typed values in and out, list placeholders, batches,
 * errors, opening rules and table-name checks. The Db fixture gives a test a fresh temporary
 * directory with one open database and an empty bookmark table, and removes both afterwards.
 * Failures come back as empty optionals or false, with the reason in lastError(), so the checks
 * test the result first and then print that text. Values travel as bound parameters, while table
 * names, which SQL cannot bind, go through TableNames.
 */
#include "platform/db/Database.h"
#include "platform/loop/Clock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace sfs = std::filesystem;
using namespace tav::db;
using tav::fs::Dir;

namespace {

// Setup is in the constructor, where gtest's ASSERT macros cannot be used because they return from
// the function; hence EXPECT here.
struct Db : ::testing::Test {
    std::string dir;
    std::string file;
    Database db;

    Db() {
        std::string tmpl = (sfs::temp_directory_path() / "tavrin-db-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so tmpl itself holds the final name
        // afterwards and must be a writable string.
        dir = mkdtemp(tmpl.data()) ? tmpl : "";
        file = dir + "/data.db";
        EXPECT_TRUE(db.open(file)) << db.lastError();
        EXPECT_TRUE(db.exec("CREATE TABLE bookmark (id TEXT PRIMARY KEY, title TEXT, score REAL, "
                            "n INTEGER, img BLOB)"))
            << db.lastError();
    }
    ~Db() override {
        // Closed before the directory is deleted, so SQLite no longer holds the file. The
        // error_code form of remove_all keeps a failed cleanup from throwing out of a destructor.
        db.close();
        std::error_code ec;
        sfs::remove_all(dir, ec);
    }
    // A failed query gives an empty list, the same as one with no rows, so callers that care check
    // rows first.
    std::vector<std::string> ids(const std::optional<Rows>& rows) {
        std::vector<std::string> out;
        if (rows)
            for (std::size_t r = 0; r < rows->size(); ++r) out.push_back(rows->at(r, "id").asText());
        return out;
    }
};

TEST_F(Db, BoundValuesOfEveryTypeRoundTrip) {
    // The explicit length of 6 is needed because the first byte is zero; built from the bare
    // literal, the string would be empty.
    const std::string blob("\x00\x01\xFFpng", 6);
    auto changed = db.run("INSERT INTO bookmark VALUES (?,?,?,?,?)",
                          {"123", "A \"title\"", 2.5, 7, Blob{blob}});
    ASSERT_EQ(changed, 1) << db.lastError();
    // A nullptr is bound as SQL NULL, and the columns left out of the insert become NULL as well.
    ASSERT_EQ(db.run("INSERT INTO bookmark (id, title) VALUES (?,?)", {"456", nullptr}), 1);

    auto rows = db.query("SELECT id, title, score, n, img FROM bookmark ORDER BY id");
    ASSERT_TRUE(rows) << db.lastError();
    EXPECT_EQ(rows->columns, (std::vector<std::string>{"id", "title", "score", "n", "img"}));
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0, "id").text(), "123");
    EXPECT_EQ(rows->at(0, "title").text(), "A \"title\"");
    EXPECT_EQ(rows->at(0, "score").real(), 2.5);
    EXPECT_EQ(rows->at(0, "n").integer(), 7);
    EXPECT_EQ(rows->at(0, "img").blob(), blob);
    EXPECT_TRUE(rows->at(1, "title").isNull());
    EXPECT_TRUE(rows->at(1, "img").isNull());
    // An unknown column name reads as Null instead of failing, so a misspelt name looks just like
    // an empty cell.
    EXPECT_TRUE(rows->at(0, "nope").isNull());

    auto maps = rows->maps();
    EXPECT_EQ(maps[0]["n"], Value(7));
    EXPECT_EQ(maps[1]["id"].asText(), "456");

    EXPECT_EQ(db.queryValue("SELECT count(*) FROM bookmark")->integer(), 2);
    // A query that runs but finds no row still yields a value, and that value is Null.
    EXPECT_TRUE(db.queryValue("SELECT id FROM bookmark WHERE id=?", {"none"})->isNull());
}

TEST_F(Db, QuotesAndSqlInValuesAreStoredVerbatim) {
    // Holds a closing quote, a second statement, a comment marker, text that looks like
    // placeholders and a two-byte UTF-8 letter. Bound as a value, none of it is parsed as SQL, so
    // the table survives and the text comes back byte for byte.
    const std::string evil = "x'); DROP TABLE bookmark; -- \"quoted\" 'single' ? ?1 :name \xC3\xA9";
    ASSERT_EQ(db.run("INSERT INTO bookmark (id, title) VALUES (?, ?)", {evil, evil}), 1) << db.lastError();
    EXPECT_TRUE(db.tableExists("bookmark"));
    auto v = db.queryValue("SELECT title FROM bookmark WHERE id = ?", {evil});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(), evil);
}

TEST_F(Db, InListsFromPlaceholders) {
    // One statement runs once per value set, and the result is the total of changed rows.
    ASSERT_EQ(db.runMany("INSERT INTO bookmark (id, n) VALUES (?, ?)",
                         {{"1", 10}, {"2", 20}, {"3", 30}, {"4", 40}}),
              4)
        << db.lastError();

    // The ?* marker expands to one placeholder per list item, with the first argument bound before
    // the list and the last one after it. Of the ids asked for, 1 has n = 10 and fails n > 15, 9
    // does not exist, and 2 and 4 (n = 20 and 40) pass both limits.
    auto rows = db.queryIn("SELECT id FROM bookmark WHERE n > ? AND id IN (?*) AND n < ? ORDER BY id", {15},
                           {"1", "2", "4", "9"}, {45});
    ASSERT_TRUE(rows) << db.lastError();
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"2", "4"}));

    // An empty list answers without a query: even SQL that would fail is not run.
    auto none = db.queryIn("SELECT id FROM no_such_table WHERE id IN (?*)", {}, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(db.runIn("DELETE FROM no_such_table WHERE id IN (?*)", {}, {}), 0);

    EXPECT_EQ(db.runIn("DELETE FROM bookmark WHERE id IN (?*)", {}, {"1", "3"}), 2);
    EXPECT_EQ(ids(db.query("SELECT id FROM bookmark ORDER BY id")), (std::vector<std::string>{"2", "4"}));

    EXPECT_FALSE(db.queryIn("SELECT id FROM bookmark WHERE id IN (?)", {}, {"1"}));   // no marker
    // Exactly one marker is accepted, since two would leave it unclear where the list belongs.
    EXPECT_FALSE(db.queryIn("SELECT ?* , ?*", {}, {"1"}));
    EXPECT_EQ(placeholders(0), "");
    EXPECT_EQ(placeholders(3), "?,?,?");
}

TEST_F(Db, ErrorsAreReportedNotThrown) {
    EXPECT_FALSE(db.exec("CREATE TABLE bookmark (x)"));
    EXPECT_NE(db.lastError().find("already exists"), std::string::npos) << db.lastError();
    EXPECT_FALSE(db.query("SELEC nonsense"));
    EXPECT_FALSE(db.run("INSERT INTO missing VALUES (?)", {1}));
    EXPECT_FALSE(db.run("INSERT INTO bookmark (id) VALUES (?)", {1, 2}));   // too many values
    // Too few: a placeholder left without a value would silently become NULL.
    EXPECT_FALSE(db.run("INSERT INTO bookmark (id, title) VALUES (?, ?)", {"short"}));
    EXPECT_FALSE(db.query("SELECT id FROM bookmark WHERE id = ?"));
    // None of the rejected inserts above left a row behind, including those with the wrong number
    // of values.
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM bookmark")->integer(), 0);
    ASSERT_EQ(db.run("INSERT INTO bookmark (id) VALUES (?)", {"dup"}), 1);
    EXPECT_FALSE(db.run("INSERT INTO bookmark (id) VALUES (?)", {"dup"}));
    EXPECT_NE(db.lastError().find("UNIQUE"), std::string::npos) << db.lastError();

    // A failing set rolls the whole batch back.
    EXPECT_FALSE(db.runMany("INSERT INTO bookmark (id) VALUES (?)", {{"a"}, {"b"}, {"dup"}}));
    // The rows a and b went in before dup hit the primary key, so a count of 1 shows that they
    // were undone and just the original dup remains.
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM bookmark")->integer(), 1);
    // ...also inside a transaction of the caller's, which stays open.
    ASSERT_TRUE(db.begin());
    // Written by the caller before the failing batch. The batch may undo its own row c but not
    // this one, so the commit still has to succeed and keep it.
    ASSERT_EQ(db.run("INSERT INTO bookmark (id) VALUES (?)", {"kept"}), 1);
    EXPECT_FALSE(db.runMany("INSERT INTO bookmark (id) VALUES (?)", {{"c"}, {"dup"}}));
    ASSERT_TRUE(db.commit()) << db.lastError();
    EXPECT_EQ(ids(db.query("SELECT id FROM bookmark ORDER BY id")), (std::vector<std::string>{"dup", "kept"}));
}

TEST_F(Db, CloseReopenAndOneFileWithTheRollbackJournal) {
    ASSERT_EQ(db.run("INSERT INTO bookmark (id) VALUES (?)", {"1"}), 1);
    // In this mode SQLite deletes its journal file at the end of a transaction, so the database at
    // rest is a single file. That is what the directory listing below relies on.
    EXPECT_EQ(db.queryValue("PRAGMA journal_mode")->text(), "delete");
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.query("SELECT 1"));
    EXPECT_EQ(db.lastError(), "database not open");

    std::vector<std::string> files;
    for (auto& e : sfs::directory_iterator(dir)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"data.db"});

    ASSERT_TRUE(db.reopen()) << db.lastError();
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.queryValue("SELECT id FROM bookmark")->text(), "1");

    Database never;
    // A database that was never opened has no path to go back to.
    EXPECT_FALSE(never.reopen());
    // Opening creates a missing file but not a missing directory.
    EXPECT_FALSE(never.open(dir + "/missing-dir/data.db"));
    EXPECT_FALSE(never.isOpen());
}

TEST_F(Db, OpensByDirectoryAndNameOnly) {
    tav::VirtualClock clock;
    // The app and resource roots are separate folders under the temporary directory, so the
    // fixture's destructor removes them too.
    tav::fs::FileSystem files(tav::fs::Roots::under(dir + "/app", dir + "/res"), &clock);
    Database other;
    EXPECT_TRUE(other.open(files, Dir::Documents, "data.db")) << other.lastError();
    EXPECT_EQ(other.path(), dir + "/app/documents/data.db");
    EXPECT_TRUE(sfs::exists(dir + "/app/documents/data.db"));
    // A name that would climb out of the directory is refused, and the handle ends up closed
    // although it was open on another database just before.
    EXPECT_FALSE(other.open(files, Dir::Documents, "../data.db"));
    EXPECT_FALSE(other.isOpen());
    // The same plain name that worked in Documents is refused in Resources.
    EXPECT_FALSE(other.open(files, Dir::Resources, "data.db"));
}

TEST_F(Db, OnlyARegularFileOpensAndItIsOwnerOnly) {
    db.close();
    // With no umask, the mode seen below is the one the file was created with. A usual umask could
    // hide permissions that are too wide.
    const mode_t saved = ::umask(0);
    Database fresh;
    // The result is kept in a variable so that the umask is restored before an assertion can leave
    // the test.
    const bool opened = fresh.open(dir + "/fresh.db") && fresh.exec("CREATE TABLE t (x)");
    ::umask(saved);
    ASSERT_TRUE(opened) << fresh.lastError();
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/fresh.db").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    fresh.close();

    // A FIFO or a device where the database should be would block SQLite (or
    // feed it for ever): refused at once. The watchdog ends a hung run.
    ::alarm(20);
    ASSERT_EQ(::mkfifo((dir + "/fifo.db").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/zero.db").c_str()), 0);
    for (const char* name : {"fifo.db", "zero.db"}) {
        Database odd;
        EXPECT_FALSE(odd.open(dir + "/" + name)) << name;
        EXPECT_NE(odd.lastError().find("not a file"), std::string::npos) << odd.lastError();
        EXPECT_FALSE(odd.isOpen()) << name;
    }
    ::alarm(0);
}

TEST(TableNamesTest, OnlyAllowedPlainNames) {
    // The last two entries are listed on purpose although they are not plain identifiers: being in
    // the set is necessary but not sufficient.
    TableNames tables({"bookmark", "history_blacklist", "bad name", "1x"});
    EXPECT_TRUE(tables.allows("bookmark"));
    EXPECT_FALSE(tables.allows("Bookmark"));
    EXPECT_FALSE(tables.allows("searchTerms"));
    EXPECT_FALSE(tables.allows("bad name"));   // in the set, but not a plain identifier
    EXPECT_FALSE(tables.allows("1x"));
    EXPECT_EQ(tables.sql("DELETE FROM {table} WHERE id=?", "history_blacklist"),
              "DELETE FROM \"history_blacklist\" WHERE id=?");
    // Each {table} marker is replaced, not just the first, and the name is put in double quotes.
    EXPECT_EQ(tables.sql("INSERT INTO {table} SELECT * FROM {table}", "bookmark"),
              "INSERT INTO \"bookmark\" SELECT * FROM \"bookmark\"");
    EXPECT_FALSE(tables.sql("DELETE FROM {table}", "bookmark; DROP TABLE x"));
    EXPECT_FALSE(tables.sql("DELETE FROM bookmark", "bookmark"));   // no marker
}

TEST(ValueTest, IntegersStayIntegersAndLooseReaders) {
    EXPECT_EQ(Value(3).type(), Value::Type::Integer);
    // An unsigned size must pick the integer type and not slip into Real through an implicit
    // conversion.
    EXPECT_EQ(Value(std::size_t{3}).type(), Value::Type::Integer);
    EXPECT_EQ(Value(3.0).type(), Value::Type::Real);
    EXPECT_EQ(Value("t").type(), Value::Type::Text);
    EXPECT_EQ(Value().type(), Value::Type::Null);
    // real() is strict about the stored type, whereas number() converts integers and numeric text.
    EXPECT_FALSE(Value(3).real());
    EXPECT_EQ(Value(3).number(), 3.0);
    EXPECT_EQ(Value("2.5").number(), 2.5);
    // The whole text has to be a number; a valid beginning is not enough.
    EXPECT_FALSE(Value("2.5x").number());
    EXPECT_EQ(Value(0.1).asText(), "0.1");
    EXPECT_EQ(Value(-4).asText(), "-4");
    EXPECT_EQ(Value().asText(), "");
}

} // namespace
