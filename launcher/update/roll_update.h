// The staged update rolled over the base directory before the launch.
#pragma once

#include "base/file_system.h"
#include "base/output.h"
#include "launcher/config/app_conf.h"

namespace tovra {

/// Copies `<BaseDir>/update` over `BaseDir` on `fs` and removes it when asked, printing the
/// update lines on `out`. True when the launch goes on; false when the update failed, its failure
/// line already printed.
bool rollUpdate(const AppConf& conf, FileSystem& fs, Output& out);

}  // namespace tovra
