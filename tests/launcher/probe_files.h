// The program lookup's probe over the in-memory file system: the lookup asks exactly what
// the launcher's own probe (probeFile, reachSameFile) asks of a file system.
#pragma once

#include <string>
#include <vector>

#include "launcher/system_file_probe.h"
#include "tests/support/memory_file_system.h"

namespace tovra::testing {

class ProbeFiles final : public FileProbe {
 public:
  ProbeFiles() = default;
  ProbeFiles(const ProbeFiles&) = delete;
  ProbeFiles& operator=(const ProbeFiles&) = delete;

  /// A file with an identity of its own, or a second name of `sameAs` (a hard link).
  void addFile(const std::string& path, const std::string& sameAs = "") {
    if (sameAs.empty()) {
      fs_.addFile(path);
    } else {
      fs_.addHardLink(path, sameAs);
    }
  }
  void addDirectory(const std::string& path) { fs_.addDirectory(path); }

  ProbeResult probe(const std::string& path) const override { return probeFile(fs_, path); }
  bool sameFile(const std::string& first, const std::string& second) const override {
    return reachSameFile(fs_, first, second);
  }

  /// Every path probed, in order.
  std::vector<std::string> asked() const {
    std::vector<std::string> paths;
    for (const std::string& call : fs_.calls) {
      if (call.starts_with("status ")) paths.push_back(call.substr(7));
    }
    return paths;
  }

 private:
  mutable MemoryFileSystem fs_;
};

}  // namespace tovra::testing
