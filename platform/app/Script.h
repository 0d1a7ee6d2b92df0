#pragma once
// The driver's script language: one command per line, '#' starts a comment,
// blank lines are ignored. Coordinates are content points, times
// milliseconds. The commands and their arguments are the rows of
// ScriptCommands.h (`tavrin-news --help` lists them).
//
// The whole script is parsed before anything runs, so a bad line never leaves
// a half-run script behind; the error names the line ("script line 3: ...").
// A script file must be a regular file of at most kMaxScriptBytes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tav::app {

struct CommandSpec;

struct Command {
    const CommandSpec* spec = nullptr;   // its row of the command table
    int line = 0;              // 1-based line in the script
    std::vector<double> nums;  // the numbers, in order (fallbacks filled in;
                               // alert: button, -1 = cancel)
    std::string word;          // a choice, file name or typed text
    std::string name() const;  // "wait", "location error"
};

struct ParsedScript {
    std::vector<Command> commands;
    int errorLine = 0;         // the bad line (0 when the file could not be read)
    std::string error;         // "script line N: ..." ; empty when the script parsed
    bool ok() const { return error.empty(); }
};

// Default durations when a script leaves them out.
constexpr double kDefaultDragMs = 250;
constexpr double kDefaultSwipeMs = 200;
// Upper bounds: an hour of waiting, a minute of dragging.
constexpr double kMaxWaitMs = 3600000;
constexpr double kMaxGestureMs = 60000;
// Coordinates beyond this many points from the stage's corner are typos.
constexpr double kMaxCoordinate = 100000;
// Scripts are short texts; a larger file is refused before it is read.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Parses one line (without its newline). Returns nullopt for a blank or
// comment line with *err empty, and nullopt with *err set for a bad line.
std::optional<Command> parseLine(const std::string& line, int lineNo, std::string* err);
ParsedScript parseScript(const std::string& text);
// Reads and parses a file; a file that cannot be read, is not a regular
// file or is larger than kMaxScriptBytes is an error with errorLine 0.
ParsedScript parseScriptFile(const std::string& path);

} // namespace tav::app
