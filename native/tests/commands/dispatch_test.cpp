/*
 * Drives dispatch_command with a command name and JSON arguments, and checks both whether the name
 * counts as handled and which answers come back through the callback. Each call builds a request
 * from the name, the arguments, the fixture's platform and a lambda that collects Answer values.
 * The helpers then expect exactly one answer per handled call. The tests pin the exact error texts
 * for bad, relative or NUL-carrying arguments, the compact JSON form of successful answers,
 * guarded writes against what the page saw, and the list_meta poll token. Side effects are checked
 * on the temporary root folder and on the platform's started and exit_code records.
 */
#include "commands/dispatch.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using nlohmann::json;
using testing::write_bytes;

// Builds on PlatformTest, which supplies root and platform. SetUp only names root/notes and does
// not create it, so each test either creates the folder or relies on write_note creating it.
class DispatchTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Kept as a string because the command arguments carry paths as JSON strings.
    notes = (root / "notes").string();
  }

  // The answers the channel received, and whether the name was handled.
  std::pair<bool, std::vector<Answer>> call(const std::string& name, const json& args) {
    // Collects every answer the command sends, so a command that answers twice or never shows up
    // in the size check of answer().
    std::vector<Answer> answers;
    // The lambda captures answers by reference, so the checks below see only the answers sent
    // before dispatch_command returns.
    const bool handled =
        dispatch_command({name, args, *platform, [&answers](Answer a) { answers.push_back(a); }});
    return {handled, answers};
  }

  // For commands that must be handled and must answer exactly once. If no answer arrives, it
  // returns a failed, empty Answer so the caller's own checks can still run after the recorded
  // failure.
  Answer answer(const std::string& name, const json& args = json::object()) {
    auto [handled, answers] = call(name, args);
    EXPECT_TRUE(handled) << name;
    EXPECT_EQ(answers.size(), 1u) << name;
    return answers.empty() ? Answer{false, ""} : answers[0];
  }

  // Absolute path of root/notes, as the string form the arguments need.
  std::string notes;
};

// Names must match exactly. A different letter case, a trailing space, a hyphen instead of the
// underscore, an empty name and an internal function name all go unhandled and produce no answer.
TEST_F(DispatchTest, OnlyTheExactCommandNamesAreHandled) {
  for (const char* name : {"Quit", "quit ", "list-notes", "", "LOAD_CONFIG", "dispatch"}) {
    const auto [handled, answers] = call(name, json::object());
    EXPECT_FALSE(handled) << name;
    EXPECT_TRUE(answers.empty());
  }
  // No unhandled name reached quit, so the platform's exit code is still unset.
  EXPECT_FALSE(platform->exit_code);
  // Each of these names is handled even with empty arguments; handled only says the name was
  // known, whatever the answer says.
  for (const char* name : {"list_notes", "list_meta", "read_note", "write_note", "delete_note",
                           "read_text", "write_text", "open_folder", "open_url", "save_settings",
                           "load_config", "keep_note", "quit"}) {
    EXPECT_TRUE(call(name, json::object()).first) << name;
  }
}

// One malformed-argument case: the command, its arguments and the exact error string the answer
// must carry.
struct ArgCase {
  const char* command;
  json args;
  std::string error;
};

// One shared message for every shape of `expected` that write_note rejects: a missing size, a
// negative modified, an upper-case hash and a hash that is not a string.
constexpr const char* kExpectedFailure =
    "invalid args `expected` for command `write_note`: expected an object with the numbers "
    "`modified` and `size` and, if any, a `hash` of 8 lower-case hexadecimal digits";

