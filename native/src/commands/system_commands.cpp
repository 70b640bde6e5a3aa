#include "commands/system_commands.hpp"

#include <sys/stat.h>

#include "commands/file_io.hpp"
#include "commands/note_files.hpp"
#include "platform/unicode_text.hpp"

namespace quillsum {

namespace {

constexpr std::string_view kHttpsPrefix = "https://";
constexpr std::string_view kRefusedInUrl = "\"' &|<>^";

}  // namespace

bool is_safe_https_url(std::string_view url) {
  return url.starts_with(kHttpsPrefix) &&
         url.find_first_of(kRefusedInUrl) == std::string_view::npos;
}

// An imported text becomes a note: it is held to a note's size, and a NUL, which no note file
// may hold, takes U+FFFD as an invalid byte does, so the note it makes opens again.
Result<std::string> read_text(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path, kMaxNoteBytes);
  if (!bytes) return bytes;
  std::string text = decode_utf8_lossy(bytes.value());
  for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    text.replace(at, 1, kReplacementCharacter);
  }
  return text;
}

// An export replaces its file in one step, as a note is saved; what is no plain file (a pipe,
// a device) is written into as it stands.
Result<void> write_text(const std::filesystem::path& path, std::string_view text) {
  auto target = link_target(path);
  if (!target) return Error{target.error()};
  struct stat info;
  if (::stat(target.value().c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return write_whole_file(target.value(), text);
  }
  return write_atomic(target.value(), text);
}

Result<void> open_folder(Platform& platform, const std::filesystem::path& folder) {
  if (auto created = create_folder(folder); !created) return created;
  // A folder named like an option would be read as one; "./" keeps it the same folder.
  const std::string argument = folder.string();
  return platform.start_program(kFileManager,
                                {argument.starts_with('-') ? "./" + argument : argument});
}

Result<void> open_url(Platform& platform, const std::string& url) {
  if (!is_safe_https_url(url)) return Error{kInvalidAddress};
  return platform.start_program(kFileManager, {url});
}

void quit(Platform& platform) { platform.request_exit(0); }

}  // namespace quillsum
