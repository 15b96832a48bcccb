// Reading the configuration file named on the command line.
#include "launcher/config/read_conf.h"

namespace tovra {

Result<AppConf> readConf(std::string_view filename, FileSystem& fs,
                         config::DecodeObserver* observer) {
  Result<std::string> bytes = readWholeFile(fs, filename);
  if (!bytes.ok()) return bytes.error();
  return decodeConfFile(filename, bytes.value(), observer);
}

}  // namespace tovra
