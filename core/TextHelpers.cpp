#include "core/TextHelpers.h"

#include "core/AppServices.h"
#include "core/Globals.h"

#include "platform/text/Ascii.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavrin {

namespace {

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

using tav::text::lowerAscii;

bool iequals(const std::string& a, const std::string& b) { return lowerAscii(a) == lowerAscii(b); }

// One left-to-right pass into a new text, so many matches stay linear.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::size_t pos = s.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    std::size_t last = 0;
    for (; pos != std::string::npos; pos = s.find(from, last)) {
        out.append(s, last, pos - last);
        out += to;
        last = pos + from.size();
    }
    out.append(s, last, std::string::npos);
    s = std::move(out);
}

// UTF-8 of a code point; anything that is not a Unicode scalar value (0,
// surrogates, beyond U+10FFFF) becomes U+FFFD.
std::string utf8Of(std::uint32_t cp) {
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// --- markup spans ------------------------------------------------------------

// Calls fn(start, end) for every outermost balanced "<...>" span, end
// exclusive, left to right. A "<" without a matching ">" is no span and is
// passed over, so the spans after it still count. Brackets are paired with a
// stack in one pass (a pair is the same as counting depth from the "<").
template <class F>
void forEachSpan(const std::string& s, F fn) {
    std::vector<std::size_t> match(s.size(), std::string::npos);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            open.push_back(i);
        } else if (s[i] == '>' && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<' && match[i] != std::string::npos) {
            fn(i, match[i] + 1);
            i = match[i];
        }
    }
}

std::size_t skipWs(const std::string& s, std::size_t i) {
    while (i < s.size() && isSpace(static_cast<unsigned char>(s[i]))) i++;
    return i;
}

enum class TagForm {
    Open,       // "<" ws name ...anything... ">"
    Close,      // "<" ws "/" ws name ...anything... ">"
    BareOpen,   // "<" ws name ws ">"
    BareClose,  // "<" ws "/" ws name ws ">"
    SelfClosed  // "<" ws name ws "/" ws ">"
};

// If a tag of `name` (matched by its beginning) starts at i, returns the
// index just past its ">", else npos. `nextGt` caches the position of the
// next ">" for callers that scan left to right, so a text full of "<p"
// without any ">" stays linear.
std::size_t matchTag(const std::string& s, std::size_t i, const std::string& name, TagForm form,
                     std::size_t& nextGt) {
    if (i >= s.size() || s[i] != '<') return std::string::npos;
    std::size_t j = skipWs(s, i + 1);
    bool closing = form == TagForm::Close || form == TagForm::BareClose;
    if (closing) {
        if (j >= s.size() || s[j] != '/') return std::string::npos;
        j = skipWs(s, j + 1);
    }
    if (s.compare(j, name.size(), name) != 0) return std::string::npos;
    j += name.size();
    switch (form) {
        case TagForm::Open:
        case TagForm::Close: {
            if (nextGt != std::string::npos && nextGt < j) nextGt = s.find('>', j);
            return nextGt == std::string::npos ? nextGt : nextGt + 1;
        }
        case TagForm::BareOpen:
        case TagForm::BareClose:
            j = skipWs(s, j);
            return (j < s.size() && s[j] == '>') ? j + 1 : std::string::npos;
        case TagForm::SelfClosed:
            j = skipWs(s, j);
            if (j >= s.size() || s[j] != '/') return std::string::npos;
            j = skipWs(s, j + 1);
            return (j < s.size() && s[j] == '>') ? j + 1 : std::string::npos;
    }
    return std::string::npos;
}

