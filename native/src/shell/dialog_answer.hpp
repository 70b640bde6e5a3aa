#pragma once
// What the question shows and what the open and save dialogs answer the page, apart from GTK
// so it can be tested alone.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace quillsum {

// The question's two buttons as the page names them (`yes`, `no`), and which of them Enter
// answers: No, unless the page names Yes as `default`. A missing label reads Yes or No.
struct QuestionButtons {
  std::string yes;
  std::string no;
  bool yes_is_default = false;
};

QuestionButtons question_buttons(const nlohmann::json& args);

// The JSON answer: null when cancelled (or nothing chosen), the chosen path, or with `multiple`
// the list of paths. File names on disk need not be UTF-8; such a path fails with a text
// instead of reaching the page mangled.
Result<std::string> chosen_paths_answer(bool accepted, const std::vector<std::string>& paths,
                                        bool multiple);

}  // namespace quillsum
