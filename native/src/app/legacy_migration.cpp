#include "app/legacy_migration.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace quillsum {
namespace {

namespace fs = std::filesystem;

constexpr const char* legacy_identifier = "com.ledgerly.desktop";

// The plain files directly in a folder, links followed. A folder that cannot be listed holds
// none; an entry that cannot be read ends the listing.
std::vector<fs::path> plain_files(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (const auto end = fs::directory_iterator(); !error && entries != end;
       entries.increment(error)) {
    std::error_code type_error;
    if (entries->is_regular_file(type_error)) files.push_back(entries->path());
  }
  return files;
}

void migrate_kind(const Result<fs::path>& known_folder) {
  if (!known_folder) return;
  const fs::path own = known_folder.value() / kAppIdentifier;
  const fs::path legacy = known_folder.value() / legacy_identifier;
  if (!plain_files(own).empty()) return;
  std::error_code error;
  if (!fs::is_directory(legacy, error)) return;
  fs::create_directories(own, error);
  if (error) return;
  for (const fs::path& file : plain_files(legacy)) {
    std::error_code copy_error;
    fs::copy_file(file, own / file.filename(), fs::copy_options::overwrite_existing, copy_error);
  }
}

}  // namespace

Result<void> migrate_legacy_data(Platform& platform) {
  migrate_kind(platform.roaming_app_data());
  migrate_kind(platform.local_app_data());
  return {};
}

}  // namespace quillsum
