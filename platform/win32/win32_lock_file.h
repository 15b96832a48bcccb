// The base directory's lock carried out with byte-range locks on a file.
#pragma once

#include "base/lock_file.h"

namespace tovra::win32 {

/// Lock files opened with CreateFileW and locked with LockFileEx, one byte of each range far
/// past the file's end, so that the locks never stand in the way of reading or writing the
/// file, which stays empty.
class Win32LockFiles final : public LockFiles {
 public:
  std::unique_ptr<LockFile> open(std::string_view path, bool create) override;
};

}  // namespace tovra::win32
