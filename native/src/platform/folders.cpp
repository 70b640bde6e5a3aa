/*
 * Asks GLib for the user's standard folders and returns them as paths, turning a null or empty
 * answer into kUnknownPath. The documents folder falls back to home/Documents. user_files_folder
 * goes one step further and falls back to the home folder when the documents folder is not an
 * existing directory.
 */
#include "platform/folders.hpp"

#include <glib.h>

#include "platform/error_text.hpp"

namespace quillsum {

namespace {

Result<std::filesystem::path> known_folder(const gchar* folder) {
  if (folder == nullptr || *folder == '\0') return Error{kUnknownPath};
  return std::filesystem::path(folder);
}

}  // namespace

Result<std::filesystem::path> user_config_folder() { return known_folder(g_get_user_config_dir()); }

Result<std::filesystem::path> user_data_folder() { return known_folder(g_get_user_data_dir()); }

Result<std::filesystem::path> user_home_folder() { return known_folder(g_get_home_dir()); }

Result<std::filesystem::path> user_documents_folder() {
  // GLib returns null when no documents folder is set, and the home fallback then applies.
  if (const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    return known_folder(documents);
  }
  auto home = user_home_folder();
  if (!home) return home;
  return home.value() / "Documents";
}

std::filesystem::path user_files_folder() {
  std::error_code error;
  // The error_code form keeps is_directory from throwing; any failure counts as not a directory.
  if (auto documents = user_documents_folder();
      documents && std::filesystem::is_directory(documents.value(), error)) {
    return documents.value();
  }
  // The home folder is used directly, not through known_folder, so an empty home gives an empty
  // path, not an error.
  return std::filesystem::path(g_get_home_dir());
}

}  // namespace quillsum
