/*
 * Tests migrate_legacy_data against the platform's roaming and local folders under a scratch root.
 * In each of these, the legacy-named subfolder's top-level plain files are copied into the
 * own-named subfolder, but only when the own subfolder holds no plain file. Links are judged and
 * copied as what they point to. Subfolders are not copied. The two kinds migrate independently.
 * Every run reports success, even when a folder lookup fails or the own folder cannot be made.
 */
#include "app/legacy_migration.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::entries_of;
using testing::read_bytes;
using testing::write_bytes;
namespace fs = std::filesystem;

class LegacyMigrationTest : public testing::PlatformTest {
 protected:
  // Both names are subfolders of a folder the platform reports, so the same helper serves the
  // roaming and the local case.
  fs::path own(const fs::path& known) { return known / "com.quillsum.desktop"; }
  fs::path legacy(const fs::path& known) { return known / "com.ledgerly.desktop"; }
};

TEST_F(LegacyMigrationTest, FirstStartCopiesTopLevelFilesOfBothKinds) {
  const fs::path roaming = root / "roaming", local = root / "local";
  // The legacy subfolder sub and its file must not be carried over; the expected listing below
  // holds only the two top-level files.
  fs::create_directories(legacy(roaming) / "sub");
  write_bytes(legacy(roaming) / "settings.json", R"({"lang":"en"})");
  write_bytes(legacy(roaming) / "notes.txt", "x");
  write_bytes(legacy(roaming) / "sub" / "inner.txt", "inner");
  fs::create_directories(legacy(local));
  write_bytes(legacy(local) / "cache.bin", "c");
  // A web view profile folder only: still counts as holding no plain file.
  fs::create_directories(own(local) / "webview");

  EXPECT_TRUE(migrate_legacy_data(*platform).ok());

  // Listings come back sorted, so the order here does not depend on the order of copying.
  EXPECT_EQ(entries_of(own(roaming)), (std::vector<std::string>{"notes.txt", "settings.json"}));
  EXPECT_EQ(read_bytes(own(roaming) / "settings.json"), R"({"lang":"en"})");
  // The existing webview folder stays, and cache.bin is added next to it, because a folder is not
  // a plain file.
  EXPECT_EQ(entries_of(own(local)), (std::vector<std::string>{"cache.bin", "webview"}));
}

TEST_F(LegacyMigrationTest, AFolderHoldingAnyPlainFileTakesNothingButTheOtherKindStillMigrates) {
  const fs::path roaming = root / "roaming", local = root / "local";
  fs::create_directories(legacy(roaming));
  write_bytes(legacy(roaming) / "settings.json", "legacy");
  fs::create_directories(own(roaming));
  write_bytes(own(roaming) / "settings.json", "own");
  fs::create_directories(legacy(local));
  write_bytes(legacy(local) / "a.txt", "a");

  EXPECT_TRUE(migrate_legacy_data(*platform).ok());

  // The own settings already count as a plain file, so the legacy one is not copied over it.
  EXPECT_EQ(read_bytes(own(roaming) / "settings.json"), "own");
  EXPECT_EQ(entries_of(own(roaming)), (std::vector<std::string>{"settings.json"}));
  // The local pair still migrates, although the roaming pair was skipped.
  EXPECT_EQ(entries_of(own(local)), (std::vector<std::string>{"a.txt"}));
}

TEST_F(LegacyMigrationTest, WithoutLegacyFoldersNothingIsCreated) {
  EXPECT_TRUE(migrate_legacy_data(*platform).ok());
  // Without a legacy source, no own folder is made either.
  EXPECT_FALSE(fs::exists(root / "roaming"));
  EXPECT_FALSE(fs::exists(root / "local"));
}

TEST_F(LegacyMigrationTest, AnEmptyLegacyFolderCreatesAnEmptyOwnFolder) {
  fs::create_directories(legacy(root / "roaming"));
  EXPECT_TRUE(migrate_legacy_data(*platform).ok());
  // A legacy folder with nothing in it still leads to an own folder being created, left empty.
  EXPECT_TRUE(fs::is_directory(own(root / "roaming")));
  EXPECT_TRUE(entries_of(own(root / "roaming")).empty());
}

