/*
 * Exercises FileSystem on real directories, checking results through its own calls and by looking
 * at the disk directly. The Files fixture builds a fresh tree, fills the resources and only then
 * constructs a FileSystem whose time comes from a VirtualClock, so modification times can be
 * predicted exactly. Tests that need other roots or no clock build their own instance. Some tests
 * change state of the whole process (umask, alarm, signal handler, file size limit); they restore
 * it before they finish or change it in a forked child.
 */
#include "platform/fs/FileSystem.h"
#include "platform/loop/Clock.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace sfs = std::filesystem;
using tav::VirtualClock;
using tav::fs::Dir;
using tav::fs::FileSystem;
using tav::fs::Roots;

namespace {

// Permission bits of the file a path leads to, links followed. A path that cannot be examined
// gives 0, which matches neither 0700 nor 0600, so a missing file fails the mode checks too.
mode_t modeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Ends the test binary (a failure) if the block does not finish in time:
// a blocking open would otherwise hang the whole run.
struct Deadline {
    // SIGALRM is left at its default action, which ends the process. There is one alarm per
    // process, so two of these cannot be nested.
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    // Cancels the pending alarm; without this it would go off during a later test.
    ~Deadline() { ::alarm(0); }
};

// Runs with a given umask, so the modes checked are the code's own.
struct Umask {
    mode_t saved;
    // umask() installs the new mask and returns the previous one, which is kept for the
    // destructor. The mask belongs to the whole process, not to this object.
    explicit Umask(mode_t m) : saved(::umask(m)) {}
    ~Umask() { ::umask(saved); }
};

// Reads a file without going through FileSystem, so a test can check the disk independently. A
// file that cannot be opened reads as an empty string, just like an empty file.
std::string slurp(const sfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test its own directory tree: base/data for the writable directories and base/res for
// the resources. The resources are filled with plain streams because FileSystem refuses to write
// there.
struct Files : ::testing::Test {
    std::string base;
    VirtualClock clock{1767225600.0};
    // Declared after the clock because it is given the clock's address: members are destroyed in
    // reverse order, so the clock outlives it.
    std::unique_ptr<FileSystem> fs;

    Files() {
        std::string tmpl = (sfs::temp_directory_path() / "tavrin-fs-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer itself, so after success tmpl holds the name
        // of the directory that was created.
        base = mkdtemp(tmpl.data()) ? tmpl : "";
        sfs::create_directories(base + "/res/txt");
        std::ofstream(base + "/res/txt/subjects.json") << "[\"a\"]";
        std::ofstream(base + "/res/top.txt") << "top";
        fs = std::make_unique<FileSystem>(Roots::under(base + "/data", base + "/res"), &clock);
    }
    ~Files() override {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        sfs::remove_all(base, ec);
    }
    // Every entry under the data directory, temporary files included.
    std::vector<std::string> rawEntries(Dir d) {
        // Reads the directory itself because list() leaves out temporary names. The iterator's
        // order is unspecified, so the names are sorted before they are compared.
        std::vector<std::string> out;
        for (auto& e : sfs::directory_iterator(fs->root(d))) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// No file is written first: constructing FileSystem in the fixture is enough to create the three
// directories, along with their parent base/data.
TEST_F(Files, CreatesWritableDirectories) {
    EXPECT_TRUE(sfs::is_directory(base + "/data/documents"));
    EXPECT_TRUE(sfs::is_directory(base + "/data/caches"));
    EXPECT_TRUE(sfs::is_directory(base + "/data/tmp"));
}

// One name and the verdict expected for it in the two kinds of directory.
struct NameCase {
    const char* name;
    bool writable;    // accepted in documents, caches and temporary
    bool resources;   // accepted in resources
};

TEST_F(Files, RefusedNamesTable) {
    // The names are judged as text, so "art/icons/x.png" is accepted for the resources although no
    // such file exists. A slash is allowed there only between non-empty parts: "txt/", "txt//x"
    // and a leading slash are refused. Two dots are refused even inside a part, as in "a..b",
    // while a single leading dot, as in ".hidden", is fine.
    const NameCase cases[] = {
        {"prefs_key", true, true},
        {"user-summary.json", true, true},
        {".hidden", true, true},
        {"12345-thumbnail.png", true, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"../escape", false, false},
        {"a/b", false, true},
        {"txt/subjects.json", false, true},
        {"art/icons/x.png", false, true},
        {"/etc/passwd", false, false},
        {"txt/", false, false},
        {"txt//x", false, false},
        {"txt/../x", false, false},
        {"a..b", false, false},
        {"a\\b", false, false},
        {"txt\\x", false, false},
    };
    for (const auto& c : cases) {
        for (Dir d : {Dir::Documents, Dir::Caches, Dir::Temporary})
            EXPECT_EQ(FileSystem::validName(d, c.name), c.writable) << c.name << " in " << tav::fs::dirName(d);
        EXPECT_EQ(FileSystem::validName(Dir::Resources, c.name), c.resources) << c.name;
    }
    // The explicit lengths keep the zero byte inside the string. Built from a plain literal, the
    // name would stop at "a", which has nothing wrong with it, and the check would test nothing.
    EXPECT_FALSE(FileSystem::validName(Dir::Documents, std::string("a\0b", 3)));
    EXPECT_FALSE(FileSystem::validName(Dir::Resources, std::string("txt/a\0b", 7)));
}

TEST_F(Files, RefusedNamesAreNeverResolved) {
    // Lies one level above the documents and caches directories, exactly where "../victim" would
    // lead if it were resolved.
    std::ofstream(base + "/data/victim") << "keep";
    for (const std::string& name : std::vector<std::string>{"../victim", "../../x", "a/b", "..\\victim", std::string("v\0x", 3)}) {
        EXPECT_FALSE(fs->write(Dir::Documents, name, "bad")) << name;
        EXPECT_FALSE(fs->append(Dir::Caches, name, "bad")) << name;
        EXPECT_FALSE(fs->remove(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->read(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->exists(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->path(Dir::Documents, name)) << name;
        // The last refused call was path(), so this is its message. It has to say that the name
        // was refused, not that a file was missing.
        EXPECT_NE(FileSystem::lastError().find("refused"), std::string::npos) << FileSystem::lastError();
    }
    EXPECT_EQ(slurp(base + "/data/victim"), "keep");
    // Also rules out that a refused name was cleaned up and used in a changed form.
    EXPECT_TRUE(rawEntries(Dir::Documents).empty());
    EXPECT_TRUE(rawEntries(Dir::Caches).empty());
}

TEST_F(Files, ResourcesReadSubPathsAndRefuseWrites) {
    EXPECT_EQ(fs->read(Dir::Resources, "txt/subjects.json"), "[\"a\"]");
    // Entries are named relative to the listed directory, so "txt/" is not part of the result.
    EXPECT_EQ(fs->list(Dir::Resources, "txt"), std::vector<std::string>{"subjects.json"});
    // Directories are listed along with files, in sorted order: "top.txt" comes before "txt"
    // because 'o' sorts before 'x'.
    EXPECT_EQ(fs->list(Dir::Resources), (std::vector<std::string>{"top.txt", "txt"}));
    EXPECT_TRUE(fs->isDirectory(Dir::Resources, "txt"));
    EXPECT_EQ(fs->size(Dir::Resources, "top.txt"), 3u);

    EXPECT_FALSE(fs->write(Dir::Resources, "top.txt", "x"));
    // The name itself is valid here, so the message must give the directory as the reason.
    EXPECT_NE(FileSystem::lastError().find("read-only"), std::string::npos);
    EXPECT_FALSE(fs->append(Dir::Resources, "top.txt", "x"));
    EXPECT_FALSE(fs->remove(Dir::Resources, "top.txt"));
    EXPECT_FALSE(fs->setModificationTime(Dir::Resources, "top.txt", 0));
    EXPECT_FALSE(fs->touch(Dir::Resources, "top.txt"));
    EXPECT_FALSE(fs->removeContents(Dir::Resources));
    EXPECT_FALSE(fs->copy(Dir::Resources, "top.txt", Dir::Resources, "copy.txt"));
    // A move would have to take the source away, so it is refused even though its destination is
    // writable. The check on the documents below shows that no half-done copy stays behind.
    EXPECT_FALSE(fs->move(Dir::Resources, "top.txt", Dir::Documents, "top.txt"));
    EXPECT_EQ(slurp(base + "/res/top.txt"), "top");
    EXPECT_FALSE(sfs::exists(base + "/res/copy.txt"));
    EXPECT_FALSE(fs->exists(Dir::Documents, "top.txt"));

    // Copying out of the resources is fine.
    EXPECT_TRUE(fs->copy(Dir::Resources, "txt/subjects.json", Dir::Documents, "subjects.json"));
    // Copied under a flat name, since "txt/subjects.json" would not be valid in the documents.
    EXPECT_EQ(fs->read(Dir::Documents, "subjects.json"), "[\"a\"]");
}

TEST_F(Files, WriteReplacesAtomicallyAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "new contents"));
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "new contents");
    // The raw listing would show a temporary file left over from either of the two writes.
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
    ASSERT_TRUE(fs->write(Dir::Documents, "empty", ""));
    // An empty file reads as a present but empty string, which differs from the missing value that
    // a failed read gives.
    EXPECT_EQ(fs->read(Dir::Documents, "empty"), "");
    EXPECT_EQ(fs->size(Dir::Documents, "empty"), 0u);
}

TEST_F(Files, FailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    const double oldTime = *fs->modificationTime(Dir::Documents, "state.json");
    // Moves the clock on, so that a failed write which still stamped the old file would show up in
    // the time comparison below.
    clock.jumpWall(100);

    // A file size limit makes the write of the temporary file fail midway.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, going past the limit makes the write call fail with an error instead
    // of ending the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    // 64 KiB against a limit of 1 KiB: the first part fits and the rest fails. The result is kept
    // in a variable so that the limit can be lifted before anything is checked.
    bool ok = fs->write(Dir::Documents, "state.json", std::string(64 * 1024, 'x'));
    // Restored before the checks, because the limit would also apply to test output that goes to a
    // file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(FileSystem::lastError().find("cannot write"), std::string::npos) << FileSystem::lastError();
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "old");
    // Compared exactly, since an untouched file must give the very same value twice.
    EXPECT_EQ(fs->modificationTime(Dir::Documents, "state.json"), oldTime);
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
}

TEST_F(Files, ModificationTimesFollowTheClock) {
    ASSERT_TRUE(fs->write(Dir::Caches, "feed.json", "{}"));
    // Doubles of this size lie about 2.4e-7 apart, so a tolerance of 1e-6 leaves room for a few
    // rounding steps and no more.
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1767225600.0, 1e-6);

    clock.setNowMs(2500);   // 2.5 s after launch
    ASSERT_TRUE(fs->append(Dir::Caches, "feed.json", " "));
    // The start value plus 2.5 s, so the time is kept with its fraction, and an append stamps the
    // file just as a write does.
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1767225602.5, 1e-6);

    clock.jumpWall(86400);   // a day asleep
    ASSERT_TRUE(fs->write(Dir::Caches, "other.json", "x"));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "other.json"), clock.wallSeconds(), 1e-6);
    // The append and the jump happened at the same clock reading, so exactly the 86400 s of the
    // jump lie between them. Writing other.json did not restamp feed.json.
    EXPECT_NEAR(clock.wallSeconds() - *fs->modificationTime(Dir::Caches, "feed.json"), 86400, 1e-6);

