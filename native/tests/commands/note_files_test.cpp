/*
 * Exercises the note-folder operations on root/notes: listing with and without content, reading,
 * first saves, rewrites and renames, guarded writes against what the page saw, keeping a version
 * aside, and deleting into the .papierkorb trash. A note is a regular file with the .calc
 * extension in any letter case, and the page's name for it is the file name without that
 * extension. Name lookups compare letter case and Unicode normalisation, and the free-name search
 * appends counters from (2). Names from the page are checked before the folder is touched.
 */
#include "commands/note_files.hpp"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include "commands/content_hash.hpp"
#include "commands/note_names.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::entries_of;
using testing::read_bytes;
using testing::write_bytes;

// Creates root/notes before each test.
class NoteFilesTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    notes = root / "notes";
    std::filesystem::create_directory(notes);
  }

  // Sets both the access and the modification time to the given seconds and nanoseconds; utimensat
  // with flag 0 follows links.
  void set_mtime(const std::filesystem::path& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  std::filesystem::path notes;
};

// "Übersicht" as macOS sync clients write it, decomposed, and as it is typed, composed.
const std::string nfd =
    "U\xCC\x88"
    "bersicht";
const std::string nfc =
    "\xC3\x9C"
    "bersicht";

// Sorted so the checks do not depend on the order in which list_meta returns entries.
std::vector<std::string> names_of(const std::vector<NoteFileMeta>& metas) {
  std::vector<std::string> names;
  for (const auto& meta : metas) names.push_back(meta.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Only regular files count, and links are followed: link.calc, pointing at A.CALC, is listed,
// while the dangling link and the folder Y.calc are not. A .bak or .tmp ending, a bare .calc and a
// name that is not UTF-8 are all left out.
TEST_F(NoteFilesTest, NoteFilesArePlainFilesWithTheCalcExtension) {
  write_bytes(notes / "A.CALC", "a");
  write_bytes(notes / "b.Calc", "b");
  write_bytes(notes / "x.calc.bak", "");
  write_bytes(notes / ".x.calc.tmp", "");
  write_bytes(notes / ".calc", "");
  write_bytes(notes / "\xFF.calc", "");  // name that is no UTF-8
  std::filesystem::create_directory(notes / "Y.calc");
  std::filesystem::create_directory(notes / ".papierkorb");
  std::filesystem::create_symlink(notes / "A.CALC", notes / "link.calc");
  std::filesystem::create_symlink(notes / "gone", notes / "dangling.calc");

  EXPECT_TRUE(is_note_file(notes / "A.CALC"));
  EXPECT_FALSE(is_note_file(notes / "Y.calc"));
  EXPECT_FALSE(is_note_file(notes / "dangling.calc"));
  const auto metas = list_meta(notes);
  ASSERT_TRUE(metas) << metas.error();
  EXPECT_EQ(names_of(metas.value()), (std::vector<std::string>{"A", "b", "link"}));
}

// A link's target may change where the folder's notices do not reach: such a folder is listed
// at every poll, as is one that cannot be listed.
TEST_F(NoteFilesTest, APollOfAFolderWithLinkedNotesAlwaysLists) {
  // The link points outside notes, so a change to its target would not show in the folder's own
  // state. While the link exists, every poll answers token 0 with the full listing.
  write_bytes(root / "elsewhere.calc", "fremd");
  write_bytes(notes / "A.calc", "a");
  std::filesystem::create_symlink(root / "elsewhere.calc", notes / "link.calc");
  // The same FolderWatch is passed to every poll, so its state carries from one poll to the next.
  FolderWatch watch;
  for (int round = 0; round < 2; ++round) {
    const auto listed = list_meta_since(notes, 0, watch);
    ASSERT_TRUE(listed) << listed.error();
    EXPECT_EQ(listed.value().token, 0u);
    EXPECT_EQ(names_of(*listed.value().files), (std::vector<std::string>{"A", "link"}));
  }
  // With the link gone, a poll gives a non-zero token, and naming that token again answers no
  // files.
  std::filesystem::remove(notes / "link.calc");
  const std::uint64_t token = list_meta_since(notes, 0, watch).value().token;
  EXPECT_NE(token, 0u);
  EXPECT_FALSE(list_meta_since(notes, token, watch).value().files);
  // A folder that cannot be listed fails with the system error instead of answering a token.
  EXPECT_EQ(list_meta_since(root / "missing", 0, watch).error(),
            "No such file or directory (os error 2)");
}

// Listed as A, so read, saved, renamed and deleted as A, though this file system tells case apart.
TEST_F(NoteFilesTest, ANoteWithTheExtensionInCapitalsIsReachedByItsName) {
  // A.CALC is read as A and also blocks A in the free-name search.
  write_bytes(notes / "A.CALC", "alt");
  EXPECT_EQ(read_note(notes, "A").value().text, "alt");
  EXPECT_EQ(unique_note_name(notes, "A").value(), "A (2)");

  // Saving wanted name a over old name A rewrites A.CALC in place under its own spelling instead
  // of creating a.calc.
  ASSERT_TRUE(write_note_file(notes, "a", "A", "neu"));
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"A.CALC"}));
  EXPECT_EQ(read_bytes(notes / "A.CALC"), "neu");

  // The trashed copy gets the lower-case extension and the whole seconds of 1700000000000 ms.
  ASSERT_TRUE(delete_note(notes, "A", 1700000000000));
  EXPECT_EQ(entries_of(notes / ".papierkorb"), (std::vector<std::string>{"A [1700000000].calc"}));

  // Renaming B.Calc to C removes the old file and writes C.calc.
  write_bytes(notes / "B.Calc", "b");
  const auto renamed = write_note_file(notes, "C", "B", "c");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{".papierkorb", "C.calc"}));
}

