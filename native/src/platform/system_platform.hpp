#pragma once
// The platform operations on GLib and POSIX: XDG folders, programs from argv, the wall clock,
// inotify for the notes folder.
#include <functional>

#include "platform/platform.hpp"

namespace quillsum {

class SystemPlatform : public Platform {
 public:
  // `exit_request` ends the event loop that owns this platform; without one the process ends.
  explicit SystemPlatform(std::function<void(int)> exit_request = {});

  Result<std::filesystem::path> roaming_app_data() const override;
  Result<std::filesystem::path> local_app_data() const override;
  Result<std::filesystem::path> documents() const override;
  Result<std::filesystem::path> home() const override;
  Result<void> start_program(const std::string& program,
                             const std::vector<std::string>& args) override;
  void request_exit(int code) override;
  std::int64_t now_ms() const override;
  FolderWatch& folder_watch() override { return folder_watch_; }

 private:
  std::function<void(int)> exit_request_;
  FolderWatch folder_watch_;
};

}  // namespace quillsum