    ASSERT_TRUE(fs->setModificationTime(Dir::Caches, "feed.json", 1000.25));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1000.25, 1e-6);
    ASSERT_TRUE(fs->touch(Dir::Caches, "feed.json"));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), clock.wallSeconds(), 1e-6);

    // A missing file has no time at all: the result is empty rather than zero.
    EXPECT_FALSE(fs->modificationTime(Dir::Caches, "missing"));
    EXPECT_FALSE(fs->setModificationTime(Dir::Caches, "missing", 5));
    EXPECT_FALSE(fs->exists(Dir::Caches, "missing"));   // setting a time creates nothing
}

TEST_F(Files, CopyStampsAndMoveKeepsTheTime) {
    ASSERT_TRUE(fs->write(Dir::Temporary, "dl", "payload"));
    // A time far from the clock's, so the checks can tell a kept time from a new stamp.
    ASSERT_TRUE(fs->setModificationTime(Dir::Temporary, "dl", 5000));
    clock.jumpWall(60);

    ASSERT_TRUE(fs->copy(Dir::Temporary, "dl", Dir::Caches, "copy"));
    EXPECT_EQ(fs->read(Dir::Caches, "copy"), "payload");
    // The copy counts as a new file and takes the current time, not the 5000 of its source.
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "copy"), clock.wallSeconds(), 1e-6);

    ASSERT_TRUE(fs->write(Dir::Documents, "target", "old"));
    // The target already exists: the move replaces its contents and brings the source's time of
    // 5000 along.
    ASSERT_TRUE(fs->move(Dir::Temporary, "dl", Dir::Documents, "target"));
    EXPECT_FALSE(fs->exists(Dir::Temporary, "dl"));
    EXPECT_EQ(fs->read(Dir::Documents, "target"), "payload");
    EXPECT_NEAR(*fs->modificationTime(Dir::Documents, "target"), 5000, 1e-6);

    // The earlier move took the source away. Neither this failure nor the failed copy below may
    // harm the existing target.
    EXPECT_FALSE(fs->move(Dir::Temporary, "dl", Dir::Documents, "target"));   // source gone
    EXPECT_EQ(fs->read(Dir::Documents, "target"), "payload");
    EXPECT_FALSE(fs->copy(Dir::Temporary, "missing", Dir::Documents, "target"));
    EXPECT_EQ(fs->read(Dir::Documents, "target"), "payload");
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST_F(Files, ReadLines) {
    // A newline ends a line instead of separating two, so "one\n" is one line and "\n\nx\n" is two
    // empty lines and "x". The carriage return of "\r\n" is dropped with the newline, and text
    // after the last newline still counts as a line.
    const LinesCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\n\nx\n", {"", "", "x"}},
    };
    for (const auto& c : cases) {
        // Replaces the previous row's file, so the rows do not add up.
        ASSERT_TRUE(fs->write(Dir::Documents, "log", c.text));
        EXPECT_EQ(fs->readLines(Dir::Documents, "log"), c.lines) << c.text;
    }
    // Missing and empty differ: an empty file gave an empty list of lines in the first row, a
    // missing one gives no list.
    EXPECT_FALSE(fs->readLines(Dir::Documents, "missing"));
}

