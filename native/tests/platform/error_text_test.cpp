/*
 * Checks that an error number or error_code becomes the system's message followed by "(os error
 * N)".
 */
#include "platform/error_text.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

TEST(ErrorText, SystemMessageThenErrorNumber) {
  EXPECT_EQ(error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(error_text(std::make_error_code(std::errc::is_a_directory)),
            "Is a directory (os error 21)");
  EXPECT_EQ(error_text(std::error_code(ENOTDIR, std::system_category())),
            "Not a directory (os error 20)");
}

TEST(ErrorText, UnknownNumberStillNamesIt) {
  // An unknown number keeps the generic message and still shows the number.
  EXPECT_EQ(error_text(9999), "Unknown error 9999 (os error 9999)");
}

}  // namespace
}  // namespace quillsum
