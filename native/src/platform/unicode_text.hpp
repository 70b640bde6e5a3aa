#pragma once
// Unicode properties and full case mappings from GLib's tables.
#include <string>
#include <string_view>

namespace quillsum {

// Spaces and line or paragraph separators; the control characters among White_Space
// (tab, line feed and the like) count too.
bool is_unicode_space(char32_t c);

std::string to_upper_full(std::string_view utf8);
// The same in every locale: GLib's Turkic and Lithuanian tailorings are kept out.
std::string to_lower_full(std::string_view utf8);

}  // namespace quillsum
