// The program lookup's questions answered by the file system itself.
#pragma once

#include "base/file_system.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// The lookup's two questions asked of `fs`: what `path` is (any failure of the status query
/// counts as missing, and a missing directory says so), and whether two paths reach the
/// same file by their identities.
ProbeResult probeFile(FileSystem& fs, const std::string& path);
bool reachSameFile(FileSystem& fs, const std::string& first, const std::string& second);

/// The lookup's probe on a file system: `probe` through the status query (any failure counts
/// as missing, and a missing directory says so); `sameFile` through the identities of both
/// paths.
class SystemFileProbe : public FileProbe {
 public:
  explicit SystemFileProbe(FileSystem& fs) : fs_(fs) {}
  ProbeResult probe(const std::string& path) const override;
  bool sameFile(const std::string& first, const std::string& second) const override;

 private:
  FileSystem& fs_;
};

}  // namespace tovra
