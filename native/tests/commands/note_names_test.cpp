/*
 * Pins down how typed note names become file names: sanitize_note_name maps a wanted name to its
 * stored stem, has_note_extension, note_stem and note_path move between stems and ".calc" file
 * names, check_note_name refuses names that would leave the folder, and same_note_name with
 * note_name_key decide when two names count as one. Every test walks a table and streams the input
 * into the failure message, so a broken row can be named.
 */
#include "commands/note_names.hpp"

#include <gtest/gtest.h>

namespace quillsum {
namespace {

// One row: the name as typed and the stem sanitize_note_name must return for it.
struct NameCase {
  std::string wanted;
  std::string stored;
};

TEST(SanitizeNoteName, ReplacesForbiddenCharactersTrimsCutsAndAvoidsDeviceNames) {
  // These inputs test two limits that hold together, at most 80 characters and at most 228 bytes,
  // whichever comes first: 100 letters cut to 80, 81 two-byte characters to 80 (160 bytes), 80
  // three-byte ones to 76 (228 bytes), 80 four-byte ones to 57 (228 bytes), while 56 letters plus
  // four-byte characters stop at 56 + 24 = 80 characters, only 152 bytes.
  const std::string a100(100, 'a');
  std::string ae81, han80, smile80;
  for (int i = 0; i < 81; ++i) ae81 += "\xC3\xA4";
  for (int i = 0; i < 80; ++i) han80 += "\xE6\xBC\xA2";
  for (int i = 0; i < 80; ++i) smile80 += "\xF0\x9F\x98\x80";
  // Empty, all-dot and all-blank names fall back to "Notiz". The device-name rows get a leading
  // underscore in any letter case, while CON.txt, COM5, LPT9 and a look-alike ending in a two-byte
  // character stay as typed.
  const NameCase cases[] = {
      {"Einkauf. .", "Einkauf"},
      {"a/b:c", "a-b-c"},
      {"\\*?\"<>|", "-------"},
      {". . .", "Notiz"},
      {"", "Notiz"},
      {"\xE3\x80\x80\xC2\xA0  ", "Notiz"},  // U+3000, U+00A0, blanks
      {"nul", "_nul"},
      {"con", "_con"},
      {"Con", "_Con"},
      {"LPT3", "_LPT3"},
      {"coM1", "_coM1"},
      {"Aux", "_Aux"},
      {"co\xC5\x84", "co\xC5\x84"},
      {"CON.txt", "CON.txt"},
      {"COM5", "COM5"},
      {"LPT9", "LPT9"},
      {"\tText", "-Text"},  // a control becomes "-" first
      {"Text\n", "Text-"},
      {"\xC2\x85x\x7F", "-x-"},                  // U+0085 and U+007F are controls
      {"\xE3\x80\x80Text", "Text"},              // U+3000 is white space
      {"\xE2\x80\xA8Text\xE2\x80\xAF", "Text"},  // U+2028, U+202F
      {"  Einkauf  ", "Einkauf"},
      {"a. \xE3\x80\x80", "a"},  // white space, then the dots
      {a100, std::string(80, 'a')},
      {ae81, ae81.substr(0, 160)},        // 80 characters, 160 bytes
      {han80, han80.substr(0, 228)},      // 76 of 80 fit a file name with counter and time
      {smile80, smile80.substr(0, 228)},  // 57 of 80
      {std::string(56, 'a') + smile80, std::string(56, 'a') + smile80.substr(0, 4 * 24)},
      {std::string(79, 'a') + " .b", std::string(79, 'a')},       // cut leaves a blank, trimmed
      {std::string(79, 'a') + ".b", std::string(79, 'a') + "."},  // cut may leave a dot
  };
  for (const NameCase& c : cases) EXPECT_EQ(sanitize_note_name(c.wanted), c.stored) << c.wanted;
}

// The suffix matches in any letter case but needs something before it, so ".calc" is no note while
// "..calc" is; note_stem gives such a bare ".calc" back whole and answers nullopt for bytes that
// are no UTF-8.
TEST(NoteNames, TheExtensionMatchesInAnyLetterCaseAndTheStemIsTheRest) {
  const std::pair<const char*, bool> extensions[] = {
      {"A.CALC", true},       {"b.Calc", true}, {"x.calc", true},   {"x.calc.bak", false},
      {".x.calc.tmp", false}, {".calc", false}, {"x.calcx", false}, {"x.cal", false},
      {"calc", false},        {"x.", false},    {"..calc", true},
  };
  for (const auto& [name, is_note] : extensions) {
    EXPECT_EQ(has_note_extension(name), is_note) << name;
  }
  EXPECT_EQ(note_stem("A.CALC"), "A");
  EXPECT_EQ(note_stem("X (2).calc"), "X (2)");
  EXPECT_EQ(note_stem("a.b.calc"), "a.b");
  EXPECT_EQ(note_stem(".calc"), ".calc");
  EXPECT_EQ(note_stem("\xFF.calc"), std::nullopt);
  EXPECT_EQ(note_path("/d", "a.b"), "/d/a.b.calc");
}

// A backslash or leading dot is accepted; empty, "." and "..", any name with "/" and an embedded
// NUL are refused, each with the same message.
TEST(NoteNames, RefusesNamesThatLeaveTheFolder) {
  const std::pair<std::string, bool> cases[] = {
      {"Einkauf", true},
      {"..x", true},
      {"a\\b", true},
      {".hidden", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, accepted] : cases) {
    const auto checked = check_note_name(name);
    EXPECT_EQ(checked.ok(), accepted) << name;
    if (!accepted) {
      EXPECT_EQ(checked.error(), "ungültiger Notizname");
    }
  }
}

struct SameNameCase {
  const char* a;
  const char* b;
  bool same;
};

// Names meet after canonical normalisation and lower-casing, so composed and decomposed forms
// match, but ß does not grow to SS and a compatibility ligature does not split; note_name_key
// yields the composed lower-case form.
TEST(NoteNames, NamesMeetAcrossLetterCaseAndNormalisation) {
  const SameNameCase cases[] = {
      {"Einkauf", "EINKAUF", true},
      {"C4", "c4", true},
      {"\xC3\x84pfel", "\xC3\xA4PFEL", true},          // Äpfel / äPFEL
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1", true},  // ΣΑ / σα
      {"\xC3\x9C"
       "bersicht",
       "U\xCC\x88"
       "bersicht",
       true},  // Übersicht composed and decomposed
      {"U\xCC\x88"
       "BERSICHT",
       "\xC3\xBC"
       "bersicht",
       true},
      {"\xE2\x84\xAB", "\xC3\xA5", true},  // the Ångström sign is Å canonically
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", false},             // ß has no lower SS
      {"\xEF\xAC\x81", "fi", false},  // a ligature is no canonical equivalent
      {"Einkauf", "Einkauf2", false},
  };
  for (const SameNameCase& c : cases) {
    EXPECT_EQ(same_note_name(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(note_name_key("U\xCC\x88"
                          "BERSICHT"),
            "\xC3\xBC"
            "bersicht");
}

}  // namespace
}  // namespace quillsum
