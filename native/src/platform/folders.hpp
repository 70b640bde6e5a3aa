#pragma once
// The user's known folders as GLib names them (XDG base and user directories).
#include <filesystem>

#include "result.hpp"

namespace quillsum {

Result<std::filesystem::path> user_config_folder();
Result<std::filesystem::path> user_data_folder();
Result<std::filesystem::path> user_home_folder();
// The XDG documents folder, else $HOME/Documents.
Result<std::filesystem::path> user_documents_folder();
// Where the dialogs propose to save or look for a file: the documents folder while it exists,
// else the home folder.
std::filesystem::path user_files_folder();

}  // namespace quillsum
