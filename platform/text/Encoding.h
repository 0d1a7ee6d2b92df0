#pragma once
// Byte encodings: percent-encoding, Base64 and SHA-1.
//  - percentEncode: the one encoder for query values, form values and file
//    names derived from names. ASCII letters, digits and "-._~" stay; every
//    other byte becomes "%XX" with upper-case hex digits.
//  - percentDecode: "%xx" in either case becomes its byte; a "%" not followed
//    by two hex digits is kept as it is. "+" stays "+" unless plusAsSpace.
//  - Base64: the standard alphabet with "=" padding. Decoding skips ASCII
//    whitespace and refuses anything else outside the alphabet (nullopt).
//  - sha1Hex: the SHA-1 digest of the bytes as 40 lower-case hex digits
//    (empty text when the digest could not be computed).

#include <optional>
#include <string>
#include <string_view>

namespace tav::text {

std::string percentEncode(std::string_view bytes);
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

std::string sha1Hex(std::string_view bytes);

} // namespace tav::text
