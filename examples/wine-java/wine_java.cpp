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
// The JVM opens what it is handed with the Unix calls, so an argument that is an absolute
// Windows path (C:\App\demo.jar), alone or as the value of a -Dname= option, is handed on
// as the Unix path of the same file.
#include <optional>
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

// The shell script: $1 is the status file, $2 the numbers of the arguments that are Wine's
// Unix paths for Windows paths (or -Dname= options with one), the rest the JVM's arguments.
// Those paths go through the prefix's dosdevices/c: and the like, whose colon the JVM would
// take as a class path separator and a Windows program as a drive: they are resolved first.
constexpr char kScript[] = R"(status=$1; paths=" $2 "; shift 2; i=0
for word do
  shift; i=$((i + 1))
  case $paths in *" $i "*)
    case $word in
      -D*=*) word=${word%%=*}=$(realpath -m -- "${word#*=}") ;;
      *) word=$(realpath -m -- "$word") ;;
    esac ;;
  esac
  set -- "$@" "$word"
done
java "$@"; echo $? >"$status.part"; mv "$status.part" "$status")";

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

bool isDriveAbsolute(std::wstring_view path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// Wine's own mapping of its drives to Unix paths, for an absolute Windows path alone or as
// the value of a -Dname= option; nothing for any other word, or one Wine cannot map.
std::optional<std::string> forTheJvm(const std::wstring& word) {
  size_t path = 0;
  if (word.starts_with(L"-D") && word.find(L'=') != std::wstring::npos) path = word.find(L'=') + 1;
  if (!isDriveAbsolute(std::wstring_view(word).substr(path))) return std::nullopt;
  using UnixFileName = char*(__cdecl*)(const wchar_t*);
  const FARPROC function = GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
  if (function == nullptr) return std::nullopt;
  char* unix =
      reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(function))(word.c_str() + path);
  if (unix == nullptr) return std::nullopt;
  std::string mapped = fromWide(word.substr(0, path)) + unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return mapped;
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
  std::string paths;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::optional<std::string> mapped = forTheJvm(argv[i]);
    if (mapped) paths += std::to_string(i) + " ";
    arguments.push_back(mapped ? *mapped : fromWide(argv[i]));
  }
  std::vector<std::string> words = {"sh", "-c", kScript, "sh", unixPath(statusFile), paths};
  words.insert(words.end(), arguments.begin(), arguments.end());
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
