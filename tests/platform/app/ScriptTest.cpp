/*
 * Checks how script text becomes commands, and which text is refused with which message. parseLine
 * handles one line and returns either a command, nothing with an empty error for a blank line, or
 * nothing with a message. parseScript applies this to a whole text and gives up at the first bad
 * line, and parseScriptFile adds checks on the file itself. The command table behind the parser is
 * also compared with the help text, so the two cannot drift apart unnoticed.
 */
#include "platform/app/CommandLine.h"
#include "platform/app/Script.h"
#include "platform/app/ScriptCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tav::app;

namespace {

// The expected parse of one line: nums holds the numeric arguments in order with defaults filled
// in, and word holds the text argument with its escapes decoded.
struct Good {
    const char* line;
    const char* name;
    std::vector<double> nums;
    std::string word;
};

TEST(ScriptParse, GoodLines) {
    // An omitted duration is filled in, so drag yields five numbers either way. "alert cancel" is
    // stored as -1, which cannot clash with a button because those start at 1. "type" keeps inner
    // spaces and '#' as text, whereas "dump" drops a trailing comment. The last row covers a line
    // ending in a carriage return.
    const Good cases[] = {
        {"wait 500", "wait", {500}, ""},
        {"wait 16.5", "wait", {16.5}, ""},
        {"wait 3600000", "wait", {3600000}, ""},
        {"  tap 10 20.25  ", "tap", {10, 20.25}, ""},
        {"tap -3 +4", "tap", {-3, 4}, ""},
        {"drag 1 2 3 4", "drag", {1, 2, 3, 4, kDefaultDragMs}, ""},
        {"drag 1 2 3 4 100", "drag", {1, 2, 3, 4, 100}, ""},
        {"swipe left", "swipe", {kDefaultSwipeMs}, "left"},
        {"swipe down 400", "swipe", {400}, "down"},
        {"key back", "key", {}, "back"},
        {"shake", "shake", {}, ""},
        {"suspend", "suspend", {}, ""},
        {"resume", "resume", {}, ""},
        {"exit", "exit", {}, ""},
        {"lowmemory", "lowmemory", {}, ""},
        {"rotate landscapeLeft", "rotate", {}, "landscapeLeft"},
        {"rotate portraitUpsideDown", "rotate", {}, "portraitUpsideDown"},
        {"alert 2", "alert", {2}, ""},
        {"alert cancel", "alert", {-1}, ""},
        {"type hello   world #1 ", "type", {}, "hello   world #1"},
        {"type a\\nb\\b\\\\", "type", {}, "a\nb\b\\"},
        {"location 51.5 -0.12", "location", {51.5, -0.12}, ""},
        {"location error 1", "location error", {1}, ""},
        {"network offline", "network", {}, "offline"},
        {"network mobile", "network", {}, "mobile"},
        {"screenshot out/shot.png", "screenshot", {}, "out/shot.png"},
        {"dump tree.json # trailing comment", "dump", {}, "tree.json"},
        {"quit\r", "quit", {}, ""},
    };
    for (const auto& g : cases) {
        SCOPED_TRACE(g.line);
        std::string err;
        // The 7 is arbitrary; it must come back unchanged in the command's line field.
        auto c = parseLine(g.line, 7, &err);
        ASSERT_TRUE(c.has_value()) << err;
        EXPECT_EQ(c->name(), g.name);
        EXPECT_EQ(c->nums, g.nums);
        EXPECT_EQ(c->word, g.word);
        EXPECT_EQ(c->line, 7);
    }
}

TEST(ScriptParse, BlankAndCommentLinesAreSkippedWithoutError) {
    for (const char* l : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        // The error starts out as "x" to prove that the parser clears it. An empty error is how a
        // caller tells a blank line from a bad one, as both return no command.
        std::string err = "x";
        EXPECT_FALSE(parseLine(l, 1, &err).has_value()) << l;
        EXPECT_EQ(err, "") << l;
    }
}

TEST(ScriptParse, BadLinesNameTheirLineAndProblem) {
    // says is a fragment that must occur somewhere in the message, so a case can fix as much or as
    // little of the wording as it needs.
    struct Bad {
        const char* line;
        const char* says;
    };
    // Spellings that general number parsers may accept, such as nan, inf and 0x10, are refused.
    // Exponents are allowed, so 1e300 is a number and fails on its range, while 1e400 does not fit
    // a double and counts as no number at all. "alert -1" is refused too, so the stored value for
    // cancel cannot be typed as a button.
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
        // Every number is range-checked: huge values used to reach int
        // conversions in the driver.
        {"location error 1e300", "CODE must be a whole number from -2147483648 to 2147483647: '1e300'"},
        {"location error 2147483648", "CODE must be a whole number"},
        {"location error 1.5", "CODE must be a whole number"},
        {"alert 1e300", "alert button must be a whole number from 1 to 1000: '1e300'"},
        {"alert -1", "alert button must be a whole number"},
        {"tap 1e300 0", "X out of range: '1e300' (from -100000 to 100000)"},
        {"tap 0 -100001", "Y out of range"},
        {"drag 0 0 0 1e9", "Y2 out of range"},
        {"location 0 -1e300", "longitude out of range"},
        {"wait 1e400", "MS is not a number: '1e400'"},
        {"wait 1e300", "MS must be at most 3600000"},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.line);
        std::string err;
        EXPECT_FALSE(parseLine(b.line, 12, &err).has_value());
        // rfind with position 0 can match only at the start, so this is a prefix test.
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

// The edges of every range are in range.
TEST(ScriptParse, NumbersAtTheEdgesOfTheirRangeAreAccepted) {
    // The limits are inclusive. Their neighbours 2147483648, -100001 and 60001 are among the
    // refused lines above.
    for (const char* ok : {"location error -2147483648", "location error 2147483647", "alert 1000", "tap -100000 100000",
                           "location -90 180", "wait 0", "drag 0 0 0 0 60000"}) {
        std::string err;
        EXPECT_TRUE(parseLine(ok, 1, &err).has_value()) << ok << ": " << err;
    }
}

// The one table is what the parser reads and what --help shows.
TEST(ScriptParse, EveryCommandOfTheTableIsParsedAndListedInHelp) {
    const std::string help = usageText("tavrin-news");
    // Taken by reference because findCommand's result is compared by address; a copy would not
    // match the table's entry.
    for (const auto& spec : scriptCommands()) {
        SCOPED_TRACE(spec.name);
        std::vector<std::string> w;
        // A name can have two words, as in "location error", and findCommand takes them as
        // separate words.
        std::istringstream in(spec.name);
        for (std::string t; in >> t;) w.push_back(t);
        EXPECT_EQ(findCommand(w), &spec);
        EXPECT_NE(help.find(usageLine(spec)), std::string::npos) << help;
        EXPECT_NE(help.find(spec.help), std::string::npos);
    }
    // Square brackets mark an argument that may be left out, and a bar separates alternatives.
    EXPECT_EQ(usageLine(*findCommand({"drag"})), "drag X1 Y1 X2 Y2 [MS]");
    EXPECT_EQ(usageLine(*findCommand({"alert"})), "alert N|cancel");
}

// Gives the file tests a real directory of their own, named by process id and removed afterwards.
class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tavrin-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// Only a regular file of a bounded size is read: /dev/zero used to be read
// until memory ran out, a FIFO blocked the open, a directory "parsed".
TEST_F(ScriptFile, OnlyABoundedRegularFileIsRead) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // The text after the filler is 8 bytes long, so the file ends up 3 bytes over the limit.
    std::ofstream(path("big.txt")) << std::string(kMaxScriptBytes - 5, '#') << "\nwait 1\n";
    struct Bad {
        std::string file;
        const char* says;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir_.string(), "it is a directory"},
        {path("fifo"), "not a regular file"},
        {path("big.txt"), "larger than 1048576 bytes"},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.file);
        auto r = parseScriptFile(b.file);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.errorLine, 0);
        EXPECT_NE(r.error.find("cannot read script '" + b.file + "': " + b.says), std::string::npos) << r.error;
    }
    std::ofstream(path("edge.txt")) << std::string(kMaxScriptBytes - 7, '#') << "\nwait 1";
    ASSERT_EQ(std::filesystem::file_size(path("edge.txt")), kMaxScriptBytes);
    auto edge = parseScriptFile(path("edge.txt"));
    ASSERT_TRUE(edge.ok()) << edge.error;
    ASSERT_EQ(edge.commands.size(), 1u);
    EXPECT_EQ(edge.commands[0].line, 2);
}

} // namespace
