#pragma once
// The driver's script language: one command per line, '#' starts a comment,
// blank lines are ignored. Coordinates are content points, times milliseconds.
//
//   wait MS                      tap X Y
//   drag X1 Y1 X2 Y2 [MS]        swipe left|right|up|down [MS]
//   key back                     shake   suspend   resume   exit   lowmemory
//   rotate portrait|landscapeLeft|landscapeRight|portraitUpsideDown
//   alert N | alert cancel       type TEXT...  (\n return, \b delete)
//   location LAT LON | location error CODE
//   network online|offline|mobile|wifi
//   screenshot FILE.png          dump FILE.json        quit
//
// The whole script is parsed before anything runs, so a bad line never leaves
// a half-run script behind; the error names the line ("script line 3: ...").

#include <optional>
#include <string>
#include <vector>

namespace tav::app {

enum class Cmd {
    Wait, Tap, Drag, Swipe, Key, Shake, Suspend, Resume, Exit, LowMemory, Rotate,
    Alert, Type, Location, LocationError, Network, Screenshot, Dump, Quit
};
const char* cmdName(Cmd c);

struct Command {
    Cmd cmd = Cmd::Wait;
    int line = 0;              // 1-based line in the script
    std::vector<double> nums;  // wait: ms; tap: x y; drag: x1 y1 x2 y2 ms; swipe: ms;
                               // alert: button (-1 = cancel); location: lat lon / code
    std::string word;          // swipe direction, key name, orientation, text, file, network state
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

// Parses one line (without its newline). Returns nullopt for a blank or
// comment line with *err empty, and nullopt with *err set for a bad line.
std::optional<Command> parseLine(const std::string& line, int lineNo, std::string* err);
ParsedScript parseScript(const std::string& text);
// Reads and parses a file; an unreadable file is an error with errorLine 0.
ParsedScript parseScriptFile(const std::string& path);

} // namespace tav::app
