// What the Java launch starts, decided before the system is asked to start anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// The program file to run and the command line to hand it, UTF-8.
struct LaunchPlan {
  std::string programPath;
  std::string commandLine;
};

/// Finds the program for `javaPath` and encodes the Java command (word 0 the configured
/// text, then `params`). Refused with the text printed after "launch error ": every lookup
/// refusal; a batch file with arguments that cmd.exe would read as commands; a zero
/// character in any word.
Result<LaunchPlan> planJavaLaunch(std::string_view javaPath, const std::vector<std::string>& params,
                                  const LookupEnvironment& env, const FileProbe& files);

/// True for a program that Windows runs through cmd.exe: ".bat" or ".cmd", any letter case,
/// trailing dots and blanks aside.
bool isBatchFile(std::string_view programPath);

}  // namespace tovra
