#pragma once
// What the open and save dialogs answer the page, apart from GTK so it can be tested alone.
#include <string>
#include <vector>

#include "result.hpp"

namespace quillsum {

// The JSON answer: null when cancelled (or nothing chosen), the chosen path, or with `multiple`
// the list of paths. File names on disk need not be UTF-8; such a path fails with a text
// instead of reaching the page mangled.
Result<std::string> chosen_paths_answer(bool accepted, const std::vector<std::string>& paths,
                                        bool multiple);

}  // namespace quillsum
