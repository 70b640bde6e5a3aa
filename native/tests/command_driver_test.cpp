// Runs the real driver binary with HOME and the XDG variables pointed at a fresh folder.
#include <csignal>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace quillsum {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// A save of the note `name` that keeps its name.
std::string save_request(const fs::path& dir, const std::string& name, const std::string& text) {
  // The name and oldName fields are the same, so the request replaces the note rather than adding
  // one. The trailing newline makes it one input line for the driver.
  return nlohmann::json{{"cmd", "write_note"},
                        {"args", {{"dir", dir}, {"name", name}, {"oldName", name}, {"text", text}}}}
             .dump() +
         "\n";
}

std::string repeated(const std::string& line, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += line;
  return lines;
}

// The answer lines the driver wrote, and its exit code in the form a shell reports.
struct DriverRun {
  std::vector<std::string> lines;
  int exit_code;
};

class CommandDriverTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The home and config folders exist from the start. The data folder is only named in the
    // environment, so the driver has to cope with it not being there.
    home = root / "home";
    config = root / "config";
    fs::create_directories(home);
    fs::create_directories(config);
  }

  // Starts the driver reading the input file and answering into the output file; `wrapper`
  // runs it under another program, e.g. a tracer.
  pid_t start(const fs::path& input, const fs::path& output,
              std::vector<std::string> wrapper = {}) {
    // The driver gets only these four variables. PATH comes from the path member, so a test can
    // put its own programs in front.
    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                                    "XDG_DATA_HOME=" + (root / "data").string(), "PATH=" + path};
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The driver binary is expected next to the test executable, found through /proc/self/exe.
    const std::string driver =
        (fs::read_symlink("/proc/self/exe").parent_path() / "quillsum-commands").string();
    // With a wrapper such as strace, the driver becomes that program's last argument. Without one,
    // the driver itself is argv[0].
    wrapper.push_back(driver);
    std::vector<char*> argv;
    for (std::string& arg : wrapper) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // argv and envp are built before the fork, so the child only opens files, redirects them and
    // executes.
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(open(input.c_str(), O_RDONLY), 0);
      // The output file is created fresh with mode 0600 and emptied if it already existed.
      dup2(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      execvpe(argv[0], argv.data(), envp.data());
      // 127 reports a failed exec, and exit_code_of returns it unchanged.
      _exit(127);
    }
    return pid;
  }

  // As a shell gives it: 128 and the signal's number for a program a signal ended.
  static int exit_code_of(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A driver killed by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static std::vector<std::string> lines_of(const fs::path& output) {
    std::vector<std::string> lines;
    std::istringstream text(read_bytes(output));
    // getline drops the newline that ends each answer, so the last line does not add an empty
    // entry.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  DriverRun run(const std::string& input, std::vector<std::string> wrapper = {}) {
    write_bytes(root / "input", input);
    // The call blocks until the driver has ended, so the output file is complete when it is read.
    const int exit_code = exit_code_of(start(root / "input", root / "output", std::move(wrapper)));
    return {lines_of(root / "output"), exit_code};
  }

  fs::path home, config;
  // path starts as the test's own PATH and is only changed by tests that need to.
  std::string path = getenv("PATH");
};

TEST_F(CommandDriverTest, FoldersComeFromHomeAndTheXdgVariables) {
  const auto first = run(R"({"cmd":"load_config"})"
                         "\n");
  ASSERT_EQ(first.lines.size(), 1u);
  // With no settings file, settings is null. With no user-dirs file, the default folder is
  // Documents/Quillsum under HOME.
  EXPECT_EQ(first.lines[0], R"({"ok":{"settings":null,"defaultDir":")" +
                                (home / "Documents" / "Quillsum").string() + R"(","homeDir":")" +
                                home.string() + "\"}}");
  // load_config has created the config folder for the program.
  EXPECT_TRUE(fs::is_directory(config / "com.quillsum.desktop"));

  write_bytes(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // The documents folder now comes from user-dirs.dirs with $HOME expanded. The existing
  // legacy-named folder inside it becomes the default, as the second expected line shows.
  fs::create_directories(home / "Dokumente" / "Ledgerly");
  const auto second = run(R"({"cmd":"save_settings","args":{"json":"{\"lang\": \"de\"}"}})"
                          "\n"
                          R"({"cmd":"load_config"})"
                          "\n");
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0], R"({"ok":null})");
  EXPECT_EQ(second.lines[1], R"({"ok":{"settings":"{\"lang\": \"de\"}","defaultDir":")" +
                                 (home / "Dokumente" / "Ledgerly").string() + R"(","homeDir":")" +
                                 home.string() + "\"}}");
  // The settings text is stored exactly as it was sent, with its space after the colon kept.
  EXPECT_EQ(read_bytes(config / "com.quillsum.desktop" / "settings.json"), R"({"lang": "de"})");
}