// modified_ms cuts nanoseconds down to whole milliseconds: 1700000000 s and 123999999 ns give
// 1700000000123. A time before 1970 and a missing file both give 0.
TEST_F(NoteFilesTest, ModifiedIsWholeMillisecondsSince1970OrZero) {
  const auto path = notes / "a.calc";
  write_bytes(path, "");
  set_mtime(path, 1700000000, 123999999);
  EXPECT_EQ(modified_ms(path), 1700000000123u);
  set_mtime(path, 0, 0);
  EXPECT_EQ(modified_ms(path), 0u);
  set_mtime(path, -86400, 5000000);
  EXPECT_EQ(modified_ms(path), 0u);
  EXPECT_EQ(modified_ms(notes / "missing.calc"), 0u);
}

// list_meta refuses a missing folder without creating it. list_notes creates the whole chain, sub
// and deeper, and lists it as empty.
TEST_F(NoteFilesTest, ListNotesCreatesAMissingFolderAndListMetaRefusesIt) {
  const auto missing = notes / "sub" / "deeper";
  const auto metas = list_meta(missing);
  ASSERT_FALSE(metas);
  EXPECT_EQ(metas.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto listed = list_notes(missing);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_TRUE(listed.value().empty());
  EXPECT_TRUE(std::filesystem::is_directory(missing));
}

// A plain file where the folder should be gives ENOTDIR (20) from both listings.
TEST_F(NoteFilesTest, ListingFailsWhenTheFolderIsAFile) {
  write_bytes(root / "plain", "");
  const auto listed = list_notes(root / "plain");
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), "Not a directory (os error 20)");
  EXPECT_EQ(list_meta(root / "plain").error(), "Not a directory (os error 20)");
}

// list_notes skips a note whose content is not UTF-8, list_meta still names it, and read_note
// refuses it. Valid text comes back byte for byte, CRLF line ends included.
TEST_F(NoteFilesTest, ContentThatIsNoUtf8IsLeftOutOfListNotesOnly) {
  write_bytes(notes / "good.calc", "\xEF\xBB\xBFok\r\n");
  write_bytes(notes / "bad.calc", "a\xFF");
  const auto listed = list_notes(notes);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0].name, "good");
  EXPECT_EQ(listed.value()[0].text, "\xEF\xBB\xBFok\r\n");  // byte-order mark kept
  EXPECT_EQ(names_of(list_meta(notes).value()), (std::vector<std::string>{"bad", "good"}));

  const auto bad = read_note(notes, "bad");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "stream did not contain valid UTF-8");
}

// A binary or UTF-16 file holds NUL bytes, which pass as UTF-8: it is no text all the same.
TEST_F(NoteFilesTest, ContentWithANulByteIsRefusedAsNoUtf8) {
  write_bytes(notes / "good.calc", "ok");
  // The lengths are given so the strings keep their embedded NUL bytes.
  write_bytes(notes / "utf16.calc", std::string("\xFF\xFEP\0l\0a\0n\0", 10));
  write_bytes(notes / "binary.calc", std::string("ELF\0\0\x01", 6));
  const auto listed = list_notes(notes);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0].name, "good");
  EXPECT_EQ(read_note(notes, "utf16").error(), "stream did not contain valid UTF-8");
  EXPECT_EQ(read_note(notes, "binary").error(), "stream did not contain valid UTF-8");
  EXPECT_EQ(names_of(list_meta(notes).value()),
            (std::vector<std::string>{"binary", "good", "utf16"}));
}

