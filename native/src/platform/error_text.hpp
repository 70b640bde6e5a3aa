#pragma once
// Display texts of failures: the system's message for an errno, or the layer's own short text.
#include <cstdint>
#include <string>
#include <system_error>

#include "result.hpp"

namespace quillsum {

inline constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";
inline constexpr const char* kShortWrite = "failed to write whole buffer";
inline constexpr const char* kNotRegularFile = "not a regular file";
inline constexpr const char* kProgramNotFound = "program not found";
inline constexpr const char* kUnknownPath = "unknown path";

// "{message} (os error {n})" with the system's message for errno n.
std::string error_text(int errno_value);
std::string error_text(const std::error_code& code);

// "too large: {bytes}": a file larger than a read takes, with its size for the page to show.
Error too_large(std::uintmax_t bytes);

Error os_error(int errno_value);
Error os_error(const std::error_code& code);

}  // namespace quillsum
