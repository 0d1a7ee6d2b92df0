/*
 * Turns script text into a list of checked commands, driven by the table of command specs. A file
 * is read whole by parseScriptFile(), cut into lines by parseScript(), and each line goes through
 * parseLine(), which finds the spec and lets parseArgs() convert the words. Helpers report bad
 * input by throwing Fail; parseLine() catches it and adds the line number. Nothing is executed
 * here, so a script with an error is refused before its first command runs.
 */
#include "platform/app/Script.h"

#include "platform/app/ScriptCommands.h"
#include "platform/text/Number.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::app {

std::string Command::name() const { return spec ? spec->name : ""; }

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// Names have one or two words; the space in the name tells which.
std::size_t nameWords(const CommandSpec& s) { return std::strchr(s.name, ' ') ? 2 : 1; }

// Internal to the parser: thrown by the helpers below and caught in parseLine(), so it does not
// leave this code.
struct Fail {
    std::string msg;
};

const char* label(const ArgSpec& a) { return a.label ? a.label : a.name; }

// The usage of a one-word command also shows its two-word forms, since a
// line with the wrong count may have meant one of them.
std::string usage(const CommandSpec& s) {
    std::string u = usageLine(s);
    // The prefix ends in a space, so "ab" picks up "ab cd" but not "abc".
    if (nameWords(s) == 1) {
        const std::string prefix = std::string(s.name) + " ";
        for (const auto& other : scriptCommands())
            if (std::string(other.name).rfind(prefix, 0) == 0) u += " | " + usageLine(other);
    }
    return "usage: " + u;
}

// Checks the value against the spec's inclusive range lo..hi and picks the message to suit. A
// Whole argument also refuses fractions such as 2.5.
double number(const ArgSpec& a, const std::string& s) {
    auto v = text::parseNumber(s);
    if (!v) throw Fail{std::string(a.name) + " is not a number: '" + s + "'"};
    if (a.kind == ArgKind::Whole) {
        if (*v != std::floor(*v) || *v < a.lo || *v > a.hi)
            throw Fail{std::string(label(a)) + " must be a whole number from " + text::formatNumber(a.lo) + " to " +
                       text::formatNumber(a.hi) + ": '" + s + "'"};
        return *v;
    }
    // A lower limit of 0 gets plainer wording for either side; the general range message further
    // down then serves the other limits.
    if (a.lo == 0 && *v < 0) throw Fail{std::string(label(a)) + " must not be negative: '" + s + "'"};
    if (a.lo == 0 && *v > a.hi)
        throw Fail{std::string(label(a)) + " must be at most " + text::formatNumber(a.hi) + ": '" + s + "'"};
    if (*v < a.lo || *v > a.hi)
        throw Fail{std::string(label(a)) + " out of range: '" + s + "' (from " + text::formatNumber(a.lo) + " to " +
                   text::formatNumber(a.hi) + ")"};
    return *v;
}

// For this kind the spec's name is itself the list of values: with "up|down", "up" is returned as
// it is and "left" fails with the list "up, down".
std::string choice(const ArgSpec& a, const std::string& s) {
    std::string list;
    std::istringstream in(std::string(a.name));
    for (std::string c; std::getline(in, c, '|');) {
        if (c == s) return s;
        list += (list.empty() ? "" : ", ") + c;
    }
    throw Fail{"unknown " + std::string(label(a)) + " '" + s + "' (" + list + ")"};
}

// "\n" is the return key, "\b" deletes, "\\" is a backslash.
std::string unescape(const std::string& rest) {
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A single backslash at the very end has nothing to escape and is kept as it stands.
        if (rest[i] != '\\' || i + 1 == rest.size()) {
            out += rest[i];
            continue;
        }
        char e = rest[++i];
        if (e == 'n') out += '\n';
        else if (e == 'b') out += '\b';
        else if (e == '\\') out += '\\';
        else throw Fail{std::string("unknown escape '\\") + e + "' in type text (\\n, \\b, \\\\)"};
    }
    return out;
}

bool takesText(const CommandSpec& s) { return !s.args.empty() && s.args.back().kind == ArgKind::Text; }

