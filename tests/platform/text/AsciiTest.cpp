// The ASCII case and space helpers: only A-Z change case, bytes outside
// ASCII (UTF-8 letters) are never folded, and trimming keeps inner spaces.
#include "platform/text/Ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tav::text;

TEST(Ascii, CaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(lowerAscii("Content-TYPE: X1"), "content-type: x1");
    EXPECT_EQ(upperAscii("post[x]"), "POST[X]");
    // "É" and "é" are two-byte UTF-8 sequences: left byte for byte.
    EXPECT_EQ(lowerAscii("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(upperAscii("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9");
}

TEST(Ascii, EqualsIgnoringCase) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Content-Type", "content-type", true},
        {"", "", true},
        {"GET", "get", true},
        {"Content-Type", "content-typ", false},
        {"[", "{", false},   // one bit apart, but not letters
        {"@", "`", false},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é: not ASCII
        {"a", "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equalsIgnoreCaseAscii(c.a, c.b), c.same);
        EXPECT_EQ(equalsIgnoreCaseAscii(c.b, c.a), c.same);
    }
}

TEST(Ascii, TrimTakesSpacesTabsAndLineEndsFromBothEndsOnly) {
    EXPECT_EQ(trimAscii("  \t value with  spaces \r\n"), "value with  spaces");
    EXPECT_EQ(trimAscii("\r\nx"), "x");
    EXPECT_EQ(trimAscii(" \t\r\n "), "");
    EXPECT_EQ(trimAscii(""), "");
    EXPECT_EQ(trimAscii("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0") << "a no-break space is not ASCII space";
}

} // namespace
