/*
 * Tests the low-level file routines against a temporary root folder: atomic replacement, moving
 * without replacing, bounded reads and direct writes. Results are expected-like values whose error
 * holds the system message with its error number. A replacing write is checked never to go through
 * a planted link or FIFO, to keep the replaced file's mode and to leave no temporary behind,
 * whether it succeeds or fails. It also removes only its own stale temporaries. Reads and moves
 * must refuse entries that are not regular files or are already taken, and must not block.
 */
#include "commands/file_io.hpp"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "test_support.hpp"

namespace quillsum {
namespace {

namespace fs = std::filesystem;
using testing::entries_of;
using testing::read_bytes;
using testing::temporaries_in;
using testing::write_bytes;

using FileIoTest = testing::TempFolderTest;

// The old text is longer than the new one, so a write that did not truncate would leave a tail.
// The single entry afterwards shows that no temporary remains.
TEST_F(FileIoTest, WriteAtomicLeavesNoTemporaryFile) {
  const auto target = root / "a.calc";
  write_bytes(target, "a much longer old text");
  ASSERT_TRUE(write_atomic(target, "new"));
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"a.calc"}));
}

// A folder at the target makes the write fail with EISDIR (21); the folder and its content stay,
// and no temporary is left.
TEST_F(FileIoTest, FailedRenameRemovesTheTemporaryFileAndKeepsTheTarget) {
  const auto target = root / "Busy.calc";
  std::filesystem::create_directory(target);
  write_bytes(target / "inside", "kept");
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Is a directory (os error 21)");
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"Busy.calc"}));
  EXPECT_EQ(read_bytes(target / "inside"), "kept");
}

// One save case: the target name and an entry planted in the folder beforehand, either a FIFO or a
// symlink to victim.txt outside the folder.
struct PlantedCase {
  const char* what;
  const char* target;
  const char* planted;
  bool fifo;  // else a link to the victim
};

TEST_F(FileIoTest, ASaveNeverWritesThroughAnEntryPlantedInTheFolder) {
  const PlantedCase cases[] = {
      {"link at the former fixed temporary name", "A.calc", ".A.calc.tmp", false},
      {"FIFO at the former fixed temporary name", "A.calc", ".A.calc.tmp", true},
      {"link at the settings' former temporary name", "settings.json", ".settings.json.tmp", false},
      {"the note itself a link", "A.calc", "A.calc", false},
  };
  for (const PlantedCase& c : cases) {
    const fs::path folder = root / "n", victim = root / "victim.txt";
    fs::remove_all(folder);
    fs::create_directory(folder);
    write_bytes(victim, "victim");
    if (c.fifo) {
      // Opening this FIFO for writing would wait for a reader, so a save that used the name would
      // hang.
      ASSERT_EQ(::mkfifo((folder / c.planted).c_str(), 0600), 0);
    } else {
      fs::create_symlink(victim, folder / c.planted);
    }

    ASSERT_TRUE(write_atomic(folder / c.target, "note text")) << c.what;
    EXPECT_EQ(read_bytes(victim), "victim") << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.target))) << c.what;
    EXPECT_EQ(read_bytes(folder / c.target), "note text") << c.what;
    // When the target itself was the link, it has been replaced and only one entry exists, so the
    // two-entry check is skipped.
    if (std::string_view(c.planted) != c.target) {
      EXPECT_EQ(entries_of(folder), (std::vector<std::string>{c.planted, c.target})) << c.what;
    }
  }
}

// With umask 022 a new file comes out 0644. An existing target keeps its mode after a rewrite,
// even read-only 0444 or executable 0755.
TEST_F(FileIoTest, TheReplacedFilesPermissionsCarryOverAndNewFilesGetTheDefault) {
  const mode_t umask_before = ::umask(022);
  for (const unsigned mode : {0600u, 0640u, 0444u, 0755u}) {
    const fs::path target = root / "kept.calc";
    write_bytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(write_atomic(target, "new"));
    EXPECT_EQ(testing::mode_of(target), mode) << std::oct << mode;
    EXPECT_EQ(read_bytes(target), "new");
  }
  ASSERT_TRUE(write_atomic(root / "new.calc", "first"));
  EXPECT_EQ(testing::mode_of(root / "new.calc"), 0644u);
  ::umask(umask_before);
}

// Within the limit's scope, writing 64 KiB fails with EFBIG (27), both when replacing and when
// creating. Neither attempt leaves a temporary, and old.calc keeps its text.
TEST_F(FileIoTest, AFailedWriteRemovesItsTemporaryAndKeepsTheTarget) {
  write_bytes(root / "old.calc", "old");
  const std::string large(64 * 1024, 'x');
  {
    const testing::FileSizeLimit limit(16 * 1024);
    EXPECT_EQ(write_atomic(root / "old.calc", large).error(), "File too large (os error 27)");
    EXPECT_EQ(write_atomic(root / "new.calc", large).error(), "File too large (os error 27)");
  }
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"old.calc"}));
  EXPECT_EQ(read_bytes(root / "old.calc"), "old");
}

