/*
 * Checks and repairs UTF-8 with one table-driven scanner, next_sequence, which measures either a
 * whole well-formed character or the maximal invalid subpart at a position. Validation, lossy
 * decoding, byte-bounded prefixes and code-point decoding all step through text with it, so they
 * agree on where characters start and end. Case mapping, space tests and NFC go to GLib;
 * lower-casing first swaps out the characters GLib tailors by locale. GLib strings are adopted so
 * that they are freed.
 */
#include "platform/unicode_text.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "platform/glib_owned.hpp"

namespace quillsum {

namespace {

// One row of the table: a range of lead bytes, the range allowed for the second byte, and the
// length of the whole sequence.
struct LeadByte {
  unsigned char first_low;
  unsigned char first_high;
  unsigned char second_low;  // range of the byte after the lead
  unsigned char second_high;
  std::size_t length;
};

// Well-formed UTF-8 byte sequences, by their lead byte.
constexpr LeadByte kLeadBytes[] = {
    {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

// The result of one step of the scanner: every caller advances by `length`, valid or not, so each
// step moves forward by at least one byte.
struct Sequence {
  std::size_t length;  // bytes taken: the whole character, or the maximal invalid subpart
  bool valid;
};

// Finds the row whose lead range holds the byte, then checks each continuation byte. Only the
// second byte has a row-specific range; later bytes must lie in 0x80..0xBF. A failure at byte k
// gives {k, false}, which covers the lead and the k-1 bytes that were accepted. A lead byte that
// no row covers, such as a stray 0x80, gives {1, false}.
Sequence next_sequence(std::string_view bytes, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  for (const LeadByte& row : kLeadBytes) {
    if (lead < row.first_low || lead > row.first_high) continue;
    for (std::size_t k = 1; k < row.length; ++k) {
      // A sequence cut short by the end of the text counts as invalid; its length is the bytes
      // that are present.
      if (pos + k >= bytes.size()) return {k, false};
      const auto byte = static_cast<unsigned char>(bytes[pos + k]);
      const unsigned char low = k == 1 ? row.second_low : 0x80;
      const unsigned char high = k == 1 ? row.second_high : 0xBF;
      if (byte < low || byte > high) return {k, false};
    }
    return {row.length, true};
  }
  return {1, false};
}

// Adopts a string GLib allocated, copies it and frees it; a null result becomes an empty string.
std::string take(gchar* mapped) {
  const GCharPtr owner(mapped);
  return owner ? std::string(owner.get()) : std::string();
}

// GLib lower-cases these differently in Turkic and Lithuanian locales; mapped first to their
// untailored lower case, they come out the same in every locale.
constexpr std::pair<gunichar, std::string_view> kLocaleTailoredLower[] = {
    {0x0049, "i"},          // I
    {0x0130, "i\xCC\x87"},  // I with dot above: i and combining dot above
    {0x004A, "j"},          // J
    {0x012E, "\xC4\xAF"},   // I with ogonek
    {0x00CC, "\xC3\xAC"},   // I with grave
    {0x00CD, "\xC3\xAD"},   // I with acute
    {0x0128, "\xC4\xA9"},   // I with tilde
};

// Walks the text one character at a time and copies it, replacing only the characters in the
// table. The replacements are already lower case, so the later strdown leaves them as they are
// whatever the locale.
std::string untailor_lower(std::string_view utf8) {
  std::string out;
  const char* end = utf8.data() + utf8.size();
  for (const char* p = utf8.data(); p < end;) {
    const char* next = g_utf8_find_next_char(p, end);
    // A null from g_utf8_find_next_char means the last character runs to `end`.
    if (next == nullptr) next = end;
    const gunichar c = g_utf8_get_char(p);
    const auto* row = std::find_if(std::begin(kLocaleTailoredLower), std::end(kLocaleTailoredLower),
                                   [c](const auto& entry) { return entry.first == c; });
    if (row != std::end(kLocaleTailoredLower)) {
      out += row->second;
    } else {
      out.append(p, next);
    }
    p = next;
  }
  return out;
}

}  // namespace

// Empty text counts as valid.
bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Sequence sequence = next_sequence(bytes, pos);
    if (!sequence.valid) return false;
    pos += sequence.length;
  }
  return true;
}

// Each invalid subpart becomes one 3-byte U+FFFD. A 1-byte invalid part therefore grows the output
// beyond the size reserved for it.
std::string decode_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Sequence sequence = next_sequence(bytes, pos);
    if (sequence.valid) {
      text.append(bytes.substr(pos, sequence.length));
    } else {
      text.append(kReplacementCharacter);
    }
    pos += sequence.length;
  }
  return text;
}

// Counts invalid subparts as whole units as well. For example, "aé" (3 bytes) with max_bytes 2
// takes "a" at next=1, then stops because "é" would reach 3. A max_bytes of 0 gives an empty view.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + next_sequence(text, end).length;
    if (next > max_bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

// Repairs the text first, so every step below is a complete, valid character. The lead keeps its
// low 7-length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For example, C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9.
std::u32string to_code_points(std::string_view text) {
  const std::string valid = decode_utf8_lossy(text);
  std::u32string code_points;
  for (std::size_t pos = 0; pos < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[pos]);
    const std::size_t length = next_sequence(valid, pos).length;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      value = (value << 6) | (static_cast<unsigned char>(valid[pos + k]) & 0x3F);
    }
    code_points += value;
    pos += length;
  }
  return code_points;
}

// Picks the encoded length from the size of the value. For example, 0xE9 (below 0x800) becomes
// 0xC0|3 = C3 followed by 0x80|0x29 = A9.
std::string to_utf8(std::u32string_view code_points) {
  std::string text;
  for (const char32_t c : code_points) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

bool is_unicode_space(char32_t c) { return g_unichar_isspace(static_cast<gunichar>(c)); }

std::string to_upper_full(std::string_view utf8) {
  // The size is passed explicitly, so `utf8` does not need to be nul-terminated; a null result
  // from GLib becomes an empty string.
  return take(g_utf8_strup(utf8.data(), static_cast<gssize>(utf8.size())));
}

std::string to_lower_full(std::string_view utf8) {
  const std::string untailored = untailor_lower(utf8);
  return take(g_utf8_strdown(untailored.data(), static_cast<gssize>(untailored.size())));
}

// g_utf8_normalize returns null for input that is not valid UTF-8, and that case falls back to a
// copy of the input.
std::string to_nfc(std::string_view utf8) {
  const GCharPtr composed(
      g_utf8_normalize(utf8.data(), static_cast<gssize>(utf8.size()), G_NORMALIZE_NFC));
  return composed ? std::string(composed.get()) : std::string(utf8);
}

}  // namespace quillsum