TEST_F(CommandDriverTest, EveryLineGetsOneAnswerLine) {
  const std::string dir = (root / "notes").string();
  const auto result = run(
      "not json\n"
      "[1]\n"
      "{\"cmd\":5}\n"
      "{\"args\":{}}\n"
      "\n"
      "{\"cmd\":\"Quit\"}\n"
      "{\"cmd\":\"read_note\",\"args\":{\"dir\":\"" +
      dir +
      "\"}}\n"
      "{\"cmd\":\"list_meta\"}\n"
      "{\"cmd\":\"list_notes\",\"args\":{\"dir\":\"" +
      dir +
      "\"}}\n"
      "{\"cmd\":\"write_note\",\"args\":{\"dir\":\"" +
      dir +
      "\",\"name\":\"a/b:c\",\"oldName\":null,\"text\":\"\\\"\\\\\\t\\u0001\xC3\xA4/\\u007f\"}}\n");
  ASSERT_EQ(result.lines.size(), 10u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(result.lines[i], R"({"err":"bad request"})") << i;
  // Command names are case-sensitive: Quit is dispatched but no handler answers it.
  EXPECT_EQ(result.lines[5], R"({"unhandled":true})");
  // The error names the missing key and the command.
  EXPECT_EQ(result.lines[6],
            "{\"err\":\"invalid args `name` for command `read_note`: command read_note missing "
            "required key name\"}");
  EXPECT_EQ(result.lines[7],
            "{\"err\":\"invalid args `dir` for command `list_meta`: command list_meta missing "
            "required key dir\"}");
  // Listing a folder that does not exist yet gives an empty list.
  EXPECT_EQ(result.lines[8], R"({"ok":[]})");
  // The slash and the colon in a/b:c are each replaced by a dash.
  EXPECT_TRUE(result.lines[9].starts_with(R"({"ok":{"name":"a-b-c","modified":)"));
  EXPECT_EQ(result.exit_code, 0);

  const auto listed = run("{\"cmd\":\"list_notes\",\"args\":{\"dir\":\"" + dir + "\"}}\n");
  ASSERT_EQ(listed.lines.size(), 1u);
  EXPECT_TRUE(listed.lines[0].starts_with(
      "{\"ok\":[{\"name\":\"a-b-c\",\"text\":\"\\\"\\\\\\t\\u0001\xC3\xA4/\x7F\",\"modified\":"))
      << listed.lines[0];
}

TEST_F(CommandDriverTest, QuitAnswersThenEndsWithCodeZero) {
  const auto result = run(R"({"cmd":"quit","args":{"x":1}})"
                          "\n"
                          R"({"cmd":"load_config"})"
                          "\n");
  // The args of quit are ignored, and the load_config line after it is never read.
  EXPECT_EQ(result.lines, (std::vector<std::string>{R"({"ok":null})"}));
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(CommandDriverTest, OpenFolderStartsTheOpenerFoundOnPath) {
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  // Talks on standard output, records its arguments, then moves the record into place.
  write_bytes(bin / "xdg-open",
              "#!/bin/sh\necho noise\nd=$(dirname \"$0\")\n"
              "printf '%s\\n' \"$#\" \"$@\" > \"$d/record\" && mv \"$d/record\" \"$d/called\"\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // Putting bin first makes the driver find the fake xdg-open before any real one.
  path = bin.string() + ":" + path;

  // A space and a semicolon in the path check that the folder reaches the opener as one argument,
  // with no shell splitting it.
  const fs::path folder = root / "a b" / "c;d";
  const auto result =
      run("{\"cmd\":\"open_folder\",\"args\":{\"dir\":\"" + folder.string() + "\"}}\n");
  EXPECT_EQ(result.lines, (std::vector<std::string>{R"({"ok":null})"}));
  // open_folder creates the folder before opening it.
  EXPECT_TRUE(fs::is_directory(folder));
  // The opener may still be running after the answer was written, so the test waits for its
  // record.
  ASSERT_TRUE(testing::wait_for_file(bin / "called"));
  EXPECT_EQ(read_bytes(bin / "called"), "1\n" + folder.string() + "\n");
  // The opener's noise does not end up among the answer lines.
  EXPECT_EQ(read_bytes(root / "output"), "{\"ok\":null}\n");  // the answers stay apart

  // PATH now names a folder that does not exist, so no opener can be found.
  path = root / "empty";
  const auto missing = run(R"({"cmd":"open_url","args":{"url":"https://example.org"}})"
                           "\n");
  EXPECT_EQ(missing.lines, (std::vector<std::string>{R"({"err":"program not found"})"}));
}

TEST_F(CommandDriverTest, WriteNoteFlushesTheFileBeforeTheRenameAndTheFolderAfter) {
  const fs::path dir = root / "notes";
  const fs::path trace = root / "trace";
  const auto result =
      run("{\"cmd\":\"write_note\",\"args\":{\"dir\":\"" + dir.string() +
              "\",\"name\":\"A\",\"text\":\"x\"}}\n",
          {"strace", "-qq", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2", "-o",
           trace.string()});
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_TRUE(result.lines[0].starts_with(R"({"ok":{"name":"A")")) << result.lines[0];

  // Keep only the calls on the notes folder and the descriptors opened there.
  std::vector<std::string> calls;
  std::string fd;
  std::istringstream lines(read_bytes(trace));
  for (std::string line; std::getline(lines, line);) {
    // The text after the last "= " is the call's return value, which for openat is the new
    // descriptor.
    const auto value = line.substr(line.rfind("= ") + 2);
    if (line.starts_with("openat(") && line.find(dir.string()) != std::string::npos) {
      fd = value;
      calls.push_back(line.find("O_DIRECTORY") != std::string::npos ? "open folder" : "open file");
    } else if (line.starts_with("fsync(" + fd + ")")) {
      calls.push_back("fsync");
    } else if (line.starts_with("rename") && line.find(dir.string()) != std::string::npos) {
      calls.push_back("rename");
    }
  }
  // A first save lists the folder for a free name before it writes.
  EXPECT_EQ(calls, (std::vector<std::string>{"open folder", "open file", "fsync", "rename",
                                             "open folder", "fsync"}));
}

TEST_F(CommandDriverTest, EachSaveCreatesATemporaryOfItsOwnAfreshAndPrivately) {
  const fs::path dir = root / "notes";
  fs::create_directories(dir);
  const fs::path trace = root / "trace";
  // Two saves of note A, with only openat traced, show how each save creates its temporary file.
  const auto result = run(save_request(dir, "A", "first") + save_request(dir, "A", "second"),
                          {"strace", "-qq", "-e", "trace=openat", "-o", trace.string()});
  ASSERT_EQ(result.lines.size(), 2u);

  std::vector<std::string> names, modes;
  // Only openat calls that carry a mode match, which means only calls that may create a file. The
  // groups capture the file name, the flags and the mode.
  const std::regex created("openat\\(AT_FDCWD, \"" + dir.string() +
                           "/([^\"]*)\", ([A-Z_|]*), (0[0-7]*)\\)");
  std::istringstream lines(read_bytes(trace));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, created)) continue;
    // O_EXCL makes each temporary a new file, and O_NOFOLLOW refuses to open through a link.
    EXPECT_NE(match[2].str().find("O_CREAT|O_EXCL|O_NOFOLLOW"), std::string::npos) << line;
    names.push_back(match[1]);
    modes.push_back(match[3]);
  }
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    // The temporary file is named as a hidden file: a dot, the note's file name, 16 hex digits and
    // .tmp.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.A\.calc\.[0-9a-f]{16}\.tmp)"))) << name;
  }
  // Each save gets its own temporary file name.
  EXPECT_NE(names[0], names[1]);
  // A new note takes the default permissions; a replacing write is private until renamed.
  EXPECT_EQ(modes, (std::vector<std::string>{"0666", "0600"}));
}

