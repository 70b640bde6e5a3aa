#pragma once
// The kernel's change notices for one folder, so that a poll of a folder where nothing changed
// need not list it. A listing takes a round token; a later poll that brings the token back
// learns whether any entry was created, written, touched, moved or removed since.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace quillsum {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Call right before listing `folder`: from now on its changes are noticed. The token names
  // this round; 0 when the notices could miss a change there (a network or user-space file
  // system, no notices to be had), so the caller lists every time.
  std::uint64_t start_round(const std::filesystem::path& folder);

  // True when `token` is the last round's, started for this folder, and nothing there changed
  // since; false sends the caller back to a listing.
  bool unchanged_since(const std::filesystem::path& folder, std::uint64_t token);

 private:
  // Reads the notices that came; true when there was any, or the watch is gone.
  bool drain();
  void forget();

  int notices_ = -1;
  int watch_ = -1;
  std::filesystem::path folder_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint64_t token_ = 0;
  std::uint64_t rounds_ = 0;
};

}  // namespace quillsum
