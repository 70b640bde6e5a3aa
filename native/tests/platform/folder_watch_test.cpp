/*
 * Tests FolderWatch, which hands out a token when a round on a notes folder starts and later says
 * whether that folder has stayed unchanged since. Each test builds a notes folder with two notes
 * beside another folder, starts a round, changes something or nothing, and asks again with the
 * token. Only the latest token for the same folder counts, and a change keeps being reported until
 * a new round starts. A path that cannot be watched gets token 0.
 */
#include "platform/folder_watch.hpp"

#include <sys/stat.h>

#include <functional>

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::write_bytes;
namespace fs = std::filesystem;

// A notes folder with two notes in `base`, and beside it another folder with one.
fs::path notes_in(const fs::path& base) {
  fs::create_directories(base / "notes");
  write_bytes(base / "notes" / "Plan.calc", "Plan");
  write_bytes(base / "notes" / "Alt.calc", "Alt");
  // The other folder is where a file is moved in from, and it is the folder asked about with the
  // wrong token.
  fs::create_directory(base / "elsewhere");
  write_bytes(base / "elsewhere" / "Fremd.calc", "Fremd");
  return base / "notes";
}

class FolderWatchTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    notes = notes_in(root);
  }

  fs::path notes;
  // One watch serves every round of a test, so tokens from earlier rounds can still be checked
  // against it.
  FolderWatch watch;
};

TEST_F(FolderWatchTest, EveryKindOfOutsideChangeEndsTheQuiet) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&, const fs::path&)> change;
  };
  const Case cases[] = {
      {"a new file", [](auto& dir, auto&) { write_bytes(dir / "Neu.calc", "Neu"); }},
      {"a file written in place",
       [](auto& dir, auto&) { std::ofstream(dir / "Plan.calc", std::ios::app) << "\n1"; }},
      {"only the time moved on",
       [](auto& dir, auto&) { testing::make_older(dir / "Plan.calc", 60); }},
      {"a file removed", [](auto& dir, auto&) { fs::remove(dir / "Alt.calc"); }},
      {"a rename in letter case",
       [](auto& dir, auto&) { fs::rename(dir / "Alt.calc", dir / "alt.calc"); }},
      {"a file moved in",
       [](auto& dir, auto& base) {
         fs::rename(base / "elsewhere" / "Fremd.calc", dir / "Fremd.calc");
       }},
      {"a file moved into a folder inside",
       [](auto& dir, auto&) {
         fs::create_directory(dir / ".papierkorb");
         fs::rename(dir / "Alt.calc", dir / ".papierkorb" / "Alt.calc");
       }},
      {"the folder removed", [](auto& dir, auto&) { fs::remove_all(dir); }},
      {"another folder under its name",
       [](auto& dir, auto& base) {
         // The path now names a new, empty folder, and that must not pass for the watched one.
         fs::rename(base, base.string() + "-old");
         fs::create_directories(dir);
       }},
  };
  int number = 0;
  for (const Case& c : cases) {
    // Each case gets its own numbered base folder, so no case sees another's changes.
    const fs::path base = root / std::to_string(++number);
    const fs::path dir = notes_in(base);
    const std::uint64_t token = watch.start_round(dir);
    ASSERT_NE(token, 0u) << c.what;
    // Right after the round starts, nothing has changed yet.
    EXPECT_TRUE(watch.unchanged_since(dir, token)) << c.what;
    c.change(dir, base);
    EXPECT_FALSE(watch.unchanged_since(dir, token)) << c.what;
  }
}

TEST_F(FolderWatchTest, ReadingTheFilesIsNoChangeAndAQuietFolderStaysQuiet) {
  const std::uint64_t token = watch.start_round(notes);
  for (int round = 0; round < 3; ++round) {
    // Reading the notes, even several times, must not count as a change.
    EXPECT_EQ(testing::read_bytes(notes / "Plan.calc"), "Plan");
    EXPECT_TRUE(watch.unchanged_since(notes, token)) << round;
  }
}

TEST_F(FolderWatchTest, OnlyTheLastRoundsTokenForItsOwnFolderCounts) {
  const std::uint64_t first = watch.start_round(notes);
  write_bytes(notes / "Neu.calc", "Neu");
  const std::uint64_t second = watch.start_round(notes);
  EXPECT_NE(first, second);
  EXPECT_FALSE(watch.unchanged_since(notes, first));
  // The second round began after the new file was added, so that file is no change for it, while
  // the first token is outdated.
  EXPECT_TRUE(watch.unchanged_since(notes, second)) << "what came before the round is forgotten";
  // A token is tied to its folder: for any other folder it answers changed.
  EXPECT_FALSE(watch.unchanged_since(root / "elsewhere", second));
  // Token 0 answers changed.
  EXPECT_FALSE(watch.unchanged_since(notes, 0));

  // A change is told once: the next round starts afresh from it.
  write_bytes(notes / "Plan.calc", "Plan\n2");
  EXPECT_FALSE(watch.unchanged_since(notes, second));
  // Asking again does not clear the change; only the new round below does.
  EXPECT_FALSE(watch.unchanged_since(notes, second));
  const std::uint64_t third = watch.start_round(notes);
  EXPECT_TRUE(watch.unchanged_since(notes, third));
}

TEST_F(FolderWatchTest, AFolderThatCannotBeWatchedGetsNoToken) {
  EXPECT_EQ(watch.start_round(root / "missing"), 0u);
  // A plain file gets no token either, and token 0 for a missing folder answers changed.
  EXPECT_EQ(watch.start_round(notes / "Plan.calc"), 0u);
  EXPECT_FALSE(watch.unchanged_since(root / "missing", 0));
}

}  // namespace
}  // namespace quillsum
