// Reading the configuration file named on the command line.
#pragma once

#include <string_view>

#include "base/error.h"
#include "launcher/config/app_conf.h"

namespace tovra {

/// Reads and decodes the file at `filename` (taken against the current directory when
/// relative). Gives the whole record, or the error text the launcher prints; never a part.
Result<AppConf> readConf(std::string_view filename);

}  // namespace tovra
