// The program lookup's questions answered by the file system itself.
#include "launcher/system_file_probe.h"

namespace tovra {

ProbeResult SystemFileProbe::probe(const std::string& path) const {
  const StatusQuery query = fs_.status(path);
  if (query.status) return query.status->isDirectory ? ProbeResult::kNotAFile : ProbeResult::kFile;
  return query.errorCode == kErrorPathNotFound ? ProbeResult::kNoSuchDirectory
                                               : ProbeResult::kNotAFile;
}

bool SystemFileProbe::sameFile(const std::string& first, const std::string& second) const {
  const std::optional<FileIdentity> a = fs_.identityOf(first);
  const std::optional<FileIdentity> b = fs_.identityOf(second);
  return a.has_value() && b.has_value() && *a == *b;
}

}  // namespace tovra
