#include "platform/unicode_text.hpp"

#include <clocale>

#include "test_support.hpp"

namespace quillsum {
namespace {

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
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    TempFolderTest::TearDown();
  }
};

TEST_P(UnicodeTextLocaleTest, LowerCaseIgnoresLocaleTailoring) {
  const std::string locale = std::string(GetParam()) + ".UTF-8";
  const std::string command = "localedef -i " + std::string(GetParam()) + " -f UTF-8 '" +
                              (root / locale).string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot build " << locale;
  setenv("LOCPATH", root.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);

  for (const CaseMapping& c : kLowerCases) EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Locales, UnicodeTextLocaleTest, ::testing::Values("tr_TR", "lt_LT"));

TEST(UnicodeText, LowerAndUpperUseTheFullMappings) {
  for (const CaseMapping& c : kLowerCases) EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
  EXPECT_EQ(to_upper_full("stra\xC3\x9F"
                          "e"),
            "STRASSE");
  EXPECT_EQ(to_upper_full("\xEF\xAC\x81"), "FI");  // the fi ligature
}

TEST(UnicodeText, SpacesAreWhiteSpaceBeyondAscii) {
  for (const char32_t c : {U' ', U'\t', U'\n', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                           U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(is_unicode_space(c)) << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U'a', U'-', U'\u200B', U'\u180E', U'\uFEFF', U'\u00AD'}) {
    EXPECT_FALSE(is_unicode_space(c)) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace quillsum
