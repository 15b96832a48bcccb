// Reading the configuration file named on the command line.
#include "launcher/config/read_conf.h"

namespace tovra {

Result<AppConf> readConf(std::string_view filename, FileReader& fs,
                         config::DecodeObserver* observer) {
  Result<std::optional<std::string>> bytes = readWholeFile(fs, filename, config::kMaxConfBytes);
  if (!bytes.ok()) return bytes.error();
  if (!bytes.value()) return confTooLarge(filename);
  return decodeConfFile(filename, *bytes.value(), observer);
}

}  // namespace tovra
