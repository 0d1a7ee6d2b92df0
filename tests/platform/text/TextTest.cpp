/*
 * Checks the text helpers mostly with tables of input and expected output, one loop per table,
 * with the input or the expected text printed when a row fails. Encoders are also run against
 * their decoders, so a change to one side shows up on the other. Malformed input matters as much
 * as good input here: a helper either returns an empty optional, keeps the bad bytes or replaces
 * them, and each test pins down which.
 */
#include "platform/text/Date.h"
#include "platform/text/Encoding.h"
#include "platform/text/Json.h"
#include "platform/text/Number.h"
#include "platform/text/Random.h"
#include "platform/text/Url.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>

using namespace tav::text;

namespace {

// --- percent-encoding -------------------------------------------------------

struct EncodeCase {
    // std::string rather than const char*, so that rows can hold a zero byte; such rows pass the
    // length too, or the text would end at the zero.
    std::string in, out;
};

TEST(PercentEncode, Table) {
    const EncodeCase cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {"%", "%25"},
        {"caf\xC3\xA9", "caf%C3%A9"},             // each UTF-8 byte, upper-case hex
        {std::string("a\0b", 3), "a%00b"},
        {"\xFF\x80", "%FF%80"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
}

TEST(PercentDecode, BothCasesAndBadSequencesKept) {
    // A percent sign without two hex digits after it stays as text, and reading goes on at the
    // very next character. In "%%41" the first sign is kept and "%41" still becomes "A".
    const EncodeCase cases[] = {
        {"caf%C3%A9", "caf\xC3\xA9"},
        {"caf%c3%a9", "caf\xC3\xA9"},
        {"100%", "100%"},
        {"%2", "%2"},
        {"%zz%41", "%zzA"},
        {"%%41", "%A"},
        {"a+b", "a+b"},
        {"a%00b", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
    // The flag turns a literal plus into a space, but an escaped one stays a plus. Replacing
    // pluses after decoding would lose that difference and give "a b ".
    EXPECT_EQ(percentDecode("a+b%2B", true), "a b+");
}

TEST(PercentEncode, RoundTripsEveryByte) {
    std::string all;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(percentDecode(percentEncode(all)), all);
}

// --- Base64 and SHA-1 -------------------------------------------------------

TEST(Base64, KnownVectorsRoundTrip) {
    // Three bytes make four characters, and a shorter last group is filled up with "=". The bytes
    // FF FE 00 split into the six-bit values 63, 63, 56 and 0, which are "/", "/", "4" and "A".
    const EncodeCase cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.in), c.out) << c.in;
        EXPECT_EQ(base64Decode(c.out), c.in) << c.out;
    }
    // A line break inside the text is skipped, as wrapped Base64 needs.
    EXPECT_EQ(base64Decode("Zm9v\nYmFy"), "foobar");
}

TEST(Base64, RefusesMalformedInput) {
    // A character outside the alphabet, padding in the wrong place or of the wrong length, and a
    // last group of one character, whose six bits cannot fill a byte.
    for (const char* bad : {"Zm9v!", "Z", "Zm9=v", "Zm===", "Zg=", "Zm9vY"})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(Sha1, LowerCaseHexOfKnownVectors) {
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1Hex("The quick brown fox jumps over the lazy dog"),
              "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
}

// --- URL split ----------------------------------------------------------------

TEST(SplitUrl, Parts) {
    // The scheme is lower-cased while the host keeps its case. User name and password do not end
    // up in the host, and the path stays percent-encoded, so a caller has to decode it.
    auto u = splitUrl("HTTPS://user:pw@Example.com:8443/a/b%20c?x=1&y=2#top");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->scheme, "https");
    EXPECT_EQ(u->host, "Example.com");
    EXPECT_EQ(u->port, 8443);
    EXPECT_EQ(u->path, "/a/b%20c");
    EXPECT_EQ(u->query, "x=1&y=2");
    EXPECT_EQ(u->fragment, "top");

    auto bare = splitUrl("http://example.com");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "example.com");
    // A missing port stays empty; no default is filled in from the scheme.
    EXPECT_FALSE(bare->port);
    EXPECT_EQ(bare->path, "");

