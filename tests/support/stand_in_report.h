// What the java stand-in saw: its command line, directory, handles, input and environment.
#pragma once

#include <string>
#include <vector>

namespace tovra::testing {

/// The stand-in takes its instructions from options of this form, which a configuration
/// puts in its JVM options: -Dstandin.report=PATH, -Dstandin.stdout=TEXT,
/// -Dstandin.stderr=TEXT, -Dstandin.exit=UNSIGNED (32 bits). In TEXT, "\n" is a line feed.
/// To stand for a running application: -Dstandin.hold=PATH (any number) opens PATH as a JVM
/// opens its jars, sharing read and write but not delete, and keeps it open to the end;
/// -Dstandin.ready=PATH writes PATH once every such file is open; -Dstandin.until=PATH
/// waits, before the end, until PATH exists.
inline constexpr char kReportOption[] = "-Dstandin.report=";
inline constexpr char kHoldOption[] = "-Dstandin.hold=";
inline constexpr char kReadyOption[] = "-Dstandin.ready=";
inline constexpr char kUntilOption[] = "-Dstandin.until=";
inline constexpr char kStdoutOption[] = "-Dstandin.stdout=";
inline constexpr char kStderrOption[] = "-Dstandin.stderr=";
inline constexpr char kExitOption[] = "-Dstandin.exit=";

struct StandInReport {
  bool found = false;             ///< the report file existed and was read
  std::string commandLine;        ///< GetCommandLineW, raw
  std::vector<std::string> argv;  ///< CommandLineToArgvW's split of it
  std::string currentDirectory;
  /// For each of stdin, stdout, stderr: "absent", or the handle's file type ("disk",
  /// "char", "pipe", "unknown").
  std::string stdinType, stdoutType, stderrType;
  /// What one read of standard input gave: "eof", "data", or "error N".
  std::string stdinRead;
  std::vector<std::string> environment;  ///< every entry of the block, in order
  /// For each -Dstandin.hold file: "open <path>" or "failed <path>".
  std::vector<std::string> holds;
};

/// Reads a report the stand-in wrote (UTF-8, one escaped field per line).
StandInReport readStandInReport(const std::wstring& path);

/// The line form of one report field: backslash, tab, CR, LF and NUL escaped.
std::string escapeField(const std::string& text);
std::string unescapeField(const std::string& text);

}  // namespace tovra::testing
