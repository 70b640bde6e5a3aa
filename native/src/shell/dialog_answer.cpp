#include "shell/dialog_answer.hpp"

#include <nlohmann/json.hpp>

#include "platform/glib_owned.hpp"
#include "platform/unicode_text.hpp"

namespace quillsum {

Result<std::string> chosen_paths_answer(bool accepted, const std::vector<std::string>& paths,
                                        bool multiple) {
  if (!accepted) return std::string("null");
  nlohmann::json chosen = nlohmann::json::array();
  for (const auto& path : paths) {
    if (!is_valid_utf8(path)) {
      const GCharPtr shown(g_filename_display_name(path.c_str()));
      return Error{std::string("the chosen path is not valid UTF-8: ") + shown.get()};
    }
    chosen.push_back(path);
  }
  if (multiple) return chosen.dump();
  return chosen.empty() ? std::string("null") : chosen.front().dump();
}

}  // namespace quillsum
