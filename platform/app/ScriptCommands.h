#pragma once
// The script commands: one row each with its name, the shape of its
// arguments, its help text and what it does. The parser, the driver and
// `--help` all read this table; there is no other list of commands.
//
// A name is one word, or two where a second word picks another form of the
// same command ("location error"). Arguments come in order; only trailing
// numbers may be optional (they then take their fallback). Every number is
// range-checked when the script is parsed, so a handler can convert it
// without a second look.

#include <optional>
#include <string>
#include <vector>

namespace tav::app {

struct Command;
class ScriptDriver;

enum class ArgKind {
    Number,   // a decimal number in [lo, hi]
    Whole,    // a whole number in [lo, hi]; `alias` may stand for -1
    Choice,   // one of the words of `name` ("left|right|up|down")
    Word,     // any one word (a file name)
    Text,     // the rest of the line, '#' included, with \n \b \\ escapes
};

struct ArgSpec {
    ArgKind kind;
    const char* name;              // in the usage line: "X", "MS", "FILE.png", "left|right"
    const char* label = nullptr;   // in messages, when not the name: "latitude"
    double lo = 0, hi = 0;
    std::optional<double> fallback;   // a trailing number that may be left out
    const char* alias = nullptr;      // Whole: a word meaning -1 ("cancel")
};

// What running one command came to.
struct Outcome {
    std::string error;   // why it failed (without the line number); empty = ran
    bool quit = false;   // the run ends after this command
};

struct CommandSpec {
    const char* name;
    std::vector<ArgSpec> args;
    const char* help;
    void (*run)(ScriptDriver& driver, const Command& command, Outcome& out);
};

// Every command, in the order `--help` lists them.
const std::vector<CommandSpec>& scriptCommands();
// The command a line's words name (a two-word name wins), or null.
const CommandSpec* findCommand(const std::vector<std::string>& words);
// "drag X1 Y1 X2 Y2 [MS]".
std::string usageLine(const CommandSpec& spec);
// The script part of `--help`: one line per command, usage and help.
std::string scriptHelp();

} // namespace tav::app
