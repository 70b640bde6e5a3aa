#pragma once
// UTF-8 checks for file contents and paths: strict validity and lossy decoding.
#include <string>
#include <string_view>

namespace quillsum {

bool is_valid_utf8(std::string_view bytes);

// Replaces every maximal invalid subpart by U+FFFD; valid text comes back unchanged.
std::string decode_utf8_lossy(std::string_view bytes);

// The longest start of `text` that fits in `max_bytes` and ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Unicode scalar values of a text (decoded lossily) and back.
std::u32string to_code_points(std::string_view text);
std::string to_utf8(std::u32string_view code_points);

}  // namespace quillsum
