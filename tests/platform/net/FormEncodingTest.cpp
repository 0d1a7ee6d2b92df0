/*
 * Checks that encodeForm percent-encodes reserved and non-ASCII bytes in values, turns a space
 * into %20 and keeps fields with empty values.
 */
#include "platform/net/FormEncoding.h"

#include <gtest/gtest.h>

namespace tav::net {
namespace {

TEST(FormEncoding, JoinsFieldsWithEncodedValuesAndPlainNames) {
    EXPECT_EQ(encodeForm({}), "");
    EXPECT_EQ(encodeForm({{"user_id", "12 34"}, {"msg", "a&b=c+d"}, {"empty", ""}}),
              "user_id=12%2034&msg=a%26b%3Dc%2Bd&empty=");
    EXPECT_EQ(encodeForm({{"t", "caf\xC3\xA9 -._~!"}}), "t=caf%C3%A9%20-._~%21");
}

} // namespace
} // namespace tav::net