TEST_F(Files, AppendListRemoveAndClear) {
    // The file does not exist yet, so the first append has to create it.
    ASSERT_TRUE(fs->append(Dir::Documents, "guest-actions.log", "a\n"));
    ASSERT_TRUE(fs->append(Dir::Documents, "guest-actions.log", "b\n"));
    EXPECT_EQ(fs->read(Dir::Documents, "guest-actions.log"), "a\nb\n");
    ASSERT_TRUE(fs->write(Dir::Documents, "b.json", "{}"));
    EXPECT_EQ(fs->list(Dir::Documents), (std::vector<std::string>{"b.json", "guest-actions.log"}));
    EXPECT_FALSE(fs->list(Dir::Documents, "sub"));   // writable directories are flat

    EXPECT_TRUE(fs->remove(Dir::Documents, "b.json"));
    // Removing a file that is already gone is reported as a failure with a message, not passed
    // over.
    EXPECT_FALSE(fs->remove(Dir::Documents, "b.json"));
    EXPECT_FALSE(FileSystem::lastError().empty());
    EXPECT_FALSE(fs->read(Dir::Documents, "b.json"));
    EXPECT_FALSE(fs->size(Dir::Documents, "b.json"));

    ASSERT_TRUE(fs->write(Dir::Caches, "1.png", "x"));
    ASSERT_TRUE(fs->write(Dir::Caches, "2.png", "y"));
    // Made directly on disk because FileSystem accepts no slash in a caches name. It checks that
    // clearing also takes nested directories away.
    sfs::create_directories(fs->root(Dir::Caches) + "/nested/deeper");
    EXPECT_TRUE(fs->removeContents(Dir::Caches));
    EXPECT_TRUE(sfs::is_directory(fs->root(Dir::Caches)));
    // The directory itself survives, so the result is an empty list and not the missing value of a
    // failed listing.
    EXPECT_EQ(fs->list(Dir::Caches), std::vector<std::string>{});
    EXPECT_EQ(fs->read(Dir::Documents, "guest-actions.log"), "a\nb\n");   // other directories untouched
}

