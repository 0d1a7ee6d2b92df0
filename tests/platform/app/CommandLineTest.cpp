/*
 * Feeds argument lists to parseCommandLine() and checks the parsed options or the error text.
 * Failures come back as a message in the result's error field, and an empty message means the line
 * was accepted.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace tav::app;

namespace {

CommandLine parse(std::vector<std::string> a) {
    // Takes the place of argv[0], so the cases list only the real arguments.
    a.insert(a.begin(), "tavrin-news");
    return parseCommandLine(a);
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    // Mixes "--name value" with "--name=value". The script has to be there because --headless
    // needs it, and --virtual-time in turn needs --headless.
    auto cl = parse({"--device", "iphone6", "--data-dir=/tmp/d", "--resources", "res", "--backend",
                     "http://127.0.0.1:9", "--headless", "--script=s.txt", "--virtual-time", "--zoom", "2.5",
                     "--screenshot-on-exit", "end.png"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.runtime.device, "iphone6");
    EXPECT_EQ(cl.runtime.dataDir, "/tmp/d");
    EXPECT_EQ(cl.runtime.resourcesDir, "res");
    EXPECT_EQ(cl.runtime.backend, "http://127.0.0.1:9");
    EXPECT_TRUE(cl.runtime.headless);
    EXPECT_TRUE(cl.runtime.virtualTime);
    EXPECT_EQ(cl.script, "s.txt");
    EXPECT_EQ(cl.zoom, 2.5);
    EXPECT_EQ(cl.screenshotOnExit, "end.png");
}

TEST(CommandLine, DefaultsAreAWallClockWindowRun) {
    auto cl = parse({});
    ASSERT_EQ(cl.error, "");
    EXPECT_FALSE(cl.runtime.headless);
    EXPECT_FALSE(cl.runtime.virtualTime);
    EXPECT_EQ(cl.zoom, 1);
    // A default directory is filled in, whereas an explicit empty one is an error.
    EXPECT_FALSE(cl.runtime.dataDir.empty());
}

TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"extra"}, "unknown argument 'extra'"},
        {{"--device", "nokia"}, "unknown device 'nokia'"},
        {{"--device"}, "--device needs a value"},
        {{"--zoom", "0"}, "--zoom needs a number"},
        {{"--zoom", "two"}, "--zoom needs a number"},
        {{"--zoom=-1"}, "--zoom needs a number"},
        {{"--headless"}, "--headless needs --script"},
        {{"--virtual-time", "--script", "s"}, "--virtual-time needs --headless"},
        {{"--headless=yes", "--script", "s"}, "takes no value"},
        {{"--data-dir="}, "--data-dir needs a directory"},
    };
    for (auto& b : cases) {
        auto cl = parse(b.args);
        // Looks for a fragment, so the message may say more than the table does.
        EXPECT_NE(cl.error.find(b.says), std::string::npos) << b.args[0] << " -> " << cl.error;
    }
}

TEST(CommandLine, HelpWinsOverMissingScriptAndListsTheWindowKeys) {
    // Without --help this line would fail for lack of a script.
    auto cl = parse({"--headless", "--help"});
    EXPECT_TRUE(cl.help);
    EXPECT_EQ(cl.error, "");
    auto text = usageText("tavrin-news");
    for (const char* s : {"--device", "--zoom", "Escape", "rotate", "suspend", "resume", "iphone6plus"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
}

} // namespace
