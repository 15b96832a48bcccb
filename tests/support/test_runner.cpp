// Starts one program with an exact command line and prints its full 32-bit exit status, which
// a Unix parent of Wine would only see cut to 8 bits.
//   test-runner [--cwd DIR] [--env NAME=VALUE]... [--unset NAME]... [--handles files|none|inherit]
//               PROGRAM COMMAND-LINE
// With --handles files (the default) the child's stdout and stderr are printed after it ends;
// the last line is always "exit status N".
#include <string>

#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/shell_api.h"

namespace {

void print(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace tovra::testing;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  ChildSpec spec;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i], value = argv[i + 1];
    if (option == L"--cwd") {
      spec.workingDirectory = value;
    } else if (option == L"--env") {
      const size_t eq = value.find(L'=');
      spec.environment.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (option == L"--unset") {
      spec.environment.emplace_back(value, std::nullopt);
    } else if (option == L"--handles") {
      spec.handles = value == L"none"      ? StdHandles::kNone
                     : value == L"inherit" ? StdHandles::kInherit
                                           : StdHandles::kFiles;
    } else {
      break;
    }
  }
  if (argc - i != 2) {
    print("usage: test-runner [options] PROGRAM COMMAND-LINE\n");
    ExitProcess(2);
  }
  spec.program = argv[i];
  spec.commandLine = argv[i + 1];
  LocalFree(argv);
  const ChildResult result = runChild(spec);
  if (!result.started) {
    print("start failed: error " + std::to_string(result.startError) + "\n");
    ExitProcess(1);
  }
  print(result.out);
  print(result.err);
  print("exit status " + std::to_string(result.exitCode) + "\n");
  ExitProcess(0);
}
