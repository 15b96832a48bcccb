// The program lookup's questions answered by the file system itself.
#pragma once

#include "launcher/program_lookup.h"

namespace tovra {

/// The lookup's probe on the Win32 file layer: `probe` through the status query (any failure
/// counts as missing, and a missing directory says so); `sameFile` through the volume serial
/// number and file index of both paths.
class SystemFileProbe : public FileProbe {
 public:
  ProbeResult probe(const std::string& path) const override;
  bool sameFile(const std::string& first, const std::string& second) const override;
};

}  // namespace tovra
