#include "CoreFixture.h"

#include "core/CacheFiles.h"
#include "core/FileUtil.h"
#include "core/Preferences.h"

using namespace tavrin;
using tavrin::test::CoreFixture;

struct Cache : CoreFixture {
    void put(const std::string& name, std::size_t bytes, double ageDays) {
        files::writeAtomic(Dir::Caches, name, std::string(bytes, 'x'));
        files::setModificationTime(Dir::Caches, name, clock.wallSeconds() - ageDays * 86400);
    }
    bool has(const std::string& name) { return files::exists(Dir::Caches, name); }
};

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
    expungeLocalCache(Dir::Caches, 0);
    EXPECT_FALSE(has("x"));
    EXPECT_FALSE(has("y"));

    files::writeAtomic(Dir::Documents, "keep", "1");
    deleteCachedFile(std::string("keep"), Dir::Resources);
    deleteCachedFile(std::string("../documents/keep"));
    deleteCachedFile(std::string(".."));
    deleteCachedFile(std::nullopt);
    EXPECT_TRUE(files::exists(Dir::Documents, "keep"));
    deleteCachedFile(std::string("keep"), Dir::Documents);
    EXPECT_FALSE(files::exists(Dir::Documents, "keep"));
}

TEST_F(Cache, CacheOnExitFlag) {
    EXPECT_TRUE(tavrinutils::getProcessCacheOnExit());
    tavrinutils::setProcessCacheOnExit(false);
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    tavrinutils::setProcessCacheOnExit(true);
}