// Several cases leave more than one key wrong or missing, and the message names the one checked
// first: for read_note with no keys, dir comes before name. A null oldName counts as absent, so
// the missing text is reported instead. Keys are case-sensitive: `URL` does not satisfy `url`.
TEST_F(DispatchTest, ArgumentFailuresNameTheFirstBadKeyInTableOrder) {
  const ArgCase cases[] = {
      {"read_note",
       {{"dir", "/x"}},
       "invalid args `name` for command `read_note`: command read_note missing required key name"},
      {"read_note", json::object(),
       "invalid args `dir` for command `read_note`: command read_note missing required key dir"},
      {"list_notes",
       {{"dir", 5}},
       "invalid args `dir` for command `list_notes`: invalid type: number, expected a string"},
      {"write_note",
       {{"dir", "/x"}, {"name", "a"}, {"oldName", 5}},
       "invalid args `oldName` for command `write_note`: invalid type: number, expected a string"},
      {"write_note",
       {{"dir", "/x"}, {"name", "a"}, {"oldName", nullptr}},
       "invalid args `text` for command `write_note`: command write_note missing required key "
       "text"},
      {"write_note",
       {{"dir", "/x"}, {"name", nullptr}, {"text", "t"}},
       "invalid args `name` for command `write_note`: invalid type: null, expected a string"},
      {"write_note",
       {{"dir", "/x"}, {"name", "a"}, {"text", "t"}, {"expected", {{"modified", 1}}}},
       kExpectedFailure},
      {"write_note",
       {{"dir", "/x"}, {"name", "a"}, {"text", "t"}, {"expected", {{"modified", -1}, {"size", 1}}}},
       kExpectedFailure},
      {"write_note",
       {{"dir", "/x"},
        {"name", "a"},
        {"text", "t"},
        {"expected", {{"modified", 1}, {"size", 1}, {"hash", "BF9CF968"}}}},
       kExpectedFailure},
      {"write_note",
       {{"dir", "/x"},
        {"name", "a"},
        {"text", "t"},
        {"expected", {{"modified", 1}, {"size", 1}, {"hash", 5}}}},
       kExpectedFailure},
      {"keep_note",
       {{"dir", "/x"}, {"name", "a"}},
       "invalid args `keepName` for command `keep_note`: command keep_note missing required key "
       "keepName"},
      {"write_text",
       {{"text", "t"}, {"path", true}},
       "invalid args `path` for command `write_text`: invalid type: boolean, expected a string"},
      {"save_settings",
       {{"json", json::object()}},
       "invalid args `json` for command `save_settings`: invalid type: object, expected a string"},
      {"list_meta",
       {{"dir", "/x"}, {"since", -1}},
       "invalid args `since` for command `list_meta`: expected a whole number from 0"},
      {"list_meta",
       {{"dir", "/x"}, {"since", "3"}},
       "invalid args `since` for command `list_meta`: expected a whole number from 0"},
      {"open_url",
       {{"URL", "https://x"}},
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
  };
  // A failure answer is a JSON string, so it is parsed before being compared with the plain
  // message.
  for (const ArgCase& c : cases) {
    const Answer got = answer(c.command, c.args);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(json::parse(got.json), c.error);
  }
  EXPECT_TRUE(testing::entries_of(root).empty());  // no folder, no file, no program
  EXPECT_TRUE(platform->started.empty());
}

// A command, arguments carrying a path that is not absolute, and the key the error must name.
struct RelativeCase {
  const char* command;
  json args;
  const char* key;
};

// The working directory is moved into an empty folder. Had any relative path been resolved against
// it, the entry checks at the end would see what it created. The empty string, a leading tilde and
// dot-relative forms all count as not absolute.
TEST_F(DispatchTest, FoldersAndPathsMustBeAbsolute) {
  const auto started_in = root / "started-in";
  std::filesystem::create_directory(started_in);
  std::filesystem::current_path(started_in);  // where a relative path would land
  const RelativeCase cases[] = {
      {"list_notes", {{"dir", "notes"}}, "dir"},
      {"list_meta", {{"dir", "."}}, "dir"},
      {"read_note", {{"dir", "./notes"}, {"name", "a"}}, "dir"},
      {"write_note", {{"dir", "notes"}, {"name", "a"}, {"text", "t"}}, "dir"},
      {"delete_note", {{"dir", ""}, {"name", "a"}}, "dir"},
      {"open_folder", {{"dir", "~/Notizen"}}, "dir"},
      {"read_text", {{"path", "in.txt"}}, "path"},
      {"write_text", {{"path", "../out.txt"}, {"text", "t"}}, "path"},
  };
  for (const RelativeCase& c : cases) {
    const Answer got = answer(c.command, c.args);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(json::parse(got.json), std::string("invalid args `") + c.key + "` for command `" +
                                         c.command + "`: expected an absolute path");
  }
  // Only the folder this test made exists under root, and it stays empty.
  EXPECT_EQ(testing::entries_of(root), (std::vector<std::string>{"started-in"}));
  EXPECT_TRUE(testing::entries_of(started_in).empty());
  EXPECT_TRUE(platform->started.empty());
}

// The system ends a path at a NUL: "…/Quillsum\0x" would name the folder "…/Quillsum", and
// "…/victim\0.txt" the file "…/victim". Contents may hold one.
TEST_F(DispatchTest, EveryPathAndNameRefusesANul) {
  const std::string here = root.string();
  // Appends a NUL and an x to a value that would otherwise be accepted, so only the NUL can cause
  // the refusal.
  const auto nul = [](std::string text) { return text + std::string(1, '\0') + "x"; };
  // These files exist so that a path cut short at the NUL would land on real files; the checks
  // after the loop show they are untouched and that nothing else appeared.
  write_bytes(root / "victim", "keep");
  write_bytes(root / "A.calc", "keep");
  // Every path- or name-like key of every command is tried once, including oldName and keepName.
  const RelativeCase cases[] = {
      {"list_notes", {{"dir", nul(here)}}, "dir"},
      {"list_meta", {{"dir", nul(here)}}, "dir"},
      {"read_note", {{"dir", nul(here)}, {"name", "A"}}, "dir"},
      {"read_note", {{"dir", here}, {"name", nul("A")}}, "name"},
      {"write_note", {{"dir", nul(here)}, {"name", "A"}, {"text", "t"}}, "dir"},
      {"write_note", {{"dir", here}, {"name", nul("A")}, {"text", "t"}}, "name"},
      {"write_note",
       {{"dir", here}, {"name", "B"}, {"oldName", nul("A")}, {"text", "t"}},
       "oldName"},
      {"keep_note", {{"dir", nul(here)}, {"name", "A"}, {"keepName", "K"}}, "dir"},
      {"keep_note", {{"dir", here}, {"name", nul("A")}, {"keepName", "K"}}, "name"},
      {"keep_note", {{"dir", here}, {"name", "A"}, {"keepName", nul("K")}}, "keepName"},
      {"delete_note", {{"dir", nul(here)}, {"name", "A"}}, "dir"},
      {"delete_note", {{"dir", here}, {"name", nul("A")}}, "name"},
      {"read_text", {{"path", nul(here + "/victim")}}, "path"},
      {"write_text",
       {{"path", here + "/victim" + std::string(1, '\0') + ".txt"}, {"text", "t"}},
       "path"},
      {"open_folder", {{"dir", nul(here)}}, "dir"},
      {"open_url", {{"url", nul("https://example.org")}}, "url"},
  };
  for (const RelativeCase& c : cases) {
    const Answer got = answer(c.command, c.args);
    EXPECT_FALSE(got.ok) << c.command << " " << c.key;
    EXPECT_EQ(json::parse(got.json), std::string("invalid args `") + c.key + "` for command `" +
                                         c.command + "`: a NUL character is not allowed");
  }
  EXPECT_EQ(testing::read_bytes(root / "victim"), "keep");
  EXPECT_EQ(testing::entries_of(root), (std::vector<std::string>{"A.calc", "victim"}));
  EXPECT_TRUE(platform->started.empty());

  // Contents are not paths: a NUL inside note text or text-file content is accepted and stored
  // byte for byte. The string is built with an explicit length so the NUL is not taken as its end.
  const std::string with_nul("a\0b", 3);
  // notes has not been created in this test; write_note creates it.
  const Answer written = answer("write_note", {{"dir", notes}, {"name", "N"}, {"text", with_nul}});
  EXPECT_TRUE(written.ok) << written.json;
  EXPECT_TRUE(answer("write_text", {{"path", here + "/out.txt"}, {"text", with_nul}}).ok);
  EXPECT_EQ(testing::read_bytes(root / "out.txt"), with_nul);
}

// The page sends the hash as eight lower-case hex digits, and bf9cf968 is the hash of foobar
// listed in the content-hash test. With modified and size matching, only the hash decides: the
// zero hash is refused as changed outside, and the right one lets the write through.
TEST_F(DispatchTest, AGuardedWriteComparesTheHashThePageSent) {
  ASSERT_TRUE(std::filesystem::create_directory(notes));
  const Answer first = answer("write_note", {{"dir", notes}, {"name", "A"}, {"text", "foobar"}});
  // The first write's answer carries the file's modified time in milliseconds, which stands here
  // for what the page saw.
  const auto modified = json::parse(first.json)["modified"];
  json args = {{"dir", notes}, {"name", "A"}, {"oldName", "A"}, {"text", "mine"}};
  // Size 6 is the byte length of foobar.
  args["expected"] = {{"modified", modified}, {"size", 6}, {"hash", "00000000"}};
  const Answer refused = answer("write_note", args);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(json::parse(refused.json), "changed outside");
  args["expected"]["hash"] = "bf9cf968";
  EXPECT_TRUE(answer("write_note", args).ok);
}

// A write with no oldName, or with a null one, is a first save. The second such write therefore
// cannot take A and gets the next free name, A (2).
TEST_F(DispatchTest, OldNameMayBeMissingOrNull) {
  const Answer first = answer("write_note", {{"dir", notes}, {"name", "A"}, {"text", "1"}});
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(json::parse(first.json)["name"], "A");
  const Answer again =
      answer("write_note", {{"dir", notes}, {"name", "A"}, {"oldName", nullptr}, {"text", "2"}});
  EXPECT_EQ(json::parse(again.json)["name"], "A (2)");
}

// Without a hash, expected holds only the time and size the page saw. The first guarded write
// matches and turns the two bytes into three, so the same expectation no longer matches and is
// refused. Setting expected to null drops the guard. keep_note then answers the colon in keepName
// as a hyphen. A second keep of A, which has already moved, answers null.
TEST_F(DispatchTest, AGuardedWriteTakesWhatThePageSawAndAnswersAChangeOutside) {
  ASSERT_TRUE(std::filesystem::create_directory(notes));
  const Answer first = answer("write_note", {{"dir", notes}, {"name", "A"}, {"text", "12"}});
  // Size 2 is the byte length of the text 12.
  const json seen = {{"modified", json::parse(first.json)["modified"]}, {"size", 2}};
  const json args = {{"dir", notes}, {"name", "A"}, {"oldName", "A"}, {"text", "345"}};
  json guarded = args;
  guarded["expected"] = seen;
  EXPECT_TRUE(answer("write_note", guarded).ok);
  const Answer refused = answer("write_note", guarded);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(json::parse(refused.json), "changed outside");
  guarded["expected"] = nullptr;
  EXPECT_TRUE(answer("write_note", guarded).ok);

  const Answer kept = answer("keep_note", {{"dir", notes}, {"name", "A"}, {"keepName", "A: alt"}});
  ASSERT_TRUE(kept.ok) << kept.json;
  EXPECT_EQ(json::parse(kept.json)["name"], "A- alt");
  EXPECT_EQ(answer("keep_note", {{"dir", notes}, {"name", "A"}, {"keepName", "B"}}).json, "null");
}

// Successful answers are compact JSON in a fixed key order, and the extra argument on write_note
// is ignored. The text mixes a quote, a backslash, a tab, a control byte, non-ASCII UTF-8, a slash
// and DEL; only the quote, the backslash and the controls come back escaped.
TEST_F(DispatchTest, AnswersHaveTheExactForm) {
  // A .calc file at root, outside notes, must not show up in the notes listings.
  write_bytes(root / "n.calc", "");
  ASSERT_TRUE(std::filesystem::create_directory(notes));
  // An existing empty folder lists as an empty array, and list_meta without since answers the bare
  // array.
  EXPECT_EQ(answer("list_notes", {{"dir", notes}}).json, "[]");
  EXPECT_EQ(answer("list_meta", {{"dir", notes}}).json, "[]");

  const std::string text = "\"\\\t\x01\xC3\xA4/\x7F";
  const Answer written =
      answer("write_note", {{"dir", notes}, {"name", "Notiz"}, {"text", text}, {"extra", 1}});
  ASSERT_TRUE(written.ok) << written.json;
  // modified is read back as a whole number so the expected strings can be assembled exactly.
  const std::string modified =
      std::to_string(json::parse(written.json)["modified"].get<std::uint64_t>());
  EXPECT_EQ(written.json, R"({"name":"Notiz","modified":)" + modified + "}");
  EXPECT_EQ(answer("read_note", {{"dir", notes}, {"name", "Notiz"}}).json,
            "{\"name\":\"Notiz\",\"text\":\"\\\"\\\\\\t\\u0001\xC3\xA4/\x7F\",\"modified\":" +
                modified + "}");
  // list_notes carries the same object that read_note answers, here the only one.
  EXPECT_EQ(answer("list_notes", {{"dir", notes}}).json,
            "[" + answer("read_note", {{"dir", notes}, {"name", "Notiz"}}).json + "]");
  // Deleting answers null and moves the note into .papierkorb. The expected name carries the
  // second 1700000000, which the fixture's platform clock must give.
  EXPECT_EQ(answer("delete_note", {{"dir", notes}, {"name", "Notiz"}}).json, "null");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(notes) / ".papierkorb" /
                                      "Notiz [1700000000].calc"));
}

