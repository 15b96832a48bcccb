// The installer's custom actions: refuse a folder that the installer did not create, and
// have the installer itself remove every file and folder in the installation at uninstall.
//
// The installer's own RemoveFile table can only name files and folders known when the
// package was built; updates add others. At uninstall this walks the installation folder
// and adds one temporary row per file and per folder, so that the standard RemoveFiles
// action deletes them inside the installer's transaction (with its rollback) instead of a
// custom action deleting behind the installer's back. Rules of the walk:
// - only below the folder the installer recorded for the launcher's component when it
//   installed it (INSTALLDIR can be set by anyone on the uninstall's command line);
// - a link or junction is removed as an entry and never entered, so nothing it points to
//   is touched;
// - children come before their parents (the rows' keys keep that order), so each folder is
//   empty when its own row removes it.
#include "platform/win32/windows_api.h"
// The installer's API needs <windows.h> first.
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Handles of the installer's own API close with MsiCloseHandle.
class MsiOwner {
 public:
  MsiOwner() = default;
  explicit MsiOwner(MSIHANDLE handle) : handle_(handle) {}
  MsiOwner(const MsiOwner&) = delete;
  MsiOwner& operator=(const MsiOwner&) = delete;
  ~MsiOwner() {
    if (handle_ != 0) MsiCloseHandle(handle_);
  }
  MSIHANDLE get() const { return handle_; }
  MSIHANDLE* out() { return &handle_; }

 private:
  MSIHANDLE handle_ = 0;
};

std::wstring property(MSIHANDLE session, const wchar_t* name) {
  DWORD size = 0;
  wchar_t empty[1] = {};
  if (MsiGetPropertyW(session, name, empty, &size) != ERROR_MORE_DATA) return {};
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(session, name, value.data(), &size) != ERROR_SUCCESS) return {};
  value.resize(size);
  return value;
}

// Writes a line into the installer's log (msiexec /l*v), where an administrator looks.
void logLine(MSIHANDLE session, const std::wstring& text) {
  const MsiOwner record(MsiCreateRecord(0));
  MsiRecordSetStringW(record.get(), 0, text.c_str());
  MsiProcessMessage(session, INSTALLMESSAGE_INFO, record.get());
}

std::wstring withSlash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

struct Row {
  std::wstring directory;  // with a trailing backslash
  std::wstring fileName;   // empty: the folder itself
};

// Post-order: the entries of `directory`, its subfolders' rows before it, then the folder.
bool collect(const std::wstring& directory, std::vector<Row>& rows) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((directory + L"*").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool ok = true;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder && !isLink) {
      ok = collect(withSlash(directory + name), rows) && ok;
    } else if (isFolder) {
      rows.push_back({withSlash(directory + name), {}});
    } else {
      rows.push_back({directory, name});
    }
  } while (FindNextFileW(find, &data));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  rows.push_back({directory, {}});
  return ok && complete;
}

