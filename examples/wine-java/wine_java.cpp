// The demo's java.exe under Wine: runs the machine's Linux JVM with this program's arguments,
// waits for it and exits with its status.
//
// Wine starts a Linux program as a plain Unix process and hands back no process handle, so
// neither a wait nor the exit status would reach the launcher. This bridge runs the JVM
// through /bin/sh, which writes the status to a file beside this program, and polls for it.
// So that the poll always ends, the bridge stops with an error (status 1, a line on standard
// error) instead of starting Java when the shell could never write that file:
// - its own folder is not on drive Z:, Wine's view of the Unix root, so the shell would get
//   no valid path;
// - that folder does not take a new file.
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "platform/win32/system_message.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "tests/support/shell_api.h"

namespace {

using tovra::win32::fromWide;
using tovra::win32::KernelHandle;
using tovra::win32::toWide;

// The shell script: $1 is the status file, the rest the JVM's arguments.
constexpr char kScript[] =
    R"(status=$1; shift; java "$@"; echo $? >"$status.part"; mv "$status.part" "$status")";

std::wstring ownDirectory() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L'\\'));
}

bool onDriveZ(const std::wstring& path) {
  return path.size() >= 3 && (path[0] == L'Z' || path[0] == L'z') && path[1] == L':' &&
         path[2] == L'\\';
}

// Wine's drive Z: is the Unix root.
std::string unixPath(const std::wstring& windowsPath) {
  std::string path = fromWide(windowsPath.substr(2));
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

[[noreturn]] void fail(const std::string& text) {
  const std::string line = "wine-java: " + text + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  ExitProcess(1);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring directory = ownDirectory();
  if (!onDriveZ(directory)) fail(fromWide(directory) + " is not on drive Z:, the Unix root");
  const std::wstring statusFile =
      directory + L"\\java-status-" + std::to_wstring(GetCurrentProcessId());
  {
    // The shell writes "<status file>.part" first: try the same here, and let it go again.
    const std::wstring probe = statusFile + L".part";
    const KernelHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      fail("cannot write the status file " + fromWide(probe) + ": " +
           tovra::win32::systemMessage(error));
    }
  }

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> words = {"sh", "-c", kScript, "sh", unixPath(statusFile)};
  for (int i = 1; i < argc; ++i) words.push_back(fromWide(argv[i]));
  LocalFree(argv);

  std::wstring commandLine = toWide(tovra::buildCommandLine(words));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    const DWORD error = GetLastError();
    fail("cannot start /bin/sh: " + tovra::win32::systemMessage(error));
  }
  const KernelHandle process(pi.hProcess), thread(pi.hThread);

  for (;;) {
    const KernelHandle file(CreateFileW(statusFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) {
      char text[16] = {};
      DWORD got = 0;
      ReadFile(file.get(), text, sizeof text - 1, &got, nullptr);
      ExitProcess(static_cast<UINT>(std::stoul(text)));
    }
    Sleep(50);
  }
}
