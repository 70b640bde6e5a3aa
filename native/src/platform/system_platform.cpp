/*
 * Implements the platform interface for the running program by forwarding each call. The known
 * folders go to the XDG lookups, programs start through start_detached, and the clock reads the
 * wall clock. An exit request goes to the callback given at construction, or ends the process at
 * once when there is none. The folder watch is a member, so its notices last as long as this
 * object.
 */
#include "platform/system_platform.hpp"

#include <cstdlib>
#include <utility>

#include "platform/clock.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"

namespace quillsum {

SystemPlatform::SystemPlatform(std::function<void(int)> exit_request)
    : exit_request_(std::move(exit_request)) {}

// The roaming folder is the XDG config folder, and the local folder is the XDG data folder.
Result<std::filesystem::path> SystemPlatform::roaming_app_data() const {
  return user_config_folder();
}

Result<std::filesystem::path> SystemPlatform::local_app_data() const { return user_data_folder(); }

Result<std::filesystem::path> SystemPlatform::documents() const { return user_documents_folder(); }

Result<std::filesystem::path> SystemPlatform::home() const { return user_home_folder(); }

Result<void> SystemPlatform::start_program(const std::string& program,
                                           const std::vector<std::string>& args) {
  return start_detached(program, args);
}

void SystemPlatform::request_exit(int code) {
  // Without a loop to end, the process itself ends at once.
  if (!exit_request_) std::exit(code);
  exit_request_(code);
}

std::int64_t SystemPlatform::now_ms() const { return wall_clock_ms(); }

}  // namespace quillsum
