// Reading the configuration file named on the command line.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"
#include "launcher/config/app_conf.h"
#include "launcher/config/decode_conf.h"

namespace tovra {

/// Reads and decodes the file at `filename` on `fs` (taken against the current directory
/// when relative). Gives the whole record, or the error text the launcher prints; never a part.
/// `observer`, when given, hears what decoding meets (decode_conf.h).
Result<AppConf> readConf(std::string_view filename, FileReader& fs,
                         config::DecodeObserver* observer = nullptr);

}  // namespace tovra