// Sparse files: the size is there, the disk holds nothing.
TEST_F(NoteFilesTest, ANoteFileTooLargeToServeIsListedWithItsSizeAndNeverRead) {
  // big.calc is one byte over kMaxNoteBytes and edge.calc is exactly at it, so the limit itself is
  // still served.
  write_bytes(notes / "big.calc", "");
  std::filesystem::resize_file(notes / "big.calc", kMaxNoteBytes + 1);
  write_bytes(notes / "edge.calc", std::string(kMaxNoteBytes, 'x'));
  set_mtime(notes / "big.calc", 1700000000, 0);

  const auto listed = list_notes(notes);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed.value().size(), 2u);
  // The oversized note is listed with its size in too_large and no text, and its JSON carries size
  // in place of text.
  for (const NoteFile& note : listed.value()) {
    if (note.name == "big") {
      EXPECT_EQ(note.too_large, kMaxNoteBytes + 1);
      EXPECT_EQ(to_json(note), R"({"name":"big","modified":1700000000000,"size":)" +
                                   std::to_string(kMaxNoteBytes + 1) + "}");
    } else {
      EXPECT_EQ(note.too_large, std::nullopt);
      EXPECT_EQ(note.text.size(), kMaxNoteBytes);
    }
  }
  const auto metas = list_meta(notes);
  ASSERT_TRUE(metas);
  // list_meta reports the size of every note, both within and over the limit.
  for (const NoteFileMeta& meta : metas.value()) {
    EXPECT_EQ(meta.size, meta.name == "big" ? kMaxNoteBytes + 1 : kMaxNoteBytes) << meta.name;
  }
  // read_note refuses the oversized note with its size in the message, while the note exactly at
  // the limit reads.
  const std::string refused = "too large: " + std::to_string(kMaxNoteBytes + 1);
  EXPECT_EQ(read_note(notes, "big").error(), refused);
  EXPECT_TRUE(read_note(notes, "edge"));
  EXPECT_EQ(modified_ms(notes / "big.calc"), 1700000000000u);
  EXPECT_EQ(std::filesystem::file_size(notes / "big.calc"), kMaxNoteBytes + 1);
}

// The answered name is the one asked for, and modified is the file time in milliseconds. A missing
// note fails with ENOENT (2).
TEST_F(NoteFilesTest, ReadNoteAnswersTheNameAsAsked) {
  write_bytes(notes / "Einkauf.calc", "Milch 2 €");
  set_mtime(notes / "Einkauf.calc", 1700000000, 0);
  const auto note = read_note(notes, "Einkauf");
  ASSERT_TRUE(note);
  EXPECT_EQ(note.value().name, "Einkauf");
  EXPECT_EQ(note.value().text, "Milch 2 €");
  EXPECT_EQ(note.value().modified, 1700000000000u);
  EXPECT_EQ(read_note(notes, "nichts").error(), "No such file or directory (os error 2)");
}

// Each of these names either leaves the folder or names nothing: a parent step, the empty string,
// dot, dot-dot, a slash and an embedded NUL. Read, delete and write all refuse it before any file
// work, so the write's folder new is never created.
TEST_F(NoteFilesTest, NamesFromThePageNeverLeaveTheFolder) {
  write_bytes(root / "outside.calc", "secret");
  write_bytes(notes / "Keep.calc", "keep");
  const std::string names[] = {"../outside", "", ".", "..", "a/b", std::string("x\0y", 3)};
  for (const std::string& name : names) {
    EXPECT_EQ(read_note(notes, name).error(), "ungültiger Notizname");
    EXPECT_EQ(delete_note(notes, name, 0).error(), "ungültiger Notizname");
    const auto written = write_note_file(notes / "new", "Neu", name, "t");
    EXPECT_EQ(written.error(), "ungültiger Notizname");
  }
  EXPECT_EQ(read_bytes(root / "outside.calc"), "secret");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Keep.calc"}));
  EXPECT_FALSE(std::filesystem::exists(notes / "new"));
}

// The search tries the base, then (2), (3) and so on. Any entry blocks a name, whether file,
// folder or link.
TEST_F(NoteFilesTest, UniqueNameCountsFromTheBaseAndEveryEntryBlocks) {
  EXPECT_EQ(unique_note_name(notes, "X").value(), "X");
  write_bytes(notes / "X.calc", "");
  write_bytes(notes / "X (2).calc", "");
  EXPECT_EQ(unique_note_name(notes, "X").value(), "X (3)");
  std::filesystem::create_directory(notes / "Y.calc");
  EXPECT_EQ(unique_note_name(notes, "Y").value(), "Y (2)");
  // A link that leads nowhere still holds its name: nothing may be renamed onto it.
  std::filesystem::create_symlink(notes / "gone", notes / "Z.calc");
  EXPECT_EQ(unique_note_name(notes, "Z").value(), "Z (2)");
}

// One name, one note: a name taken in another letter case or normalisation is taken.
TEST_F(NoteFilesTest, UniqueNamesCompareLetterCaseAndNormalisation) {
  // c4.calc blocks C4, and the decomposed spelling blocks the composed one. Once Plan.calc blocks
  // PLAN, plan (2).CALC blocks PLAN (2). The answer keeps the asked spelling and adds the counter.
  write_bytes(notes / "c4.calc", "");
  write_bytes(note_path(notes, nfd), "");
  write_bytes(notes / "plan (2).CALC", "");
  EXPECT_EQ(unique_note_name(notes, "C4").value(), "C4 (2)");
  EXPECT_EQ(unique_note_name(notes, nfc).value(), nfc + " (2)");
  write_bytes(notes / "Plan.calc", "");
  EXPECT_EQ(unique_note_name(notes, "PLAN").value(), "PLAN (3)");

  // A first save of c4 goes through the same search and lands on c4 (2).
  const auto first = write_note_file(notes, "c4", std::nullopt, "neu");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first.value().name, "c4 (2)");
}