TEST_F(Files, NonRegularFilesAreRefusedWithoutBlocking) {
    // Opening a FIFO can wait for a second process that never comes; after 20 seconds the alarm
    // ends the run.
    Deadline deadline(20);
    const std::string docs = fs->root(Dir::Documents);
    ASSERT_EQ(::mkfifo((docs + "/fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (docs + "/zero.json").c_str()), 0);   // endless bytes
    ASSERT_EQ(::mkfifo((base + "/outside-fifo").c_str(), 0600), 0);
    // The link leads to a FIFO outside the documents, so it is not enough for the check to look at
    // the entry itself: what it leads to counts.
    ASSERT_EQ(::symlink((base + "/outside-fifo").c_str(), (docs + "/linked-fifo.json").c_str()), 0);
    sfs::create_directory(docs + "/dir.json");
    for (const char* name : {"fifo.json", "zero.json", "linked-fifo.json", "dir.json"}) {
        EXPECT_FALSE(fs->read(Dir::Documents, name)) << name;
        // Must follow read() directly, since the later calls set messages of their own.
        EXPECT_NE(FileSystem::lastError().find("not a file"), std::string::npos) << name << ": " << FileSystem::lastError();
        EXPECT_FALSE(fs->readLines(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->append(Dir::Documents, name, "line\n")) << name;
        EXPECT_FALSE(fs->size(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->copy(Dir::Documents, name, Dir::Caches, "copy")) << name;
        EXPECT_FALSE(fs->move(Dir::Documents, name, Dir::Caches, "moved")) << name;
        EXPECT_TRUE(fs->exists(Dir::Documents, name)) << name << ": left where it was";
    }
    // The refused copies and moves left neither a result nor a temporary file in the destination.
    EXPECT_TRUE(rawEntries(Dir::Caches).empty());
    // A write replaces the odd file with a plain one.
    EXPECT_TRUE(fs->write(Dir::Documents, "fifo.json", "{}"));
    EXPECT_EQ(fs->read(Dir::Documents, "fifo.json"), "{}");
}

TEST_F(Files, AppendRefusesALinkAndWriteReplacesIt) {
    std::ofstream(base + "/victim") << "keep";
    const std::string docs = fs->root(Dir::Documents);
    // The entry looks like a log in the documents, but what it leads to lies outside them.
    ASSERT_EQ(::symlink((base + "/victim").c_str(), (docs + "/guest.log").c_str()), 0);
    EXPECT_FALSE(fs->append(Dir::Documents, "guest.log", "planted\n"));
    EXPECT_EQ(slurp(base + "/victim"), "keep");
    // Unlike an append, a write puts a new file in place of the entry, so the link goes and its
    // target keeps its contents.
    EXPECT_TRUE(fs->write(Dir::Documents, "guest.log", "mine"));
    EXPECT_EQ(slurp(base + "/victim"), "keep");
    // symlink_status does not follow links, so a regular file here means that the link itself is
    // gone.
    EXPECT_TRUE(sfs::is_regular_file(sfs::symlink_status(docs + "/guest.log")));
}

TEST(FilesModes, DirectoriesArePrivateAndFilesOwnerOnly) {
    Umask open(0);   // the modes must not depend on the umask
    std::string tmpl = (sfs::temp_directory_path() / "tavrin-fs-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    // An earlier version made the documents directory world-readable; the
    // caches directory does not exist yet, nor does the data directory's
    // new parent.
    sfs::create_directories(tmpl + "/data/documents");
    ::chmod((tmpl + "/data/documents").c_str(), 0755);
    Roots roots = Roots::under(tmpl + "/data", tmpl + "/res");
    // Puts the caches under a parent that does not exist, so the constructor must create two
    // levels, both of them private.
    roots.caches = tmpl + "/new/caches";
    {
        FileSystem fs(roots, nullptr);
        // The directory stood at 0755 beforehand, so the constructor also tightens directories
        // that it finds.
        EXPECT_EQ(modeOf(roots.documents), 0700u);
        EXPECT_EQ(modeOf(roots.caches), 0700u);
        EXPECT_EQ(modeOf(tmpl + "/new"), 0700u);
        EXPECT_EQ(modeOf(roots.temporary), 0700u);
        // The calls from here on cover the different ways a file comes into being: a plain write,
        // a durable one, an append to a missing file, and a copy.
        ASSERT_TRUE(fs.write(Dir::Documents, "user-profile.json", "{\"email\":\"a@b\"}"));
        ASSERT_TRUE(fs.write(Dir::Documents, "user-profile.json", "{}", tav::fs::Sync::Durable));
        ASSERT_TRUE(fs.append(Dir::Documents, "guest.log", "x\n"));
        ASSERT_TRUE(fs.copy(Dir::Documents, "guest.log", Dir::Caches, "copy.log"));
        for (const auto& p : {roots.documents + "/user-profile.json", roots.documents + "/guest.log",
                              roots.caches + "/copy.log"})
            EXPECT_EQ(modeOf(p), 0600u) << p;
        // On success the caller owns the returned descriptor and has to close it.
        const int fd = tav::fs::createNewFile(roots.temporary + "/new.bin");
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(roots.temporary + "/new.bin"), 0600u);
    }
    sfs::remove_all(tmpl);
}

TEST_F(Files, TemporaryFilesAreNewUnguessableAndNeverThroughALink) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string w = FileSystem::writeTempName();
        const std::string d = FileSystem::downloadTempName("feed.json");
        // The prefix has 11 characters and the random part 16, so the name has 27. A download name
        // has 4, then 16, then a dash and the file's own name.
        EXPECT_EQ(w.size(), std::string(".tmp-write-").size() + 16) << w;
        EXPECT_EQ(d.size(), std::string(".dl--feed.json").size() + 16) << d;
        EXPECT_TRUE(FileSystem::isTemporaryName(w) && FileSystem::isTemporaryName(d));
        // Cuts out just the random parts, after 11 and after 4 characters, so the fixed prefixes
        // cannot hide a repeat.
        names.insert(w.substr(11));
        names.insert(d.substr(4, 16));
    }
    // 200 rounds put in two parts each; the set drops duplicates, so 400 entries mean that none
    // came twice.
    EXPECT_EQ(names.size(), 400u) << "random parts repeat";
    EXPECT_FALSE(FileSystem::isTemporaryName("feed.json"));
    EXPECT_FALSE(FileSystem::isTemporaryName(".hidden"));

    // The exclusive create refuses a planted link and a planted file alike.
    std::ofstream(base + "/victim") << "keep";
    const std::string docs = fs->root(Dir::Documents);
    ASSERT_EQ(::symlink((base + "/victim").c_str(), (docs + "/.dl-planted").c_str()), 0);
    std::ofstream(docs + "/.tmp-write-planted") << "planted";
    // A negative result means that nothing was opened. The contents are compared below because
    // opening with truncation would already have emptied the files.
    EXPECT_LT(tav::fs::createNewFile(docs + "/.dl-planted"), 0);
    EXPECT_LT(tav::fs::createNewFile(docs + "/.tmp-write-planted"), 0);
    EXPECT_EQ(slurp(base + "/victim"), "keep");
    EXPECT_EQ(slurp(docs + "/.tmp-write-planted"), "planted");
}

TEST_F(Files, DurableWriteReplacesLikeAPlainOne) {
    ASSERT_TRUE(fs->write(Dir::Documents, "user_name.pref", "old"));
    // Separates the two writes in time, so the stamp checked below can only come from the second
    // one.
    clock.jumpWall(30);
    ASSERT_TRUE(fs->write(Dir::Documents, "user_name.pref", "12345", tav::fs::Sync::Durable));
    EXPECT_EQ(fs->read(Dir::Documents, "user_name.pref"), "12345");
    EXPECT_NEAR(*fs->modificationTime(Dir::Documents, "user_name.pref"), clock.wallSeconds(), 1e-6);
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"user_name.pref"});
    // Asking for durability does not get round the name check or the read-only resources.
    EXPECT_FALSE(fs->write(Dir::Documents, "../user_name.pref", "x", tav::fs::Sync::Durable));
    EXPECT_FALSE(fs->write(Dir::Resources, "top.txt", "x", tav::fs::Sync::Durable));
    EXPECT_EQ(slurp(base + "/res/top.txt"), "top");
}

TEST_F(Files, DurableAppendsAndWritesAreCountedAsFlushed) {
    // The counts are compared with this value, so the test does not depend on where the counter
    // starts.
    const auto before = fs->flushedFiles();
    ASSERT_TRUE(fs->write(Dir::Documents, "plain.json", "{}"));
    ASSERT_TRUE(fs->append(Dir::Documents, "plain.log", "1\n"));
    EXPECT_EQ(fs->flushedFiles(), before) << "plain writes and appends do not wait for the disk";
    ASSERT_TRUE(fs->append(Dir::Documents, "guest.log", "1,read,7\n", tav::fs::Sync::Durable));
    ASSERT_TRUE(fs->append(Dir::Documents, "guest.log", "2,read,8\n", tav::fs::Sync::Durable));
    ASSERT_TRUE(fs->write(Dir::Documents, "user_name.pref", "id\n", tav::fs::Sync::Durable));
    // Two appends and one write were durable. The refused append below leaves the count as it is.
    EXPECT_EQ(fs->flushedFiles(), before + 3);
    EXPECT_EQ(fs->read(Dir::Documents, "guest.log"), "1,read,7\n2,read,8\n");
    EXPECT_FALSE(fs->append(Dir::Resources, "top.txt", "x", tav::fs::Sync::Durable));
    EXPECT_EQ(fs->flushedFiles(), before + 3);
}

TEST_F(Files, LeftoversOfKilledWritesAndDownloadsAreRemoved) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    ASSERT_TRUE(fs->write(Dir::Caches, "1.png", "png"));
    std::ofstream(fs->root(Dir::Documents) + "/.tmp-write-1234-0") << "half";   // an earlier version's name
    std::ofstream(fs->root(Dir::Caches) + "/.dl-" + std::string(16, 'a') + "-1.png") << "half";
    std::ofstream(fs->root(Dir::Caches) + "/.dl-7-feed.json") << "half";
    std::ofstream(fs->root(Dir::Temporary) + "/.tmp-write-ffff") << "half";
    // Looks just like the other download leftovers; what spares it is that its full path is handed
    // to removeLeftovers.
    const std::string running = fs->root(Dir::Caches) + "/.dl-" + std::string(16, 'b') + "-2.png";
    std::ofstream(running) << "in progress";
    std::ofstream(fs->root(Dir::Caches) + "/.hidden") << "mine";
    sfs::create_directory(fs->root(Dir::Caches) + "/.dl-dir");

    // The four are the two write leftovers and the downloads ending in "-1.png" and "-feed.json".
    // Spared are the running download, the plain hidden file and the directory ".dl-dir", although
    // its name has the prefix.
    EXPECT_EQ(fs->removeLeftovers({running}), 4);
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
    EXPECT_EQ(rawEntries(Dir::Caches),
              (std::vector<std::string>{".dl-" + std::string(16, 'b') + "-2.png", ".dl-dir", ".hidden", "1.png"}));
    EXPECT_TRUE(rawEntries(Dir::Temporary).empty());
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "old");
    // This form clears one directory. The file spared above now goes, and the count of 1 shows
    // that ".dl-dir" stays again.
    EXPECT_EQ(fs->removeLeftovers(Dir::Caches), 1);   // nothing spared now
    EXPECT_EQ(fs->removeLeftovers(Dir::Resources), 0);
}

