/*
 * Checks how a file dialog's outcome becomes a JSON answer, and how a yes/no question's button
 * labels and default are read from the page's arguments.
 */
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
  // A cancel, or an accept with nothing chosen, answers null whether or not several files were
  // allowed. One path becomes a JSON string with its quote, backslash and newline escaped, and
  // several become an array.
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
    // One path that is not UTF-8 fails the whole answer, single or multiple, and the error shows
    // that path with the bad byte replaced.
    const auto answer = chosen_paths_answer(true, {"/a/ok.txt", "/a/caf\xe9.txt"}, multiple);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), "the chosen path is not valid UTF-8: /a/caf\uFFFD.txt");
  }
}

// Enter answers the default button: No unless the page names Yes, so a question that can
// lose something never goes ahead on a key pressed by habit.
TEST(QuestionButtons, PageLabelsAndTheDefaultAnswer) {
  struct Question {
    const char* what;
    const char* args;
    QuestionButtons buttons;
  };
  // Only a default of exactly "yes" makes Yes the default. A label falls back to Yes or No when it
  // is missing, is not a string, or is empty.
  const Question cases[] = {
      {"labels and Yes as default",
       R"({"yes":"OK","no":"Abbrechen","default":"yes"})",
       {"OK", "Abbrechen", true}},
      {"No by default", R"({"yes":"Ja","no":"Nein"})", {"Ja", "Nein", false}},
      {"unknown default", R"({"yes":"Ja","no":"Nein","default":"maybe"})", {"Ja", "Nein", false}},
      {"no labels", R"({"default":"yes"})", {"Yes", "No", true}},
      {"labels of the wrong kind", R"({"yes":1,"no":""})", {"Yes", "No", false}},
  };
  for (const auto& c : cases) {
    const QuestionButtons buttons = question_buttons(nlohmann::json::parse(c.args));
    EXPECT_EQ(buttons.yes, c.buttons.yes) << c.what;
    EXPECT_EQ(buttons.no, c.buttons.no) << c.what;
    EXPECT_EQ(buttons.yes_is_default, c.buttons.yes_is_default) << c.what;
  }
}

}  // namespace
}  // namespace quillsum
