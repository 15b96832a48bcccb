// The program lookup's questions answered by the file system itself.
#include "launcher/system_file_probe.h"

namespace tovra {

ProbeResult probeFile(FileSystem& fs, const std::string& path) {
  const StatusQuery query = fs.status(path);
  if (query.ok()) return query.value.isDirectory ? ProbeResult::kNotAFile : ProbeResult::kFile;
  return query.error.code == kErrorPathNotFound ? ProbeResult::kNoSuchDirectory
                                                : ProbeResult::kNotAFile;
}

bool reachSameFile(FileSystem& fs, const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> a = fs.identityOf(first);
  const std::optional<FileIdentity> b = fs.identityOf(second);
  return a.has_value() && b.has_value() && *a == *b;
}

ProbeResult SystemFileProbe::probe(const std::string& path) const { return probeFile(fs_, path); }

bool SystemFileProbe::sameFile(const std::string& first, const std::string& second) const {
  return reachSameFile(fs_, first, second);
}

}  // namespace tovra
