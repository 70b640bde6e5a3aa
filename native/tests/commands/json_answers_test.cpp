#include "commands/json_answers.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

TEST(JsonAnswers, EscapesOnlyQuoteBackslashAndControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"\x0b", R"("\u000b")"},
      {"/\x7F\xC3\xA4\xE2\x80\xA8", "\"/\x7F\xC3\xA4\xE2\x80\xA8\""},
      {"", R"("")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(json_string(text), json);
}

TEST(JsonAnswers, NoteFileIsCompactInFieldOrder) {
  const NoteFile note{"Einkauf", "\"\\\t\x01\xC3\xA4", 1700000000123};
  EXPECT_EQ(
      to_json(note),
      "{\"name\":\"Einkauf\",\"text\":\"\\\"\\\\\\t\\u0001\xC3\xA4\",\"modified\":1700000000123}");
  EXPECT_EQ(to_json(NoteFileMeta{"a", 0}), R"({"name":"a","modified":0})");
  // modified is an unsigned 64-bit millisecond count and prints in full even at its maximum. size
  // appears only when it is given.
  EXPECT_EQ(to_json(NoteFileMeta{"a", std::numeric_limits<std::uint64_t>::max()}),
            R"({"name":"a","modified":18446744073709551615})");
  EXPECT_EQ(to_json(NoteFileMeta{"a", 1, 42}), R"({"name":"a","modified":1,"size":42})");
}

TEST(JsonAnswers, ArraysJoinWithCommas) {
  EXPECT_EQ(to_json(std::vector<NoteFile>{}), "[]");
  EXPECT_EQ(to_json(std::vector<NoteFileMeta>{}), "[]");
  EXPECT_EQ(to_json(std::vector<NoteFile>{{"a", "x", 1}, {"b", "", 2}}),
            R"([{"name":"a","text":"x","modified":1},{"name":"b","text":"","modified":2}])");
  EXPECT_EQ(to_json(std::vector<NoteFileMeta>{{"a", 1}, {"b", 2}}),
            R"([{"name":"a","modified":1},{"name":"b","modified":2}])");
}

// An empty settings string stays an empty string; only a missing one becomes null.
TEST(JsonAnswers, LoadConfigAnswerWritesAbsentSettingsAsNull) {
  EXPECT_EQ(to_json(LoadConfigAnswer{std::nullopt, "/home/u/Documents/Quillsum", "/home/u"}),
            R"({"settings":null,"defaultDir":"/home/u/Documents/Quillsum","homeDir":"/home/u"})");
  EXPECT_EQ(to_json(LoadConfigAnswer{"{\n  \"dec\": \"2\"\n}", "/d", std::nullopt}),
            R"({"settings":"{\n  \"dec\": \"2\"\n}","defaultDir":"/d","homeDir":null})");
  EXPECT_EQ(to_json(LoadConfigAnswer{"", "/d", "/"}),
            R"({"settings":"","defaultDir":"/d","homeDir":"/"})");
}

}  // namespace
}  // namespace quillsum
