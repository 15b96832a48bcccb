// Reading the configuration file named on the command line.
#include "launcher/config/read_conf.h"

namespace tovra {

Result<AppConf> readConf(std::string_view) { return Error::failure("not built yet"); }

}  // namespace tovra
