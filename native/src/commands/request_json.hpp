#pragma once
// Reading a request's JSON text as the bridge and the command driver receive it.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillsum {

// Deeper nesting is refused before parsing, so that nothing later recurses without bound.
inline constexpr std::size_t kMaxRequestDepth = 256;

// The request object; nothing for text that is no JSON object or nests deeper than
// kMaxRequestDepth. A string escape of half a surrogate pair reads as U+FFFD.
std::optional<nlohmann::json> parse_request(std::string_view text);

}  // namespace quillsum
