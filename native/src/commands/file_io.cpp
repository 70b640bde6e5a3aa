#include "commands/file_io.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.hpp"
#include "platform/unicode_text.hpp"

namespace quillsum {

namespace fs = std::filesystem;

namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close can be reported.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

UniqueFd open_file(const fs::path& path, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

// Opened without O_NONBLOCK, a FIFO would wait for its other end; once open, reads and writes
// block as usual.
Result<void> clear_nonblocking(const UniqueFd& file) {
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return os_error(errno);
  return {};
}

Result<void> write_all(const UniqueFd& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (count == 0) return Error{kShortWrite};
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

// A write's temporary file is ".{target's file name}.{16 hex digits}.tmp" beside the target,
// the file name shortened so that the whole name fits.
constexpr std::size_t kSuffixDigits = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr int kStaleSeconds = 60;

std::string temporary_prefix(const fs::path& target) {
  std::string file_name = target.filename().string();
  if (file_name.empty() || !is_valid_utf8(file_name)) file_name = "note";
  const std::size_t room = NAME_MAX - 2 - kSuffixDigits - kTemporaryEnd.size();
  return "." + std::string(utf8_prefix(file_name, room)) + ".";
}

// Also the one fixed name earlier versions wrote through: ".{file name}.tmp".
bool is_temporary_of(std::string_view entry, std::string_view prefix) {
  if (entry.size() == prefix.size() + 3 && entry.starts_with(prefix) && entry.ends_with("tmp")) {
    return true;
  }
  if (entry.size() != prefix.size() + kSuffixDigits + kTemporaryEnd.size() ||
      !entry.starts_with(prefix) || !entry.ends_with(kTemporaryEnd)) {
    return false;
  }
  return entry.substr(prefix.size(), kSuffixDigits).find_first_not_of(kHexDigits) ==
         std::string_view::npos;
}

std::string random_suffix() {
  std::random_device random;
  std::string suffix;
  while (suffix.size() < kSuffixDigits) {
    unsigned bits = random();
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) suffix += kHexDigits[bits & 0xF];
  }
  return suffix;
}

// A write's own temporary file, removed unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(fs::path path, UniqueFd file) : path_(std::move(path)), file_(std::move(file)) {}
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::exchange(other.path_, {})), file_(std::move(other.file_)) {}
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  const UniqueFd& file() const { return file_; }
  int close() { return file_.close(); }
  Result<void> rename_to(const fs::path& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) return os_error(errno);
    path_.clear();
    return {};
  }

 private:
  fs::path path_;
  UniqueFd file_;
};

// Made fresh under a name no one else uses, never through an entry already standing there.
Result<TemporaryFile> create_temporary(const fs::path& target, mode_t mode) {
  const std::string prefix = temporary_prefix(target);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    fs::path path = target.parent_path() / (prefix + random_suffix() + std::string(kTemporaryEnd));
    UniqueFd file = open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (file.valid()) return TemporaryFile(std::move(path), std::move(file));
    error = errno;
  }
  return os_error(error);
}

void remove_stale_temporaries(const UniqueFd& folder, const fs::path& target) {
  const int listing = ::dup(folder.get());
  if (listing < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
  if (!entries) {
    ::close(listing);
    return;
  }
  const std::string prefix = temporary_prefix(target);
  const std::time_t stale_before = std::time(nullptr) - kStaleSeconds;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (!is_temporary_of(entry->d_name, prefix)) continue;
    struct stat info;
    if (::fstatat(folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_mtime < stale_before) {
      ::unlinkat(folder.get(), entry->d_name, 0);
    }
  }
}

fs::path folder_of(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

}  // namespace

Result<std::string> read_file_bytes(const fs::path& path, std::size_t most) {
  const UniqueFd file = open_file(path, O_RDONLY | O_NONBLOCK);
  if (!file.valid()) return os_error(errno);
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return os_error(errno);
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error{kNotRegularFile};
  // O_NONBLOCK means nothing for a regular file, so the descriptor reads as usual.
  if (static_cast<std::uintmax_t>(info.st_size) > most) return too_large(info.st_size);

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
    // The file may grow while it is read.
    if (bytes.size() > most) return too_large(bytes.size());
  }
}

Result<std::string> read_utf8_file(const fs::path& path, std::size_t most) {
  auto bytes = read_file_bytes(path, most);
  if (bytes && !is_valid_utf8(bytes.value())) return Error{kNotUtf8};
  return bytes;
}

Result<void> write_whole_file(const fs::path& path, std::string_view bytes) {
  UniqueFd file = open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK);
  if (!file.valid()) return os_error(errno);
  if (auto blocking = clear_nonblocking(file); !blocking) return blocking;
  if (auto written = write_all(file, bytes); !written) return written;
  if (file.close() != 0 && errno != EINTR) return os_error(errno);
  return {};
}

Result<void> write_atomic(const fs::path& target, std::string_view bytes) {
  return write_atomic(target, bytes, [] { return Result<void>(); });
}

Result<void> write_atomic(const fs::path& target, std::string_view bytes,
                          const std::function<Result<void>()>& ready,
                          const std::optional<fs::path>& permissions_of) {
  struct stat replaced;
  const fs::path& model = permissions_of.value_or(target);
  const bool replaces_file = ::stat(model.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  // Private while it fills; it takes the replaced file's permissions before it takes its place.
  auto temporary = create_temporary(target, replaces_file ? 0600 : 0666);
  if (!temporary) return Error{temporary.error()};
  TemporaryFile& written = temporary.value();
  if (auto all = write_all(written.file(), bytes); !all) return all;
  if (replaces_file && ::fchmod(written.file().get(), replaced.st_mode & 0777) != 0) {
    return os_error(errno);
  }
  // Flushed before the rename, so a power cut leaves the old content or the whole new one.
  if (::fsync(written.file().get()) != 0) return os_error(errno);
  if (written.close() != 0 && errno != EINTR) return os_error(errno);
  if (auto go_on = ready(); !go_on) return go_on;
  if (auto renamed = written.rename_to(target); !renamed) return renamed;

  // The content is in place now; a folder that cannot be synced does not undo that.
  const UniqueFd folder = open_file(folder_of(target), O_RDONLY | O_DIRECTORY);
  if (folder.valid()) {
    ::fsync(folder.get());
    remove_stale_temporaries(folder, target);
  }
  return {};
}

// Dotfile managers keep files as links into their repository: the file the links lead to is
// the one replaced, in its own folder, and the links stay.
Result<fs::path> link_target(fs::path path) {
  constexpr int kMaxLinks = 40;
  for (int followed = 0; followed < kMaxLinks; ++followed) {
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(path, code))) return path;
    const fs::path target = fs::read_symlink(path, code);
    if (code) return os_error(code);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return os_error(ELOOP);
}

void remove_stale_temporaries(const fs::path& target) {
  const UniqueFd folder = open_file(folder_of(target), O_RDONLY | O_DIRECTORY);
  if (folder.valid()) remove_stale_temporaries(folder, target);
}

Result<bool> move_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return os_error(errno);
  // The file system cannot refuse to replace in a rename; a hard link never replaces.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    return os_error(errno);
  }
  ::unlink(from.c_str());
  return true;
}

Result<void> create_folder(const fs::path& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return os_error(code);
  return {};
}

void remove_file(const fs::path& path) { ::unlink(path.c_str()); }

}  // namespace quillsum
