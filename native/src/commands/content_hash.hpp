#pragma once
// The content hash a guarded write compares: FNV-1a, 32 bits, over a file's bytes, written as
// 8 lower-case hexadecimal digits as the page sends it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillsum {

std::uint32_t fnv1a_32(std::string_view bytes);

// The hash of its 8-digit form; none for any other text.
std::optional<std::uint32_t> parse_content_hash(std::string_view digits);

}  // namespace quillsum
