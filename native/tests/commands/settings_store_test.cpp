/*
 * Exercises load_config, save_settings and default_notes_folder against the fixture's platform,
 * whose home, documents and roaming folders point below root and can be reset to test a missing
 * folder. Settings live as settings.json in an app folder under roaming; saves must be byte-exact,
 * leave no extra file, keep the old contents on failure, keep the file mode and write through
 * symbolic links. Folder errors come back as the OS text with its number, a missing platform
 * folder as "unknown path".
 */
#include "commands/settings_store.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::read_bytes;
using testing::write_bytes;

class SettingsStoreTest : public testing::PlatformTest {
 protected:
  std::filesystem::path app_folder() const { return root / "roaming" / "com.quillsum.desktop"; }
};

// Loading creates the app folder but not the documents folder, whose Quillsum path is only
// reported; a missing user home empties home_dir while the load still succeeds.
TEST_F(SettingsStoreTest, FirstStartAnswersNoSettingsAndCreatesTheAppFolder) {
  const auto config = load_config(*platform);
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config.value().settings, std::nullopt);
  EXPECT_EQ(config.value().default_dir, (root / "Documents" / "Quillsum").string());
  EXPECT_TRUE(std::filesystem::is_directory(app_folder()));
  EXPECT_FALSE(std::filesystem::exists(root / "Documents"));
  EXPECT_EQ(config.value().home_dir, root.string());
  platform->user.reset();
  EXPECT_EQ(load_config(*platform).value().home_dir, std::nullopt) << "no home is no failure";
}

// The content ends in a two-byte character with no newline, so any reformatting would show; an
// empty string is stored and read back as "", distinct from no settings.
TEST_F(SettingsStoreTest, SettingsAreStoredAndAnsweredByteForByte) {
  const std::string settings = "{\n  \"dec\": \"auto\",\n  \"lang\": \"de\"\n}\n\xC3\xA4";
  ASSERT_TRUE(save_settings(*platform, settings));
  EXPECT_EQ(read_bytes(app_folder() / "settings.json"), settings);
  EXPECT_EQ(load_config(*platform).value().settings, settings);
  EXPECT_EQ(testing::entries_of(app_folder()), (std::vector<std::string>{"settings.json"}));

  ASSERT_TRUE(save_settings(*platform, ""));
  EXPECT_EQ(load_config(*platform).value().settings, "");
}

TEST_F(SettingsStoreTest, UnreadableSettingsGiveNullNotAnError) {
  std::filesystem::create_directories(app_folder());
  write_bytes(app_folder() / "settings.json", "{\"a\":\"\xFF\"}");
  const auto config = load_config(*platform);
  ASSERT_TRUE(config);
  EXPECT_EQ(config.value().settings, std::nullopt);
}

// Quillsum wins whenever it exists, even as a plain file; Ledgerly is chosen only when it is a
// directory and Quillsum is absent.
TEST_F(SettingsStoreTest, DefaultFolderPrefersQuillsumOverLedgerly) {
  const auto docs = root / "Documents";
  const auto current = (docs / "Quillsum").string();
  const auto legacy = (docs / "Ledgerly").string();
  std::filesystem::create_directories(docs);

  write_bytes(docs / "Ledgerly", "a plain file");
  EXPECT_EQ(default_notes_folder(*platform).value(), current);
  std::filesystem::remove(docs / "Ledgerly");

  std::filesystem::create_directory(docs / "Ledgerly");
  EXPECT_EQ(default_notes_folder(*platform).value(), legacy);

  write_bytes(docs / "Quillsum", "a plain file");
  EXPECT_EQ(default_notes_folder(*platform).value(), current);
  std::filesystem::remove(docs / "Quillsum");

  std::filesystem::create_directory(docs / "Quillsum");
  EXPECT_EQ(default_notes_folder(*platform).value(), current);
}

// The 0xFF byte is no UTF-8 and comes back as the three bytes of U+FFFD, the rest of the path
// unchanged.
TEST_F(SettingsStoreTest, PathPartsThatAreNoUtf8BecomeReplacementCharacters) {
  platform->docs = root / "Dok\xFFumente";
  EXPECT_EQ(default_notes_folder(*platform).value(),
            (root / "Dok\xEF\xBF\xBDumente" / "Quillsum").string());
}

