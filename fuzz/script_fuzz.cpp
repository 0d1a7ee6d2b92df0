// The headless driver's script parser: any bytes in, no crash, and every
// number it accepts lies in the range its command declares (the handlers
// convert them without a second look).
#include "platform/app/Script.h"
#include "platform/app/ScriptCommands.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tav::app;

namespace {

void check(bool ok, const char* what, const Command& c) {
    if (ok) return;
    std::fprintf(stderr, "script fuzz: %s (line %d, %s)\n", what, c.line, c.name().c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ParsedScript parsed = parseScript(text);
    if (!parsed.ok()) return 0;
    for (const Command& c : parsed.commands) {
        check(c.spec != nullptr, "command without its row", c);
        std::size_t n = 0;
        for (const ArgSpec& a : c.spec->args) {
            if (a.kind != ArgKind::Number && a.kind != ArgKind::Whole) continue;
            check(n < c.nums.size(), "a declared number is missing", c);
            double v = c.nums[n++];
            check(std::isfinite(v), "number not finite", c);
            bool aliased = a.alias && v == -1;
            check(aliased || (v >= a.lo && v <= a.hi), "number outside its range", c);
            if (a.kind == ArgKind::Whole) check(v == std::floor(v), "whole number with a fraction", c);
        }
    }
    return 0;
}
