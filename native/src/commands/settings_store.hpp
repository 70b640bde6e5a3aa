#pragma once
// The settings file in the app data folder and the default notes folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/json_answers.hpp"
#include "platform/platform.hpp"

namespace quillsum {

inline constexpr const char* kSettingsFile = "settings.json";

// The app data folder, created when missing, joined with "settings.json".
Result<std::filesystem::path> settings_path(const Platform& platform);
// Documents/Quillsum, or Documents/Ledgerly when only that exists, as a folder.
Result<std::string> default_notes_folder(const Platform& platform);

// Stores the text byte for byte; it is never parsed.
Result<void> save_settings(const Platform& platform, std::string_view json);
Result<LoadConfigAnswer> load_config(const Platform& platform);

}  // namespace quillsum
