// Damaged stored files met at start: the guest files and the local
// database. A file that is there but cannot be used is moved aside under a
// dated name (its bytes kept), an analytics error is sent, and the app goes
// on from the default; a sound file is used as it is.
#include "Recorded.h"

#include "CoreFixture.h"

#include "core/Activity.h"
#include "core/Database.h"
#include "core/FileUtil.h"

#include "platform/db/Database.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

using namespace tavrin;
using tav::fs::Dir;

namespace {

// What start-up made of the file: in memory and on disk.
enum class Reader { GuestTimeline, GuestSubjects, Database };

// One row of the table below: which reader loads the file, how the file is made, and whether the
// reader has to reject it.
struct DamageCase {
    const char* name;
    Reader reader;
    // Puts the damaged (or sound) file in place and answers its bytes; ""
    // for a FIFO (never read, and nothing in it to keep).
    std::function<std::string(const std::string& path)> make;
    bool damaged;
};

// nested(2) is "[[]]". The text is well-formed JSON at any depth, so a reader that rejects it does
// so for the depth alone.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A database of our own with one bookmark, page size 4096.
std::string soundDatabase(const std::string& path, const std::string& extraSql = "") {
    {
        // The inner block closes the database before the file is read back, so the bytes returned
        // are those of a finished file.
        tav::db::Database db;
        db.open(path);
        // SQLite fixes the page size when it first writes the database, so this has to come before
        // the first table. The bit flips below count on page 2 starting at byte 4096.
        db.exec("PRAGMA page_size = 4096");
        db.exec("CREATE TABLE likes (id INTEGER PRIMARY KEY, cluster_id, score, headline, summary, photoURL, "
                "match_score, social_twt_tweets, social_fb_shares, articleURL, topics, preload, createtime, "
                "source, time_bookmarked)");
        db.run("INSERT INTO likes (cluster_id) VALUES (?)", {"1001"});
        if (!extraSql.empty()) db.exec(extraSql);
    }
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string put(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // caller goes on to load it.
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

const char* fileOf(Reader r) {
    switch (r) {
    case Reader::GuestTimeline: return kGuestTimelineFile;
    case Reader::GuestSubjects: return kGuestSubjectsFile;
    case Reader::Database: return kDatabaseFile;
    }
    return "";
}

// These texts have to match what the app sends word for word, since analyticsErrorSent() is asked
// for them.
const char* errorOf(Reader r) {
    switch (r) {
    case Reader::GuestTimeline: return "damaged guest timeline file set aside";
    case Reader::GuestSubjects: return "damaged guest subjects file set aside";
    case Reader::Database: return "damaged local database set aside";
    }
    return "";
}

class DamagedFilesTest : public test::CoreFixture {
protected:
    // The database closes while the app state that holds it is still there; the base then resets
    // that state.
    void TearDown() override {
        closeSQL();
        test::CoreFixture::TearDown();
    }
    // Goes through the app's own entry points, so finding the damage, moving the file and writing
    // the default are tested together.
    void load(Reader r) {
        if (r == Reader::Database)
            initializeSQL();
        else
            guestLocalStorageMasterController(r == Reader::GuestTimeline ? "load timeline" : "load subjects");
    }
    // rfind with position 0 matches at the start of the name only, so the live file itself is not
    // listed. Names come in the order files::list() gives.
    std::vector<std::string> setAside(const std::string& name) {
        std::vector<std::string> out;
        for (auto& n : files::list(Dir::Documents))
            if (n.rfind(name + ".damaged-", 0) == 0) out.push_back(n);
        return out;
    }
};

} // namespace

// Damage is more than broken syntax: valid JSON of the wrong shape counts too, such as an object
// where the timeline needs an array, or a string in place of the subject list. The sound rows
// guard the other side, that a good file is not moved.
TEST_F(DamagedFilesTest, DamagedFilesAreSetAsideUnderADatedNameAndTheDefaultTakesOver) {
    const DamageCase cases[] = {
        {"timeline: garbage", Reader::GuestTimeline, [](auto& p) { return put(p, "\x01\xfe garbage"); }, true},
        {"timeline: truncated", Reader::GuestTimeline, [](auto& p) { return put(p, R"([{"id":"1","title":"T)"); }, true},
        {"timeline: too deep", Reader::GuestTimeline, [](auto& p) { return put(p, nested(200)); }, true},
        {"timeline: an object", Reader::GuestTimeline, [](auto& p) { return put(p, R"({"id":"1"})"); }, true},
        {"timeline: unreadable", Reader::GuestTimeline, [](auto& p) { return ::mkfifo(p.c_str(), 0600), std::string(); }, true},
        {"timeline: sound", Reader::GuestTimeline,
         [](auto& p) { return put(p, R"([{"id":"1","timeline_action":"read","title":"T"}])"); }, false},
        {"subjects: garbage", Reader::GuestSubjects, [](auto& p) { return put(p, "not json at all"); }, true},
        {"subjects: truncated", Reader::GuestSubjects, [](auto& p) { return put(p, R"({"subjects":["Science")"); }, true},
        {"subjects: too deep", Reader::GuestSubjects,
         [](auto& p) { return put(p, "{\"subjects\":" + nested(200) + "}"); }, true},
        {"subjects: no topic list", Reader::GuestSubjects, [](auto& p) { return put(p, R"({"subjects":"Science"})"); }, true},
        {"subjects: unreadable", Reader::GuestSubjects, [](auto& p) { return ::mkfifo(p.c_str(), 0600), std::string(); }, true},
        {"subjects: sound", Reader::GuestSubjects,
         [](auto& p) { return put(p, R"({"subjects":["Science"],"redrawRequired":false})"); }, false},
        {"data.db: garbage", Reader::Database, [](auto& p) { return put(p, std::string(8192, 'x')); }, true},
        {"data.db: bit flips", Reader::Database,
         [](auto& p) {
             std::string bytes = soundDatabase(p);
             // Page 1 with the file header stays intact, so the file still looks like a database.
             // Byte 4096 is the page type of page 2, where the likes table starts, and 4099 and
             // 4100 are its row count: type 0x0d becomes 0x57, which is no valid type, and the
             // count 1 becomes 0x5a5b.
             for (std::size_t at : {4096u, 4099u, 4100u}) bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
             return put(p, bytes);
         },
         true},
        {"data.db: another schema", Reader::Database,
         [](auto& p) {
             tav::db::Database db;
             db.open(p);
             // A valid SQLite file, but without a likes table and with just two columns in
             // cluster_tapped. It has to be rejected for its schema, not for its bytes.
             db.exec("CREATE TABLE cluster_tapped (id INTEGER PRIMARY KEY, story)");
             // Closed before the read below, so the table is in the file by then.
             db.close();
             std::ifstream in(p, std::ios::binary);
             return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         },
         true},
        {"data.db: sound, with the search history of its own", Reader::Database,
         [](auto& p) { return soundDatabase(p, "CREATE TABLE search_history (id INTEGER PRIMARY KEY, topic)"); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row may have left its database open, so it closes before its file is removed.
        // Removing the contents also clears files set aside earlier, which would otherwise be
        // counted for this row.
        closeSQL();
        fs->removeContents(Dir::Documents);
        test::clearRecordedAnalyticsErrors();
        const std::string name = fileOf(c.reader);
        const std::string bytes = c.make(docPath(name));
        load(c.reader);

        auto aside = setAside(name);
        // Compared with the flag, so the check works both ways: damage has to send the error and a
        // sound file must not.
        EXPECT_EQ(test::analyticsErrorSent(errorOf(c.reader)), c.damaged);
        if (!c.damaged) {
            EXPECT_TRUE(aside.empty());
            // Loading must not rewrite a sound file, not even with the same content in another
            // form.
            EXPECT_EQ(readDoc(name), bytes);
            continue;
        }
        // Empty bytes mark the FIFO rows. Opening a FIFO for reading can block until a writer
        // comes, so the app has to recognise it without reading it.
        if (bytes.empty()) {
            EXPECT_TRUE(aside.empty()) << "a FIFO holds nothing to keep; the default replaces it";
        } else {
            // 2026-01-01 00:00:00 on the test clock.
            ASSERT_EQ(aside, std::vector<std::string>{name + ".damaged-20260101-000000"});
            EXPECT_EQ(readDoc(aside[0]), bytes) << "what the file held is kept";
        }
        // The default took the file's place.
        switch (c.reader) {
        case Reader::GuestTimeline:
            EXPECT_EQ(G.TIMELINE_LOCAL_TABLE, Json::array());
            EXPECT_EQ(readDoc(name), "[]");
            break;
        case Reader::GuestSubjects:
            EXPECT_EQ(G.USER_PROFILE, Json::parse(R"({"subjects":[],"redrawRequired":false})"));
            // Compared as parsed JSON, so the spacing and key order of the stored text do not
            // matter.
            EXPECT_EQ(parseReplyText(readDoc(name)), G.USER_PROFILE);
            break;
        case Reader::Database:
            // Fatal, because the calls below need an open database.
            ASSERT_TRUE(G.db && G.db->isOpen());
            // Being open is not enough: a write to each of the two tables and a read back of
            // bookmark "7" show that the new database has its tables.
            EXPECT_TRUE(bookmarkSharedLikedSQL("likes", Json{{"id", "7"}}, "http://a"));
            EXPECT_TRUE(insertArticleAlreadyReadSQL("cluster_tapped", "7"));
            EXPECT_TRUE(isClusterMarkedAsSaved("7"));
            break;
        }
    }
}

// The test clock stands still between the two loads, so both files ask for the same dated name.
// The second gets "-2" added instead of replacing the first, whose bytes would be lost.
TEST_F(DamagedFilesTest, ASecondDamageTheSameSecondGetsItsOwnName) {
    put(docPath(kGuestTimelineFile), "garbage 1");
    guestLocalStorageMasterController("load timeline");
    // Overwrites the default that the first load has just put in place, so the second load meets
    // new damage.
    put(docPath(kGuestTimelineFile), "garbage 2");
    guestLocalStorageMasterController("load timeline");
    const std::string base = std::string(kGuestTimelineFile) + ".damaged-20260101-000000";
    EXPECT_EQ(setAside(kGuestTimelineFile), (std::vector<std::string>{base, base + "-2"}));
    EXPECT_EQ(readDoc(base), "garbage 1");
    EXPECT_EQ(readDoc(base + "-2"), "garbage 2");
}
