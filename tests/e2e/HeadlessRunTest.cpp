// tavrin-news headless on the virtual clock against the sample backend: the
// network takes no virtual time, so a script that waits past the version
// policy request (armed 10 s after launch) sees its reply handled even when
// the backend takes seconds of wall time to answer; and two fresh installs
// draw different analytics client ids.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace sfs = std::filesystem;
using Json = nlohmann::json;
using namespace tavrin::e2e;

class HeadlessRun : public HeadlessAppRun {
protected:
    HeadlessRun() : HeadlessAppRun("tavrin-headless-e2e") {}
};

TEST_F(HeadlessRun, ScriptThatWaitsPastTheVersionPolicySeesItsSlowReplyHandled) {
    // A policy the app keeps in preferences, served 1.5 s of wall time late.
    ASSERT_TRUE(callBackend("/__admin/version?earlyRelease=yes"));
    ASSERT_TRUE(callBackend("/__admin/fail?path=/static/version.json&delay_ms=1500"));

    // Before 10 s of app time nothing was asked: virtual time still counts.
    auto early = runApp("early", "wait 9900\nquit\n");
    ASSERT_EQ(early.status, 0) << early.output;
    EXPECT_TRUE(requests("/static/version.json").empty()) << slurp(dir / "backend.jsonl");
    EXPECT_EQ(pref("early", "early_release_candidate"), "no\n") << "the start-up default";

    // 100 ms of app time past the request is enough, however slow the reply.
    auto r = runApp("late", "wait 10100\nquit\n");
    ASSERT_EQ(r.status, 0) << r.output;
    auto policy = requests("/static/version.json");
    ASSERT_EQ(policy.size(), 1u) << slurp(dir / "backend.jsonl");
    EXPECT_EQ(policy[0]["status"], 200);
    EXPECT_EQ(pref("late", "early_release_candidate"), "yes\n") << "the reply was handled";
    EXPECT_EQ(pref("late", "ask_to_rate_on_boot"), "ask to rate\n");
    EXPECT_EQ(pref("late", "ask_to_rate_url"), "https://apps.example.com/ios/tavrin-news/review\n");
    EXPECT_EQ(slurp(dir / "late" / "analytics.jsonl").find("version policy"), std::string::npos)
        << "no download or decode error was reported";
}

TEST_F(HeadlessRun, FreshInstallsDrawDifferentAnalyticsClientIds) {
    // Both runs start at the same virtual second; the id used to follow it.
    for (const char* data : {"one", "two"}) {
        auto r = runApp(data, "wait 100\nquit\n");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    const std::string a = pref("one", "random_analytics_id"), b = pref("two", "random_analytics_id");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
}

// What used to abort, hang or run with status 0 while saving nothing now
// stops before the app starts, with the reason and its exit status.
TEST(HeadlessRunRefusals, BadScriptFilesLinesAndDataDirectoriesStopTheRun) {
    const sfs::path dir = sfs::temp_directory_path() / ("tavrin-refusals-e2e-" + std::to_string(::getpid()));
    sfs::remove_all(dir);
    sfs::create_directories(dir);
    std::ofstream(dir / "huge-code.txt") << "wait 10\nlocation error 1e300\n";
    std::ofstream(dir / "huge-alert.txt") << "alert 1e300\n";
    std::ofstream(dir / "ok.txt") << "quit\n";
    std::ofstream(dir / "a-file") << "x";
    const std::string data = (dir / "data").string();
    struct Case {
        std::string script, dataDir;
        int status;
        std::string says;
    } cases[] = {
        {"/dev/zero", data, 3, "cannot read script '/dev/zero': not a regular file"},
        {dir.string(), data, 3, "it is a directory"},
        {(dir / "huge-code.txt").string(), data, 3, "script line 2: CODE must be a whole number"},
        {(dir / "huge-alert.txt").string(), data, 3, "script line 1: alert button must be a whole number"},
        {(dir / "ok.txt").string(), (dir / "a-file").string(), 2, "cannot use the data directory"},
        {(dir / "ok.txt").string(), (dir / "a-file" / "sub").string(), 2, "is not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script + " in " + c.dataDir);
        auto r = shell(std::string("env ASAN_OPTIONS=detect_leaks=0 timeout 60 ") + TAVRIN_NEWS_BIN +
                       " --resources " + TAVRIN_SOURCE_DIR + "/resources --headless --virtual-time --data-dir " +
                       c.dataDir + " --script " + c.script);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_FALSE(sfs::exists(data)) << "nothing started, so no data directory was made";
    sfs::remove_all(dir);
}

} // namespace
