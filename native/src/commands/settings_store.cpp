/*
 * Finds, writes and reads the settings and picks the default notes folder. settings_path creates
 * the app folder under the roaming data folder on every call. save_settings writes atomically to
 * the path link_target gives. load_config gathers the settings text, the default folder and the
 * home folder into one answer.
 */
#include "commands/settings_store.hpp"

#include <sys/stat.h>

#include "commands/file_io.hpp"
#include "platform/error_text.hpp"
#include "platform/unicode_text.hpp"

namespace quillsum {

namespace fs = std::filesystem;

Result<fs::path> settings_path(const Platform& platform) {
  auto roaming = platform.roaming_app_data();
  if (!roaming) return roaming;
  const fs::path folder = roaming.value() / kAppIdentifier;
  // The folder is created on each call, so a save after the folder was removed still finds one.
  if (auto created = create_folder(folder); !created) return Error{created.error()};
  return folder / kSettingsFile;
}

Result<std::string> default_notes_folder(const Platform& platform) {
  auto documents = platform.documents();
  if (!documents) return Error{documents.error()};
  const fs::path current = documents.value() / "Quillsum";
  const fs::path legacy = documents.value() / "Ledgerly";
  struct stat info;
  // The legacy folder is chosen only when the current one cannot be found and the legacy one is a
  // directory; when both exist, the current one wins.
  const bool use_legacy = ::stat(current.c_str(), &info) != 0 &&
                          ::stat(legacy.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  // Lossy decoding turns a path that is not UTF-8 into text rather than a failure.
  return decode_utf8_lossy((use_legacy ? legacy : current).string());
}

Result<void> save_settings(const Platform& platform, std::string_view json) {
  auto path = settings_path(platform);
  if (!path) return Error{path.error()};
  auto target = link_target(path.value());
  if (!target) return Error{target.error()};
  return write_atomic(target.value(), json);
}

Result<LoadConfigAnswer> load_config(const Platform& platform) {
  auto path = settings_path(platform);
  if (!path) return Error{path.error()};
  // A failed read is no error: settings stay empty, as on a first start with no file.
  auto settings = read_utf8_file(path.value());
  auto default_dir = default_notes_folder(platform);
  if (!default_dir) return Error{default_dir.error()};
  LoadConfigAnswer answer{std::nullopt, std::move(default_dir).value(), std::nullopt};
  if (settings) answer.settings = std::move(settings).value();
  // Without a home folder, home_dir simply stays empty.
  if (const auto home = platform.home()) answer.home_dir = decode_utf8_lossy(home.value().string());
  return answer;
}

}  // namespace quillsum