// The page's polls name the last round; older callers send no `since` and get the listing.
TEST_F(DispatchTest, APollNamingItsLastRoundHearsOnlyWhetherTheFolderChanged) {
  ASSERT_TRUE(std::filesystem::create_directory(notes));
  ASSERT_TRUE(answer("write_note", {{"dir", notes}, {"name", "A"}, {"text", "1"}}).ok);
  // Answers the parsed list_meta answer for a given since, in the object form with token and
  // files.
  const auto round = [&](const json& since) {
    const Answer got = answer("list_meta", {{"dir", notes}, {"since", since}});
    EXPECT_TRUE(got.ok) << got.json;
    return json::parse(got.json);
  };
  // since 0 names no earlier round, so the full listing comes back with a fresh, non-zero token.
  const json first = round(0);
  const std::uint64_t token = first["token"];
  ASSERT_NE(token, 0u);
  // A null or absent since answers the bare array, holding the same files as the token form.
  EXPECT_EQ(json::parse(answer("list_meta", {{"dir", notes}, {"since", nullptr}}).json),
            first["files"]);
  EXPECT_EQ(json::parse(answer("list_meta", {{"dir", notes}}).json), first["files"]);

  // Naming the current token while nothing has changed answers files as null and repeats the same
  // token.
  EXPECT_EQ(answer("list_meta", {{"dir", notes}, {"since", token}}).json,
            "{\"token\":" + std::to_string(token) + ",\"files\":null}");

  // The page's own write is a change like any other.
  ASSERT_TRUE(answer("write_note", {{"dir", notes}, {"name", "B"}, {"text", "2"}}).ok);
  // After B is written, the old token no longer matches. The poll answers both notes and a new
  // token, and naming that token at once gives null files.
  const json after = round(token);
  ASSERT_TRUE(after["files"].is_array());
  EXPECT_EQ(after["files"].size(), 2u);
  EXPECT_NE(after["token"], token);
  EXPECT_TRUE(round(after["token"])["files"].is_null());
}

