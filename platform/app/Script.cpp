#include "platform/app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tav::app {

const char* cmdName(Cmd c) {
    switch (c) {
    case Cmd::Wait: return "wait";
    case Cmd::Tap: return "tap";
    case Cmd::Drag: return "drag";
    case Cmd::Swipe: return "swipe";
    case Cmd::Key: return "key";
    case Cmd::Shake: return "shake";
    case Cmd::Suspend: return "suspend";
    case Cmd::Resume: return "resume";
    case Cmd::Exit: return "exit";
    case Cmd::LowMemory: return "lowmemory";
    case Cmd::Rotate: return "rotate";
    case Cmd::Alert: return "alert";
    case Cmd::Type: return "type";
    case Cmd::Location: return "location";
    case Cmd::LocationError: return "location error";
    case Cmd::Network: return "network";
    case Cmd::Screenshot: return "screenshot";
    case Cmd::Dump: return "dump";
    case Cmd::Quit: return "quit";
    }
    return "?";
}

namespace {

// A plain decimal number: optional sign, digits, optional fraction and
// exponent. No hex, no "inf"/"nan", no trailing junk.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    bool plus = *b == '+';
    if (plus) ++b;  // from_chars takes '-' but not '+'
    if (b == e || !(std::isdigit(static_cast<unsigned char>(*b)) || (*b == '-' && !plus) || *b == '.')) return false;
    auto r = std::from_chars(b, e, out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

struct Fail {
    std::string msg;
};

void needArgs(const std::vector<std::string>& w, std::size_t minArgs, std::size_t maxArgs, const char* usage) {
    std::size_t n = w.size() - 1;
    if (n < minArgs || n > maxArgs) throw Fail{std::string("usage: ") + usage};
}

double num(const std::string& s, const char* what, bool nonNegative = false) {
    double v;
    if (!number(s, v)) throw Fail{std::string(what) + " is not a number: '" + s + "'"};
    if (nonNegative && v < 0) throw Fail{std::string(what) + " must not be negative: '" + s + "'"};
    return v;
}

// A duration; bounded so a typo cannot keep a run busy for days of frames.
double duration(const std::string& s, double maxMs) {
    double v = num(s, "MS", true);
    if (v > maxMs) throw Fail{"MS must be at most " + std::to_string(static_cast<long long>(maxMs)) + ": '" + s + "'"};
    return v;
}

Command parseWords(const std::vector<std::string>& w, const std::string& rest) {
    Command c;
    const std::string& op = w[0];
    if (op == "wait") {
        needArgs(w, 1, 1, "wait MS");
        c.cmd = Cmd::Wait;
        c.nums = {duration(w[1], kMaxWaitMs)};
    } else if (op == "tap") {
        needArgs(w, 2, 2, "tap X Y");
        c.cmd = Cmd::Tap;
        c.nums = {num(w[1], "X"), num(w[2], "Y")};
    } else if (op == "drag") {
        needArgs(w, 4, 5, "drag X1 Y1 X2 Y2 [MS]");
        c.cmd = Cmd::Drag;
        c.nums = {num(w[1], "X1"), num(w[2], "Y1"), num(w[3], "X2"), num(w[4], "Y2"),
                  w.size() > 5 ? duration(w[5], kMaxGestureMs) : kDefaultDragMs};
    } else if (op == "swipe") {
        needArgs(w, 1, 2, "swipe left|right|up|down [MS]");
        if (w[1] != "left" && w[1] != "right" && w[1] != "up" && w[1] != "down")
            throw Fail{"unknown swipe direction '" + w[1] + "' (left, right, up, down)"};
        c.cmd = Cmd::Swipe;
        c.word = w[1];
        c.nums = {w.size() > 2 ? duration(w[2], kMaxGestureMs) : kDefaultSwipeMs};
    } else if (op == "key") {
        needArgs(w, 1, 1, "key back");
        if (w[1] != "back") throw Fail{"unknown key '" + w[1] + "' (back)"};
        c.cmd = Cmd::Key;
        c.word = w[1];
    } else if (op == "rotate") {
        needArgs(w, 1, 1, "rotate portrait|landscapeLeft|landscapeRight|portraitUpsideDown");
        if (w[1] != "portrait" && w[1] != "landscapeLeft" && w[1] != "landscapeRight" && w[1] != "portraitUpsideDown")
            throw Fail{"unknown orientation '" + w[1] + "'"};
        c.cmd = Cmd::Rotate;
        c.word = w[1];
    } else if (op == "alert") {
        needArgs(w, 1, 1, "alert N | alert cancel");
        c.cmd = Cmd::Alert;
        if (w[1] == "cancel") {
            c.nums = {-1};
        } else {
            double n = num(w[1], "N", true);
            if (n != std::floor(n) || n < 1) throw Fail{"alert button must be a whole number from 1: '" + w[1] + "'"};
            c.nums = {n};
        }
    } else if (op == "type") {
        if (rest.empty()) throw Fail{"usage: type TEXT..."};
        c.cmd = Cmd::Type;
        // "\n" is the return key, "\b" deletes, "\\" is a backslash.
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != '\\' || i + 1 == rest.size()) {
                c.word += rest[i];
                continue;
            }
            char e = rest[++i];
            if (e == 'n') c.word += '\n';
            else if (e == 'b') c.word += '\b';
            else if (e == '\\') c.word += '\\';
            else throw Fail{std::string("unknown escape '\\") + e + "' in type text (\\n, \\b, \\\\)"};
        }
    } else if (op == "location") {
        if (w.size() > 1 && w[1] == "error") {
            needArgs(w, 2, 2, "location error CODE");
            c.cmd = Cmd::LocationError;
            c.nums = {num(w[2], "CODE")};
        } else {
            needArgs(w, 2, 2, "location LAT LON | location error CODE");
            c.cmd = Cmd::Location;
            double lat = num(w[1], "LAT"), lon = num(w[2], "LON");
            if (lat < -90 || lat > 90) throw Fail{"latitude out of range: '" + w[1] + "'"};
            if (lon < -180 || lon > 180) throw Fail{"longitude out of range: '" + w[2] + "'"};
            c.nums = {lat, lon};
        }
    } else if (op == "network") {
        needArgs(w, 1, 1, "network online|offline|mobile|wifi");
        if (w[1] != "online" && w[1] != "offline" && w[1] != "mobile" && w[1] != "wifi")
            throw Fail{"unknown network state '" + w[1] + "' (online, offline, mobile, wifi)"};
        c.cmd = Cmd::Network;
        c.word = w[1];
    } else if (op == "screenshot" || op == "dump") {
        needArgs(w, 1, 1, op == "dump" ? "dump FILE.json" : "screenshot FILE.png");
        c.cmd = op == "dump" ? Cmd::Dump : Cmd::Screenshot;
        c.word = w[1];
    } else {
        static const std::pair<const char*, Cmd> bare[] = {
            {"shake", Cmd::Shake},   {"suspend", Cmd::Suspend},     {"resume", Cmd::Resume},
            {"exit", Cmd::Exit},     {"lowmemory", Cmd::LowMemory}, {"quit", Cmd::Quit},
        };
        for (auto& [name, cmd] : bare) {
            if (op == name) {
                needArgs(w, 0, 0, name);
                c.cmd = cmd;
                return c;
            }
        }
        throw Fail{"unknown command '" + op + "'"};
    }
    return c;
}

} // namespace