// Replaces every tag of `name` in `form` by `with`.
std::string replaceTags(const std::string& s, const std::string& name, TagForm form, const std::string& with) {
    std::string out;
    out.reserve(s.size());
    std::size_t nextGt = s.find('>');
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            std::size_t end = matchTag(s, i, name, form, nextGt);
            if (end != std::string::npos) {
                out += with;
                i = end;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

std::string markupToText(std::string s) {
    // 1. Spans in lower case.
    forEachSpan(s, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b; ++i)
            if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    });
    // 2. No line breaks of its own; white space collapsed.
    {
        std::string t;
        t.reserve(s.size());
        for (char c : s) {
            if (c == '\x0f') continue;
            t += (c == '\n' || c == '\r') ? ' ' : c;
        }
        std::string u;
        u.reserve(t.size());
        for (std::size_t i = 0; i < t.size();) {
            if (isSpace(static_cast<unsigned char>(t[i]))) {
                std::size_t j = i;
                while (j < t.size() && isSpace(static_cast<unsigned char>(t[j]))) j++;
                if (j - i >= 2) u += ' ';
                else u += t[i];
                i = j;
            } else {
                u += t[i++];
            }
        }
        s = u;
    }
    // 3. Head, script and style go with their content.
    for (const std::string name : {"head", "script", "style"}) {
        s = replaceTags(s, name, TagForm::Open, "<" + name + ">");
        s = replaceTags(s, name, TagForm::Close, "</" + name + ">");
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        std::size_t a = s.find(open);
        std::size_t b = s.rfind(close);
        if (a != std::string::npos && b != std::string::npos && b >= a) s.erase(a, b + close.size() - a);
    }
    // 4. Layout tags become tabs and line feeds.
    s = replaceTags(s, "td", TagForm::Open, "\t");
    s = replaceTags(s, "br", TagForm::SelfClosed, "\n");
    s = replaceTags(s, "li", TagForm::BareOpen, " *  ");
    s = replaceTags(s, "li", TagForm::BareClose, "\n");
    for (const char* name : {"div", "p", "tr"}) s = replaceTags(s, name, TagForm::Open, "\n\n");
    s = replaceTags(s, "ul", TagForm::Open, "\n\n");
    s = replaceTags(s, "ul", TagForm::Close, "\n\n");
    // 5. Every other span goes.
    {
        std::string out;
        std::size_t last = 0;
        forEachSpan(s, [&](std::size_t a, std::size_t b) {
            out.append(s, last, a - last);
            last = b;
        });
        out.append(s, last, std::string::npos);
        s = out;
    }
    // 6. Quote references.
    for (const char* r : {"&#39;", "&#8216;", "&#8217;"}) replaceAll(s, r, "'");
    replaceAll(s, "&#34;", "\"");
    for (const char* r : {"&#8220;", "&#8221;"}) replaceAll(s, r, "'");
    // 7. Named entities, one pass each, in this order.
    static const std::pair<const char*, const char*> entities[] = {
        {"&#39;", "'"},     {"&nbsp;", " "},  {"&bull;", " *  "}, {"&trade;", "(tm)"},
        {"&frasl;", "/"},   {"&copy;", "(c)"}, {"&reg;", "(r)"},   {"&lt;", "<"},
        {"&gt;", ">"},      {"&amp;", "&"},   {"&quot;", "\""},   {"&apos;", "'"},
    };
    for (auto& [from, to] : entities) replaceAll(s, from, to);
    return s;
}

std::string decodeNumericReferences(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#') {
            std::size_t j = i + 2;
            std::uint64_t v = 0;
            bool overflow = false;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                v = v * 10 + static_cast<unsigned>(s[j] - '0');
                if (v > 0x10FFFF) overflow = true, v = 0x110000;  // saturate: no overflow
                j++;
            }
            if (j > i + 2 && j < s.size() && s[j] == ';') {
                out += utf8Of(overflow ? 0x110000u : static_cast<std::uint32_t>(v));
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

} // namespace

std::string cutBytes(const std::string& text, std::size_t maxBytes) { return tav::text::cutUtf8(text, maxBytes); }

std::string megabytes(double bytes) {
    double mb = std::isfinite(bytes) && bytes > 0 ? bytes / 1048576.0 : 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, mb, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
}

std::vector<std::string> split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    return split(text, sep, out);
}

std::vector<std::string>& split(const std::string& text, const std::string& sep, std::vector<std::string>& out) {
    if (sep.empty()) {
        out.push_back(text);
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, p - start));
        start = p + sep.size();
    }
    return out;
}

