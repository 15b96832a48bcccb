// Every text the launch sequence, the update roll and the Java launch print of their own,
// in one place.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// The line printed when the command line names no configuration file.
inline constexpr std::string_view kUsageLine = "usage: tovra-launcher CONFIG\n";

/// What stands for the system's words when memory runs out; the line it goes in names the
/// step under way, as any other failure of that step would.
inline constexpr std::string_view kOutOfMemory = "out of memory";

/// The line that names the configuration file being read; tovra-conf-check prints it too.
inline std::string readConfLine(std::string_view confPath) {
  return "read conf " + std::string(confPath) + "\n";
}

/// The roll's line when there is no update directory; tovra-stage prints it too.
inline std::string noUpdateLine(std::string_view updateDir) {
  return "update directory " + std::string(updateDir) + " doesn't exist. skip update\n";
}

/// The roll's line when another instance runs from the base directory: the update waits
/// for a start that finds none.
inline std::string deferredForInstanceLine(std::string_view updateDir) {
  return "update directory " + std::string(updateDir) + " deferred: another instance is running\n";
}

/// The roll's line when another writer (a staging, another start's roll) kept the lock for
/// longer than a start waits.
inline std::string deferredForWriterLine(std::string_view updateDir) {
  return "update directory " + std::string(updateDir) + " deferred: another update is under way\n";
}

/// The roll's line before the copy; tovra-stage check prints it too.
inline std::string updateDirLine(std::string_view updateDir) {
  return "update dir at path " + std::string(updateDir) + "\n";
}

/// The roll's line once the update directory is removed; tovra-stage discard prints it too.
inline std::string updateDeletedLine(std::string_view updateDir) {
  return "update directory deleted " + std::string(updateDir) + "\n";
}

/// The line that reports a failed copy of the staged update.
inline std::string rollErrorLine(std::string_view text) {
  return "update roll error " + std::string(text) + "\n";
}

/// The text that reports a failed removal of the staged update. It has no line end: the
/// run ends with it (tovra-stage discard ends its own line).
inline std::string cleanErrorText(std::string_view text) {
  return "update clean error " + std::string(text);
}

/// The line that reports a failed Java launch, after the run line has been ended.
inline std::string launchErrorLine(std::string_view text) {
  return "launch error " + std::string(text) + "\n";
}

/// The configuration names no Java program.
inline constexpr std::string_view kNoJavaConfigured = "no Java executable is configured";

/// The lookup found no program for `javaPath`.
inline std::string notFoundText(std::string_view javaPath) {
  return std::string(javaPath) + ": executable file not found";
}

/// The lookup found `javaPath` only in the current directory, which a bare name never runs
/// from: a file planted there must not be run in place of the one on the search path.
inline std::string onlyInCurrentDirectoryText(std::string_view javaPath) {
  return std::string(javaPath) + ": found only in the current directory, which is not searched";
}

/// A batch file was found and the configured text does not name it unambiguously for cmd.exe,
/// which reads word 0 again and searches for it itself.
inline std::string unsafeBatchNameText(std::string_view javaPath) {
  return std::string(javaPath) + ": batch file cannot be named safely to cmd.exe";
}

/// A batch file was found and an argument holds a character that cmd.exe would act on.
inline std::string unsafeBatchArgumentsText(std::string_view javaPath) {
  return std::string(javaPath) + ": arguments cannot be passed safely to a batch file";
}

/// A word holds a character that the ANSI code page turns into a double quote, a backslash,
/// a blank or a tab, so a program reading the ANSI command line would split it differently.
inline std::string ansiArgumentText(std::string_view javaPath) {
  return std::string(javaPath) +
         ": an argument cannot be passed exactly to a program that reads the ANSI command line";
}

}  // namespace tovra
