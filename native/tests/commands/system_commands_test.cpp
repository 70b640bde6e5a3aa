/*
 * Exercises the file and desktop commands against a TestPlatform in a fresh temporary folder:
 * reading an imported text, writing an export, checking and opening addresses, opening folders and
 * quitting. No program is really started; the platform records each program and its arguments in
 * `started`, and a quit sets `exit_code`, so the tests read those back. Errors are compared by
 * their exact text: the system message followed by the error number.
 */
#include "commands/system_commands.hpp"

#include "commands/note_files.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::read_bytes;
using testing::write_bytes;

using SystemCommandsTest = testing::PlatformTest;

// Each byte that is not UTF-8 becomes the replacement character, while the byte-order mark and
// CRLF pass through untouched.
TEST_F(SystemCommandsTest, ReadTextReplacesInvalidBytesAndKeepsTheRest) {
  const auto path = root / "import.txt";
  write_bytes(path,
              "\xEF\xBB\xBF"
              "a\xFF"
              "b\r\nc");
  const auto text = read_text(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value(),
            "\xEF\xBB\xBF"
            "a\xEF\xBF\xBD"
            "b\r\nc");
  // A UTF-16 file: its NULs would make a note that no later start opens.
  write_bytes(path, std::string("L\0i\0\n\0", 6));
  // NUL is valid UTF-8 yet is still replaced here: the three NULs after L, i and the newline each
  // turn into the replacement character, so read_text does more than a lossy decode.
  EXPECT_EQ(read_text(path).value(),
            "L\xEF\xBF\xBD"
            "i\xEF\xBF\xBD\n\xEF\xBF\xBD");
  // A failure to open comes back as the system message with its number.
  EXPECT_EQ(read_text(root / "missing").error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_text(root).error(), "Is a directory (os error 21)");
}

// Kind and size are checked up front: a device that never ends and a pipe with no writer must
// return an error rather than a read that waits or runs on.
TEST_F(SystemCommandsTest, ReadTextRefusesEndlessAndSpecialFilesAtOnce) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  write_bytes(root / "huge.txt", "");
  // A sparse file of 1 << 30 = 1073741824 bytes takes no disk space, and the error names that
  // size.
  std::filesystem::resize_file(root / "huge.txt", std::uintmax_t{1} << 30);
  EXPECT_EQ(read_text("/dev/zero").error(), "not a regular file");
  EXPECT_EQ(read_text(root / "fifo").error(), "not a regular file");
  EXPECT_EQ(read_text(root / "huge.txt").error(), "too large: 1073741824");
  // An imported text becomes a note, and is held to a note's size.
  write_bytes(root / "big.txt", "");
  // One byte over the note limit is already refused.
  std::filesystem::resize_file(root / "big.txt", kMaxNoteBytes + 1);
  EXPECT_EQ(read_text(root / "big.txt").error(), "too large: " + std::to_string(kMaxNoteBytes + 1));
}

