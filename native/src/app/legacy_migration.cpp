#include "app/legacy_migration.hpp"

#include <filesystem>
#include <system_error>

namespace quillsum {
namespace {

namespace fs = std::filesystem;

constexpr const char* own_identifier = "com.quillsum.desktop";
constexpr const char* legacy_identifier = "com.ledgerly.desktop";

bool is_plain_file(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error);
}

// A folder that cannot be listed counts as holding no plain file.
bool holds_plain_file(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return false;
  for (const auto end = fs::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return false;
    if (is_plain_file(*entries)) return true;
  }
  return false;
}

void copy_plain_files(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) return;
  for (const auto end = fs::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return;
    if (!is_plain_file(*entries)) continue;
    std::error_code copy_error;
    fs::copy_file(entries->path(), to / entries->path().filename(),
                  fs::copy_options::overwrite_existing, copy_error);
  }
}

void migrate_kind(const Result<fs::path>& known_folder) {
  if (!known_folder) return;
  const fs::path own = known_folder.value() / own_identifier;
  if (!own.has_parent_path()) return;
  const fs::path legacy = own.parent_path() / legacy_identifier;
  if (holds_plain_file(own)) return;
  std::error_code error;
  if (!fs::is_directory(legacy, error)) return;
  fs::create_directories(own, error);
  if (error) return;
  copy_plain_files(legacy, own);
}

}  // namespace

Result<void> migrate_legacy_data(Platform& app) {
  migrate_kind(app.roaming_app_data());
  migrate_kind(app.local_app_data());
  return {};
}

}  // namespace quillsum