// The search ends: past its last counter it answers an error instead of counting on.
TEST_F(NoteFilesTest, UniqueNameSearchHasABound) {
  // With X and X (2) to X (5) taken, a bound of 6 still reaches X (6), while a bound of 5 gives
  // up.
  write_bytes(notes / "X.calc", "");
  for (int counter = 2; counter <= 5; ++counter) {
    write_bytes(notes / ("X (" + std::to_string(counter) + ").calc"), "");
  }
  EXPECT_EQ(unique_note_name(notes, "X", 6).value(), "X (6)");
  EXPECT_EQ(unique_note_name(notes, "X", 5).error(), "no free file name for this note");
}

// A first save, with no old name, takes the free name X (3) and answers the file's modified time.
// The wanted name is cleaned: Einkauf. . loses its trailing dots and spaces, and the missing
// folder is created.
TEST_F(NoteFilesTest, FirstSaveWritesACleanUniqueName) {
  write_bytes(notes / "X.calc", "1");
  write_bytes(notes / "X (2).calc", "2");
  const auto written = write_note_file(notes, "X", std::nullopt, "drei");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written.value().name, "X (3)");
  EXPECT_EQ(written.value().modified, modified_ms(notes / "X (3).calc"));
  EXPECT_EQ(read_bytes(notes / "X (3).calc"), "drei");

  const auto cleaned = write_note_file(notes / "created", "Einkauf. .", std::nullopt, "");
  ASSERT_TRUE(cleaned) << cleaned.error();
  EXPECT_EQ(cleaned.value().name, "Einkauf");
  EXPECT_EQ(entries_of(notes / "created"), (std::vector<std::string>{"Einkauf.calc"}));
}

// The rename from X (2) to X follows the free-name rule, in which the note's own file still blocks
// X (2), so it lands on X (3). The next save, now from X (3), finds X (2) free.
TEST_F(NoteFilesTest, OwnFileBlocksItsNameUntilTheOtherNoteMoves) {
  write_bytes(notes / "X.calc", "other");
  write_bytes(notes / "X (2).calc", "mine");
  auto written = write_note_file(notes, "X", "X (2)", "mine 2");
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value().name, "X (3)");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"X (3).calc", "X.calc"}));

  written = write_note_file(notes, "X", "X (3)", "mine 3");
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value().name, "X (2)");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"X (2).calc", "X.calc"}));
  EXPECT_EQ(read_bytes(notes / "X (2).calc"), "mine 3");
}

// A wanted name that differs from the old one only in letter case is not a rename: the file keeps
// its old spelling, and the answer carries the old name.
TEST_F(NoteFilesTest, CaseOnlyChangeKeepsTheOldName) {
  write_bytes(notes / "Einkauf.calc", "alt");
  const auto written = write_note_file(notes, "EINKAUF", "Einkauf", "neu");
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value().name, "Einkauf");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Einkauf.calc"}));
  EXPECT_EQ(read_bytes(notes / "Einkauf.calc"), "neu");
}

// A rename writes Neu and removes Alt. If the old file has already gone, the save still succeeds.
TEST_F(NoteFilesTest, RenameWritesTheNewFileAndIgnoresAVanishedOldOne) {
  write_bytes(notes / "Alt.calc", "text");
  auto written = write_note_file(notes, "Neu", "Alt", "text 2");
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value().name, "Neu");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Neu.calc"}));

  written = write_note_file(notes, "Anders", "Verschwunden", "x");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Anders.calc", "Neu.calc"}));

  // Only files are removed: an empty folder under the old name stays.
  std::filesystem::create_directory(notes / "Ordner.calc");
  written = write_note_file(notes, "Zettel", "Ordner", "y");
  ASSERT_TRUE(written) << written.error();
  EXPECT_TRUE(std::filesystem::is_directory(notes / "Ordner.calc"));
}

// After a rename of a to b, a 64 KiB rewrite under the file size limit fails with EFBIG (27).
// b.calc keeps its text and no temporary is left.
TEST_F(NoteFilesTest, AFailedSaveLeavesTheNoteAsItWas) {
  write_bytes(notes / "a.calc", "old");
  ASSERT_TRUE(write_note_file(notes, "b", "a", "new"));
  {
    const testing::FileSizeLimit limit(16 * 1024);
    const auto failed = write_note_file(notes, "b", "b", std::string(64 * 1024, 'x'));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "File too large (os error 27)");
  }
  EXPECT_EQ(read_bytes(notes / "b.calc"), "new");
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"b.calc"}));
}

