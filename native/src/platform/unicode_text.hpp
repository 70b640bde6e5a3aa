#pragma once
// Unicode text: UTF-8 checks and decoding (the one validator of the host), properties, case
// mappings and normalisation from GLib's tables.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillsum {

bool is_valid_utf8(std::string_view bytes);

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Replaces every maximal invalid subpart by U+FFFD; valid text comes back unchanged.
std::string decode_utf8_lossy(std::string_view bytes);

// The longest start of `text` that fits in `max_bytes` and ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Unicode scalar values of a text (decoded lossily) and back.
std::u32string to_code_points(std::string_view text);
std::string to_utf8(std::u32string_view code_points);

// Spaces and line or paragraph separators; the control characters among White_Space
// (tab, line feed and the like) count too.
bool is_unicode_space(char32_t c);

std::string to_upper_full(std::string_view utf8);
// The same in every locale: GLib's Turkic and Lithuanian tailorings are kept out.
std::string to_lower_full(std::string_view utf8);
// Canonical composition (NFC); text that is no UTF-8 comes back unchanged.
std::string to_nfc(std::string_view utf8);

}  // namespace quillsum
