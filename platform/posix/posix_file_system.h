// The file system on POSIX calls, as far as the tools on a build machine read it.
#pragma once

#include "base/file_system.h"

namespace tovra::posix {

/// The status query, the listing and the reading of files on stat(2), opendir(3), open(2)
/// and read(2). Each errno value the core decides on is given as the Windows code that
/// stands for it (ENOENT as 2, or as 3 where the directory on the way is missing too;
/// ENOTDIR as 3; EACCES as 5, ...; every other one as kErrorOtherSystem), and the errno value
/// is kept for the message, which is strerror's.
class PosixFileSystem final : public FileReader {
 public:
  StatusQuery status(std::string_view path) override;
  Listing list(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  std::string message(const SystemError& error) override;
};

/// The Windows code that stands for `errnoValue` met for `path` (rules above the code).
WindowsCode windowsCodeFor(int errnoValue, std::string_view path);

}  // namespace tovra::posix
