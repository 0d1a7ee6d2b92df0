// Whole-program runs of the built tavrin-news, as a reviewer would start it:
// headless on a virtual clock, and in a real window under Xvfb.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace sfs = std::filesystem;
using namespace tavrin::e2e;

// Starts the built program through a shell command and judges it from outside, by its exit status,
// its printed output and the files it leaves. Each test writes a script into its own temporary
// directory, appends its options to program() and runs the result with shell(). The exit status
// tells the failures apart: 1 for no display, 2 for bad arguments, 3 for a bad script.
class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time out of each other's files.
        dir_ = sfs::temp_directory_path() /
               ("tavrin-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory kept by an earlier failed run may have this name.
        sfs::remove_all(dir_);
        sfs::create_directories(dir_);
    }
    void TearDown() override {
        // After a failure the script, screenshots and data stay for inspection.
        if (!HasFailure()) sfs::remove_all(dir_);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // Each call overwrites the same script. The temporary stream closes at the end of its
    // statement, so the text is on disk before the program starts.
    std::string writeScript(const std::string& text) const {
        std::ofstream(file("script.txt")) << text;
        return file("script.txt");
    }
    // The program with the sanitizers' known system-library leaks ignored.
    std::string program() const {
        // Starts with env, so the result can itself follow another env or xvfb-run, and callers
        // append further options at the end.
        return std::string("env LSAN_OPTIONS=suppressions=") + TAVRIN_SOURCE_DIR + "/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1 " +
               TAVRIN_NEWS_BIN + " --resources " + TAVRIN_SOURCE_DIR + "/resources";
    }
    sfs::path dir_;
};

TEST_F(AppRun, HeadlessScriptTakesScreenshotsAtTheDevicePixelSize) {
    struct Case {
        const char* device;
        int w, h;
    } cases[] = {{"iphone5", 640, 1136}, {"iphone6plus", 1242, 2208}};
    // Both devices use the same data directory, so the second run starts on what the first one
    // stored.
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        auto shot = file(std::string(c.device) + "-shot.png");
        auto tree = file(std::string(c.device) + "-tree.json");
        auto script = writeScript("# a short visit\nwait 500\ntap 100 100\nswipe up\nscreenshot " + shot +
                                  "\ndump " + tree + "\nquit\n");
        auto r = shell(program() + " --headless --virtual-time --device " + c.device + " --data-dir " +
                       file("data") + " --script " + script);
        // Stops here on a failed run, whose output says more than missing files would.
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(pngSize(shot), (std::pair<int, int>{c.w, c.h}));
        std::ifstream t(tree);
        std::string json((std::istreambuf_iterator<char>(t)), {});
        EXPECT_NE(json.find("\"screen\""), std::string::npos);
        EXPECT_TRUE(sfs::is_directory(file("data") + "/documents"));
    }
}

TEST_F(AppRun, BadScriptLineStopsBeforeAnythingRuns) {
    auto shot = file("never.png");
    // Only the third line is wrong, as tap lacks its Y. The screenshot comes first, so a program
    // that ran lines as it read them would leave the file behind.
    auto script = writeScript("screenshot " + shot + "\nwait 10\ntap 5\n");
    auto r = shell(program() + " --headless --virtual-time --data-dir " + file("data") + " --script " + script);
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("script line 3: usage: tap X Y"), std::string::npos) << r.output;
    EXPECT_FALSE(sfs::exists(shot)) << "nothing runs when a line is bad";
}

TEST_F(AppRun, BadArgumentsAndNoDisplayAreExplained) {
    auto r = shell(program() + " --device nokia --data-dir " + file("data"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("unknown device 'nokia'"), std::string::npos) << r.output;

    // Both variables are removed, so neither X11 nor Wayland can be found even on a desktop; the
    // message has to point to --headless.
    r = shell("env -u DISPLAY -u WAYLAND_DISPLAY " + program() + " --data-dir " + file("data"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST_F(AppRun, WindowUnderXvfbRunsAScriptAndSavesAScreenshot) {
    if (shell("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto shot = file("window.png");
    auto exitShot = file("exit.png");
    auto script = writeScript("wait 300\ntap 50 50\nscreenshot " + shot + "\nquit\n");
    // A real X display: SDL must not fall back to its dummy driver.
    auto r = shell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a " + program() +
                   " --device iphone4s --zoom 2 --data-dir " + file("data") + " --script " + script +
                   " --screenshot-on-exit " + exitShot);
    // A hung window also ends here: timeout stops it after 60 seconds and returns a non-zero
    // status.
    ASSERT_EQ(r.status, 0) << r.output;
    // Zoom 2 enlarges the window only; the screenshot keeps the device's own 640 by 960 pixels.
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{640, 960}));
    EXPECT_EQ(pngSize(exitShot), (std::pair<int, int>{640, 960}));
}

} // namespace