TEST_F(CommandDriverTest, ADeeplyNestedRequestIsRefusedAndHalfSurrogatesAreReplaced) {
  const fs::path dir = root / "notes";
  // The args are nested 100000 levels deep.
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  const auto result = run(R"({"cmd":"list_notes","args":)" + nested + "}\n" +
                          R"({"cmd":"write_note","args":{"dir":")" + dir.string() +
                          R"(","name":"S","text":"a\ud83db\udc00"}})" + "\n");
  ASSERT_EQ(result.lines.size(), 2u);
  // The deeply nested request is refused as bad, and the driver carries on with the next line.
  EXPECT_EQ(result.lines[0], R"({"err":"bad request"})");
  EXPECT_TRUE(result.lines[1].starts_with(R"({"ok":{"name":"S")")) << result.lines[1];
  EXPECT_EQ(read_bytes(dir / "S.calc"), "a\uFFFDb\uFFFD");
  EXPECT_EQ(result.exit_code, 0);
}

// Two copies of the program save one note; every read in between finds one whole text.
TEST_F(CommandDriverTest, TwoWritersOfOneNoteNeverShowAReaderAPartialText) {
  const fs::path dir = root / "notes";
  fs::create_directories(dir);
  // The two texts differ in letter and in length (1.5 MiB and 1 MiB), so any mix or cut-off shows
  // up.
  const std::string texts[] = {std::string(1536 * 1024, 'a'), std::string(1024 * 1024, 'b')};
  write_bytes(dir / "N.calc", texts[0]);
  pid_t writers[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path input = root / ("input" + std::to_string(i));
    // Each writer saves its own text over N.calc 40 times.
    write_bytes(input, repeated(save_request(dir, "N", texts[i]), 40));
    writers[i] = start(input, root / ("output" + std::to_string(i)));
  }

  int reads = 0, partial = 0;
  const auto running = [&writers] {
    // With WNOHANG, waitpid returns 0 while a writer still runs. A writer already reaped gives -1
    // on later calls, so the loop ends once both have finished.
    return waitpid(writers[0], nullptr, WNOHANG) == 0 || waitpid(writers[1], nullptr, WNOHANG) == 0;
  };
  for (; running(); ++reads) {
    const std::string text = read_bytes(dir / "N.calc");
    // Any content that is not exactly one of the two whole texts counts as partial.
    if (text != texts[0] && text != texts[1]) ++partial;
  }
  EXPECT_GT(reads, 0);
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
  for (int i = 0; i < 2; ++i) {
    const auto answers = lines_of(root / ("output" + std::to_string(i)));
    ASSERT_EQ(answers.size(), 40u);
    for (const std::string& answer : answers) {
      EXPECT_TRUE(answer.starts_with(R"({"ok":{"name":"N")")) << answer;
    }
  }
  // When both writers are done, no temporary file is left in the folder.
  EXPECT_EQ(testing::entries_of(dir), (std::vector<std::string>{"N.calc"}));
}

