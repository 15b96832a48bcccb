// The deferred custom action that writes the installation folder into the installed
// configuration, so that its paths are absolute and mean the installation from whatever
// folder the launcher is started in.
#include <string>

#include "base/file_system.h"
#include "packaging/msi/install_folder_token.h"
#include "packaging/msi/msi_session.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"

namespace tovra::msi {
namespace {

// A configuration is a few lines; anything larger is not one.
constexpr size_t kMaxConfigurationBytes = 1 << 20;

using Handle = win32::UniqueHandle<win32::KernelHandleTraits>;

// Writes `text` beside `path` and puts it in its place in one step, so that the
// configuration is never seen half written.
DWORD replaceFile(const std::wstring& path, const std::string& text) {
  const std::wstring written = path + L".tovra-new";
  Handle file(CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  DWORD done = 0;
  if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) ||
      done != text.size() || !FlushFileBuffers(file.get()) || !file.close()) {
    const DWORD error = GetLastError();
    DeleteFileW(written.c_str());
    return error == 0 ? ERROR_WRITE_FAULT : error;
  }
  if (!MoveFileExW(written.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(written.c_str());
    return error;
  }
  return 0;
}

}  // namespace
}  // namespace tovra::msi

/// Deferred action after InstallFiles: CustomActionData is the installed configuration's
/// path, in the top of the installation folder; every kInstallFolderToken in it becomes that
/// folder (withInstallFolder). A file without the token is left as it is.
extern "C" __declspec(dllexport) UINT __stdcall WriteInstallFolder(MSIHANDLE session) {
  using namespace tovra;
  using namespace tovra::msi;
  const std::wstring path = property(session, L"CustomActionData");
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) {
    logLine(session, L"configuration: no installed configuration is named (" + path + L")");
    return ERROR_INSTALL_FAILURE;
  }
  const std::wstring folder = path.substr(0, slash + 1);
  win32::Win32FileSystem fs;
  const Result<std::optional<std::string>> text =
      readWholeFile(fs, win32::fromWide(path), kMaxConfigurationBytes);
  if (!text.ok() || !text.value()) {
    logLine(session, L"configuration: " + (text.ok() ? path + L" is larger than a configuration"
                                                     : win32::toWide(text.error().text())));
    return ERROR_INSTALL_FAILURE;
  }
  const std::string written = withInstallFolder(*text.value(), win32::fromWide(folder));
  if (written == *text.value()) return ERROR_SUCCESS;
  if (const DWORD error = replaceFile(path, written); error != 0) {
    logLine(session, L"configuration: cannot write " + path + L": " +
                         win32::toWide(fs.message(WindowsCode(error))));
    return ERROR_INSTALL_FAILURE;
  }
  logLine(session, L"configuration: " + path + L" names the installation folder " + folder);
  return ERROR_SUCCESS;
}
