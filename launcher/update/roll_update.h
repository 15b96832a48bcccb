// The staged update rolled over the base directory before the launch.
#pragma once

#include <string_view>

#include "base/file_system.h"
#include "base/output.h"
#include "launcher/config/app_conf.h"

namespace tovra {

/// Whether there is an update to roll at `updateDir`: only a status query that finds nothing
/// there (2, 3, 53) says no. Any other failure counts as staged and is left to the copy,
/// whose own query of its source reports it.
bool isStaged(FileReader& fs, std::string_view updateDir);

/// The roll from its "update dir at path" line on: copies `<BaseDir>/update` over `BaseDir`
/// on `fs`, moving aside a file that a running program's image holds
/// (ReplacingFileSystem), and removes the update directory when asked, printing the update
/// lines on `out`. True when the launch goes on; false when the update failed, its failure
/// line already printed.
bool rollStaged(const AppConf& conf, FileSystem& fs, Output& out);

/// The roll as a start without the lock carries it out: the line for a missing update
/// directory, or rollStaged.
bool rollUpdate(const AppConf& conf, FileSystem& fs, Output& out);

}  // namespace tovra
