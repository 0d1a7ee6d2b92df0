#include "platform/net/FormEncoding.h"

#include <gtest/gtest.h>

namespace tav::net {
namespace {

TEST(FormEncoding, PercentEncodesEverythingButUnreservedBytes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"&=?/#%", "%26%3D%3F%2F%23%25"},
        {"caf\xC3\xA9", "caf%C3%A9"},             // UTF-8 bytes, upper-case hex
        {std::string("x\0y", 3), "x%00y"},
        {"\xFF", "%FF"},
        {"!*'()", "%21%2A%27%28%29"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
}

TEST(FormEncoding, JoinsFieldsWithEncodedValuesAndPlainNames) {
    EXPECT_EQ(encodeForm({}), "");
    EXPECT_EQ(encodeForm({{"user_id", "12 34"}, {"msg", "a&b=c"}, {"empty", ""}}),
              "user_id=12%2034&msg=a%26b%3Dc&empty=");
}

} // namespace
} // namespace tav::net
