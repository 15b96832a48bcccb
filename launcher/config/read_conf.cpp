// Reading the configuration file named on the command line.
#include "launcher/config/read_conf.h"

#include "launcher/config/decode_conf.h"
#include "launcher/config/quote.h"
#include "platform/win32/whole_file.h"

namespace tovra {

Result<AppConf> readConf(std::string_view filename) {
  Result<std::string> bytes = win32::readWholeFile(filename);
  if (!bytes.ok()) return bytes.error();
  Result<AppConf> conf = decodeConf(bytes.value());
  if (!conf.ok()) {
    return Error::failure("in file " + config::quoted(filename) + ": " + conf.error().text());
  }
  return conf;
}

}  // namespace tovra