// The write replaces the content, keeps the mode that was set beforehand and leaves nothing else
// in the folder.
TEST_F(SystemCommandsTest, WriteTextReplacesTheWholeFileInOneStep) {
  const auto path = root / "export.txt";
  write_bytes(path, "a much longer earlier content");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(write_text(path, "neu\r\n"));
  EXPECT_EQ(read_bytes(path), "neu\r\n");
  EXPECT_EQ(testing::mode_of(path), 0640u);
  // Only export.txt remains, so no temporary of the write is left behind.
  EXPECT_EQ(testing::entries_of(root), (std::vector<std::string>{"export.txt"}));
  EXPECT_EQ(write_text(root / "no" / "x.txt", "t").error(),
            "No such file or directory (os error 2)");
  // What is no plain file is written into as it stands.
  EXPECT_EQ(write_text("/dev/full", "t").error(), "No space left on device (os error 28)");

  // An export chosen through a link replaces the file it leads to; the link stays.
  std::filesystem::create_directory(root / "dotfiles");
  write_bytes(root / "dotfiles" / "target.txt", "old");
  // The link holds a relative target, which is resolved from the link's own folder.
  std::filesystem::create_symlink("dotfiles/target.txt", root / "link.txt");
  ASSERT_TRUE(write_text(root / "link.txt", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(root / "link.txt"));
  EXPECT_EQ(read_bytes(root / "dotfiles" / "target.txt"), "new");
  // The replacement happens in the target's folder and leaves nothing else there.
  EXPECT_EQ(testing::entries_of(root / "dotfiles"), (std::vector<std::string>{"target.txt"}));
}

// Needs the right to mount a small file system; skipped where that is refused.
TEST_F(SystemCommandsTest, AnExportOnAFullFileSystemKeepsTheOldFile) {
  const auto small = root / "small";
  // A 64k tmpfs cannot hold the 33000 old bytes and 49152 new bytes at once, so the new content
  // cannot be placed while the old file still exists.
  const testing::SmallFileSystem mounted(small, "64k");
  if (!mounted.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string old(33'000, 'o');
  write_bytes(small / "export.txt", old);
  const auto written = write_text(small / "export.txt", std::string(48 * 1024, 'n'));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No space left on device (os error 28)");
  // The failed write leaves the old content whole and no temporary beside it.
  EXPECT_EQ(read_bytes(small / "export.txt"), old);
  EXPECT_EQ(testing::entries_of(small), (std::vector<std::string>{"export.txt"}));
}

TEST(IsSafeHttpsUrl, ChecksSchemeLengthAndRefusedCharacters) {
  const std::pair<std::string, bool> cases[] = {
      {"https://example.org/a?b=c#d", true},
      {"https://", true},
      {"https:/", false},
      {"http://example.org", false},
      {"HTTPS://example.org", false},
      {"https://a b", false},
      {"https://a&b", false},
      {"https://a'b", false},
      {"https://a\"b", false},
      {"https://a|b", false},
      {"https://a<b>", false},
      {"https://a^b", false},
      {" https://a", false},
      {"", false},
  };
  for (const auto& [url, safe] : cases) EXPECT_EQ(is_safe_https_url(url), safe) << url;
}

TEST_F(SystemCommandsTest, OpenUrlStartsTheOpenerWithTheAddressOnly) {
  ASSERT_TRUE(open_url(*platform, "https://example.org/x;y"));
  // A refused address fails before anything starts: started still holds only the first call.
  EXPECT_EQ(open_url(*platform, "http://example.org").error(), "ungültige Adresse");
  ASSERT_EQ(platform->started.size(), 1u);
  EXPECT_EQ(platform->started[0].program, "xdg-open");
  EXPECT_EQ(platform->started[0].args, (std::vector<std::string>{"https://example.org/x;y"}));
}

// Every missing folder along the path is created before the opener runs, including one with a
// space in its name.
TEST_F(SystemCommandsTest, OpenFolderCreatesItFirst) {
  const auto folder = root / "a" / "b c";
  ASSERT_TRUE(open_folder(*platform, folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(platform->started.size(), 1u);
  EXPECT_EQ(platform->started[0].program, "xdg-open");
  EXPECT_EQ(platform->started[0].args, (std::vector<std::string>{folder.string()}));

  write_bytes(root / "file", "");
  // A path under a plain file cannot be created, so the error is returned and no program is
  // started.
  EXPECT_EQ(open_folder(*platform, root / "file" / "x").error(), "Not a directory (os error 20)");
  EXPECT_EQ(platform->started.size(), 1u);
}

TEST_F(SystemCommandsTest, OpenFolderNeverPassesAnOption) {
  // The relative name resolves against the working directory, which is set to the test folder
  // here.
  std::filesystem::current_path(root);
  ASSERT_TRUE(open_folder(*platform, "--help"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "--help"));
  // The relative name is passed with ./ in front, so the opener cannot read it as an option.
  EXPECT_EQ(platform->started.at(0).args, (std::vector<std::string>{"./--help"}));
}

// quit only asks the platform to exit, and exit_code holds the code it was given.
TEST_F(SystemCommandsTest, QuitAsksForExitCodeZero) {
  quit(*platform);
  EXPECT_EQ(platform->exit_code, 0);
}

}  // namespace
}  // namespace quillsum
