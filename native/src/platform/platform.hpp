#pragma once
// The system operations that tests replace: the known folders, starting programs, ending the
// event loop, the clock and the notes folder's change notices. Commands, the start-up and the shell
// reach them only through this interface; SystemPlatform implements it on GLib and POSIX, and tests
// put the folders in a temporary folder. Files are read and written directly through
// std::filesystem and POSIX.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folder_watch.hpp"
#include "result.hpp"

namespace quillsum {

// Names the program's own folder inside the known folders.
inline constexpr const char* kAppIdentifier = "com.quillsum.desktop";

class Platform {
 public:
  virtual ~Platform() = default;

  // Known folders; a failed lookup gives the error "unknown path".
  virtual Result<std::filesystem::path> roaming_app_data() const = 0;
  virtual Result<std::filesystem::path> local_app_data() const = 0;
  virtual Result<std::filesystem::path> documents() const = 0;
  virtual Result<std::filesystem::path> home() const = 0;

  // Starts a program from an argument vector (no shell), not waited for.
  virtual Result<void> start_program(const std::string& program,
                                     const std::vector<std::string>& args) = 0;

  // Asks the event loop to end; the process then ends with this code.
  virtual void request_exit(int code) = 0;

  // Wall clock, milliseconds since 1970-01-01 UTC.
  virtual std::int64_t now_ms() const = 0;

  // The change notices of the folder the page polls; they live across commands.
  virtual FolderWatch& folder_watch() = 0;
};

}  // namespace quillsum