// When a rename removes Alt.CALC, stale temporaries under that exact spelling go too. Those for
// the lower-case spelling stay, as does the fresh one of another writer.
TEST_F(NoteFilesTest, ARenameRemovesTheOldNamesStaleTemporaries) {
  write_bytes(notes / "Alt.CALC", "text");
  const std::pair<const char*, bool> leftovers[] = {
      {".Alt.CALC.0123456789abcdef.tmp", true},
      {".Alt.calc.0123456789abcdef.tmp", false},  // of a file that is not the note's
      {".Alt.CALC.tmp", true},
  };
  for (const auto& [name, removed] : leftovers) {
    write_bytes(notes / name, "old text");
    testing::make_older(notes / name, 120);
  }
  write_bytes(notes / ".Alt.CALC.fedcba9876543210.tmp", "another writer's");

  ASSERT_TRUE(write_note_file(notes, "Neu", "Alt", "text 2"));
  for (const auto& [name, removed] : leftovers) {
    EXPECT_EQ(!std::filesystem::exists(notes / name), removed) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(notes / ".Alt.CALC.fedcba9876543210.tmp"));
  EXPECT_EQ(read_bytes(notes / "Neu.calc"), "text 2");
  EXPECT_FALSE(std::filesystem::exists(notes / "Alt.CALC"));
}

// read_note refuses the FIFO without waiting, and both listings leave it out. Its name stays taken
// for a first save, which gets P (2).
TEST_F(NoteFilesTest, ANoteThatIsAFifoIsRefusedAtOnceAndNotListed) {
  ASSERT_EQ(::mkfifo((notes / "P.calc").c_str(), 0600), 0);
  write_bytes(notes / "Q.calc", "q");
  EXPECT_EQ(read_note(notes, "P").error(), "not a regular file");
  const auto listed = list_notes(notes);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_EQ(listed.value()[0].name, "Q");
  EXPECT_EQ(names_of(list_meta(notes).value()), (std::vector<std::string>{"Q"}));
  const auto written = write_note_file(notes, "P", std::nullopt, "p");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written.value().name, "P (2)");
}

// The folder cannot be created under a plain file, so the write fails with ENOTDIR (20).
TEST_F(NoteFilesTest, WriteFailsWhenTheFolderCannotBeCreated) {
  write_bytes(root / "plain", "");
  const auto written = write_note_file(root / "plain" / "notes", "a", std::nullopt, "t");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Not a directory (os error 20)");
}

// Delete moves the note into .papierkorb under a name holding the whole seconds of the given
// milliseconds: 1700000000999 gives 1700000000. It adds a counter instead of replacing an earlier
// copy. A negative time is written as 0.
TEST_F(NoteFilesTest, DeleteMovesIntoTheTrashNamedWithSecondsAndNeverReplacesThere) {
  const char* texts[] = {"first", "second", "third"};
  for (const char* text : texts) {
    write_bytes(notes / "Einkauf.calc", text);
    ASSERT_TRUE(delete_note(notes, "Einkauf", 1700000000999));
  }
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{".papierkorb"}));
  EXPECT_EQ(
      entries_of(notes / ".papierkorb"),
      (std::vector<std::string>{"Einkauf [1700000000] (2).calc", "Einkauf [1700000000] (3).calc",
                                "Einkauf [1700000000].calc"}));
  EXPECT_EQ(read_bytes(notes / ".papierkorb" / "Einkauf [1700000000].calc"), "first");
  EXPECT_EQ(read_bytes(notes / ".papierkorb" / "Einkauf [1700000000] (2).calc"), "second");
  EXPECT_EQ(read_bytes(notes / ".papierkorb" / "Einkauf [1700000000] (3).calc"), "third");

  write_bytes(notes / "Alt.calc", "");
  ASSERT_TRUE(delete_note(notes, "Alt", -5));
  EXPECT_TRUE(std::filesystem::exists(notes / ".papierkorb" / "Alt [0].calc"));
}

TEST_F(NoteFilesTest, LongestNamesStillSaveCountAndTrash) {
  std::string wanted;
  // Eighty repeats of a four-byte sequence make a 320-byte wish. The checks use the name the first
  // save answered, not the wish, for the counters and for the trash name.
  for (int i = 0; i < 80; ++i) wanted += "\xF0\x9F\x98\x80";
  const auto first = write_note_file(notes, wanted, std::nullopt, "1");
  ASSERT_TRUE(first) << first.error();
  std::string name;
  for (std::uint64_t counter = 2; counter <= 3; ++counter) {
    const auto written = write_note_file(notes, wanted, std::nullopt, "n");
    ASSERT_TRUE(written) << written.error();
    name = written.value().name;
    EXPECT_EQ(name, first.value().name + " (" + std::to_string(counter) + ")");
  }
  // 9999999999999 ms gives 9999999999 in the trash name.
  EXPECT_TRUE(delete_note(notes, name, 9999999999999)) << name;
  EXPECT_EQ(entries_of(notes / ".papierkorb"),
            (std::vector<std::string>{name + " [9999999999].calc"}));
}

