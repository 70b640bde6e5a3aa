#pragma once
// Carries over the files kept under the program's earlier identifier.
#include "platform/platform.hpp"
#include "result.hpp"

namespace quillsum {

// The setup hook: copies the top-level files of each legacy data folder into the program's
// folder of the same kind while that folder holds no plain file. Every failure is swallowed.
Result<void> migrate_legacy_data(Platform& platform);

}  // namespace quillsum