    auto query = splitUrl("http://h?q=/x");   // a query without a path
    ASSERT_TRUE(query);
    EXPECT_EQ(query->host, "h");
    EXPECT_EQ(query->path, "");
    // The question mark ends the host, so the slash behind it belongs to the query and starts no
    // path.
    EXPECT_EQ(query->query, "q=/x");

    // Colons inside the brackets are part of the address; only the one after "]" starts the port.
    // The brackets stay in the host.
    auto v6 = splitUrl("http://[::1]:80/p");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "[::1]");
    EXPECT_EQ(v6->port, 80);

    auto settings = splitUrl("app-settings:");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->scheme, "app-settings");
    // Without "//" after the scheme there is no authority, and what follows the colon is the path,
    // as the mail address below shows.
    EXPECT_FALSE(settings->hasAuthority);
    EXPECT_EQ(settings->host, "");

    auto mail = splitUrl("mailto:a@b.c?subject=x");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->path, "a@b.c");
    EXPECT_EQ(mail->query, "subject=x");
}

TEST(SplitUrl, Refused) {
    // No scheme, an empty one or one that starts with a digit; then a colon with no port behind
    // it, a port above 65535, a port with a letter in it and a bracket that is never closed.
    for (const char* bad : {"", "example.com/x", ":x", "1http://h", "http://h:/", "http://h:99999/",
                            "http://h:8a/", "http://[::1/"})
        EXPECT_FALSE(splitUrl(bad).has_value()) << bad;
}

// --- UTF-8 ------------------------------------------------------------------

TEST(Utf8, Validation) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_TRUE(isValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));   // é € 😀
    // In order: a stray continuation byte, a lead byte alone, two overlong forms of "/", the
    // surrogate U+D800, U+110000 just past the last code point, a five-byte form and a sequence
    // cut at the end.
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF8\x88\x80\x80\x80", "a\xE2\x82"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

