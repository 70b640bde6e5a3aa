/*
 * Turns wanted note names into file names and matches names against each other. sanitize_note_name
 * replaces control and forbidden characters, trims, caps the name first by characters and then by
 * UTF-8 bytes, and guards device names. note_path and trash_file_name build file names from a
 * name, while has_note_extension and note_stem read names back out of file names. note_name_key
 * folds letter case and normalisation so that same_note_name can match two spellings of one note.
 */
#include "commands/note_names.hpp"

#include <algorithm>
#include <array>
#include <climits>

#include "platform/unicode_text.hpp"

namespace quillsum {

namespace {

// Each of these characters is replaced by '-' in sanitize_note_name.
constexpr std::u32string_view kForbidden = U"\\/:*?\"<>|";
// Matched against the upper-cased whole cleaned name, so "con" is caught but "con.txt" is not,
// because "CON.TXT" is in no entry.
constexpr std::array<std::string_view, 11> kReservedDeviceNames = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
constexpr std::size_t kMaxNameLength = 80;
// A file name holds at most 255 bytes here, and 80 characters can take 320. The longest file
// made from a note name is its trashed copy, "{name} [{10-digit seconds}].calc", and the name
// may carry a counter " (999999)": the cleaned name keeps what leaves room for both.
constexpr std::size_t kMaxNameBytes =
    255 - std::string_view(" [0000000000].calc").size() - std::string_view(" (999999)").size();

// C0 controls, DEL and the C1 range.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The extension's start in a file name, or npos; a name whose only full stop leads has none.
std::size_t extension_dot(std::string_view file_name) {
  // A name without any dot gives npos, which passes the check below unchanged. "a.b.calc" gives 3,
  // and ".calc" gives npos, so it counts as a bare stem.
  const std::size_t dot = file_name.rfind('.');
  return dot == 0 ? std::string_view::npos : dot;
}

// Uses is_unicode_space rather than ASCII space, so leading and trailing non-breaking and other
// Unicode spaces go too.
void trim_unicode_space(std::u32string& name) {
  const auto first = std::find_if_not(name.begin(), name.end(), is_unicode_space);
  name.erase(name.begin(), first);
  while (!name.empty() && is_unicode_space(name.back())) name.pop_back();
}

}  // namespace

// No cleaning happens here, so "a.b" becomes "a.b.calc".
std::filesystem::path note_path(const std::filesystem::path& folder, std::string_view name) {
  std::string file_name(name);
  file_name += '.';
  file_name += kNoteExtension;
  return folder / file_name;
}

bool has_note_extension(std::string_view file_name) {
  const std::size_t dot = extension_dot(file_name);
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = file_name.substr(dot + 1);
  // OR-ing 0x20 lower-cases ASCII letters; kNoteExtension is lower case, so "CALC" and "Calc" both
  // match.
  return extension.size() == kNoteExtension.size() &&
         std::equal(extension.begin(), extension.end(), kNoteExtension.begin(),
                    [](char a, char b) { return (a | 0x20) == b; });
}

std::optional<std::string> note_stem(std::string_view file_name) {
  // With npos the substr keeps the whole name, so "notes" gives "notes".
  const std::string_view stem = file_name.substr(0, extension_dot(file_name));
  // Stems that are not valid UTF-8 are left out, not repaired.
  if (!is_valid_utf8(stem)) return std::nullopt;
  return std::string(stem);
}

std::string trash_file_name(std::string_view name, std::int64_t seconds, std::uint64_t counter) {
  // Example: name "Plan", seconds 12345 and counter 2 give "Plan [12345] (2).calc". Counter 1 adds
  // no counter.
  std::string end = " [" + std::to_string(seconds) + "]";
  if (counter > 1) end += " (" + std::to_string(counter) + ")";
  end += '.';
  end += kNoteExtension;
  // The suffix is built first so that only the name is shortened, and utf8_prefix cuts it on a
  // character boundary.
  return std::string(utf8_prefix(name, NAME_MAX - end.size())) + end;
}

std::string sanitize_note_name(std::string_view wanted) {
  // Decoding is lossy, so invalid bytes are already U+FFFD before any cleaning.
  std::u32string name = to_code_points(wanted);
  std::replace_if(
      name.begin(), name.end(),
      [](char32_t c) { return is_control(c) || kForbidden.find(c) != std::u32string_view::npos; },
      U'-');
  trim_unicode_space(name);
  while (!name.empty() && (name.back() == U'.' || name.back() == U' ')) name.pop_back();
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  // The character cap comes first, then the byte cap of 228. For example, 80 four-byte characters
  // (320 bytes) are cut to 57 characters.
  name = to_code_points(utf8_prefix(to_utf8(name), kMaxNameBytes));
  // Trims again because a byte cut can end just after a space.
  trim_unicode_space(name);
  // Names that clean down to nothing, such as "   " or "...", become the fallback name.
  if (name.empty()) return std::string(kFallbackNoteName);

  std::string cleaned = to_utf8(name);
  const std::string upper = to_upper_full(cleaned);
  if (std::find(kReservedDeviceNames.begin(), kReservedDeviceNames.end(), upper) !=
      kReservedDeviceNames.end()) {
    // The prefix lifts the name off the reserved list, so "nul" becomes "_nul".
    cleaned = "_" + cleaned;
  }
  return cleaned;
}

Result<void> check_note_name(std::string_view name) {
  // The two-character view is needed because a plain "/\0" literal would end at the NUL and never
  // test for it.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return Error{kInvalidNoteName};
  }
  return {};
}

// Normalises before lower-casing and again after, since the lower-case mapping can return text
// that is no longer in NFC.
std::string note_name_key(std::string_view name) { return to_nfc(to_lower_full(to_nfc(name))); }

// Example: "Über" and "über" match, whether each is written precomposed or decomposed.
bool same_note_name(std::string_view a, std::string_view b) {
  return note_name_key(a) == note_name_key(b);
}

}  // namespace quillsum
