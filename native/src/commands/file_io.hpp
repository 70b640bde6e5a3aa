#pragma once
// Whole-file reads and writes on POSIX descriptors, with errno-based error texts.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quillsum {

// The most a read takes in unless told less; a larger file is refused whole, unread.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} * 1024 * 1024;

// Reads a regular file of at most `most` bytes; a larger one fails as too_large with its size.
// A FIFO or device is refused at once, without waiting for the other end; a folder fails as
// "Is a directory".
Result<std::string> read_file_bytes(const std::filesystem::path& path,
                                    std::size_t most = kMaxReadBytes);
// Fails with "stream did not contain valid UTF-8" when the content is no UTF-8 text.
Result<std::string> read_utf8_file(const std::filesystem::path& path,
                                   std::size_t most = kMaxReadBytes);
// Creates or truncates the file and writes all bytes. A FIFO without a reader fails at once.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes);
// Replaces the target's content in one step through a temporary file of this write alone
// beside it, flushed to disk; the replaced file's permissions carry over. On every failure the
// temporary file goes, and after a success so do the target's temporaries older than a minute.
Result<void> write_atomic(const std::filesystem::path& target, std::string_view bytes);
// The same, asking `ready` once the new content is complete on disk and just before it takes
// the target's place: a failure there is the answer, and the target stays untouched. The new
// content takes the permissions of `permissions_of` when that is a file (a renamed note's old
// file), else those of the target it replaces.
Result<void> write_atomic(
    const std::filesystem::path& target, std::string_view bytes,
    const std::function<Result<void>()>& ready,
    const std::optional<std::filesystem::path>& permissions_of = std::nullopt);
// The file that links at `path` lead to (the path itself when it is no link).
Result<std::filesystem::path> link_target(std::filesystem::path path);
// Removes what interrupted writes of the target left: its temporaries older than a minute.
void remove_stale_temporaries(const std::filesystem::path& target);
// Renames unless the destination exists: false then, and nothing moved.
Result<bool> move_without_replacing(const std::filesystem::path& from,
                                    const std::filesystem::path& to);
// Creates the folder and its parents; an existing folder is success.
Result<void> create_folder(const std::filesystem::path& folder);
// Removes a file, never a folder; best effort.
void remove_file(const std::filesystem::path& path);

}  // namespace quillsum
