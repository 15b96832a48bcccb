// Reading the configuration file named on the command line.
#include "launcher/config/read_conf.h"

#include "platform/win32/whole_file.h"

namespace tovra {

Result<AppConf> readConf(std::string_view filename, config::DecodeObserver* observer) {
  Result<std::optional<std::string>> bytes = win32::readWholeFile(filename, config::kMaxConfBytes);
  if (!bytes.ok()) return bytes.error();
  if (!bytes.value()) return confTooLarge(filename);
  return decodeConfFile(filename, *bytes.value(), observer);
}

}  // namespace tovra
