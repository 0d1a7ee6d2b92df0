#include "platform/fs/FileSystem.h"
#include "platform/loop/Clock.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sfs = std::filesystem;
using tav::VirtualClock;
using tav::fs::Dir;
using tav::fs::FileSystem;
using tav::fs::Roots;

namespace {

std::string slurp(const sfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Files : ::testing::Test {
    std::string base;
    VirtualClock clock{1767225600.0};
    std::unique_ptr<FileSystem> fs;

    Files() {
        std::string tmpl = (sfs::temp_directory_path() / "tavrin-fs-XXXXXX").string();
        base = mkdtemp(tmpl.data()) ? tmpl : "";
        sfs::create_directories(base + "/res/txt");
        std::ofstream(base + "/res/txt/subjects.json") << "[\"a\"]";
        std::ofstream(base + "/res/top.txt") << "top";
        fs = std::make_unique<FileSystem>(Roots::under(base + "/data", base + "/res"), &clock);
    }
    ~Files() override {
        std::error_code ec;
        sfs::remove_all(base, ec);
    }
    // Every entry under the data directory, temporary files included.
    std::vector<std::string> rawEntries(Dir d) {
        std::vector<std::string> out;
        for (auto& e : sfs::directory_iterator(fs->root(d))) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Files, CreatesWritableDirectories) {
    EXPECT_TRUE(sfs::is_directory(base + "/data/documents"));
    EXPECT_TRUE(sfs::is_directory(base + "/data/caches"));
    EXPECT_TRUE(sfs::is_directory(base + "/data/tmp"));
}

struct NameCase {
    const char* name;
    bool writable;    // accepted in documents, caches and temporary
    bool resources;   // accepted in resources
};

TEST_F(Files, RefusedNamesTable) {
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
    EXPECT_FALSE(FileSystem::validName(Dir::Documents, std::string("a\0b", 3)));
    EXPECT_FALSE(FileSystem::validName(Dir::Resources, std::string("txt/a\0b", 7)));
}

TEST_F(Files, RefusedNamesAreNeverResolved) {
    std::ofstream(base + "/data/victim") << "keep";
    for (const std::string& name : std::vector<std::string>{"../victim", "../../x", "a/b", "..\\victim", std::string("v\0x", 3)}) {
        EXPECT_FALSE(fs->write(Dir::Documents, name, "bad")) << name;
        EXPECT_FALSE(fs->append(Dir::Caches, name, "bad")) << name;
        EXPECT_FALSE(fs->remove(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->read(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->exists(Dir::Documents, name)) << name;
        EXPECT_FALSE(fs->path(Dir::Documents, name)) << name;
        EXPECT_NE(FileSystem::lastError().find("refused"), std::string::npos) << FileSystem::lastError();
    }
    EXPECT_EQ(slurp(base + "/data/victim"), "keep");
    EXPECT_TRUE(rawEntries(Dir::Documents).empty());
    EXPECT_TRUE(rawEntries(Dir::Caches).empty());
}

TEST_F(Files, ResourcesReadSubPathsAndRefuseWrites) {
    EXPECT_EQ(fs->read(Dir::Resources, "txt/subjects.json"), "[\"a\"]");
    EXPECT_EQ(fs->list(Dir::Resources, "txt"), std::vector<std::string>{"subjects.json"});
    EXPECT_EQ(fs->list(Dir::Resources), (std::vector<std::string>{"top.txt", "txt"}));
    EXPECT_TRUE(fs->isDirectory(Dir::Resources, "txt"));
    EXPECT_EQ(fs->size(Dir::Resources, "top.txt"), 3u);

    EXPECT_FALSE(fs->write(Dir::Resources, "top.txt", "x"));
    EXPECT_NE(FileSystem::lastError().find("read-only"), std::string::npos);
    EXPECT_FALSE(fs->append(Dir::Resources, "top.txt", "x"));
    EXPECT_FALSE(fs->remove(Dir::Resources, "top.txt"));
    EXPECT_FALSE(fs->setModificationTime(Dir::Resources, "top.txt", 0));
    EXPECT_FALSE(fs->touch(Dir::Resources, "top.txt"));
    EXPECT_FALSE(fs->removeContents(Dir::Resources));
    EXPECT_FALSE(fs->copy(Dir::Resources, "top.txt", Dir::Resources, "copy.txt"));
    EXPECT_FALSE(fs->move(Dir::Resources, "top.txt", Dir::Documents, "top.txt"));
    EXPECT_EQ(slurp(base + "/res/top.txt"), "top");
    EXPECT_FALSE(sfs::exists(base + "/res/copy.txt"));
    EXPECT_FALSE(fs->exists(Dir::Documents, "top.txt"));

    // Copying out of the resources is fine.
    EXPECT_TRUE(fs->copy(Dir::Resources, "txt/subjects.json", Dir::Documents, "subjects.json"));
    EXPECT_EQ(fs->read(Dir::Documents, "subjects.json"), "[\"a\"]");
}

TEST_F(Files, WriteReplacesAtomicallyAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "new contents"));
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "new contents");
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
    ASSERT_TRUE(fs->write(Dir::Documents, "empty", ""));
    EXPECT_EQ(fs->read(Dir::Documents, "empty"), "");
    EXPECT_EQ(fs->size(Dir::Documents, "empty"), 0u);
}

TEST_F(Files, FailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(fs->write(Dir::Documents, "state.json", "old"));
    const double oldTime = *fs->modificationTime(Dir::Documents, "state.json");
    clock.jumpWall(100);

    // A file size limit makes the write of the temporary file fail midway.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = fs->write(Dir::Documents, "state.json", std::string(64 * 1024, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(FileSystem::lastError().find("cannot write"), std::string::npos) << FileSystem::lastError();
    EXPECT_EQ(fs->read(Dir::Documents, "state.json"), "old");
    EXPECT_EQ(fs->modificationTime(Dir::Documents, "state.json"), oldTime);
    EXPECT_EQ(rawEntries(Dir::Documents), std::vector<std::string>{"state.json"});
}

TEST_F(Files, ModificationTimesFollowTheClock) {
    ASSERT_TRUE(fs->write(Dir::Caches, "feed.json", "{}"));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1767225600.0, 1e-6);

    clock.setNowMs(2500);   // 2.5 s after launch
    ASSERT_TRUE(fs->append(Dir::Caches, "feed.json", " "));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1767225602.5, 1e-6);

