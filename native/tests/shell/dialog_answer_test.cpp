#include "shell/dialog_answer.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

struct Case {
  const char* what;
  bool accepted;
  std::vector<std::string> paths;
  bool multiple;
  const char* answer;
};

TEST(DialogAnswer, CancelledSingleAndMultipleChoicesAsJson) {
  const Case cases[] = {
      {"cancelled", false, {}, false, "null"},
      {"cancelled list", false, {}, true, "null"},
      {"nothing chosen", true, {}, false, "null"},
      {"one path", true, {"/home/a/Notizen.txt"}, false, R"("/home/a/Notizen.txt")"},
      {"paths as data", true, {"/tmp/a\"b\\c\nd.txt"}, false, R"("/tmp/a\"b\\c\nd.txt")"},
      {"list", true, {"/a/x.md", "/a/Ä.calc"}, true, R"(["/a/x.md","/a/Ä.calc"])"},
  };
  for (const auto& c : cases) {
    const auto answer = chosen_paths_answer(c.accepted, c.paths, c.multiple);
    ASSERT_TRUE(answer.ok()) << c.what;
    EXPECT_EQ(answer.value(), c.answer) << c.what;
  }
}

TEST(DialogAnswer, AFileNameThatIsNotUtf8FailsWithItsDisplayName) {
  for (const bool multiple : {false, true}) {
    const auto answer = chosen_paths_answer(true, {"/a/ok.txt", "/a/caf\xe9.txt"}, multiple);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "the chosen path is not valid UTF-8: /a/caf\uFFFD.txt");
  }
}

}  // namespace
}  // namespace quillsum
