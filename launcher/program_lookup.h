// Finding the program file for a configured program text, the way a Windows shell would,
// without ever running a file found only through the current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra {

/// What the file system says of a candidate path.
enum class ProbeResult {
  kFile,             ///< it exists and is not a directory
  kNotAFile,         ///< a directory, missing, or a path that cannot be queried
  kNoSuchDirectory,  ///< missing, and so is the directory it would be in
};

/// What the lookup asks of the file system. The launcher's own is the system's status query;
/// tests hand in a table.
class FileProbe {
 public:
  virtual ~FileProbe() = default;
  /// What `path` (relative paths taken against the current directory) is: a file, something
  /// else, or missing, with or without the directory it would be in.
  virtual ProbeResult probe(const std::string& path) const = 0;
  /// True when both paths name the same file: same volume serial number and file index.
  virtual bool sameFile(const std::string& first, const std::string& second) const = 0;
};

/// The environment variables the lookup reads; an unset variable is empty here.
struct LookupEnvironment {
  std::optional<std::string> pathExt;      ///< PATHEXT
  std::optional<std::string> path;         ///< PATH
  bool noDefaultCurrentDirectory = false;  ///< NoDefaultCurrentDirectoryInExePath is set
};

/// The program path for `name`, or the refusal text printed after "launch error ": no name,
/// not found, or found only through the current directory. The rules are above the code.
Result<std::string> locateProgram(std::string_view name, const LookupEnvironment& env,
                                  const FileProbe& files);

/// True for a name that holds none of ":", "\" and "/": one that is searched for, not a path.
bool isBareName(std::string_view name);

/// True for a path with a drive and a root ("C:\x", "C:/x") or a network path ("\\host\x").
bool isAbsolutePath(std::string_view path);

}  // namespace tovra
