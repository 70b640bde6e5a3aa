/*
 * Checks the lossy UTF-8 decoder, the validity test, cutting a prefix by bytes, and conversion to
 * and from code points, all on hand-built byte strings.
 */
#include "commands/utf8_text.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

struct LossyCase {
  std::string bytes;
  std::string text;
};

TEST(Utf8Text, ReplacesEachMaximalInvalidSubpartOnce) {
  const std::string r = kReplacement;
  const LossyCase cases[] = {
      {"a\xFF-b", "a" + r + "-b"},
      {"\xEF\xBB\xBFx\r\n", "\xEF\xBB\xBFx\r\n"},  // byte-order mark and CR stay
      {"\xE2\x82-x", r + "-x"},                    // truncated three-byte form: one
      {"\xE2\x82", r},                             // cut off at the end
      {"\xF0\x9F\x98\xF0\x9F\x98\x80", r + "\xF0\x9F\x98\x80"},
      {"\xED\xA0\x80", r + r + r},          // surrogate: no subpart is valid
      {"\xC0\xAF", r + r},                  // overlong
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80\xBF", r + r},                  // lone continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };

  for (const LossyCase& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << c.bytes;
    // A text is valid exactly when the lossy decode leaves it unchanged, so one case table drives
    // both functions.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.bytes;
  }
}

TEST(Utf8Text, APrefixEndsOnACharacterBoundary) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, ä, €, 😀: 1+2+3+4
  // The budget counts bytes, and a character that does not fit whole is dropped. For example,
  // budget 5 keeps a and ä (3 bytes), because € needs bytes 4 to 6.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 3},  {5, 3},
                                                       {6, 6}, {9, 6}, {10, 10}, {99, 10}};
  for (const auto& [budget, kept] : cases) {
    EXPECT_EQ(utf8_prefix(text, budget), text.substr(0, kept)) << budget;
  }
}

TEST(Utf8Text, CodePointsRoundTrip) {
  const std::string text = "a\xC3\xA4\xE3\x80\x80\xF0\x9F\x98\x80";
  const std::u32string code_points = to_code_points(text);
  EXPECT_EQ(code_points, (std::u32string{U'a', U'ä', U'\u3000', U'\U0001F600'}));
  EXPECT_EQ(to_utf8(code_points), text);
}

}  // namespace
}  // namespace quillsum