// Deleting a note that does not exist succeeds and does not even create the trash folder.
TEST_F(NoteFilesTest, DeleteOfAMissingNoteDoesNothing) {
  ASSERT_TRUE(delete_note(notes, "Nichts", 1700000000000));
  EXPECT_TRUE(entries_of(notes).empty());
}

// A file named .papierkorb keeps the trash folder from being made: the delete fails with ENOTDIR
// (20) and the note stays.
TEST_F(NoteFilesTest, DeleteKeepsTheNoteWhenTheTrashCannotBeMade) {
  write_bytes(notes / "a.calc", "t");
  write_bytes(notes / ".papierkorb", "a file in the way");
  const auto deleted = delete_note(notes, "a", 1700000000000);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error(), "Not a directory (os error 20)");
  EXPECT_EQ(read_bytes(notes / "a.calc"), "t");
}

// A folder already holding the trashed name counts as taken, so the note goes to (2) and the
// folder's content is left alone.
TEST_F(NoteFilesTest, ATrashedNameTakenByAFolderGetsACounter) {
  write_bytes(notes / "a.calc", "t");
  std::filesystem::create_directories(notes / ".papierkorb" / "a [1700000000].calc" / "inside");
  ASSERT_TRUE(delete_note(notes, "a", 1700000000000));
  EXPECT_EQ(read_bytes(notes / ".papierkorb" / "a [1700000000] (2).calc"), "t");
  EXPECT_TRUE(std::filesystem::exists(notes / ".papierkorb" / "a [1700000000].calc" / "inside"));
}

// Names made outside the program can be too long to take the trash suffix, so they are cut until
// the whole name fits in 255 bytes. 245 a's keep 237 a's. 250 a's would cut to those same 237,
// already taken by the first case, so with (2) they keep 233. The 250-byte name of n plus
// three-byte sequences keeps 235 bytes, because a cut at 237 would fall inside a sequence.
TEST_F(NoteFilesTest, ANoteWithALongNameMadeElsewhereStillGoesToTheTrash) {
  std::string han = "n", han_kept = "n";
  for (int i = 0; i < 83; ++i) han += "\xE6\xBC\xA2";  // 250 bytes
  for (int i = 0; i < 78; ++i) han_kept += "\xE6\xBC\xA2";
  const std::pair<std::string, std::string> cases[] = {
      {std::string(245, 'a'), std::string(237, 'a') + " [1797409440].calc"},
      {std::string(250, 'a'), std::string(233, 'a') + " [1797409440] (2).calc"},
      {han, han_kept + " [1797409440].calc"},  // cut before a character, not inside it
  };
  for (const auto& [name, trashed] : cases) {
    write_bytes(note_path(notes, name), name);
    ASSERT_TRUE(delete_note(notes, name, 1797409440000)) << name.size();
    EXPECT_EQ(read_bytes(notes / ".papierkorb" / trashed), name) << trashed.size();
  }
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{".papierkorb"}));
}

// What the page saw of a file: its listed time and its size.
FileState state_of(const std::filesystem::path& path) {
  return {modified_ms(path), std::filesystem::file_size(path)};
}

// One guarded-write case against Plan.calc as the page saw it.
struct GuardCase {
  const char* what;
  const char* wanted;   // the old name is always "Plan"
  const char* outside;  // written over the file after the page saw it; null for none
  bool removed;         // the file is gone before the write
  bool written;
};

// Each case rebuilds notes with Plan.calc seen at 1700000000 s and 6 bytes. A matching file is
// replaced, even with a case change or a rename. A different size, or the same size with a later
// time, is refused as changed outside, and the file keeps the outside text. A file that has gone
// since the page saw it does not block the write.
TEST_F(NoteFilesTest, AGuardedWriteReplacesOnlyTheFileThePageSaw) {
  const GuardCase cases[] = {
      {"unchanged", "Plan", nullptr, false, true},
      {"unchanged, letter case", "PLAN", nullptr, false, true},
      {"unchanged, renamed", "Neu", nullptr, false, true},
      {"other size", "Plan", "outside, longer", false, false},
      {"same size, other time", "Plan", "outsid", false, false},
      {"other size, renamed", "Neu", "outside, longer", false, false},
      {"gone", "Plan", nullptr, true, true},
  };
  for (const GuardCase& c : cases) {
    std::filesystem::remove_all(notes);
    std::filesystem::create_directory(notes);
    const auto plan = notes / "Plan.calc";
    write_bytes(plan, "seen 1");
    set_mtime(plan, 1700000000, 0);
    const FileState seen = state_of(plan);
    if (c.outside) {
      write_bytes(plan, c.outside);
      set_mtime(plan, 1700000005, 0);
    }
    if (c.removed) std::filesystem::remove(plan);

    const auto written = write_note_file(notes, c.wanted, "Plan", "mine", seen);
    EXPECT_EQ(bool(written), c.written) << c.what;
    if (c.written) {
      const std::string name = written.value().name;
      EXPECT_EQ(read_bytes(notes / (name + ".calc")), "mine") << c.what;
      // A written case leaves just one file, so a rename has also removed Plan.calc.
      EXPECT_EQ(entries_of(notes), (std::vector<std::string>{name + ".calc"})) << c.what;
    } else {
      EXPECT_EQ(written.error(), "changed outside") << c.what;
      EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Plan.calc"})) << c.what;
      EXPECT_EQ(read_bytes(plan), c.outside) << c.what;
    }
  }
}