// A roaming path that is a plain file fails both load and save with the OS "Not a directory" text
// and its number.
TEST_F(SettingsStoreTest, FolderFailuresAreAnswered) {
  platform->docs.reset();
  EXPECT_EQ(load_config(*platform).error(), "unknown path");
  platform->docs = root / "Documents";

  write_bytes(root / "file", "");
  platform->roaming = root / "file";
  EXPECT_EQ(load_config(*platform).error(), "Not a directory (os error 20)");
  EXPECT_EQ(save_settings(*platform, "{}").error(), "Not a directory (os error 20)");

  platform->roaming.reset();
  EXPECT_EQ(load_config(*platform).error(), "unknown path");
  EXPECT_EQ(save_settings(*platform, "{}").error(), "unknown path");
}

// FileSizeLimit lowers the file size limit for its scope, so the 64 KiB write fails past 16 KiB;
// afterwards the old contents and a single directory entry must remain.
TEST_F(SettingsStoreTest, FailedSaveKeepsThePreviousSettings) {
  ASSERT_TRUE(save_settings(*platform, "old"));
  {
    const testing::FileSizeLimit limit(16 * 1024);
    EXPECT_EQ(save_settings(*platform, std::string(64 * 1024, 'x')).error(),
              "File too large (os error 27)");
  }
  EXPECT_EQ(read_bytes(app_folder() / "settings.json"), "old");
  EXPECT_EQ(testing::entries_of(app_folder()), (std::vector<std::string>{"settings.json"}));
}

// Loading must count the FIFO as no settings and come back instead of waiting for a writer, and a
// save then leaves a readable file in its place.
TEST_F(SettingsStoreTest, SettingsThatAreAFifoCountAsNoSettings) {
  std::filesystem::create_directories(app_folder());
  ASSERT_EQ(::mkfifo((app_folder() / "settings.json").c_str(), 0600), 0);
  const auto config = load_config(*platform);
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config.value().settings, std::nullopt);
  ASSERT_TRUE(save_settings(*platform, "{}"));
  EXPECT_EQ(load_config(*platform).value().settings, "{}");
}

// A 0600 mode set by hand must still be 0600 after the next save.
TEST_F(SettingsStoreTest, PrivateSettingsStayPrivate) {
  ASSERT_TRUE(save_settings(*platform, "old"));
  std::filesystem::permissions(app_folder() / "settings.json", std::filesystem::perms(0600));
  ASSERT_TRUE(save_settings(*platform, "new"));
  EXPECT_EQ(testing::mode_of(app_folder() / "settings.json"), 0600u);
}

// A settings file kept as a link (absolute or relative, through a chain, or not yet there) is
// written where the links lead, atomically in that folder; the links stay links.
TEST_F(SettingsStoreTest, ALinkedSettingsFileIsWrittenThroughTheLink) {
  namespace fs = std::filesystem;
  const auto repo = root / "dotfiles";
  fs::create_directories(repo);
  fs::create_directories(app_folder());
  const auto link = app_folder() / "settings.json";
  struct Case {
    const char* what;
    fs::path link_to;
    fs::path file;
  };
  // The relative target is resolved from the link's folder: root/roaming/com.quillsum.desktop plus
  // ../../ gives root, so it names root/dotfiles/rel.json; the chain case reaches settings.json
  // through chain.json.
  const Case cases[] = {
      {"absolute", repo / "settings.json", repo / "settings.json"},
      {"relative", "../../dotfiles/rel.json", repo / "rel.json"},
      {"chain", repo / "chain.json", repo / "settings.json"},
      {"not yet there", repo / "new.json", repo / "new.json"},
  };
  write_bytes(repo / "settings.json", "old");
  write_bytes(repo / "rel.json", "old");
  fs::create_symlink(repo / "settings.json", repo / "chain.json");
  for (const auto& c : cases) {
    fs::remove(link);
    fs::create_symlink(c.link_to, link);
    ASSERT_TRUE(save_settings(*platform, c.what)) << c.what;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.what;
    EXPECT_EQ(fs::read_symlink(link), c.link_to) << c.what;
    EXPECT_EQ(read_bytes(c.file), c.what);
    EXPECT_EQ(load_config(*platform).value().settings, c.what);
    EXPECT_EQ(testing::entries_of(app_folder()), (std::vector<std::string>{"settings.json"}));
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(repo / "chain.json")));

  fs::remove(link);
  // A link to itself never resolves, so the save fails with the OS loop error.
  fs::create_symlink(link, link);
  EXPECT_EQ(save_settings(*platform, "{}").error(),
            "Too many levels of symbolic links (os error 40)");
}

}  // namespace
}  // namespace quillsum
