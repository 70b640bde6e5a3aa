#pragma once
// Shared by the suites: a fresh temporary folder per test, small file helpers, and a Platform
// whose folders, clock and started programs the test controls.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/platform.hpp"

namespace quillsum::testing {

namespace fs = std::filesystem;

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The entries of a folder that are temporaries of a write: hidden, ending in ".tmp".
inline std::vector<std::string> temporaries_in(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : entries_of(folder)) {
    if (name.starts_with('.') && name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

inline unsigned mode_of(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets a file's modified time that many seconds into the past.
inline void make_older(const fs::path& path, int seconds) {
  const timespec past{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {past, past};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// While it lives, no file grows past `bytes`: a write beyond fails with "File too large"
// instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limited{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  void (*signal_)(int);
};

// A small tmpfs mounted at `at` while it lives; `mounted()` is false where mounting is refused
// (not root), and the test skips then.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& at, const char* size) : at_(at) {
    fs::create_directory(at_);
    mounted_ =
        ::mount("tmpfs", at_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Started programs run on their own; their traces show up a moment later.
inline bool wait_for_file(const fs::path& path, int seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A fresh folder under the system's temporary folder, removed after the test.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillsum-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  fs::path root;
};

struct StartedProgram {
  std::string program;
  std::vector<std::string> args;
};

// Folders under a test's own root; a folder set to std::nullopt fails its lookup.
class TestPlatform : public Platform {
 public:
  explicit TestPlatform(const fs::path& home)
      : roaming(home / "roaming"), local(home / "local"), docs(home / "Documents"), user(home) {}

  Result<fs::path> roaming_app_data() const override { return folder(roaming); }
  Result<fs::path> local_app_data() const override { return folder(local); }
  Result<fs::path> documents() const override { return folder(docs); }
  Result<fs::path> home() const override { return folder(user); }
  Result<void> start_program(const std::string& program,
                             const std::vector<std::string>& args) override {
    started.push_back({program, args});
    return {};
  }
  void request_exit(int code) override { exit_code = code; }
  std::int64_t now_ms() const override { return clock_ms; }
  FolderWatch& folder_watch() override { return watch; }

  std::optional<fs::path> roaming, local, docs, user;
  std::vector<StartedProgram> started;
  std::optional<int> exit_code;
  std::int64_t clock_ms = 1700000000123;
  FolderWatch watch;

 private:
  static Result<fs::path> folder(const std::optional<fs::path>& path) {
    if (!path) return Error{"unknown path"};
    return *path;
  }
};

// A fresh folder with a TestPlatform whose folders lie in it.
class PlatformTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    platform.emplace(root);
  }

  std::optional<TestPlatform> platform;
};

}  // namespace quillsum::testing
