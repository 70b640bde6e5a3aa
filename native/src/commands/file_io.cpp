#include "commands/file_io.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "commands/utf8_text.hpp"
#include "platform/error_text.hpp"

namespace quillsum {

namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close can be reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

UniqueFd open_file(const std::filesystem::path& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

std::filesystem::path temporary_path(const std::filesystem::path& target) {
  std::string file_name = target.filename().string();
  if (file_name.empty() || !is_valid_utf8(file_name)) file_name = "note";
  return target.parent_path() / ("." + file_name + ".tmp");
}

}  // namespace

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
  UniqueFd file = open_file(path, O_RDONLY);
  if (!file.valid()) return os_error(errno);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

Result<std::string> read_utf8_file(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path);
  if (bytes && !is_valid_utf8(bytes.value())) return Error{kNotUtf8};
  return bytes;
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                              Flush flush) {
  UniqueFd file = open_file(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file.valid()) return os_error(errno);
  while (!bytes.empty()) {
    const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (count == 0) return Error{kShortWrite};
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  if (flush == Flush::to_disk && ::fsync(file.get()) != 0) return os_error(errno);
  if (file.close() != 0 && errno != EINTR) return os_error(errno);
  return {};
}

Result<void> write_atomic(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path temporary = temporary_path(target);
  // Flushed before the rename, so a power cut leaves the old content or the whole new one.
  auto written = write_whole_file(temporary, bytes, Flush::to_disk);
  if (!written) return written;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int rename_errno = errno;
    remove_file(temporary);
    return os_error(rename_errno);
  }
  // The content is in place now; a folder that cannot be synced does not undo that.
  sync_folder(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
  return {};
}

Result<void> create_folder(const std::filesystem::path& folder) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return os_error(code);
  return {};
}

void remove_file(const std::filesystem::path& path) { ::unlink(path.c_str()); }

void sync_folder(const std::filesystem::path& folder) {
  const UniqueFd handle = open_file(folder, O_RDONLY | O_DIRECTORY);
  if (handle.valid()) ::fsync(handle.get());
}

}  // namespace quillsum
