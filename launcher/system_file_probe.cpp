// The program lookup's questions answered by the file system itself.
#include "launcher/system_file_probe.h"

#include "platform/win32/file_identity.h"
#include "platform/win32/file_status.h"

namespace tovra {

ProbeResult SystemFileProbe::probe(const std::string& path) const {
  const win32::StatusAnswer answer = win32::statusOnly(path);
  if (answer.status) {
    return answer.status->isDirectory ? ProbeResult::kNotAFile : ProbeResult::kFile;
  }
  return answer.directoryMissing ? ProbeResult::kNoSuchDirectory : ProbeResult::kNotAFile;
}

bool SystemFileProbe::sameFile(const std::string& first, const std::string& second) const {
  const std::optional<win32::FileIdentity> a = win32::identityOf(first);
  const std::optional<win32::FileIdentity> b = win32::identityOf(second);
  return a.has_value() && b.has_value() && *a == *b;
}

}  // namespace tovra