TEST(Utf8, StripAndReplace) {
    // The literal is split because "\xFFb" would be read as one longer hex escape. The cut
    // sequence at the end is dropped, while the whole character before it stays.
    EXPECT_EQ(stripInvalidUtf8("a\xFF" "b\xC3\xA9\xE2\x82"), "ab\xC3\xA9");
    EXPECT_EQ(replaceInvalidUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(stripInvalidUtf8("ok"), "ok");
}

struct CutCase {
    std::string in;
    // Counted in bytes, not characters.
    std::size_t max;
    std::string out;
};

TEST(Utf8, CutBacksOffToCharacterBoundary) {
    const std::string e = "\xC3\xA9";               // 2 bytes
    const std::string euro = "\xE2\x82\xAC";        // 3 bytes
    const std::string smile = "\xF0\x9F\x98\x80";   // 4 bytes
    // The cut never splits a character, so the result can be shorter than the limit. Two euro
    // signs take 6 bytes; at a limit of 5 the second would lose its last byte, so only the first 3
    // bytes are kept.
    const CutCase cases[] = {
        {"hello", 3, "hel"},
        {"hello", 5, "hello"},
        {"hello", 99, "hello"},
        {"hello", 0, ""},
        {"ab" + e, 3, "ab"},
        {"ab" + e, 4, "ab" + e},
        {euro + euro, 5, euro},
        {euro + euro, 6, euro + euro},
        {"a" + smile, 4, "a"},
        {"a" + smile, 5, "a" + smile},
        {"a\xFF" "b", 2, "a\xFF"},   // a stray byte counts as one character
    };
    for (const auto& c : cases) EXPECT_EQ(cutUtf8(c.in, c.max), c.out) << c.in << " / " << c.max;
}

TEST(Utf8, CharacterCount) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("abc"), 3u);
    // 2 + 3 + 4 = 9 bytes, but three characters.
    EXPECT_EQ(utf8Length("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(utf8Length("a\xFF"), 2u);
    // Every ill-formed byte is one character: a stray continuation byte, each
    // byte of a cut sequence, an overlong form.
    EXPECT_EQ(utf8Length("\x80"), 1u);
    EXPECT_EQ(utf8Length("a\xE2\x82"), 3u);
    EXPECT_EQ(utf8Length("\xC0\xAF!"), 3u);
}

// --- numbers ----------------------------------------------------------------

struct FormatCase {
    double in;
    const char* out;
};

TEST(FormatNumber, Table) {
    // At most 14 significant digits, which hides the rounding error of 0.1 + 0.2. A whole number
    // of 14 digits is still written out; one of 15 switches to an exponent and loses its last
    // digit. Negative zero loses its sign.
    const FormatCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {3, "3"},
        {-42, "-42"},
        {1767225600, "1767225600"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.33333333333333"},
        {2.5, "2.5"},
        {-0.75, "-0.75"},
        {12345678901234, "12345678901234"},
        {123456789012345, "1.2345678901234e+14"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {0.0001, "0.0001"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.in), c.out) << c.out;
}

struct ParseCase {
    const char* in;
    // Empty when the text has to be refused.
    std::optional<double> out;
};

TEST(ParseNumber, Table) {
    // The whole text must be one plain decimal number. Spaces around it, hex, "nan" and "inf" are
    // refused although strtod would take them, and so is a value too large for a double.
    const ParseCase cases[] = {
        {"0", 0.0},
        {"42", 42.0},
        {"-42", -42.0},
        {"+7", 7.0},
        {"3.25", 3.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"-2.5e+1", -25.0},
        {"007", 7.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.in), c.out) << '"' << c.in << '"';
}

TEST(ParseNumber, RoundTripsFormattedValues) {
    // Compared with the printed text read back, not with v itself: 1/3 is printed with 14 digits,
    // so the rest is already gone.
    for (double v : {0.1, 1.0 / 3, -12.5, 1767225600.0, 1e-7, 6.02e23})
        EXPECT_DOUBLE_EQ(*parseNumber(formatNumber(v)), std::stod(formatNumber(v)));
}

// --- JSON -------------------------------------------------------------------

TEST(Json, ParseWithoutThrowing) {
    auto ok = parseJson(R"({"a":[1,2,{"b":"c"}],"n":null})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["a"][2]["b"], "c");
    for (const char* bad : {"", "{", "[1,]", "{\"a\":1} x", "nul", "{'a':1}"})
        EXPECT_FALSE(parseJson(bad).has_value()) << bad;
}

TEST(Json, NestingBeyondTheLimitIsRefusedNotOverflowingTheStack) {
    // nested(2) gives "[[]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    auto deepest = parseJson(nested(tav::text::kMaxJsonDepth));
    ASSERT_TRUE(deepest);
    // Dumping is checked at full depth too, since it has to cope with whatever the parser lets
    // through.
    EXPECT_EQ(dumpJson(*deepest), nested(tav::text::kMaxJsonDepth));
    EXPECT_FALSE(parseJson(nested(tav::text::kMaxJsonDepth + 1)));
    EXPECT_FALSE(parseJson(nested(200000)));   // would overflow the stack when dumped or copied
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(parseJson("[\"" + std::string(1000, '[') + "\\\"{\"]"));
}

TEST(Json, IllFormedUtf8IsReplacedNotThrown) {
    // E9 would open a three-byte sequence, but only that one byte is replaced. The closing quote
    // after it has to survive or the string would not end.
    auto j = parseJson("{\"t\":\"caf\xE9\"}");   // Latin-1 é
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["t"], "caf\xEF\xBF\xBD");

    // Built in code, so the parser never saw the bad byte and the dump has to replace it.
    Json v = {{"t", std::string("a\xFF" "b")}};
    EXPECT_EQ(dumpJson(v), "{\"t\":\"a\xEF\xBF\xBD" "b\"}");
    EXPECT_EQ(dumpJson(Json::array({1, 2}), 1), "[\n 1,\n 2\n]");
}

TEST(Json, TypedReaders) {
    // The readers are not symmetric: a number is not handed out as a string, but a string that
    // holds a number is read as one. A missing key, a wrong type or a value that is no object
    // gives the fallback.
    auto j = *parseJson(R"({"s":"x","n":3.5,"ns":"12","bad":[1]})");
    EXPECT_EQ(jsonString(j, "s"), "x");
    EXPECT_EQ(jsonString(j, "n", "fb"), "fb");
    EXPECT_EQ(jsonString(j, "missing", "fb"), "fb");
    EXPECT_EQ(jsonString(Json::array(), "s", "fb"), "fb");
    EXPECT_EQ(jsonNumber(j, "n"), 3.5);
    EXPECT_EQ(jsonNumber(j, "ns"), 12.0);
    EXPECT_EQ(jsonNumber(j, "s"), std::nullopt);
    EXPECT_EQ(jsonNumber(j, "bad"), std::nullopt);
}

// --- dates ------------------------------------------------------------------

TEST(Date, UtcPatterns) {
    const double t = 1767225600 + 13 * 3600 + 5 * 60 + 9;   // Thu 2026-01-01 13:05:09 UTC
    EXPECT_EQ(formatUtc("%Y-%m-%d %H:%M:%S", t), "2026-01-01 13:05:09");
    // %e has no padding here, where strftime would put a space before the 1.
    EXPECT_EQ(formatUtc("%A, %B %e %y", t), "Thursday, January 1 26");
    EXPECT_EQ(formatUtc("%a %b %d %I:%M %p %l %j %%", t), "Thu Jan 01 01:05 PM 1 001 %");
    // An unknown letter and a lone percent sign at the end are kept as they are.
    EXPECT_EQ(formatUtc("%q and %", t), "%q and %");
    EXPECT_EQ(formatUtc("%B", 1767225600 + 200 * 86400.0), "July");
    EXPECT_EQ(formatUtc("%H:%M", t + 0.999), "13:05");
    EXPECT_EQ(formatUtc("%I %p", 1767225600), "12 AM");
}

TEST(Date, LocalFollowsTimeZone) {
    // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // POSIX counts the offset westwards: EST5 is five hours behind UTC, with no daylight saving.
    // Midnight UTC on January 1 is therefore 19:00 on the day before.
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(formatLocal("%Y-%m-%d %H %A", 1767225600), "2025-12-31 19 Wednesday");
    // An empty TZ is not the same as none, so a variable that was not set is removed again.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST(Date, NamesOutOfRangeAreEmpty) {
    EXPECT_STREQ(monthName(12), "December");
    // Months count from 1 and weekdays from 0, so 0 is out of range for one and 7 for the other.
    EXPECT_STREQ(monthName(0), "");
    EXPECT_STREQ(weekdayAbbrev(7), "");
}

// --- random -----------------------------------------------------------------

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        auto x = a.nextU64();
        EXPECT_EQ(x, b.nextU64());
        // |= does not short-circuit, so c draws in each round and stays in step with a and b.
        differs |= x != c.nextU64();
    }
    EXPECT_TRUE(differs);

    Random r(7);
    std::set<long long> seen;
    // Six values are possible, so 2000 draws should meet each of them, and the fixed seed makes
    // each run the same.
    for (int i = 0; i < 2000; ++i) {
        double d = r.next();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        long long v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.range(5, 5), 5);
    // With the ends reversed the first one is returned.
    EXPECT_EQ(r.range(5, 1), 5);
}

} // namespace