// A same-size change whose time was set back to the very millisecond the page saw: only the
// content tells it.
TEST_F(NoteFilesTest, AGuardedWriteWithAHashComparesTheContent) {
  const auto plan = notes / "Plan.calc";
  write_bytes(plan, "seen 1");
  set_mtime(plan, 1700000000, 123000000);
  FileState seen = state_of(plan);
  // The hash covers the bytes the page saw.
  seen.hash = fnv1a_32("seen 1");
  write_bytes(plan, "seen 2");
  // The new time differs only below the millisecond, so modified_ms reads the same value the page
  // saw.
  set_mtime(plan, 1700000000, 123456789);
  ASSERT_EQ(state_of(plan).modified, seen.modified);

  const auto refused = write_note_file(notes, "Plan", "Plan", "mine", seen);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "changed outside");
  EXPECT_EQ(read_bytes(plan), "seen 2");
  // A rename guarded by the same outdated state is refused as well and leaves only Plan.calc.
  const auto renamed = write_note_file(notes, "Neu", "Plan", "mine", seen);
  ASSERT_FALSE(renamed);
  EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Plan.calc"}));

  // The same bytes written again (a touch, an identical rewrite) are what the page saw.
  write_bytes(plan, "seen 1");
  set_mtime(plan, 1700000000, 123000000);
  const auto written = write_note_file(notes, "Plan", "Plan", "mine", seen);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(read_bytes(plan), "mine");
}

// FNV-1a over 32 bits, where the empty input gives the offset basis 0x811c9dc5. parse_content_hash
// accepts exactly eight lower-case hex digits. Upper case, seven or nine digits, a letter that is
// not hex and the empty string give no value.
TEST_F(NoteFilesTest, TheContentHashIsFnv1aOf32Bits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"", 0x811c9dc5}, {"a", 0xe40c292c}, {"foobar", 0xbf9cf968}};
  for (const auto& [bytes, hash] : cases) EXPECT_EQ(fnv1a_32(bytes), hash) << bytes;
  EXPECT_EQ(parse_content_hash("bf9cf968"), 0xbf9cf968u);
  for (const char* digits : {"BF9CF968", "bf9cf96", "bf9cf9680", "bf9cf96g", ""}) {
    EXPECT_EQ(parse_content_hash(digits), std::nullopt) << digits;
  }
}

// One outside-rename case: the spelling on disk, the old and wanted names the page sends, and the
// name the save must answer.
struct SpellingCase {
  const char* what;
  std::string on_disk;  // the note file's name after the outside rename
  std::string old_name;
  std::string wanted;
  std::string answered;
};

// A sync client or the user renamed the file to another spelling of the same name: the next
// save writes that file, under the name on disk, and leaves no second one.
TEST_F(NoteFilesTest, AGuardedSaveFindsTheOldFileUnderAnotherSpelling) {
  const SpellingCase cases[] = {
      {"letter case", "c4", "C4", "C4", "c4"},
      {"decomposed by a sync client", nfd, nfc, nfc, nfd},
      {"composed by a sync client", nfc, nfd, nfd, nfc},
      {"and a new title", "c4", "C4", "Neu", "Neu"},
  };
  for (const SpellingCase& c : cases) {
    std::filesystem::remove_all(notes);
    std::filesystem::create_directory(notes);
    write_bytes(note_path(notes, c.on_disk), "seen");
    const FileState seen = state_of(note_path(notes, c.on_disk));

    // The guard state comes from the file under its disk spelling, which the save finds by
    // comparing case and normalisation. Without a new title, the answer carries the name on disk.
    const auto written = write_note_file(notes, c.wanted, c.old_name, "mine", seen);
    ASSERT_TRUE(written) << c.what << ": " << written.error();
    EXPECT_EQ(written.value().name, c.answered) << c.what;
    EXPECT_EQ(entries_of(notes), (std::vector<std::string>{c.answered + ".calc"})) << c.what;
    EXPECT_EQ(read_bytes(note_path(notes, c.answered)), "mine") << c.what;
  }

  // The file under the other spelling is another version than the page saw: kept, not replaced.
  std::filesystem::remove_all(notes);
  std::filesystem::create_directory(notes);
  write_bytes(notes / "c4.calc", "another note");
  // Modified 1 ms and 4 bytes do not match c4.calc, so the file found under the other spelling is
  // refused rather than overwritten.
  const auto refused = write_note_file(notes, "C4", "C4", "mine", FileState{1, 4});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "changed outside");
  EXPECT_EQ(read_bytes(notes / "c4.calc"), "another note");
}

