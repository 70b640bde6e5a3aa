#include "platform/folder_watch.hpp"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace quillsum {

namespace {

// File systems whose every change passes through this kernel, so its notices see them all.
// Elsewhere (NFS, SMB, FUSE mounts of cloud drives) another machine's writes go unnoticed.
constexpr std::array<unsigned long, 14> kLocalFileSystems = {
    0xEF53,      // ext2, ext3, ext4
    0x9123683E,  // btrfs
    0x58465342,  // xfs
    0x01021994,  // tmpfs
    0xF2F52010,  // f2fs
    0x2FC12FC1,  // zfs
    0x52654973,  // reiserfs
    0x3153464A,  // jfs
    0x4D44,      // vfat
    0x2011BAB0,  // exfat
    0x5346544E,  // ntfs
    0x7366746E,  // ntfs3
    0x794C7630,  // overlayfs
    0xCA451A4E,  // bcachefs
};

constexpr std::uint32_t kChanges = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_DELETE_SELF | IN_MODIFY | IN_MOVE_SELF | IN_MOVED_FROM |
                                   IN_MOVED_TO;

bool is_local(const std::filesystem::path& folder) {
  struct statfs info;
  if (::statfs(folder.c_str(), &info) != 0) return false;
  return std::ranges::find(kLocalFileSystems, static_cast<unsigned long>(info.f_type)) !=
         kLocalFileSystems.end();
}

}  // namespace

FolderWatch::FolderWatch() : notices_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
  if (notices_ >= 0) ::close(notices_);
}

void FolderWatch::forget() {
  if (watch_ >= 0) ::inotify_rm_watch(notices_, watch_);
  watch_ = -1;
  token_ = 0;
}

bool FolderWatch::drain() {
  alignas(struct inotify_event) std::array<char, 4096> buffer;
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(notices_, buffer.data(), buffer.size());
    if (got > 0) {
      any = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return any;
  }
}

std::uint64_t FolderWatch::start_round(const std::filesystem::path& folder) {
  forget();
  struct stat info;
  if (notices_ < 0 || !is_local(folder) || ::stat(folder.c_str(), &info) != 0) return 0;
  watch_ = ::inotify_add_watch(notices_, folder.c_str(), kChanges | IN_ONLYDIR);
  if (watch_ < 0) return 0;
  // Notices of earlier rounds, and of the watch just dropped, say nothing about this one.
  drain();
  folder_ = folder;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  token_ = ++rounds_;
  return token_;
}

bool FolderWatch::unchanged_since(const std::filesystem::path& folder, std::uint64_t token) {
  if (token == 0 || token != token_ || folder != folder_) return false;
  if (drain()) {
    forget();
    return false;
  }
  // The path may now lead to another folder: a parent renamed or replaced tells the watch nothing.
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

}  // namespace quillsum