std::string convertStringToInitialCaps(const std::optional<std::string>& text) {
    if (!text || text->empty()) return "";
    std::string s = " " + *text;
    for (std::size_t i = 1; i < s.size(); ++i) {
        unsigned char prev = static_cast<unsigned char>(s[i - 1]);
        if (s[i] >= 'a' && s[i] <= 'z' && !isAsciiAlnum(prev)) s[i] = static_cast<char>(s[i] - 'a' + 'A');
    }
    s.erase(0, 1);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < s.size();) {
        while (i < s.size() && isSpace(static_cast<unsigned char>(s[i]))) i++;
        std::size_t j = i;
        while (j < s.size() && !isSpace(static_cast<unsigned char>(s[j]))) j++;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    std::string out;
    for (auto& w : words) {
        std::string chosen = w;
        for (auto& e : G.CAPITALIZE_THESE_STRINGS)
            if (iequals(w, e)) chosen = e;
        for (auto& e : G.DO_NOT_CAPITALIZE_THESE_STRINGS)
            if (iequals(w, e)) chosen = e;
        if (!out.empty()) out += ' ';
        out += chosen;
    }
    return out;
}

std::optional<std::string> fixSubjectFormattingAmpersands(const std::optional<std::string>& topic) {
    if (!topic) return std::nullopt;
    static const std::pair<const char*, const char*> table[] = {
        {"business finance", "business & finance"},
        {"technology internet", "technology & internet"},
        {"war conflict", "war & conflict"},
        {"law crime", "law & crime"},
        {"disaster accident", "disasters & accidents"},
        {"health medical pharma", "health & medicine"},
        {"hospitality recreation", "hospitality & recreation"},
        {"food and drink", "food & drink"},
        {"entertainment culture", "entertainment & culture"},
        {"religion belief", "religion & belief"},
        {"app", "apps"},
    };
    for (auto& [from, to] : table)
        if (*topic == from) return std::string(to);
    return topic;
}

std::string shortTopicLabel(const std::string& topic, std::size_t over, std::size_t keep) {
    std::string label = convertStringToInitialCaps(fixSubjectFormattingAmpersands(topic));
    return label.size() > over ? cutBytes(label, keep) + "..." : label;
}

std::optional<std::string> truncateTopicForSnackbox(const std::string& mode, const std::string& topic) {
    if (mode == "add") return "Now following " + shortTopicLabel(topic, 24, 22);
    if (mode == "delete") return "Stopped following " + shortTopicLabel(topic, 20, 18);
    return std::nullopt;
}

RGB generateColorFromString(const std::optional<std::string>& id) {
    if (!id || id->empty()) return G.PRIMARY_COLOR;
    if (id->size() < 3) return G.OFFSET_COLOR;
    switch ((*id)[2]) {
        case '1':
        case '2': return G.PRIMARY_COLOR;
        case '3':
        case '4':
        case '5': return G.ACCENT_COLOR_SECOND;
        case '6':
        case '7': return {0.2, 0.2, 0.2};
        case '8': return {0.7, 0.7, 0.7};
        default: return G.OFFSET_COLOR;
    }
}

RGB convertColorsForColorBox(const std::optional<std::string>& colour, const std::optional<std::string>& mode,
                             const std::optional<std::string>& storyId) {
    RGB replacement = G.PRIMARY_COLOR;
    if (mode && storyId) {
        if (*mode == "offset") replacement = G.OFFSET_COLOR;
        else if (*mode == "auto replace") replacement = generateColorFromString(storyId);
    }
    if (!colour) return replacement;
    // 'rgb(R,G,B)': whole decimal numbers, no blanks.
    const std::string& c = *colour;
    auto number = [&](std::size_t from, char end) -> std::optional<double> {
        std::size_t j = from;
        double v = 0;
        int digits = 0;
        while (j < c.size() && c[j] >= '0' && c[j] <= '9' && digits < 6) v = v * 10 + (c[j++] - '0'), digits++;
        if (digits == 0 || j >= c.size() || c[j] != end) return std::nullopt;
        return v;
    };
    std::size_t open = c.find("rgb(");
    if (open == std::string::npos) return replacement;
    std::size_t p1 = open + 4;
    auto r = number(p1, ',');
    std::size_t comma1 = c.find(',', p1);
    if (!r || comma1 == std::string::npos) return replacement;
    auto g = number(comma1 + 1, ',');
    std::size_t comma2 = c.find(',', comma1 + 1);
    if (!g || comma2 == std::string::npos) return replacement;
    auto b = number(comma2 + 1, ')');
    if (!b) return replacement;
    RGB read{*r / 255, *g / 255, *b / 255};
    int bright = (read.r > 0.79) + (read.g > 0.79) + (read.b > 0.79);
    if ((read.r == 1 && read.g == 0 && read.b == 0) || bright >= 2 || read.b > 0.95) return replacement;
    return read;
}