    clock.jumpWall(86400);   // a day asleep
    ASSERT_TRUE(fs->write(Dir::Caches, "other.json", "x"));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "other.json"), clock.wallSeconds(), 1e-6);
    EXPECT_NEAR(clock.wallSeconds() - *fs->modificationTime(Dir::Caches, "feed.json"), 86400, 1e-6);

    ASSERT_TRUE(fs->setModificationTime(Dir::Caches, "feed.json", 1000.25));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), 1000.25, 1e-6);
    ASSERT_TRUE(fs->touch(Dir::Caches, "feed.json"));
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "feed.json"), clock.wallSeconds(), 1e-6);

    EXPECT_FALSE(fs->modificationTime(Dir::Caches, "missing"));
    EXPECT_FALSE(fs->setModificationTime(Dir::Caches, "missing", 5));
    EXPECT_FALSE(fs->exists(Dir::Caches, "missing"));   // setting a time creates nothing
}

TEST_F(Files, CopyStampsAndMoveKeepsTheTime) {
    ASSERT_TRUE(fs->write(Dir::Temporary, "dl", "payload"));
    ASSERT_TRUE(fs->setModificationTime(Dir::Temporary, "dl", 5000));
    clock.jumpWall(60);

    ASSERT_TRUE(fs->copy(Dir::Temporary, "dl", Dir::Caches, "copy"));
    EXPECT_EQ(fs->read(Dir::Caches, "copy"), "payload");
    EXPECT_NEAR(*fs->modificationTime(Dir::Caches, "copy"), clock.wallSeconds(), 1e-6);

    ASSERT_TRUE(fs->write(Dir::Documents, "target", "old"));
    ASSERT_TRUE(fs->move(Dir::Temporary, "dl", Dir::Documents, "target"));
    EXPECT_FALSE(fs->exists(Dir::Temporary, "dl"));
    EXPECT_EQ(fs->read(Dir::Documents, "target"), "payload");
    EXPECT_NEAR(*fs->modificationTime(Dir::Documents, "target"), 5000, 1e-6);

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
    const LinesCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\n\nx\n", {"", "", "x"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fs->write(Dir::Documents, "log", c.text));
        EXPECT_EQ(fs->readLines(Dir::Documents, "log"), c.lines) << c.text;
    }
    EXPECT_FALSE(fs->readLines(Dir::Documents, "missing"));
}

TEST_F(Files, AppendListRemoveAndClear) {
    ASSERT_TRUE(fs->append(Dir::Documents, "guest-actions.log", "a\n"));
    ASSERT_TRUE(fs->append(Dir::Documents, "guest-actions.log", "b\n"));
    EXPECT_EQ(fs->read(Dir::Documents, "guest-actions.log"), "a\nb\n");
    ASSERT_TRUE(fs->write(Dir::Documents, "b.json", "{}"));
    EXPECT_EQ(fs->list(Dir::Documents), (std::vector<std::string>{"b.json", "guest-actions.log"}));
    EXPECT_FALSE(fs->list(Dir::Documents, "sub"));   // writable directories are flat

    EXPECT_TRUE(fs->remove(Dir::Documents, "b.json"));
    EXPECT_FALSE(fs->remove(Dir::Documents, "b.json"));
    EXPECT_FALSE(FileSystem::lastError().empty());
    EXPECT_FALSE(fs->read(Dir::Documents, "b.json"));
    EXPECT_FALSE(fs->size(Dir::Documents, "b.json"));

    ASSERT_TRUE(fs->write(Dir::Caches, "1.png", "x"));
    ASSERT_TRUE(fs->write(Dir::Caches, "2.png", "y"));
    sfs::create_directories(fs->root(Dir::Caches) + "/nested/deeper");
    EXPECT_TRUE(fs->removeContents(Dir::Caches));
    EXPECT_TRUE(sfs::is_directory(fs->root(Dir::Caches)));
    EXPECT_EQ(fs->list(Dir::Caches), std::vector<std::string>{});
    EXPECT_EQ(fs->read(Dir::Documents, "guest-actions.log"), "a\nb\n");   // other directories untouched
}

// A directory that was never given has no paths: nothing falls back to "/name".
TEST(FilesWithAMissingRoot, GiveNoPathInIt) {
    Roots roots;
    roots.caches = (sfs::temp_directory_path() / "tavrin-fs-noroot").string();
    FileSystem fs(roots, nullptr);
    for (Dir d : {Dir::Documents, Dir::Temporary, Dir::Resources}) {
        EXPECT_EQ(fs.path(d, "data.db"), std::nullopt) << tav::fs::dirName(d);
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
        EXPECT_NEAR(*fs.modificationTime(Dir::Documents, "x"), fs.nowSeconds(), 5);
    }
    sfs::remove_all(tmpl);
}

} // namespace