// With umask 022, both an in-place rewrite and a guarded rename keep the note's mode, while a new
// note gets 0644.
TEST_F(NoteFilesTest, ANoteKeepsItsPermissionsWhenRewrittenAndWhenRenamed) {
  const mode_t umask_before = ::umask(022);
  for (const unsigned mode : {0600u, 0640u, 0664u}) {
    std::filesystem::remove_all(notes);
    std::filesystem::create_directory(notes);
    write_bytes(notes / "Privat.calc", "geheim");
    ASSERT_EQ(::chmod((notes / "Privat.calc").c_str(), mode), 0);
    ASSERT_TRUE(write_note_file(notes, "Privat", "Privat", "geheim 2"));
    EXPECT_EQ(testing::mode_of(notes / "Privat.calc"), mode) << std::oct << mode;
    const FileState seen = state_of(notes / "Privat.calc");
    ASSERT_TRUE(write_note_file(notes, "Vertraulich", "Privat", "geheim 3", seen));
    EXPECT_EQ(entries_of(notes), (std::vector<std::string>{"Vertraulich.calc"}));
    EXPECT_EQ(testing::mode_of(notes / "Vertraulich.calc"), mode) << std::oct << mode;
  }
  ASSERT_TRUE(write_note_file(notes, "Neu", std::nullopt, "x"));
  EXPECT_EQ(testing::mode_of(notes / "Neu.calc"), 0644u);
  ::umask(umask_before);
}

// With no FileState, a write replaces whatever is on disk.
TEST_F(NoteFilesTest, WithoutWhatThePageSawAWriteReplacesAsBefore) {
  write_bytes(notes / "Plan.calc", "outside");
  const auto written = write_note_file(notes, "Plan", "Plan", "mine");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(read_bytes(notes / "Plan.calc"), "mine");
  // A first save has no file to guard: the free name rule keeps what appeared meanwhile.
  const auto first = write_note_file(notes, "Plan", std::nullopt, "new", FileState{1, 1});
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first.value().name, "Plan (2)");
  EXPECT_EQ(read_bytes(notes / "Plan.calc"), "mine");
}

// The kept file holds exactly the same bytes, including ones that are not UTF-8 and CRLF line
// ends, and it keeps its modified time. Its free name is built from keepName. A second keep of
// Plan, which has already moved, answers an empty optional, and a name that leaves the folder is
// refused.
TEST_F(NoteFilesTest, AKeptVersionMovesAsideByteForByte) {
  const std::string latin1 =
      "Gr\xFC\xDF"
      "e\r\nStra\xDF"
      "e\n";
  write_bytes(notes / "Plan.calc", latin1);
  write_bytes(notes / "Plan (außerhalb).calc", "taken");
  set_mtime(notes / "Plan.calc", 1700000000, 0);
  const auto kept = keep_note(notes, "Plan", "Plan (außerhalb)");
  ASSERT_TRUE(kept) << kept.error();
  ASSERT_TRUE(kept.value());
  EXPECT_EQ(kept.value()->name, "Plan (außerhalb) (2)");
  EXPECT_EQ(kept.value()->modified, 1700000000000u);
  EXPECT_EQ(read_bytes(notes / "Plan (außerhalb) (2).calc"), latin1);
  EXPECT_EQ(read_bytes(notes / "Plan (außerhalb).calc"), "taken");
  EXPECT_FALSE(std::filesystem::exists(notes / "Plan.calc"));

  const auto nothing = keep_note(notes, "Plan", "Plan (außerhalb)");
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_FALSE(nothing.value());
  EXPECT_EQ(keep_note(notes, "../Plan", "x").error(), "ungültiger Notizname");
}

// Sync clients write through temporaries of their own; their conflict copies are notes.
TEST_F(NoteFilesTest, SyncClientsTemporariesAreNoNotes) {
  // Only the conflict copy ends in .calc; the others end in .tmp or .partial. So list_meta and
  // list_notes each list only that one.
  for (const char* name :
       {".syncthing.Plan.calc.tmp", "~syncthing~Plan.calc.tmp", "Plan.calc.partial",
        "Plan.sync-conflict-20261216-140312-ABCDEFG.calc"}) {
    write_bytes(notes / name, "Plan");
  }
  EXPECT_EQ(names_of(list_meta(notes).value()),
            (std::vector<std::string>{"Plan.sync-conflict-20261216-140312-ABCDEFG"}));
  EXPECT_EQ(list_notes(notes).value().size(), 1u);
}

}  // namespace
}  // namespace quillsum