std::string prettyPrintLocation(const std::optional<std::string>& address) {
    if (!address || address->empty()) return "";
    std::string s = *address;
    for (auto& b : G.GEO_BLACKLIST)
        if (s == b) return "";
    std::size_t p = s.rfind(", USA");
    if (p != std::string::npos && p + 6 >= s.size()) s.erase(s.size() - 5);
    for (auto& city : G.GEO_WHITELIST_KNOWN_CITIES)
        if (s == city && s.size() >= 4) return s.substr(0, s.size() - 4);
    return s;
}

std::string prettyPrintTimestamp(double time, bool shortForm, std::optional<double> now) {
    double nowS = now ? *now : nowSeconds();
    double e = nowS - (time + 1800);
    if (!(e > 0)) e = 0;  // also catches NaN
    const auto E = static_cast<long long>(std::floor(std::min(e, 9.0e15)));
    const long long D = E / 86400, M = D / 31, H = (E % 86400) / 3600, N = (E % 3600) / 60;
    std::string word;
    if (M > 12) word = shortForm ? "1y" : "over a year";
    else if (M == 1) word = shortForm ? "1mo" : "1 month";
    else if (M > 1) word = std::to_string(M) + (shortForm ? "mo" : " months");
    else if (D == 1) word = shortForm ? "1d" : "1 day";
    else if (D > 1) word = std::to_string(D) + (shortForm ? "d" : " days");
    else if (H == 0 && N == 0) word = shortForm ? "1m" : "a moment";
    else if (H == 0 && N == 1) word = shortForm ? "1m" : "a minute";
    else if (H == 0) word = std::to_string(N) + (shortForm ? "m" : " minutes");
    else if (H == 1) word = shortForm ? "1h" : "1 hour";
    else word = std::to_string(H) + (shortForm ? "h" : " hours");
    return shortForm ? word : word + " ago";
}

std::string globalTextLint(const std::optional<std::string>& text, const std::string& fallback) {
    std::string s = text.value_or("");
    bool hasMarkup = s.find('<') != std::string::npos && s.find('>') != std::string::npos;
    if (hasMarkup || s.find('&') != std::string::npos) s = markupToText(s);
    if (s.find('&') != std::string::npos) s = decodeNumericReferences(s);
    replaceAll(s, "\xC3\xA2", "'");
    replaceAll(s, "\xE2\x80\xB9", "<");
    replaceAll(s, "\xE2\x80\xBA", ">");
    replaceAll(s, "I n a ", "In a ");
    return s.empty() ? fallback : s;
}

std::optional<std::vector<std::string>> extractWhyRecommended(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find("why");
    if (it == record.end() || !it->is_string()) return std::nullopt;
    std::string why = it->get<std::string>();
    replaceAll(why, ", TRENDING", "");
    if (why.size() < 2) return std::nullopt;
    std::vector<std::string> pieces;
    for (auto& piece : split(why, ","))
        if (!piece.empty() && pieces.size() < 6) pieces.push_back(piece);
    if (pieces.empty()) return std::nullopt;
    return pieces;
}

std::string stripControlAndExtendedCodes(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (c >= 32 && c <= 126) out += static_cast<char>(c);
    return out;
}

std::string allowOnlyWhitelistedChars(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_' || c == '-') out += c;
    return out;
}

void createScreenStacks() {
    G.SCREEN_STACK = Stack::Create();
    G.SCREEN_STACK_TOPIC = Stack::Create();
    G.NUM_ARTICLES_READ_THRESHOLD = 5;
    G.ACTIVE_TAB = 0;
}

namespace tavrinutils {

std::optional<int> wordCount(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    int n = 0;
    bool in = false;
    for (unsigned char c : *text) {
        bool ws = isSpace(c);
        if (!ws && !in) n++;
        in = !ws;
    }
    return n;
}

std::string cleanString(const std::optional<std::string>& text, const std::optional<std::string>& fallback) {
    std::string fb = fallback.value_or("string");
    if (!text) {
        analyticsError("invalid string to clean", false);
        return fb;
    }
    std::string s = tav::text::stripInvalidUtf8(*text);
    if (s.empty()) return fb;
    s = allowOnlyWhitelistedChars(lowerAscii(stripControlAndExtendedCodes(s)));
    return s.empty() ? fb : s;
}

} // namespace tavrinutils

} // namespace tavrin
