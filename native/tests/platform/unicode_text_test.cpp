/*
 * Checks the Unicode helpers: full lower and upper case mappings regardless of the process locale,
 * white space beyond ASCII, and the same decoding, prefix and code point cases as the UTF-8 tests.
 * The locale tests compile a Turkish and a Lithuanian locale into the test folder, switch to each,
 * and expect the same untailored lower case as everywhere else.
 */
#include "platform/unicode_text.hpp"

#include <clocale>

#include "test_support.hpp"

namespace quillsum {
namespace {

// A text and its expected lower case, both as UTF-8 bytes.
struct CaseMapping {
  std::string text;
  std::string lower;
};

// Untailored full lower case, whatever the user's locale.
const CaseMapping kLowerCases[] = {
    {"EINKAUF", "einkauf"},
    {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},  // İstanbul: i and combining dot above
    {"I\xCC\x87", "i\xCC\x87"},
    {"\xC3\x8C\xC3\x8D\xC4\xA8\xC4\xAE", "\xC3\xAC\xC3\xAD\xC4\xA9\xC4\xAF"},  // ÌÍĨĮ
    {"JI\xCC\x80", "ji\xCC\x80"},
    {"\xC3\x84pfel", "\xC3\xA4pfel"},
    {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},  // ΣΑΣ: final sigma
};

class UnicodeTextLocaleTest : public testing::TempFolderTest,
                              public ::testing::WithParamInterface<const char*> {
 protected:
  // Resets the locale and LOCPATH, since both are process-wide and would otherwise carry into the
  // tests that follow.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    TempFolderTest::TearDown();
  }
};

TEST_P(UnicodeTextLocaleTest, LowerCaseIgnoresLocaleTailoring) {
  const std::string locale = std::string(GetParam()) + ".UTF-8";
  // The locale is compiled into the test's own folder, so no system locale needs to be installed;
  // if the build fails, the test is skipped.
  const std::string command = "localedef -i " + std::string(GetParam()) + " -f UTF-8 '" +
                              (root / locale).string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot build " << locale;
  // LOCPATH makes setlocale look for the locale in the test folder.
  setenv("LOCPATH", root.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);

  for (const CaseMapping& c : kLowerCases) EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Locales, UnicodeTextLocaleTest, ::testing::Values("tr_TR", "lt_LT"));

TEST(UnicodeText, LowerAndUpperUseTheFullMappings) {
  for (const CaseMapping& c : kLowerCases) EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
  // Full mappings can change the length: the sharp s, one code point, becomes SS.
  EXPECT_EQ(to_upper_full("stra\xC3\x9F"
                          "e"),
            "STRASSE");
  EXPECT_EQ(to_upper_full("\xEF\xAC\x81"), "FI");  // the fi ligature
}

TEST(UnicodeText, SpacesAreWhiteSpaceBeyondAscii) {
  for (const char32_t c : {U' ', U'\t', U'\n', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                           U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    // Besides ASCII space, tab and newline, the set includes no-break and ideographic spaces and
    // the line and paragraph separators.
    EXPECT_TRUE(is_unicode_space(c)) << static_cast<unsigned>(c);
  }
  // Zero-width and invisible characters such as the byte-order mark and the soft hyphen do not
  // count as space.
  for (const char32_t c : {U'a', U'-', U'\u200B', U'\u180E', U'\uFEFF', U'\u00AD'}) {
    EXPECT_FALSE(is_unicode_space(c)) << static_cast<unsigned>(c);
  }
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";

struct LossyCase {
  std::string bytes;
  std::string text;
};

TEST(UnicodeText, ReplacesEachMaximalInvalidSubpartOnce) {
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
    // A text is valid exactly when the lossy decode changes nothing.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.bytes;
  }
}

TEST(UnicodeText, APrefixEndsOnACharacterBoundary) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, ä, €, 😀: 1+2+3+4
  // Budget 2 keeps only a, since ä occupies bytes 1 and 2; budget 9 keeps 6, since the last
  // character needs bytes 6 to 9.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 3},  {5, 3},
                                                       {6, 6}, {9, 6}, {10, 10}, {99, 10}};
  for (const auto& [budget, kept] : cases) {
    EXPECT_EQ(utf8_prefix(text, budget), text.substr(0, kept)) << budget;
  }
}

TEST(UnicodeText, CodePointsRoundTrip) {
  const std::string text = "a\xC3\xA4\xE3\x80\x80\xF0\x9F\x98\x80";
  // Each character becomes one code point whatever its byte length, and to_utf8 gives back the
  // same bytes.
  const std::u32string code_points = to_code_points(text);
  EXPECT_EQ(code_points, (std::u32string{U'a', U'ä', U'\u3000', U'\U0001F600'}));
  EXPECT_EQ(to_utf8(code_points), text);
}

}  // namespace
}  // namespace quillsum