std::optional<Command> parseLine(const std::string& raw, int lineNo, std::string* err) {
    if (err) err->clear();
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "type" keeps its text whole, '#' included: a comment starts a line only.
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    std::string body = line.substr(first);
    bool isType = body.rfind("type", 0) == 0 && (body.size() == 4 || body[4] == ' ' || body[4] == '\t');
    if (!isType) {
        auto hash = body.find('#');
        if (hash != std::string::npos) body.erase(hash);
    }
    auto w = words(body);
    if (w.empty()) return std::nullopt;
    std::string rest;
    if (isType) {
        auto p = body.find_first_not_of(" \t", 4);
        if (p != std::string::npos) rest = body.substr(p);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    }
    try {
        Command c = parseWords(w, rest);
        c.line = lineNo;
        return c;
    } catch (const Fail& f) {
        if (err) *err = "script line " + std::to_string(lineNo) + ": " + f.msg;
        return std::nullopt;
    }
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript out;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::string err;
        auto c = parseLine(line, n, &err);
        if (!err.empty()) {
            out.commands.clear();
            out.errorLine = n;
            out.error = err;
            return out;
        }
        if (c) out.commands.push_back(std::move(*c));
    }
    return out;
}

ParsedScript parseScriptFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        ParsedScript out;
        out.error = "cannot read script '" + path + "'";
        return out;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return parseScript(ss.str());
}

} // namespace tav::app
