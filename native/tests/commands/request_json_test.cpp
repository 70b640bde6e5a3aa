/*
 * Checks parse_request, which turns request text into a JSON object or nothing: nesting is capped
 * before parsing, anything but one object is refused, and a lone UTF-16 surrogate escape becomes
 * U+FFFD.
 */
#include "commands/request_json.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

using nlohmann::json;

// Builds a list_notes request whose args holds depth nested empty arrays; with the outer object
// that is depth + 1 levels, so nested(kMaxRequestDepth) is one over the limit.
std::string nested(std::size_t depth) {
  return R"({"cmd":"list_notes","args":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Brackets inside a string, even after an escaped quote, do not count toward the depth.
TEST(RequestJson, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
  const std::pair<std::string, bool> cases[] = {
      {nested(100000), false},
      {nested(kMaxRequestDepth), false},  // with the request object one level more
      {nested(kMaxRequestDepth - 1), true},
      {R"({"text":")" + std::string(100000, '[') + R"("})", true},  // brackets in a string
      {R"({"text":"\"[[[[","args":{}})", true},
      {R"({"a":{"b":{"c":[1,[2,[3]]]}}})", true},
  };
  for (const auto& [text, accepted] : cases) {
    EXPECT_EQ(parse_request(text).has_value(), accepted) << text.substr(0, 80);
  }
}

TEST(RequestJson, OnlyAJsonObjectIsARequest) {
  for (const char* text : {"", "not json", "[1]", "\"text\"", "null", "5", "{\"a\":", "{} {}"}) {
    EXPECT_FALSE(parse_request(text).has_value()) << text;
  }
  EXPECT_EQ(parse_request(R"({"cmd":"quit"})").value(), json({{"cmd", "quit"}}));
}

TEST(RequestJson, HalfASurrogatePairReadsAsTheReplacementCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(a\ud83db)", "a\uFFFDb"},
      {R"(\udc00)", "\uFFFD"},
      {R"(\uD83D)", "\uFFFD"},
      {R"(\ud83d\ude00)", "\U0001F600"},  // a whole pair stays
      {R"(\ud83d\ud83d\ude00)", "\uFFFD\U0001F600"},
      {R"(\ude00\ud83d)", "\uFFFD\uFFFD"},  // the halves in the wrong order
      {R"(\ud83d\u0041)", "\uFFFDA"},
      {R"(\\ud83d)", "\\ud83d"},  // an escaped backslash, no escape
      {R"(\"\ud83d)", "\"\uFFFD"},
  };
  for (const auto& [escaped, text] : cases) {
    // Each escape sits in args.text of an otherwise valid request, so only the string decoding can
    // make a row differ.
    const auto request = parse_request(std::string(R"({"args":{"text":")") + escaped + "\"}}");
    ASSERT_TRUE(request.has_value()) << escaped;
    EXPECT_EQ((*request)["args"]["text"], text) << escaped;
  }
  // Keys are strings too.
  EXPECT_EQ(parse_request(R"({"\ud800":1})").value(), json({{"\uFFFD", 1}}));
}

}  // namespace
}  // namespace quillsum
