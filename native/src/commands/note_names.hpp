#pragma once
// Naming rules of note files: extension, stems, cleaning a wanted name, refusing unsafe names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quillsum {

inline constexpr std::string_view kNoteExtension = "calc";
inline constexpr std::string_view kFallbackNoteName = "Notiz";
inline constexpr const char* kInvalidNoteName = "ungültiger Notizname";

// folder / "{name}.calc", the name used exactly as given.
std::filesystem::path note_path(const std::filesystem::path& folder, std::string_view name);

// True when the file name's last extension is "calc" in any ASCII letter case.
bool has_note_extension(std::string_view file_name);

// The file name without its last extension, when it is valid UTF-8.
std::optional<std::string> note_stem(std::string_view file_name);

// The name of a trashed note: "{name} [{seconds}].calc", from the second clash on with
// " ({counter})" before the extension; the name is shortened on a character boundary so that
// the whole fits in one file name.
std::string trash_file_name(std::string_view name, std::int64_t seconds, std::uint64_t counter);

// Cleans a wanted name into a file name that is safe on every system.
std::string sanitize_note_name(std::string_view wanted);

// A name that came back from the page names one file in the folder and nothing else:
// no slash, no NUL, not empty, "." or "..".
Result<void> check_note_name(std::string_view name);

// What two names that name one note share: the NFC form of the full Unicode lower-case
// mapping, so that names differing only in letter case or in normalisation meet.
std::string note_name_key(std::string_view name);
bool same_note_name(std::string_view a, std::string_view b);

}  // namespace quillsum