// The folder this product was installed into, as the installer recorded it: the folder of
// the key file of COMPONENT. INSTALLDIR is not used at uninstall, where anyone may set it.
std::wstring installedFolder(MSIHANDLE session, MSIHANDLE database, const std::wstring& component) {
  MsiOwner view;
  if (MsiDatabaseOpenViewW(database, L"SELECT `ComponentId` FROM `Component` WHERE `Component` = ?",
                           view.out()) != ERROR_SUCCESS)
    return {};
  const MsiOwner key(MsiCreateRecord(1));
  MsiRecordSetStringW(key.get(), 1, component.c_str());
  MsiOwner row;
  if (MsiViewExecute(view.get(), key.get()) != ERROR_SUCCESS ||
      MsiViewFetch(view.get(), row.out()) != ERROR_SUCCESS)
    return {};
  wchar_t guid[64] = {};
  DWORD size = 64;
  if (MsiRecordGetStringW(row.get(), 1, guid, &size) != ERROR_SUCCESS) return {};
  const std::wstring product = property(session, L"ProductCode");
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  const INSTALLSTATE state = MsiGetComponentPathW(product.c_str(), guid, path.data(), &length);
  if (state != INSTALLSTATE_LOCAL && state != INSTALLSTATE_ABSENT) return {};
  path.resize(length);
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

/// Immediate action at uninstall: schedules the removal of everything in the folder this
/// product was installed into, through temporary RemoveFile rows owned by the component that
/// TOVRA_REMOVE_COMPONENT names (its key file marks the folder).
extern "C" __declspec(dllexport) UINT __stdcall ScheduleInstallationRemoval(MSIHANDLE session) {
  const std::wstring component = property(session, L"TOVRA_REMOVE_COMPONENT");
  const MsiOwner database(MsiGetActiveDatabase(session));
  const std::wstring root = installedFolder(session, database.get(), component);
  if (root.size() < 4) {
    logLine(session, L"installation removal: no installed folder for component " + component);
    return ERROR_INSTALL_FAILURE;
  }
  // A folder the user removed already leaves nothing to do, and must not stop the uninstall.
  if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      logLine(session, L"installation removal: cannot read " + root);
      return ERROR_INSTALL_FAILURE;
    }
    logLine(session, L"installation removal: " + root + L" does not exist");
    return ERROR_SUCCESS;
  }
  std::vector<Row> rows;
  if (!collect(root, rows)) {
    logLine(session, L"installation removal: cannot list everything in " + root);
    return ERROR_INSTALL_FAILURE;
  }

  MsiOwner view;
  if (MsiDatabaseOpenViewW(database.get(),
                           L"SELECT `FileKey`, `Component_`, `FileName`, `DirProperty`, "
                           L"`InstallMode` FROM `RemoveFile`",
                           view.out()) != ERROR_SUCCESS ||
      MsiViewExecute(view.get(), 0) != ERROR_SUCCESS) {
    logLine(session, L"installation removal: the package has no RemoveFile table");
    return ERROR_INSTALL_FAILURE;
  }
  // One directory property per folder; the keys' zero-padded numbers keep the walk's order.
  std::map<std::wstring, std::wstring> properties;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    std::wstring& directoryProperty = properties[row.directory];
    if (directoryProperty.empty()) {
      wchar_t name[32];
      swprintf(name, 32, L"TOVRA_REMOVE_DIR_%06zu", properties.size());
      directoryProperty = name;
      MsiSetPropertyW(session, name, row.directory.c_str());
    }
    wchar_t key[32];
    swprintf(key, 32, L"TovraRemove%07zu", i);
    const MsiOwner record(MsiCreateRecord(5));
    MsiRecordSetStringW(record.get(), 1, key);
    MsiRecordSetStringW(record.get(), 2, component.c_str());
    if (!row.fileName.empty()) MsiRecordSetStringW(record.get(), 3, row.fileName.c_str());
    MsiRecordSetStringW(record.get(), 4, directoryProperty.c_str());
    MsiRecordSetInteger(record.get(), 5, 2);  // msidbRemoveFileInstallModeOnRemove
    if (MsiViewModify(view.get(), MSIMODIFY_INSERT_TEMPORARY, record.get()) != ERROR_SUCCESS) {
      logLine(session, L"installation removal: cannot schedule " + row.directory + row.fileName);
      return ERROR_INSTALL_FAILURE;
    }
  }
  logLine(session, L"installation removal: scheduled " + std::to_wstring(rows.size()) +
                       L" entries below " + root);
  return ERROR_SUCCESS;
}

/// Immediate action at a first installation: refuses an INSTALLDIR that exists already, so
/// that the folder the removal above empties is always one this installer created.
extern "C" __declspec(dllexport) UINT __stdcall RefuseExistingFolder(MSIHANDLE session) {
  const std::wstring root = property(session, L"INSTALLDIR");
  if (root.empty() || GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) {
    logLine(session, L"installation: " + root +
                         L" exists already; the installer only installs into a new folder");
    return ERROR_INSTALL_FAILURE;
  }
  return ERROR_SUCCESS;
}
