#include "CoreFixture.h"

#include "core/CacheFiles.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"

#include <filesystem>

using namespace tavrin;
using tavrin::test::CoreFixture;

struct Cache : CoreFixture {
    void put(const std::string& name, std::size_t bytes, double ageDays) {
        files::writeAtomic(Dir::Caches, name, std::string(bytes, 'x'));
        files::setModificationTime(Dir::Caches, name, clock.wallSeconds() - ageDays * 86400);
    }
    bool has(const std::string& name) { return files::exists(Dir::Caches, name); }
    // A sparse file of the given size: the sweep reads sizes, not bytes.
    void putLarge(const std::string& name, std::uintmax_t bytes, double ageDays) {
        files::writeAtomic(Dir::Caches, name, "");
        std::filesystem::resize_file(*fs->path(Dir::Caches, name), bytes);
        files::setModificationTime(Dir::Caches, name, clock.wallSeconds() - ageDays * 86400);
    }
};

TEST_F(Cache, SweepAtTheRealLimit) {
    const std::uintmax_t mb = 1024 * 1024;
    // 80 MB: over the limit, files over 2 days go and no size is stored.
    putLarge("a.png", 40 * mb, 1);
    putLarge("b.png", 37 * mb, 3);
    putLarge("c.png", 3 * mb, 1.5);
    sweepCacheDirectory(Dir::Caches, G.IMAGE_CACHE_MAX_SIZE_BYTES);
    EXPECT_FALSE(has("b.png"));
    EXPECT_TRUE(has("a.png") && has("c.png"));  // 43 MB left: under, nothing more goes
    EXPECT_FALSE(getPreference("cache_directory_size"));
    EXPECT_EQ(G.CACHE_DIRECTORY_SIZE, "");
    // 50 MB: within, the size is stored and files over 7 days go.
    putLarge("d.png", 7 * mb, 8);
    sweepCacheDirectory(Dir::Caches, G.IMAGE_CACHE_MAX_SIZE_BYTES);
    EXPECT_EQ(getPreference("cache_directory_size"), "52428800");
    EXPECT_EQ(G.CACHE_DIRECTORY_SIZE, "52428800");
    EXPECT_FALSE(has("d.png"));
}

TEST_F(Cache, WithinLimitRecordsSizeAndDropsWeekOldFiles) {
    put("new.png", 1000, 1);
    put("mid.png", 1000, 3);
    put("old.png", 1000, 8);
    sweepCacheDirectory(Dir::Caches, 10000);
    EXPECT_EQ(getPreference("cache_directory_size"), "3000");
    EXPECT_TRUE(has("new.png"));
    EXPECT_TRUE(has("mid.png"));
    EXPECT_FALSE(has("old.png"));
}

TEST_F(Cache, OverLimitDropsTwoDayOldFilesThenOldestUntilUnder) {
    put("a.png", 4000, 0.1);
    put("b.png", 4000, 0.5);
    put("c.png", 4000, 3);
    sweepCacheDirectory(Dir::Caches, 5000);
    EXPECT_FALSE(getPreference("cache_directory_size"));
    EXPECT_FALSE(has("c.png"));  // over 2 days
    EXPECT_FALSE(has("b.png"));  // oldest of the rest, to get under the limit
    EXPECT_TRUE(has("a.png"));
}

TEST_F(Cache, ExpungeAndDeleteRules) {
    put("x", 1, 0);
    put("y", 1, 30);
    put("future", 1, -10);  // stamped 10 days ahead: the age is taken without sign
    expungeLocalCache(Dir::Caches, 0);
    EXPECT_FALSE(has("x"));
    EXPECT_FALSE(has("y"));
    EXPECT_FALSE(has("future"));

    put("week", 1, 7);           // exactly 7 days does not exceed 7 days
    put("past", 1, 7.01);
    put("ahead", 1, -7.01);
    put("soon", 1, -1);
    expungeLocalCache(Dir::Caches, 7);
    EXPECT_TRUE(has("week"));
    EXPECT_TRUE(has("soon"));
    EXPECT_FALSE(has("past"));
    EXPECT_FALSE(has("ahead"));

    // The sweep counts files only; a sub-directory is neither counted nor removed.
    std::filesystem::create_directory(root / "caches" / "sub");
    sweepCacheDirectory(Dir::Caches, 1000);
    EXPECT_EQ(getPreference("cache_directory_size"), "2");
    EXPECT_TRUE(std::filesystem::is_directory(root / "caches" / "sub"));

    files::writeAtomic(Dir::Documents, "keep", "1");
    deleteCachedFile(std::string("keep"), Dir::Resources);
    deleteCachedFile(std::string("../documents/keep"));
    for (const char* bad : {"", ".", "..", "x/keep", "x\\keep"}) {
        deleteCachedFile(std::string(bad), Dir::Documents);
        deleteCachedFile(std::string(bad));
    }
    deleteCachedFile(std::nullopt, Dir::Documents);
    EXPECT_TRUE(files::exists(Dir::Documents, "keep"));
    deleteCachedFile(std::string("keep"), Dir::Documents);
    EXPECT_FALSE(files::exists(Dir::Documents, "keep"));
}

TEST_F(Cache, CacheOnExitFlag) {
    EXPECT_TRUE(tavrinutils::getProcessCacheOnExit());
    tavrinutils::setProcessCacheOnExit(false);
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    tavrinutils::setProcessCacheOnExit("yes");  // not a boolean: ignored
    tavrinutils::setProcessCacheOnExit(1);
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    tavrinutils::setProcessCacheOnExit(true);
    tavrinutils::setProcessCacheOnExit(std::string("no"));
    EXPECT_TRUE(tavrinutils::getProcessCacheOnExit());
}
