// Runs the real driver binary with HOME and the XDG variables pointed at a fresh folder.
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.hpp"

namespace quillsum {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

struct DriverRun {
  std::vector<std::string> lines;
  int exit_code;
};

class CommandDriverTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    home = root / "home";
    config = root / "config";
    fs::create_directories(home);
    fs::create_directories(config);
  }

  // `wrapper` runs the driver under another program, e.g. a tracer.
  DriverRun run(const std::string& input, std::vector<std::string> wrapper = {}) {
    write_bytes(root / "input", input);
    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                                    "XDG_DATA_HOME=" + (root / "data").string(), "PATH=" + path};
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string driver =
        (fs::read_symlink("/proc/self/exe").parent_path() / "quillsum-commands").string();

    const pid_t pid = fork();
    if (pid == 0) {
      dup2(open((root / "input").c_str(), O_RDONLY), 0);
      dup2(open((root / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      wrapper.push_back(driver);
      std::vector<char*> argv;
      for (std::string& arg : wrapper) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execvpe(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    DriverRun result{{}, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    std::istringstream output(read_bytes(root / "output"));
    for (std::string line; std::getline(output, line);) result.lines.push_back(line);
    return result;
  }

  fs::path home, config;
  std::string path = getenv("PATH");
};

TEST_F(CommandDriverTest, FoldersComeFromHomeAndTheXdgVariables) {
  const auto first = run(R"({"cmd":"load_config"})"
                         "\n");
  ASSERT_EQ(first.lines.size(), 1u);
  EXPECT_EQ(first.lines[0], R"({"ok":{"settings":null,"defaultDir":")" +
                                (home / "Documents" / "Quillsum").string() + "\"}}");
  EXPECT_TRUE(fs::is_directory(config / "com.quillsum.desktop"));

  write_bytes(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  fs::create_directories(home / "Dokumente" / "Ledgerly");
  const auto second = run(R"({"cmd":"save_settings","args":{"json":"{\"lang\": \"de\"}"}})"
                          "\n"
                          R"({"cmd":"load_config"})"
                          "\n");
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0], R"({"ok":null})");
  EXPECT_EQ(second.lines[1], R"({"ok":{"settings":"{\"lang\": \"de\"}","defaultDir":")" +
                                 (home / "Dokumente" / "Ledgerly").string() + "\"}}");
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
  EXPECT_EQ(result.lines[5], R"({"unhandled":true})");
  EXPECT_EQ(result.lines[6],
            "{\"err\":\"invalid args `name` for command `read_note`: command read_note missing "
            "required key name\"}");
  EXPECT_EQ(result.lines[7],
            "{\"err\":\"invalid args `dir` for command `list_meta`: command list_meta missing "
            "required key dir\"}");
  EXPECT_EQ(result.lines[8], R"({"ok":[]})");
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
  path = bin.string() + ":" + path;

  const fs::path folder = root / "a b" / "c;d";
  const auto result =
      run("{\"cmd\":\"open_folder\",\"args\":{\"dir\":\"" + folder.string() + "\"}}\n");
  EXPECT_EQ(result.lines, (std::vector<std::string>{R"({"ok":null})"}));
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_TRUE(testing::wait_for_file(bin / "called"));
  EXPECT_EQ(read_bytes(bin / "called"), "1\n" + folder.string() + "\n");
  EXPECT_EQ(read_bytes(root / "output"), "{\"ok\":null}\n");  // the answers stay apart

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
  EXPECT_EQ(calls,
            (std::vector<std::string>{"open file", "fsync", "rename", "open folder", "fsync"}));
}

TEST_F(CommandDriverTest, ADeeplyNestedRequestIsRefusedAndHalfSurrogatesAreReplaced) {
  const fs::path dir = root / "notes";
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  const auto result = run(R"({"cmd":"list_notes","args":)" + nested + "}\n" +
                          R"({"cmd":"write_note","args":{"dir":")" + dir.string() +
                          R"(","name":"S","text":"a\ud83db\udc00"}})" + "\n");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0], R"({"err":"bad request"})");
  EXPECT_TRUE(result.lines[1].starts_with(R"({"ok":{"name":"S")")) << result.lines[1];
  EXPECT_EQ(read_bytes(dir / "S.calc"), "a\uFFFDb\uFFFD");
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
}  // namespace quillsum
