#pragma once
// Whole-file reads and writes on POSIX descriptors, with errno-based error texts.
#include <filesystem>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quillsum {

enum class Flush { none, to_disk };

Result<std::string> read_file_bytes(const std::filesystem::path& path);
// Fails with "stream did not contain valid UTF-8" when the content is no UTF-8 text.
Result<std::string> read_utf8_file(const std::filesystem::path& path);
// Creates or truncates the file and writes all bytes; with Flush::to_disk, fsyncs before closing.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                              Flush flush = Flush::none);
// Replaces the target's content in one step through ".{name}.tmp" beside it, flushed to disk.
Result<void> write_atomic(const std::filesystem::path& target, std::string_view bytes);
// Creates the folder and its parents; an existing folder is success.
Result<void> create_folder(const std::filesystem::path& folder);
// Removes a file, never a folder; best effort.
void remove_file(const std::filesystem::path& path);
// Flushes a folder's entries (a rename inside it) to disk; best effort.
void sync_folder(const std::filesystem::path& folder);

}  // namespace quillsum
