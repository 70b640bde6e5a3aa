#include "commands/request_json.hpp"

#include <string>
#include <vector>

namespace quillsum {

namespace {

constexpr std::string_view kReplacementEscape = "\\ufffd";

// The code unit of a "\uXXXX" escape at `at`, if one is there.
std::optional<unsigned> unicode_escape(std::string_view text, std::size_t at) {
  if (text.substr(at, 2) != "\\u" || at + 6 > text.size()) return std::nullopt;
  unsigned unit = 0;
  for (const char c : text.substr(at + 2, 4)) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    unit = unit << 4 | static_cast<unsigned>(digit);
  }
  return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

struct Scan {
  bool too_deep = false;
  std::vector<std::size_t> lone_surrogates;  // offsets of their escapes
};

// One pass over the text: the nesting depth outside strings, the surrogate escapes inside.
Scan scan(std::string_view text) {
  Scan result;
  // Depth counts only brackets outside strings, so "[" inside a string value never counts.
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (!in_string) {
      if (c == '"') in_string = true;
      if (c == '[' || c == '{') {
        // Nesting is refused at the 257th open bracket, before any parsing.
        if (++depth > kMaxRequestDepth) {
          result.too_deep = true;
          return result;
        }
      }
      // A stray closer at depth 0 is not counted here; the parser refuses it later.
      if ((c == ']' || c == '}') && depth > 0) --depth;
      ++at;
    } else if (c == '"') {
      in_string = false;
      ++at;
    } else if (const auto unit = unicode_escape(text, at)) {
      const auto next = unicode_escape(text, at + 6);
      // A high half followed by a low half is one valid pair, and both escapes (12 characters) are
      // skipped.
      if (is_high_surrogate(*unit) && next && is_low_surrogate(*next)) {
        at += 12;
        continue;
      }
      if (is_high_surrogate(*unit) || is_low_surrogate(*unit)) {
        result.lone_surrogates.push_back(at);
      }
      at += 6;
    } else {
      // Skipping two characters for any other backslash keeps an escaped quote from ending the
      // string.
      at += c == '\\' ? 2 : 1;
    }
  }
  return result;
}

}  // namespace

std::optional<nlohmann::json> parse_request(std::string_view text) {
  const Scan found = scan(text);
  if (found.too_deep) return std::nullopt;
  std::string repaired;
  if (!found.lone_surrogates.empty()) {
    repaired = text;
    for (const std::size_t at : found.lone_surrogates) {
      // Each replacement is six characters over six, so the offsets found by scan stay valid
      // through the loop.
      repaired.replace(at, kReplacementEscape.size(), kReplacementEscape);
    }
    text = repaired;
  }
  // With no callback and exceptions off, bad text gives a discarded value, which is not an object
  // and so gives nothing.
  auto request = nlohmann::json::parse(text, nullptr, false);
  if (!request.is_object()) return std::nullopt;
  return request;
}

}  // namespace quillsum
