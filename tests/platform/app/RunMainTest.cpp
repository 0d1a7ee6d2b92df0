// runMain's refusals before anything runs: an unusable data directory
// (the run used to go on with status 0 and save nothing).
#include "platform/app/Runner.h"
#include "platform/app/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace sfs = std::filesystem;

// Each test gets a fresh scratch directory holding a one-line script, "quit", so a run that is not
// refused ends at once with status 0.
class RunMain : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of one another's files.
        dir_ = sfs::temp_directory_path() / ("tavrin-runmain-" + std::to_string(::getpid()));
        sfs::remove_all(dir_);
        sfs::create_directories(dir_);
        std::ofstream(p("script.txt")) << "quit\n";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a missing "locked" in ec instead of throwing, as a test that
        // never made that directory would otherwise fail here.
        sfs::permissions(dir_ / "locked", sfs::perms::owner_all, ec);
        sfs::remove_all(dir_);
    }
    std::string p(const std::string& name) const { return (dir_ / name).string(); }
    int run(const std::string& dataDir) {
        // Both streams are emptied first. Otherwise text from an earlier run could satisfy a later
        // search in err_.
        out_.str(""), err_.str("");
        return tav::app::runMain({"tavrin-news", "--headless", "--virtual-time", "--resources", "/nonexistent",
                                  "--script", p("script.txt"), "--data-dir", dataDir},
                                 out_, err_);
    }
    sfs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(RunMain, UnusableDataDirectoryIsRefusedWithTheReason) {
    // One plain file serves two cases: named directly, and as the parent of "sub". In the second
    // the message must name the file in the way, not the path asked for.
    std::ofstream(p("plain-file")) << "x";
    sfs::create_directories(dir_ / "docs-is-file");
    std::ofstream(p("docs-is-file/documents")) << "x";
    struct Case {
        std::string dataDir;
        std::string says;
    } cases[] = {
        {p("plain-file"), "'" + p("plain-file") + "' is not a directory"},
        {p("plain-file/sub"), "'" + p("plain-file") + "' is not a directory"},
        {p("docs-is-file"), "'" + p("docs-is-file/documents") + "' is not a directory"},
        {"/proc/tavrin-news-data", "cannot create '/proc/tavrin-news-data': "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDir);
        EXPECT_EQ(run(c.dataDir), 2);
        EXPECT_NE(err_.str().find("tavrin-news: cannot use the data directory: " + c.says), std::string::npos)
            << err_.str();
    }
    if (::geteuid() != 0) {
        // Permissions bind everyone but root.
        sfs::create_directories(dir_ / "locked" / "documents");
        // Read and execute without write: the directory exists and can be entered, so the refusal
        // has to come from trying to write.
        sfs::permissions(dir_ / "locked" / "documents", sfs::perms::owner_read | sfs::perms::owner_exec);
        EXPECT_EQ(run(p("locked")), 2);
        EXPECT_NE(err_.str().find("cannot write in '" + p("locked/documents") + "'"), std::string::npos) << err_.str();
    }
}

TEST_F(RunMain, DataDirectoryIsMadePrivateAndLeftWithoutProbes) {
    std::string why;
    ASSERT_TRUE(tav::prepareDataDir(p("new/data"), &why)) << why;
    // The empty suffix checks the data directory itself along with its subdirectories.
    for (const char* sub : {"", "/documents", "/caches", "/tmp"}) {
        SCOPED_TRACE(sub);
        struct stat st {};
        ASSERT_EQ(::stat((p("new/data") + sub).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // The walk comes before run(), so it sees just what prepareDataDir left.
    for (const auto& e : sfs::recursive_directory_iterator(p("new/data")))
        EXPECT_TRUE(e.is_directory()) << "a write probe was left: " << e.path();
    EXPECT_EQ(run(p("new/data")), 0) << err_.str();
}

} // namespace
