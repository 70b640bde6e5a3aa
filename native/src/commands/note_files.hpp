#pragma once
// The notes folder: listing, reading, writing and trashing note files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/json_answers.hpp"
#include "platform/folder_watch.hpp"
#include "result.hpp"

namespace quillsum {

inline constexpr const char* kTrashFolder = ".papierkorb";
// The largest note file the page is given: the page's memory and its work for each key grow
// with the note's lines, so a larger file is neither read nor ever written. Listings answer its
// size instead of its text, and reads refuse it as too large.
inline constexpr std::uint64_t kMaxNoteBytes = 4'000'000;
// The answer of a guarded write whose note file is no longer what the page last saw.
inline constexpr const char* kChangedOutside = "changed outside";

// The answer of a unique-name search that found every counter up to kMaxNameCounter taken.
inline constexpr const char* kNoFreeName = "no free file name for this note";
inline constexpr std::uint64_t kMaxNameCounter = 999'999;

// What the page last read or wrote of a note file.
struct FileState {
  std::uint64_t modified;               // as modified_ms
  std::uint64_t size;                   // in bytes
  std::optional<std::uint32_t> hash{};  // fnv1a_32 of the bytes, when the page sent it
};

struct ScannedNote {
  std::string file_name;
  std::string name;
  std::uint64_t modified;  // as modified_ms, from the listing's own look at the file
  std::uint64_t size;      // in bytes, from the same look
  bool linked;             // a link, or of a kind the folder does not tell
};

bool is_note_file(const std::filesystem::path& path);
// Last-write time in milliseconds since 1970; 0 when unreadable or earlier.
std::uint64_t modified_ms(const std::filesystem::path& path);
// The folder's note files in listing order, each looked at once.
Result<std::vector<ScannedNote>> scan_note_files(const std::filesystem::path& folder);
// A note name that no entry of the folder uses, names compared as same_note_name does: base,
// "base (2)", "base (3)", ... up to `max_counter`, else kNoFreeName.
Result<std::string> unique_note_name(const std::filesystem::path& folder, const std::string& base,
                                     std::uint64_t max_counter = kMaxNameCounter);

Result<std::vector<NoteFile>> list_notes(const std::filesystem::path& folder);
Result<std::vector<NoteFileMeta>> list_meta(const std::filesystem::path& folder);
// A poll's listing: none when nothing changed since the round `since` (0: no earlier round).
Result<MetaRound> list_meta_since(const std::filesystem::path& folder, std::uint64_t since,
                                  FolderWatch& watch);
Result<NoteFile> read_note(const std::filesystem::path& folder, const std::string& name);
// With `expected`, the old name's file must still be as the page saw it (or gone): otherwise
// nothing is written and the answer is kChangedOutside. With `expected` the old file is also
// found under a name that differs from the old name only in letter case or normalisation (a
// sync client's or the user's rename), so that the note keeps one file.
Result<NoteFileMeta> write_note_file(const std::filesystem::path& folder, const std::string& wanted,
                                     const std::optional<std::string>& old_name,
                                     std::string_view text,
                                     const std::optional<FileState>& expected = std::nullopt);
// Moves a note file, bytes untouched, to a free name made from `keep_name`; none when the note
// has no file any more.
Result<std::optional<NoteFileMeta>> keep_note(const std::filesystem::path& folder,
                                              const std::string& name,
                                              const std::string& keep_name);
Result<void> delete_note(const std::filesystem::path& folder, const std::string& name,
                         std::int64_t now_ms);

}  // namespace quillsum