// A write killed half-way (SIGKILL at the moment its temporary file has a
// first part on disk) leaves that part behind and the old file whole; the
// next run's clean-up removes the part.
TEST_F(Files, KilledWriteLeavesAPartThatTheCleanUpRemoves) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past 4 KiB the kernel raises SIGXFSZ in the middle of the write;
        // its handler turns it into the kill.
        std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        // Exactly 4096 bytes may reach the file, which is the size checked below.
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // 1 MiB is far past the limit, so the child should die inside this call. If it returned,
        // _exit would give a normal status that the parent rejects, and would skip the fixture's
        // destructor, which would delete the directory the parent still needs.
        fs->write(Dir::Documents, "state.json", std::string(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    // The directory may be examined only after the child has ended.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto entries = rawEntries(Dir::Documents);
    ASSERT_EQ(entries.size(), 2u);
    // The listing is sorted and '.' comes before 's', so the temporary file is the first entry.
    EXPECT_EQ(entries[0].rfind(".tmp-write-", 0), 0u) << entries[0];
    EXPECT_EQ(sfs::file_size(fs->root(Dir::Documents) + "/" + entries[0]), 4096u);
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "old");
    // list() hides the leftover, so callers do not see it even before the clean-up.
    EXPECT_EQ(fs->list(Dir::Documents), std::vector<std::string>{"state.json"});

    // A second instance on the same roots stands in for a restarted program: it must find the
    // leftover from the disk alone.
    FileSystem next(fs->roots(), &clock);   // the next run
    EXPECT_EQ(next.removeLeftovers(), 1);
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
    EXPECT_EQ(next.read(Dir::Documents, "state.json"), "old");
}