TEST_F(LegacyMigrationTest, ALegacyPathThatIsAFileIsSkipped) {
  fs::create_directories(root / "roaming");
  // The legacy name is taken by a regular file, so there is nothing to copy and no own folder
  // appears.
  write_bytes(legacy(root / "roaming"), "not a folder");
  EXPECT_TRUE(migrate_legacy_data(*platform).ok());
  EXPECT_FALSE(fs::exists(own(root / "roaming")));
}

TEST_F(LegacyMigrationTest, FailedLookupsAndFailedCreationAreSwallowed) {
  // With the roaming entry cleared, only the local pair is left to migrate.
  platform->roaming.reset();
  // The own folder cannot be made: its place is taken by a file.
  fs::create_directories(legacy(root / "local"));
  write_bytes(legacy(root / "local") / "a.txt", "a");
  write_bytes(own(root / "local"), "in the way");

  EXPECT_TRUE(migrate_legacy_data(*platform).ok());
  // Creating the own folder fails because a file is in the way; that file is left untouched, and
  // the call still succeeds.
  EXPECT_EQ(read_bytes(own(root / "local")), "in the way");
}

TEST_F(LegacyMigrationTest, EmptyingTheOwnFolderCopiesAgainAtTheNextStart) {
  const fs::path roaming = root / "roaming";
  fs::create_directories(legacy(roaming));
  write_bytes(legacy(roaming) / "settings.json", "legacy");
  ASSERT_TRUE(migrate_legacy_data(*platform).ok());
  // Once the own folder again holds no plain file, the next start copies from the legacy folder
  // again, so the newer legacy content arrives.
  fs::remove(own(roaming) / "settings.json");
  write_bytes(legacy(roaming) / "settings.json", "newer");

  EXPECT_TRUE(migrate_legacy_data(*platform).ok());
  EXPECT_EQ(read_bytes(own(roaming) / "settings.json"), "newer");
}

TEST_F(LegacyMigrationTest, LinksCountAndCopyAsWhatTheyPointTo) {
  const fs::path roaming = root / "roaming", local = root / "local";
  write_bytes(root / "target.txt", "target");
  fs::create_directories(root / "target-folder");
  // Roaming: the own folder holds only a link to a file, so it holds a plain file.
  fs::create_directories(legacy(roaming));
  write_bytes(legacy(roaming) / "settings.json", "legacy");
  fs::create_directories(own(roaming));
  fs::create_symlink(root / "target.txt", own(roaming) / "linked.txt");
  // Local: the own folder holds only a dangling link and a link to a folder, so it holds none;
  // of the legacy links, the one to a file is copied as that file's content.
  fs::create_directories(legacy(local));
  fs::create_symlink(root / "target.txt", legacy(local) / "file-link.txt");
  fs::create_symlink(root / "target-folder", legacy(local) / "folder-link");
  fs::create_directories(own(local));
  fs::create_symlink(root / "gone.txt", own(local) / "dangling.txt");
  fs::create_symlink(root / "target-folder", own(local) / "folder");

  EXPECT_TRUE(migrate_legacy_data(*platform).ok());

  // linked.txt resolves to a file, so the own roaming folder counts as holding a plain file and
  // settings.json is not copied.
  EXPECT_EQ(entries_of(own(roaming)), (std::vector<std::string>{"linked.txt"}));
  // A dangling link and a link to a folder do not count as plain files. Of the legacy links, only
  // file-link.txt is copied, because folder-link resolves to a folder.
  EXPECT_EQ(entries_of(own(local)),
            (std::vector<std::string>{"dangling.txt", "file-link.txt", "folder"}));
  // The copy is a regular file holding the target's bytes, not a new link.
  EXPECT_FALSE(fs::is_symlink(own(local) / "file-link.txt"));
  EXPECT_EQ(read_bytes(own(local) / "file-link.txt"), "target");
}

}  // namespace
}  // namespace quillsum
