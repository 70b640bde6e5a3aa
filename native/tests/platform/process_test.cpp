/*
 * Checks start_detached: arguments reach the program exactly as given with no shell in between,
 * the program leaves no child behind, and an unknown program fails.
 */
#include "platform/process.hpp"

#include <cerrno>

#include <sys/wait.h>

#include "test_support.hpp"

namespace quillsum {
namespace {

using ProcessTest = testing::TempFolderTest;

TEST_F(ProcessTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  // A name full of shell characters yields exactly one file only if no shell reads it.
  const auto target = root / "a b;c $(x) `y` *";
  ASSERT_TRUE(start_detached("touch", {target.string()}));
  EXPECT_TRUE(testing::wait_for_file(target));
  EXPECT_EQ(testing::entries_of(root), (std::vector<std::string>{target.filename()}));
}

TEST_F(ProcessTest, StartedProgramLeavesNoChildToReap) {
  ASSERT_TRUE(start_detached("sleep", {"2"}));
  int status = 0;
  // No child is left to wait for, so waitpid reports ECHILD.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, UnknownProgramIsReported) {
  const auto started = start_detached("quillsum-no-such-program", {"x"});
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "program not found");
}

}  // namespace
}  // namespace quillsum
