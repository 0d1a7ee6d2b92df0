// The number, address, percent-encoding and Base64 helpers of platform/text:
// any bytes in, no crash, and each encoder's output reads back as what went
// in. A broken property aborts, so the fuzzer keeps the input.
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"
#include "platform/text/Url.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tav::text;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// '+' is deliberately absent from this set, which is what lets percent() decode encoder output in
// either mode and expect the same text. The cast keeps bytes above 127 from comparing as negative
// values.
bool allowedInEncoded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '%';
}

// A number written by formatNumber reads back, and writing that gives the
// same text (the 14 significant digits are a fixed point).
void numberRoundTrip(double v) {
    // Raw input bytes can form NaN or infinity, for which the comparisons below would have no
    // meaning.
    if (!std::isfinite(v)) return;
    const std::string text = formatNumber(v);
    const auto back = parseNumber(text);
    check(back.has_value(), "formatNumber output parses");
    check(formatNumber(*back) == text, "formatNumber is stable through parseNumber");
    // The tolerance is relative because formatting keeps 14 significant digits: near 1 the
    // rounding error is at most 5e-14, inside the allowed 1e-13. For zero the tolerance is zero,
    // so the value must come back exactly.
    check(std::fabs(*back - v) <= std::fabs(v) * 1e-13, "parseNumber(formatNumber(v)) is close to v");
}

void numbers(const std::string& text, const std::uint8_t* data, std::size_t size) {
    if (auto v = parseNumber(text)) {
        check(std::isfinite(*v), "parseNumber gives finite values only");
        numberRoundTrip(*v);
    }
    // The leading bytes are also taken as the bit pattern of a double, which reaches magnitudes
    // that random text would rarely spell. memcpy is used because `data` need not be aligned for a
    // double.
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        numberRoundTrip(raw);
    }
}

std::string rebuild(const UrlParts& u) {
    std::string s = u.scheme + ":";
    // The authority flag decides on the "//", not the host text, so an address with an empty host
    // keeps its slashes and hasAuthority can match after the second split.
    if (u.hasAuthority) {
        s += "//" + u.host;
        if (u.port) s += ":" + std::to_string(*u.port);
    }
    s += u.path;
    // An empty query or fragment is written without its mark. "a:b?" therefore rebuilds as "a:b",
    // and the comparison in urls() still holds because both give an empty query.
    if (!u.query.empty()) s += "?" + u.query;
    if (!u.fragment.empty()) s += "#" + u.fragment;
    return s;
}

void urls(const std::string& text) {
    auto parts = splitUrl(text);
    if (!parts) return;
    check(!parts->scheme.empty(), "a split address has a scheme");
    for (char c : parts->scheme) check(!(c >= 'A' && c <= 'Z'), "the scheme is lower-case");
    if (parts->port) check(*parts->port >= 0 && *parts->port <= 65535, "ports are 0..65535");
    // Parts are compared instead of the texts, since splitting may normalise: an upper-case scheme
    // comes back in lower case.
    auto again = splitUrl(rebuild(*parts));
    check(again.has_value(), "a rebuilt address splits");
    check(again->scheme == parts->scheme && again->host == parts->host && again->port == parts->port &&
              again->path == parts->path && again->query == parts->query && again->fragment == parts->fragment &&
              again->hasAuthority == parts->hasAuthority,
          "a rebuilt address splits into the same parts");
}

void percent(const std::string& text) {
    const std::string enc = percentEncode(text);
    for (char c : enc) check(allowedInEncoded(c), "percentEncode writes only unreserved bytes and escapes");
    check(percentDecode(enc) == text, "percentDecode(percentEncode(x)) == x");
    check(percentDecode(enc, true) == text, "encoded text has no '+' to read as a space");
    // Here the input itself is decoded, so it may hold broken escapes. The size can only stay or
    // shrink: "%41" goes from three bytes to one.
    const std::string dec = percentDecode(text);
    check(dec.size() <= text.size(), "decoding never grows the text");
    check(percentDecode(percentEncode(dec)) == dec, "decoded text round-trips");
    (void)percentDecode(text, true);
}

void base64(const std::string& text) {
    const std::string enc = base64Encode(text);
    // Five input bytes give eight characters, padding included; empty input gives zero, which also
    // passes.
    check(enc.size() % 4 == 0, "Base64 output comes in groups of four");
    auto back = base64Decode(enc);
    check(back.has_value() && *back == text, "base64Decode(base64Encode(x)) == x");
    // Arbitrary text may be refused, which is no failure. When it decodes, only the bytes are
    // compared, because different Base64 spellings can stand for the same bytes.
    if (auto dec = base64Decode(text)) {
        auto again = base64Decode(base64Encode(*dec));
        check(again.has_value() && *again == *dec, "decoded Base64 round-trips");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Building the string from pointer and size keeps embedded zero bytes, so all four groups see
    // the whole input.
    const std::string text(reinterpret_cast<const char*>(data), size);
    numbers(text, data, size);
    urls(text);
    percent(text);
    base64(text);
    return 0;
}