// Failure texts are JSON strings. Operating-system failures read as the system message followed by
// the error number in parentheses; other failures carry the command's own message, as for the http
// address open_url refuses here.
TEST_F(DispatchTest, FailuresCarryTheErrorTextAsAJsonString) {
  // notes was never created, so reading from it fails with ENOENT (2).
  const Answer missing = answer("read_note", {{"dir", notes}, {"name", "x"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json, R"j("No such file or directory (os error 2)")j");
  const Answer bad_url = answer("open_url", {{"url", "http://x"}});
  EXPECT_EQ(bad_url.json, "\"ung\xC3\xBCltige Adresse\"");
}

// save_settings stores the JSON text as given, and load_config hands it back as a string, ignoring
// extra arguments. The default folder is root/Documents/Quillsum and home is root, as the
// fixture's platform sets them.
TEST_F(DispatchTest, SettingsAndSystemCommandsAnswerThroughTheChannel) {
  EXPECT_EQ(answer("save_settings", {{"json", "{\n  \"dec\": \"2\"\n}"}}).json, "null");
  EXPECT_EQ(answer("load_config", {{"ignored", 1}}).json,
            R"({"settings":"{\n  \"dec\": \"2\"\n}","defaultDir":")" +
                (root / "Documents" / "Quillsum").string() + R"(","homeDir":")" + root.string() +
                "\"}");
  // read_text does not refuse the invalid byte the way read_note does; it answers a string with
  // that byte replaced.
  write_bytes(root / "in.txt", "a\xFF");
  EXPECT_EQ(answer("read_text", {{"path", (root / "in.txt").string()}}).json, "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(answer("write_text", {{"path", (root / "out.txt").string()}, {"text", "x"}}).json,
            "null");
  // open_folder and the open_url call just below each record one start on the platform, which
  // gives the count of two.
  EXPECT_EQ(answer("open_folder", {{"dir", notes}}).json, "null");
  EXPECT_EQ(answer("open_url", {{"url", "https://"}}).json, "null");
  EXPECT_EQ(platform->started.size(), 2u);
  // quit answers null and records exit code 0; the code argument is not taken over.
  EXPECT_EQ(answer("quit", {{"code", 3}}).json, "null");
  EXPECT_EQ(platform->exit_code, 0);
}

// Arguments that are not an object are read as having no keys. load_config, which needs none,
// still answers its settings object, and list_meta given a bare string reports dir as missing.
TEST_F(DispatchTest, ArgumentsThatAreNoObjectHaveNoKeys) {
  EXPECT_EQ(answer("load_config", json::array({1, 2})).json.substr(0, 12), R"({"settings":)");
  EXPECT_EQ(
      json::parse(answer("list_meta", "dir").json),
      "invalid args `dir` for command `list_meta`: command list_meta missing required key dir");
}

}  // namespace
}  // namespace quillsum