// A directory that was never given has no paths: nothing falls back to "/name".
TEST(FilesWithAMissingRoot, GiveNoPathInIt) {
    // Only the caches directory is set; the other roots stay empty strings.
    Roots roots;
    roots.caches = (sfs::temp_directory_path() / "tavrin-fs-noroot").string();
    FileSystem fs(roots, nullptr);
    for (Dir d : {Dir::Documents, Dir::Temporary, Dir::Resources}) {
        EXPECT_EQ(fs.path(d, "data.db"), std::nullopt) << tav::fs::dirName(d);
        // "etc" exists at the top of common systems, so an empty root joined with "/etc" would
        // wrongly be found.
        EXPECT_FALSE(fs.exists(d, "etc")) << tav::fs::dirName(d);
    }
    EXPECT_EQ(fs.path(Dir::Caches, "x"), roots.caches + "/x");
    sfs::remove_all(roots.caches);
}

TEST(FilesWithoutClock, UseTheSystemTime) {
    std::string tmpl = (sfs::temp_directory_path() / "tavrin-fs-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    {
        FileSystem fs(Roots::under(tmpl, tmpl + "/res"), nullptr);
        ASSERT_TRUE(fs.write(Dir::Documents, "x", "1"));
        // Both values come from the system time but are read at different moments, so a few
        // seconds of difference are allowed.
        EXPECT_NEAR(*fs.modificationTime(Dir::Documents, "x"), fs.nowSeconds(), 5);
    }
    sfs::remove_all(tmpl);
}

} // namespace