// Needs the right to mount a small file system; skipped where that is refused.
TEST_F(FileIoTest, AFailedSaveOnAFullFileSystemLeavesRoomForTheNextOne) {
  // 192 KiB of filler on a 256 KiB file system leaves too little room for a 128 KiB rewrite, which
  // fails with ENOSPC (28). The later 24 KiB write of B.calc shows that the failed attempt gave
  // its space back.
  const fs::path small = root / "small";
  const testing::SmallFileSystem mounted(small, "256k");
  if (!mounted.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  write_bytes(small / "filler", std::string(192 * 1024, 'f'));
  write_bytes(small / "A.calc", "old");

  EXPECT_EQ(write_atomic(small / "A.calc", std::string(128 * 1024, 'a')).error(),
            "No space left on device (os error 28)");
  EXPECT_TRUE(temporaries_in(small).empty());
  EXPECT_EQ(read_bytes(small / "A.calc"), "old");
  EXPECT_TRUE(write_atomic(small / "B.calc", std::string(24 * 1024, 'b')));
}

// One leftover entry: its name, how many seconds old it is made, whether it is a folder, and
// whether a save of A.calc must remove it.
struct LeftoverCase {
  const char* name;
  int age_seconds;
  bool folder;
  bool removed;
};

// A file is removed only if its name is one of A.calc's own temporaries, and only when it is 120
// seconds old, not freshly made. Own temporaries are a dot, the target name, sixteen lower-case
// hex digits and .tmp, or the fixed .A.calc.tmp. Upper-case digits, a short counter, another
// note's name and a folder are all left alone.
TEST_F(FileIoTest, ASaveRemovesOnlyTheTargetsOwnTemporariesOlderThanAMinute) {
  const LeftoverCase cases[] = {
      {".A.calc.0123456789abcdef.tmp", 120, false, true},
      {".A.calc.tmp", 120, false, true},                    // the former fixed name
      {".A.calc.fedcba9876543210.tmp", 0, false, false},    // another writer's, still filling
      {".A.calc.0123456789ABCDEF.tmp", 120, false, false},  // not a name this program makes
      {".A.calc.0123.tmp", 120, false, false},
      {".B.calc.0123456789abcdef.tmp", 120, false, false},  // another note's
      {".A.calc.1111111111111111.tmp", 120, true, false},   // a folder
  };
  for (const LeftoverCase& c : cases) {
    if (c.folder) {
      fs::create_directory(root / c.name);
    } else {
      write_bytes(root / c.name, "leftover");
    }
    testing::make_older(root / c.name, c.age_seconds);
  }
  ASSERT_TRUE(write_atomic(root / "A.calc", "text"));
  for (const LeftoverCase& c : cases) EXPECT_EQ(!fs::exists(root / c.name), c.removed) << c.name;
  EXPECT_EQ(read_bytes(root / "A.calc"), "text");
}

// move_without_replacing answers true when it moved and false when the destination was taken. A
// file, a folder and even a dangling link count as taken; the source stays and the destination is
// untouched. A source that does not exist gives ENOENT (2) as an error rather than false.
TEST_F(FileIoTest, MovingWithoutReplacingLeavesATakenDestinationAlone) {
  const std::pair<const char*, std::function<void(const fs::path&)>> destinations[] = {
      {"a file", [](const fs::path& to) { write_bytes(to, "taken"); }},
      {"a folder", [](const fs::path& to) { fs::create_directory(to); }},
      {"a dangling link", [](const fs::path& to) { fs::create_symlink("gone", to); }},
  };
  const fs::path from = root / "from.calc", to = root / "to.calc";
  for (const auto& [what, make] : destinations) {
    write_bytes(from, "moving");
    make(to);
    const auto moved = move_without_replacing(from, to);
    ASSERT_TRUE(moved) << what;
    EXPECT_FALSE(moved.value()) << what;
    EXPECT_EQ(read_bytes(from), "moving") << what;
    // symlink_status is used so that a dangling link still counts as existing.
    EXPECT_TRUE(fs::exists(fs::symlink_status(to))) << what;
    fs::remove_all(to);
  }
  const auto moved = move_without_replacing(from, to);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved.value());
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"to.calc"}));
  EXPECT_EQ(move_without_replacing(from, root / "x").error(),
            "No such file or directory (os error 2)");
}

// A FIFO and /dev/zero are refused as not regular files, so a read neither waits nor runs on
// without end. A file one byte over kMaxReadBytes is refused with its size in the message.
TEST_F(FileIoTest, ReadsTakeOnlyRegularFilesUpToTheMaximumAndNeverWait) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  write_bytes(root / "huge", "");
  fs::resize_file(root / "huge", kMaxReadBytes + 1);  // sparse: no disk used
  write_bytes(root / "small", "text");
  const std::pair<fs::path, std::string> refused[] = {
      {root / "fifo", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {root, "Is a directory (os error 21)"},
      {root / "huge", "too large: " + std::to_string(kMaxReadBytes + 1)},
      {root / "missing", "No such file or directory (os error 2)"},
  };
  for (const auto& [path, error] : refused) EXPECT_EQ(read_file_bytes(path).error(), error) << path;
  EXPECT_EQ(read_file_bytes(root / "small").value(), "text");
}

// With no reader on the FIFO, the write fails at once with ENXIO (6) instead of waiting.
TEST_F(FileIoTest, WritingIntoAFifoWithoutAReaderFailsAtOnce) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(write_whole_file(root / "fifo", "text").error(),
            "No such device or address (os error 6)");
}

}  // namespace
}  // namespace quillsum
