#include "commands/note_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <unordered_set>

#include "commands/content_hash.hpp"
#include "commands/file_io.hpp"
#include "commands/note_names.hpp"
#include "platform/error_text.hpp"

namespace quillsum {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxKeepAttempts = 100;

bool exists_followed(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The note's file as a listing names it: "{name}.calc", or else "{name}" with the extension
// in another letter case, which this file system tells apart.
std::optional<fs::path> find_note_file(const fs::path& folder, std::string_view name) {
  for (unsigned upper = 0; upper < (1u << kNoteExtension.size()); ++upper) {
    std::string file_name(name);
    file_name += '.';
    for (std::size_t i = 0; i < kNoteExtension.size(); ++i) {
      file_name +=
          (upper >> i & 1u) ? static_cast<char>(kNoteExtension[i] - 'a' + 'A') : kNoteExtension[i];
    }
    fs::path path = folder / file_name;
    if (exists_followed(path)) return path;
  }
  return std::nullopt;
}

// The status of a note file, links followed: a plain file with the note extension. `at` is an
// open folder that `name` is relative to, or AT_FDCWD for a whole path.
std::optional<struct stat> note_file_status(int at, const char* name, std::string_view file_name) {
  struct stat info;
  if (!has_note_extension(file_name) || ::fstatat(at, name, &info, 0) != 0 ||
      !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return info;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::uint64_t modified_ms(const struct stat& info) {
  if (info.st_mtim.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000 +
         static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1000000;
}

// A file that is gone holds nothing that a write could lose. A same-size change whose time was
// set back is told by the content, when the page sent its hash.
Result<void> check_unchanged(const fs::path& path, const FileState& expected) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  if (modified_ms(info) != expected.modified ||
      static_cast<std::uint64_t>(info.st_size) != expected.size) {
    return Error{kChangedOutside};
  }
  if (!expected.hash) return {};
  auto bytes = read_file_bytes(path);
  if (!bytes) return Error{bytes.error()};
  if (bytes.value().size() != expected.size || fnv1a_32(bytes.value()) != *expected.hash) {
    return Error{kChangedOutside};
  }
  return {};
}

// Every entry whose name carries the note extension, of whatever kind: each takes its name.
// None when the folder cannot be listed.
std::optional<std::vector<std::string>> note_entry_names(const fs::path& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view file_name = entry->d_name;
    if (has_note_extension(file_name)) names.emplace_back(file_name);
  }
  return names;
}

struct FoundNote {
  fs::path path;
  std::string name;  // as the file on disk spells it
};

// The old name's note file: as find_note_file finds it, else, when `any_spelling`, the first
// note file whose name differs from it only in letter case or normalisation.
std::optional<FoundNote> find_old_note(const fs::path& folder, const std::string& old_name,
                                       bool any_spelling) {
  if (auto exact = find_note_file(folder, old_name)) return FoundNote{*exact, old_name};
  if (!any_spelling) return std::nullopt;
  const std::string key = note_name_key(old_name);
  for (const std::string& file_name :
       note_entry_names(folder).value_or(std::vector<std::string>())) {
    auto name = note_stem(file_name);
    fs::path path = folder / file_name;
    if (name && note_name_key(*name) == key && is_note_file(path)) {
      return FoundNote{std::move(path), std::move(*name)};
    }
  }
  return std::nullopt;
}

// A note is text: content with a NUL byte (a binary or a UTF-16 file) is refused as content
// that is no UTF-8 is, so the page names it and never writes over it.
Result<std::string> read_note_text(const fs::path& path) {
  auto text = read_utf8_file(path, kMaxNoteBytes);
  if (text && text.value().find('\0') != std::string::npos) return Error{kNotUtf8};
  return text;
}

}  // namespace

bool is_note_file(const fs::path& path) {
  return note_file_status(AT_FDCWD, path.c_str(), path.filename().string()).has_value();
}

std::uint64_t modified_ms(const fs::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? modified_ms(info) : 0;
}

// The folder is polled every few seconds and may hold thousands of notes: each entry is looked
// at relative to the open folder, so no path is built or walked again for it.
Result<std::vector<ScannedNote>> scan_note_files(const fs::path& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return os_error(errno);
  std::vector<ScannedNote> notes;
  // An entry that cannot be read ends the listing; the notes found so far stand.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view file_name = entry->d_name;
    const auto status = note_file_status(::dirfd(dir.get()), entry->d_name, file_name);
    if (!status) continue;
    if (auto name = note_stem(file_name)) {
      const bool linked = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
      notes.push_back({std::string(file_name), std::move(*name), modified_ms(*status),
                       static_cast<std::uint64_t>(status->st_size), linked});
    }
  }
  return notes;
}

Result<std::string> unique_note_name(const fs::path& folder, const std::string& base,
                                     std::uint64_t max_counter) {
  // A folder that cannot be listed (write and search rights only) is asked name by name.
  const auto entries = note_entry_names(folder);
  std::unordered_set<std::string> taken;
  for (const std::string& file_name : entries.value_or(std::vector<std::string>())) {
    if (auto name = note_stem(file_name)) taken.insert(note_name_key(*name));
  }
  const auto is_taken = [&](const std::string& candidate) {
    return entries ? taken.contains(note_name_key(candidate))
                   : find_note_file(folder, candidate).has_value();
  };
  std::string candidate = base;
  for (std::uint64_t counter = 2; is_taken(candidate); ++counter) {
    if (counter > max_counter) return Error{kNoFreeName};
    candidate = base + " (" + std::to_string(counter) + ")";
  }
  return candidate;
}

Result<std::vector<NoteFile>> list_notes(const fs::path& folder) {
  if (auto created = create_folder(folder); !created) return Error{created.error()};
  auto scanned = scan_note_files(folder);
  if (!scanned) return Error{scanned.error()};
  std::vector<NoteFile> notes;
  for (ScannedNote& note : scanned.value()) {
    if (note.size > kMaxNoteBytes) {
      notes.push_back({std::move(note.name), {}, note.modified, note.size});
      continue;
    }
    auto text = read_note_text(folder / note.file_name);
    if (!text) continue;
    notes.push_back({std::move(note.name), std::move(text).value(), note.modified});
  }
  return notes;
}

Result<std::vector<NoteFileMeta>> list_meta(const fs::path& folder) {
  auto scanned = scan_note_files(folder);
  if (!scanned) return Error{scanned.error()};
  std::vector<NoteFileMeta> metas;
  for (ScannedNote& note : scanned.value()) {
    metas.push_back({std::move(note.name), note.modified, note.size});
  }
  return metas;
}

Result<MetaRound> list_meta_since(const fs::path& folder, std::uint64_t since, FolderWatch& watch) {
  if (watch.unchanged_since(folder, since)) return MetaRound{since, std::nullopt};
  std::uint64_t token = watch.start_round(folder);
  auto scanned = scan_note_files(folder);
  if (!scanned) return Error{scanned.error()};
  std::vector<NoteFileMeta> metas;
  for (ScannedNote& note : scanned.value()) {
    // A link's target may change where the folder's notices do not reach.
    if (note.linked) token = 0;
    metas.push_back({std::move(note.name), note.modified, note.size});
  }
  return MetaRound{token, std::move(metas)};
}

Result<NoteFile> read_note(const fs::path& folder, const std::string& name) {
  if (auto valid = check_note_name(name); !valid) return Error{valid.error()};
  const fs::path path = find_note_file(folder, name).value_or(note_path(folder, name));
  auto text = read_note_text(path);
  if (!text) return Error{text.error()};
  return NoteFile{name, std::move(text).value(), modified_ms(path)};
}

Result<NoteFileMeta> write_note_file(const fs::path& folder, const std::string& wanted,
                                     const std::optional<std::string>& old_name,
                                     std::string_view text,
                                     const std::optional<FileState>& expected) {
  if (old_name) {
    if (auto valid = check_note_name(*old_name); !valid) return Error{valid.error()};
  }
  if (auto created = create_folder(folder); !created) return Error{created.error()};

  const auto old_file =
      old_name ? find_old_note(folder, *old_name, expected.has_value()) : std::nullopt;
  std::string name = sanitize_note_name(wanted);
  // A title that names the note as before, but for letter case or normalisation, keeps the
  // note's file as it is.
  const bool same_name = old_name && same_note_name(*old_name, name);
  if (same_name) {
    name = old_file ? old_file->name : *old_name;
  } else {
    auto unique = unique_note_name(folder, name);
    if (!unique) return Error{unique.error()};
    name = std::move(unique).value();
  }

  const fs::path target = same_name && old_file ? old_file->path : note_path(folder, name);
  const auto unchanged = [&] {
    return old_file && expected ? check_unchanged(old_file->path, *expected) : Result<void>();
  };
  // A renamed note's new file keeps the old one's permissions: a private note stays private.
  const auto permissions_of = old_file ? std::optional(old_file->path) : std::nullopt;
  if (auto written = write_atomic(target, text, unchanged, permissions_of); !written) {
    return Error{written.error()};
  }
  if (old_name && !same_name) {
    // An old file changed outside since the check stays beside the new one.
    if (old_file && unchanged()) remove_file(old_file->path);
    remove_stale_temporaries(old_file ? old_file->path : note_path(folder, *old_name));
  }
  return NoteFileMeta{name, modified_ms(target)};
}

Result<std::optional<NoteFileMeta>> keep_note(const fs::path& folder, const std::string& name,
                                              const std::string& keep_name) {
  if (auto valid = check_note_name(name); !valid) return Error{valid.error()};
  const auto found = find_note_file(folder, name);
  if (!found || !is_note_file(*found)) return std::optional<NoteFileMeta>();
  const std::string base = sanitize_note_name(keep_name);
  // Another program may take the free name first: then the next one.
  for (int attempt = 0; attempt < kMaxKeepAttempts; ++attempt) {
    auto kept = unique_note_name(folder, base);
    if (!kept) return Error{kept.error()};
    const fs::path path = note_path(folder, kept.value());
    auto moved = move_without_replacing(*found, path);
    if (!moved) return Error{moved.error()};
    if (moved.value()) {
      return std::optional<NoteFileMeta>(NoteFileMeta{kept.value(), modified_ms(path)});
    }
  }
  return Error{kNoFreeName};
}

Result<void> delete_note(const fs::path& folder, const std::string& name, std::int64_t now_ms) {
  if (auto valid = check_note_name(name); !valid) return valid;
  const auto found = find_note_file(folder, name);
  if (!found) return {};
  const fs::path& path = *found;
  const fs::path trash = folder / kTrashFolder;
  if (auto created = create_folder(trash); !created) return created;
  const std::int64_t seconds = now_ms < 0 ? 0 : now_ms / 1000;
  // A note trashed before under the same name stays: the move never replaces.
  for (std::uint64_t counter = 1;; ++counter) {
    auto moved = move_without_replacing(path, trash / trash_file_name(name, seconds, counter));
    if (!moved) return Error{moved.error()};
    if (moved.value()) return {};
  }
}

}  // namespace quillsum
