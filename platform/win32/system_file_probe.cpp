// The program lookup's questions answered by the file system itself.
#include "platform/win32/system_file_probe.h"

#include "platform/win32/file_identity.h"
#include "platform/win32/file_status.h"

namespace tovra::win32 {

bool SystemFileProbe::isFile(const std::string& path) const {
  const StatusQuery query = statusOf(path);
  return query.status.has_value() && !query.status->isDirectory;
}

bool SystemFileProbe::sameFile(const std::string& first, const std::string& second) const {
  const std::optional<FileIdentity> a = identityOf(first);
  const std::optional<FileIdentity> b = identityOf(second);
  return a.has_value() && b.has_value() && *a == *b;
}

}  // namespace tovra::win32
