// A stand-in for java.exe: records what it was started with, prints what it is told to, and
// exits with the status it is told to, all 32 bits of it.
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "tests/support/shell_api.h"
#include "tests/support/stand_in_report.h"

namespace {

using tovra::testing::escapeField;
using tovra::win32::fromWide;

std::string handleType(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "absent";
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
      return "disk";
    case FILE_TYPE_CHAR:
      return "char";
    case FILE_TYPE_PIPE:
      return "pipe";
    default:
      return "unknown";
  }
}

std::string readStdin() {
  const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "absent";
  char buffer[16];
  DWORD got = 0;
  if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
    return "error " + std::to_string(GetLastError());
  }
  return got == 0 ? "eof" : "data";
}

std::string unescapeText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void writeTo(DWORD which, const std::string& text) {
  const HANDLE h = GetStdHandle(which);
  DWORD written = 0;
  if (h != nullptr && h != INVALID_HANDLE_VALUE && !text.empty()) {
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const wchar_t* raw = GetCommandLineW();
  int argc = 0;
  wchar_t** wargv = CommandLineToArgvW(raw, &argc);
  std::string report = "cmdline\t" + escapeField(fromWide(raw)) + "\n";
  std::string reportPath, out, err, ready, until;
  std::vector<std::string> holds;
  unsigned long status = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = fromWide(wargv[i]);
    report += "argv\t" + escapeField(arg) + "\n";
    using namespace tovra::testing;
    if (startsWith(arg, kReportOption)) reportPath = arg.substr(sizeof kReportOption - 1);
    if (startsWith(arg, kStdoutOption)) out = unescapeText(arg.substr(sizeof kStdoutOption - 1));
    if (startsWith(arg, kStderrOption)) err = unescapeText(arg.substr(sizeof kStderrOption - 1));
    if (startsWith(arg, kExitOption)) status = std::stoul(arg.substr(sizeof kExitOption - 1));
    if (startsWith(arg, kHoldOption)) holds.push_back(arg.substr(sizeof kHoldOption - 1));
    if (startsWith(arg, kReadyOption)) ready = arg.substr(sizeof kReadyOption - 1);
    if (startsWith(arg, kUntilOption)) until = arg.substr(sizeof kUntilOption - 1);
  }
  LocalFree(wargv);

  // Held as a JVM holds its class path: others may read and write, not delete or rename.
  std::vector<tovra::win32::KernelHandle> held;
  for (const std::string& path : holds) {
    held.emplace_back(CreateFileW(tovra::win32::toWide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    report +=
        std::string("hold\t") + (held.back() ? "open " : "failed ") + escapeField(path) + "\n";
  }
  if (!ready.empty()) {
    const tovra::win32::KernelHandle file(CreateFileW(tovra::win32::toWide(ready).c_str(),
                                                      GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  std::wstring cwd(32768, L'\0');
  cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data()));
  report += "cwd\t" + escapeField(fromWide(cwd)) + "\n";
  report += "stdin\t" + handleType(STD_INPUT_HANDLE) + "\n";
  report += "stdout\t" + handleType(STD_OUTPUT_HANDLE) + "\n";
  report += "stderr\t" + handleType(STD_ERROR_HANDLE) + "\n";
  report += "stdin-read\t" + readStdin() + "\n";
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) {
      report += "env\t" + escapeField(fromWide(p)) + "\n";
    }
    FreeEnvironmentStringsW(block);
  }
  if (!reportPath.empty()) {
    tovra::win32::KernelHandle file(CreateFileW(tovra::win32::toWide(reportPath).c_str(),
                                                GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) {
      WriteFile(file.get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    }
  }
  writeTo(STD_OUTPUT_HANDLE, out);
  writeTo(STD_ERROR_HANDLE, err);
  if (!until.empty()) {
    const std::wstring path = tovra::win32::toWide(until);
    while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
  }
  ExitProcess(static_cast<UINT>(status));
}
