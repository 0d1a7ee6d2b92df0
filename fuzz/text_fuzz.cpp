// The text helpers that take backend text: HTML to plain text, title case
// and place names. Any bytes in, a text out, no crash.
#include "core/Constants.h"
#include "core/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tavrin;

// The word lists (capitalisation, known places) as the app sets them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGlobalConstants();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)globalTextLint(text, "Article");
    (void)convertStringToInitialCaps(text);
    (void)prettyPrintLocation(text);
    return 0;
}
