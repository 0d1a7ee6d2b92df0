#include "platform/app/Script.h"

#include <gtest/gtest.h>

using namespace tav::app;

namespace {

struct Good {
    const char* line;
    Cmd cmd;
    std::vector<double> nums;
    std::string word;
};

TEST(ScriptParse, GoodLines) {
    const Good cases[] = {
        {"wait 500", Cmd::Wait, {500}, ""},
        {"wait 16.5", Cmd::Wait, {16.5}, ""},
        {"wait 3600000", Cmd::Wait, {3600000}, ""},
        {"  tap 10 20.25  ", Cmd::Tap, {10, 20.25}, ""},
        {"tap -3 +4", Cmd::Tap, {-3, 4}, ""},
        {"drag 1 2 3 4", Cmd::Drag, {1, 2, 3, 4, kDefaultDragMs}, ""},
        {"drag 1 2 3 4 100", Cmd::Drag, {1, 2, 3, 4, 100}, ""},
        {"swipe left", Cmd::Swipe, {kDefaultSwipeMs}, "left"},
        {"swipe down 400", Cmd::Swipe, {400}, "down"},
        {"key back", Cmd::Key, {}, "back"},
        {"shake", Cmd::Shake, {}, ""},
        {"suspend", Cmd::Suspend, {}, ""},
        {"resume", Cmd::Resume, {}, ""},
        {"exit", Cmd::Exit, {}, ""},
        {"lowmemory", Cmd::LowMemory, {}, ""},
        {"rotate landscapeLeft", Cmd::Rotate, {}, "landscapeLeft"},
        {"rotate portraitUpsideDown", Cmd::Rotate, {}, "portraitUpsideDown"},
        {"alert 2", Cmd::Alert, {2}, ""},
        {"alert cancel", Cmd::Alert, {-1}, ""},
        {"type hello   world #1 ", Cmd::Type, {}, "hello   world #1"},
        {"type a\\nb\\b\\\\", Cmd::Type, {}, "a\nb\b\\"},
        {"location 51.5 -0.12", Cmd::Location, {51.5, -0.12}, ""},
        {"location error 1", Cmd::LocationError, {1}, ""},
        {"network offline", Cmd::Network, {}, "offline"},
        {"network mobile", Cmd::Network, {}, "mobile"},
        {"screenshot out/shot.png", Cmd::Screenshot, {}, "out/shot.png"},
        {"dump tree.json # trailing comment", Cmd::Dump, {}, "tree.json"},
        {"quit\r", Cmd::Quit, {}, ""},
    };
    for (const auto& g : cases) {
        SCOPED_TRACE(g.line);
        std::string err;
        auto c = parseLine(g.line, 7, &err);
        ASSERT_TRUE(c.has_value()) << err;
        EXPECT_EQ(c->cmd, g.cmd);
        EXPECT_EQ(c->nums, g.nums);
        EXPECT_EQ(c->word, g.word);
        EXPECT_EQ(c->line, 7);
    }
}

TEST(ScriptParse, BlankAndCommentLinesAreSkippedWithoutError) {
    for (const char* l : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        std::string err = "x";
        EXPECT_FALSE(parseLine(l, 1, &err).has_value()) << l;
        EXPECT_EQ(err, "") << l;
    }
}

TEST(ScriptParse, BadLinesNameTheirLineAndProblem) {
    struct Bad {
        const char* line;
        const char* says;
    };
    const Bad cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "usage: wait MS"},
        {"wait -5", "must not be negative"},
        {"wait 10ms", "not a number: '10ms'"},
        {"wait nan", "not a number"},
        {"wait inf", "not a number"},
        {"wait 0x10", "not a number"},
        {"wait +-3", "not a number"},
        {"wait 3600001", "MS must be at most 3600000"},
        {"drag 1 2 3 4 60001", "MS must be at most 60000"},
        {"swipe up 1e9", "MS must be at most 60000"},
        {"tap 10", "usage: tap X Y"},
        {"tap 1 2 3", "usage: tap X Y"},
        {"tap a b", "X is not a number"},
        {"drag 1 2 3", "usage: drag"},
        {"swipe sideways", "unknown swipe direction 'sideways'"},
        {"key home", "unknown key 'home'"},
        {"rotate upside", "unknown orientation 'upside'"},
        {"alert 0", "whole number"},
        {"alert 1.5", "whole number"},
        {"alert", "usage: alert"},
        {"type", "usage: type TEXT"},
        {"type   ", "usage: type TEXT"},
        {"type a\\q", "unknown escape"},
        {"location 91 0", "latitude out of range"},
        {"location 0 181", "longitude out of range"},
        {"location error", "usage: location error CODE"},
        {"network", "usage: network"},
        {"network down", "unknown network state"},
        {"screenshot", "usage: screenshot FILE.png"},
        {"dump a b", "usage: dump FILE.json"},
        {"quit now", "usage: quit"},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.line);
        std::string err;
        EXPECT_FALSE(parseLine(b.line, 12, &err).has_value());
        EXPECT_EQ(err.rfind("script line 12: ", 0), 0u) << err;
        EXPECT_NE(err.find(b.says), std::string::npos) << err;
    }
}

TEST(ScriptParse, WholeScriptStopsAtFirstBadLineAndKeepsNothing) {
    auto ok = parseScript("# start\nwait 10\n\ntap 1 2\nquit\n");
    ASSERT_TRUE(ok.ok()) << ok.error;
    ASSERT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[0].line, 2);
    EXPECT_EQ(ok.commands[1].line, 4);
    EXPECT_EQ(ok.commands[2].line, 5);

    auto bad = parseScript("wait 10\n# fine\ntap 1\nbogus\n");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.errorLine, 3);
    EXPECT_TRUE(bad.commands.empty());
    EXPECT_EQ(bad.error.rfind("script line 3: ", 0), 0u) << bad.error;
}

TEST(ScriptParse, UnreadableFileIsAnError) {
    auto r = parseScriptFile("/nonexistent/dir/script.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorLine, 0);
    EXPECT_NE(r.error.find("cannot read script"), std::string::npos);
}

} // namespace
