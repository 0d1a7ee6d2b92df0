// tavrin-news started headless on a virtual clock against the sample backend,
// on a fresh data directory and on one with a stored account: the launch
// requests the backend saw, the preference files, the first screen asked
// for, the boot splash in the display tree and the screenshot.
#include "E2eSupport.h"

#include "platform/display/Bitmap.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace sfs = std::filesystem;
using Json = nlohmann::json;
using namespace tavrin::e2e;

// The screen shown, or asked for while no screen of that name exists yet.
bool askedFor(const Json& dump, const std::string& screen) {
    if (dump.value("screen", "") == screen) return true;
    for (const auto& m : dump.value("missingScreens", Json::array()))
        if (m == screen) return true;
    return false;
}

bool hasNodeNamed(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return true;
    if (auto it = node.find("children"); it != node.end())
        for (const auto& c : *it)
            if (hasNodeNamed(c, name)) return true;
    return false;
}

// Every run here is on the data directory "data".
class StartupRun : public HeadlessAppRun {
protected:
    StartupRun() : HeadlessAppRun("tavrin-startup-e2e") {}

    void SetUp() override {
        HeadlessAppRun::SetUp();
        if (!dir.empty()) sfs::create_directories(dir / "data" / "documents");
    }
    ShellRun runApp(const std::string& script) { return HeadlessAppRun::runApp("data", script); }
    std::string pref(const std::string& key) const { return HeadlessAppRun::pref("data", key); }
    void storePref(const std::string& key, const std::string& value) {
        std::ofstream(dir / "data" / "documents" / (key + ".pref")) << value << "\n";
    }
    Json dump(const std::string& name) const { return Json::parse(slurp(dir / name), nullptr, false); }
    std::string p(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(StartupRun, FreshInstallShowsTheSplashAndAsksForOnboarding) {
    // Dumps and screenshots along the way, and a few at the end.
    auto r = runApp("wait 100\ndump " + p("d2.json") + "\nscreenshot " + p("splash.png") + "\nwait 4900\ndump " +
                    p("d5.json") + "\nscreenshot " + p("after.png") + "\nwait 5100\nscreenshot " + p("late.png") +
                    "\ndump " + p("d10.json") + "\nscreenshot " + p("late.png") + "\nscreenshot " + p("late.png") +
                    "\nscreenshot " + p("late.png") + "\nquit\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scene19-embark"), std::string::npos) << "the missing screen is named: " << r.output;

    Json d2 = dump("d2.json"), d5 = dump("d5.json");
    ASSERT_TRUE(d2.is_object());
    EXPECT_TRUE(askedFor(d2, "scene19-embark")) << d2.dump();
    EXPECT_TRUE(hasNodeNamed(d2["root"], "bootanimation")) << "the splash is up after the first tick";
    EXPECT_TRUE(hasNodeNamed(d2["root"], "bootanimation-title"));
    EXPECT_FALSE(hasNodeNamed(d5["root"], "bootanimation")) << "the watchdog removed it by 4.15 s";
    EXPECT_EQ(pngSize(dir / "splash.png"), (std::pair<int, int>{640, 1136}));
    EXPECT_EQ(pngSize(dir / "after.png"), (std::pair<int, int>{640, 1136}));
    // Below the title the splash shows the primary colour; once it is gone
    // the stage is empty (no screen exists yet) or shows a screen.
    std::string png = slurp(dir / "splash.png");
    auto shot = tav::ImageCache::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixel(20, 900) & 0xFFFFFF, 0x03A9F4u);

    EXPECT_EQ(pref("user_logged_in"), "guest\n");
    EXPECT_EQ(pref("embark_process_complete"), "not complete\n");
    EXPECT_EQ(pref("boot_counter"), "1\n");
    EXPECT_EQ(pref("crash_counter"), "0\n");
    EXPECT_EQ(pref("device_location_permitted"), "pending\n");
    EXPECT_FALSE(sfs::exists(dir / "data" / "documents" / "user_name.pref"));
    EXPECT_TRUE(sfs::exists(dir / "data" / "documents" / "data.db"));
    // The guest's files are written at the first start.
    EXPECT_TRUE(sfs::exists(dir / "data" / "documents" / "guestUserTimeline.json"));
    EXPECT_TRUE(sfs::exists(dir / "data" / "documents" / "guestUserSubjects.json"));

    EXPECT_TRUE(requests("/summary/user").empty()) << "no stored user: no launch summary";
    EXPECT_TRUE(requests("/crash").empty()) << "no uncaught error during start-up";
    auto policy = requests("/static/version.json");
    ASSERT_EQ(policy.size(), 1u) << slurp(dir / "backend.jsonl");
    EXPECT_EQ(policy[0]["method"], "GET");
}

TEST_F(StartupRun, StoredAccountGetsTheLaunchSummaryAndTheHomeScreen) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    storePref("user_name", id);
    storePref("user_logged_in", "pending");
    storePref("embark_process_complete", "complete");
    storePref("boot_counter", "4");
    storePref("crash_counter", "2");
    std::string script = "wait 300\ndump " + p("d.json") + "\n";
    for (int i = 0; i < 10; ++i) script += "screenshot " + p("shot.png") + "\nwait 50\n";
    auto r = runApp(script + "quit\n");
    ASSERT_EQ(r.status, 0) << r.output;
    Json d = dump("d.json");
    EXPECT_TRUE(askedFor(d, "scene1")) << d.dump();
    EXPECT_EQ(pref("boot_counter"), "5\n");

    auto launch = requests("/summary/user");
    ASSERT_EQ(launch.size(), 1u) << slurp(dir / "backend.jsonl");
    const Json& q = launch[0]["query"];
    EXPECT_EQ(q.value("mobileid", ""), id);
    EXPECT_EQ(q.value("json", ""), "1");
    EXPECT_EQ(q.value("type", ""), "launch");
    EXPECT_EQ(q.value("build", ""), "55");
    EXPECT_EQ(q.value("os", ""), "ios");
    EXPECT_EQ(q.value("model", ""), "iPhone");
    EXPECT_EQ(q.value("boot_counter", ""), "5");
    EXPECT_EQ(q.value("crash_counter", ""), "2");
    EXPECT_EQ(q.value("location_permitted", ""), "pending");
    EXPECT_TRUE(q.contains("version"));
    EXPECT_TRUE(q.contains("cpu"));
    EXPECT_EQ(launch[0]["status"], 200);
    EXPECT_GT(slurp(dir / "data" / "documents" / "user-summary.json").size(), 100u)
        << "the reply waits in its file for the home screen";
}

} // namespace
