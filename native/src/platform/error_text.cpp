/*
 * Builds failure texts. An errno value gets the system message, with trailing whitespace cut, and
 * " (os error n)" appended. Error codes in the system or generic category take the same form, and
 * any other code keeps its own message. os_error and too_large wrap these texts as Error values.
 */
#include "platform/error_text.hpp"

#include <cstring>

namespace quillsum {

namespace {

std::string system_message(int errno_value) {
  char buffer[256];
  // The result is assigned straight to a string, which fits the GNU strerror_r that returns the
  // message pointer, not necessarily the buffer.
  std::string message = strerror_r(errno_value, buffer, sizeof buffer);
  while (!message.empty() && std::strchr(" \t\r\n", message.back()) != nullptr) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::string error_text(int errno_value) {
  // Example: ENOENT in an English locale gives "No such file or directory (os error 2)".
  return system_message(errno_value) + " (os error " + std::to_string(errno_value) + ")";
}

std::string error_text(const std::error_code& code) {
  if (code.category() == std::system_category() || code.category() == std::generic_category()) {
    return error_text(code.value());
  }
  return code.message();
}

Error os_error(int errno_value) { return Error{error_text(errno_value)}; }

Error os_error(const std::error_code& code) { return Error{error_text(code)}; }

// Example: 5000000 bytes gives "too large: 5000000".
Error too_large(std::uintmax_t bytes) { return Error{"too large: " + std::to_string(bytes)}; }

}  // namespace quillsum