// A point where strace kills the driver: the nth entry into the named call.
struct KillPoint {
  // The program is killed as it enters this call, before the call does anything.
  const char* call;  // the program dies as it enters this call
  // Which occurrence of the call triggers the kill, as text for strace's when= option.
  const char* nth;
  // Whether the first save had finished before the kill.
  bool saved;  // whether the first save got through before
};

// A program killed at any step of a save leaves the note with its old or its whole new text.
TEST_F(CommandDriverTest, KillingTheDriverDuringSavesLeavesEveryNoteOldOrNew) {
  const fs::path dir = root / "notes";
  fs::create_directories(dir);
  // The new text is one byte shorter than the old one, so a partly written or cut-off file cannot
  // match either text.
  const std::string old_text(2 * 1024 * 1024, 'o'), new_text(2 * 1024 * 1024 - 1, 'n');
  // Three saves of the new text, so some kill points can fall in a later save.
  write_bytes(root / "input", repeated(save_request(dir, "K", new_text), 3));
  // The writes alternate between a save's temporary file and its answer line; the fsync calls
  // between the temporary file and the folder.
  const KillPoint points[] = {
      {"write", "1", false}, {"fsync", "1", false}, {"rename", "1", false},
      {"fsync", "2", true},  {"write", "3", true},  {"rename", "2", true},
  };
  for (const KillPoint& point : points) {
    // Each point starts from the old text, whatever the previous round left.
    write_bytes(dir / "K.calc", old_text);
    const std::string inject =
        std::string("inject=") + point.call + ":signal=SIGKILL:when=" + point.nth;
    const pid_t driver =
        start(root / "input", root / "output", {"strace", "-qq", "-o", "/dev/null", "-e", inject});
    // A driver ended by SIGKILL reports 128 + 9 = 137.
    EXPECT_EQ(exit_code_of(driver), 128 + SIGKILL) << inject;
    EXPECT_EQ(read_bytes(dir / "K.calc"), point.saved ? new_text : old_text) << inject;
  }
}

}  // namespace
}  // namespace quillsum
