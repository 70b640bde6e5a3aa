#pragma once
// Text import and export, the file manager, web addresses and quitting.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace quillsum {

inline constexpr const char* kFileManager = "xdg-open";
inline constexpr const char* kInvalidAddress = "ungültige Adresse";

bool is_safe_https_url(std::string_view url);

Result<std::string> read_text(const std::filesystem::path& path);
Result<void> write_text(const std::filesystem::path& path, std::string_view text);
Result<void> open_folder(Platform& platform, const std::filesystem::path& folder);
Result<void> open_url(Platform& platform, const std::string& url);
void quit(Platform& platform);

}  // namespace quillsum
