#include "commands/file_io.hpp"

#include "test_support.hpp"

namespace quillsum {
namespace {

using testing::entries_of;
using testing::read_bytes;
using testing::write_bytes;

using FileIoTest = testing::TempFolderTest;

TEST_F(FileIoTest, WriteAtomicLeavesNoTemporaryFile) {
  const auto target = root / "a.calc";
  write_bytes(target, "a much longer old text");
  ASSERT_TRUE(write_atomic(target, "new"));
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"a.calc"}));
}

TEST_F(FileIoTest, FailedRenameRemovesTheTemporaryFileAndKeepsTheTarget) {
  const auto target = root / "Busy.calc";
  std::filesystem::create_directory(target);
  write_bytes(target / "inside", "kept");
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Is a directory (os error 21)");
  EXPECT_EQ(entries_of(root), (std::vector<std::string>{"Busy.calc"}));
  EXPECT_EQ(read_bytes(target / "inside"), "kept");
}

}  // namespace
}  // namespace quillsum
