// The Java command a run starts: its argument layout and the run line that shows it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/config/app_conf.h"

namespace tovra {

/// The Java argument list: the JVM options, then "-jar", the bootstrap archive, the base
/// directory, the platform and application update URLs, then the application's arguments,
/// and last, with passArguments only, `passed` (the words after the configuration path).
/// Every value goes in exactly as configured or passed, empty ones included.
std::vector<std::string> cmdParams(const AppConf& conf, std::span<const std::string> passed = {});

/// The Java command: word 0 the configured program text exactly, not the file found for it,
/// then `params`.
std::vector<std::string> javaCommand(std::string_view javaPath,
                                     const std::vector<std::string>& params);

/// "run <javaPath> [<params joined by blanks>]", no line end, nothing quoted.
std::string runLine(std::string_view javaPath, const std::vector<std::string>& params);

}  // namespace tovra
