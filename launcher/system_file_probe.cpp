// The program lookup's questions answered by the file system itself.
#include "launcher/system_file_probe.h"

#include "platform/win32/file_identity.h"
#include "platform/win32/file_status.h"

namespace tovra {

bool SystemFileProbe::isFile(const std::string& path) const {
  const std::optional<win32::FileStatus> status = win32::statusOnly(path);
  return status.has_value() && !status->isDirectory;
}

bool SystemFileProbe::sameFile(const std::string& first, const std::string& second) const {
  const std::optional<win32::FileIdentity> a = win32::identityOf(first);
  const std::optional<win32::FileIdentity> b = win32::identityOf(second);
  return a.has_value() && b.has_value() && *a == *b;
}

}  // namespace tovra
