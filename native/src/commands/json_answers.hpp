#pragma once
// The answer records and their exact compact JSON form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillsum {

struct NoteFile {
  std::string name;
  std::string text;
  std::uint64_t modified;
  // Set for a file too large to read, whose text is then left empty and not answered.
  std::optional<std::uint64_t> too_large = std::nullopt;
};

struct NoteFileMeta {
  std::string name;
  std::uint64_t modified;
  std::optional<std::uint64_t> size = std::nullopt;  // in bytes, when the listing looked
};

// A poll's listing: `files` is none when nothing changed since the round the page named; the
// page names `token` next time (0: no round to name, list again).
struct MetaRound {
  std::uint64_t token;
  std::optional<std::vector<NoteFileMeta>> files;
};

struct LoadConfigAnswer {
  std::optional<std::string> settings;
  std::string default_dir;
  std::optional<std::string> home_dir;  // what "~" in a stored notes folder stands for
};

// Appends `text` as a JSON string: only the quotation mark, the backslash and the
// characters below U+0020 are escaped; "/", U+007F and non-ASCII pass unchanged.
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);

std::string to_json(const NoteFile& note);
std::string to_json(const NoteFileMeta& meta);
std::string to_json(const std::vector<NoteFile>& notes);
std::string to_json(const std::vector<NoteFileMeta>& metas);
std::string to_json(const MetaRound& round);
std::string to_json(const LoadConfigAnswer& answer);
std::string to_json(std::string_view text);

}  // namespace quillsum
