// What the java stand-in saw: its command line, directory, handles, input and environment.
#pragma once

#include <string>
#include <vector>

namespace tovra::testing {

/// The stand-in takes its instructions from options of this form, which a configuration
/// puts in its JVM options: -Dstandin.report=PATH, -Dstandin.stdout=TEXT,
/// -Dstandin.stderr=TEXT, -Dstandin.exit=UNSIGNED (32 bits). In TEXT, "\n" is a line feed.
inline constexpr char kReportOption[] = "-Dstandin.report=";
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
};

/// Reads a report the stand-in wrote (UTF-8, one escaped field per line).
StandInReport readStandInReport(const std::wstring& path);

/// The line form of one report field: backslash, tab, CR, LF and NUL escaped.
std::string escapeField(const std::string& text);
std::string unescapeField(const std::string& text);

}  // namespace tovra::testing
