// The report format shared by the java stand-in and the tests that read it.
#include "tests/support/stand_in_report.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::testing {

std::string escapeField(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string unescapeField(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case '0':
        out += '\0';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

StandInReport readStandInReport(const std::wstring& path) {
  StandInReport report;
  win32::KernelHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return report;
  std::string data;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    data.append(buffer, got);
  }
  report.found = true;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    const std::string line = data.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    const std::string value = unescapeField(line.substr(tab + 1));
    if (key == "cmdline")
      report.commandLine = value;
    else if (key == "argv")
      report.argv.push_back(value);
    else if (key == "cwd")
      report.currentDirectory = value;
    else if (key == "stdin")
      report.stdinType = value;
    else if (key == "stdout")
      report.stdoutType = value;
    else if (key == "stderr")
      report.stderrType = value;
    else if (key == "stdin-read")
      report.stdinRead = value;
    else if (key == "env")
      report.environment.push_back(value);
    else if (key == "hold")
      report.holds.push_back(value);
  }
  return report;
}

}  // namespace tovra::testing
