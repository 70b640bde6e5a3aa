/*
 * Turns the page's dialog arguments into button labels and turns a chooser's outcome into the JSON
 * text the page receives. The functions are pure apart from GLib's display-name conversion, so
 * they can be tested without GTK.
 */
#include "shell/dialog_answer.hpp"

#include <nlohmann/json.hpp>

#include "platform/glib_owned.hpp"
#include "platform/unicode_text.hpp"

namespace quillsum {
namespace {

// A label that is missing, not a string, or empty falls back to the given default.
std::string label_of(const nlohmann::json& args, const char* key, const char* fallback) {
  const auto found = args.find(key);
  const bool given =
      found != args.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
  return given ? found->get<std::string>() : std::string(fallback);
}

}  // namespace

QuestionButtons question_buttons(const nlohmann::json& args) {
  // The match is exact: "yes" makes Yes the default, while "Yes" or any other value leaves No as
  // the default.
  return {label_of(args, "yes", "Yes"), label_of(args, "no", "No"),
          label_of(args, "default", "no") == "yes"};
}

// A cancelled dialog, or one where nothing was chosen, answers null. In single mode only the first
// path is answered. A single path that is not UTF-8 fails the whole answer and is named in GLib's
// display form.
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