// The words after the command's name; `body` is the line from its first word.
Command parseArgs(const CommandSpec& s, const std::vector<std::string>& w, const std::string& body) {
    Command c;
    c.spec = &s;
    const std::size_t skip = nameWords(s);
    if (takesText(s)) {
        // The text keeps its inner spacing: everything after the name.
        std::size_t p = 0;
        for (std::size_t i = 0; i < skip; ++i) {
            p = body.find_first_not_of(" \t", p);
            p = body.find_first_of(" \t", p);
        }
        std::string rest;
        if (p != std::string::npos && (p = body.find_first_not_of(" \t", p)) != std::string::npos)
            rest = body.substr(p);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
        if (rest.empty()) throw Fail{usage(s)};
        c.word = unescape(rest);
        return c;
    }
    // Optional arguments are those with a fallback. With three arguments of which one has a
    // fallback, two or three words are accepted.
    std::size_t required = 0;
    for (const auto& a : s.args)
        if (!a.fallback) ++required;
    // Relies on findCommand() having matched the name's words in `w`; otherwise the unsigned
    // subtraction would wrap.
    const std::size_t given = w.size() - skip;
    if (given < required || given > s.args.size()) throw Fail{usage(s)};
    for (std::size_t i = 0; i < s.args.size(); ++i) {
        const ArgSpec& a = s.args[i];
        if (i >= given) {
            // Words fill the arguments from the left, so arguments with a fallback have to come
            // last in the spec.
            c.nums.push_back(*a.fallback);
            continue;
        }
        const std::string& v = w[skip + i];
        switch (a.kind) {
        case ArgKind::Number:
        case ArgKind::Whole:
            // The alias word, where the spec has one, is stored as -1 without a range check.
            c.nums.push_back(a.alias && v == a.alias ? -1 : number(a, v));
            break;
        case ArgKind::Choice:
            c.word = choice(a, v);
            break;
        case ArgKind::Word:
        case ArgKind::Text:
            c.word = v;
            break;
        }
    }
    return c;
}

} // namespace

// An empty result has two meanings: with `err` empty the line was blank or a comment, with `err`
// filled it was wrong. A caller that passes null cannot tell them apart.
std::optional<Command> parseLine(const std::string& raw, int lineNo, std::string* err) {
    if (err) err->clear();
    std::string line = raw;
    // Scripts saved with CRLF line ends leave a '\r' after getline().
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    std::string body = line.substr(first);
    // A command that takes text keeps its '#': a comment starts a line only.
    const CommandSpec* spec = findCommand(words(body.substr(0, body.find_first_of(" \t"))));
    if (!spec || !takesText(*spec)) {
        auto hash = body.find('#');
        if (hash != std::string::npos) body.erase(hash);
    }
    auto w = words(body);
    // Other white space, such as a lone form feed, passes the blank test above yet yields no
    // words; w[0] below needs one.
    if (w.empty()) return std::nullopt;
    try {
        // Looked up again with the whole line, since the first search saw one word only and a name
        // may have two.
        spec = findCommand(w);
        if (!spec) throw Fail{"unknown command '" + w[0] + "'"};
        Command c = parseArgs(*spec, w, body);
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
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++n;
        std::string err;
        auto c = parseLine(line, n, &err);
        if (!err.empty()) {
            // All or nothing: commands parsed before the bad line are dropped, and only the first
            // error is reported.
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
    ParsedScript out;
    auto refuse = [&](const std::string& why) {
        out.error = "cannot read script '" + path + "': " + why;
        return out;
    };
    // Non-blocking, so a FIFO cannot hang the open; only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the check and the read concern the same
    // file even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
        ::close(fd);
        return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    }
    // Read at most one byte past the cap, in case the file grows meanwhile.
    std::string text;
    char buf[65536];
    for (;;) {
        // A read may return less than asked for, so the loop goes on until 0 marks the end of the
        // file; a call interrupted by a signal is repeated.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept because close() may change errno before the message is made.
            int e = errno;
            ::close(fd);
            return refuse(std::strerror(e));
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes");
        }
    }
    ::close(fd);
    return parseScript(text);
}

} // namespace tav::app
