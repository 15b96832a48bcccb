// The installer's session as the custom actions use it: properties, the log, refusals that
// the user sees, and where an installed product's files are.
#pragma once

#include "platform/win32/windows_api.h"
// The installer's API needs <windows.h> first.
#include <msi.h>
#include <msiquery.h>

#include <string>
#include <vector>

namespace tovra::msi {

/// Handles of the installer's own API close with MsiCloseHandle.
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

/// The property's value; empty when it is not set.
std::wstring property(MSIHANDLE session, const wchar_t* name);

/// Writes a line into the installer's log (msiexec /l*v), where an administrator looks.
void logLine(MSIHANDLE session, const std::wstring& text);

/// Refuses the installation with `text`: an error message in the installer's own window
/// when it shows one, and a line of the log in every case. Returns the failure that the
/// action hands back (ERROR_INSTALL_FAILURE, which msiexec reports as 1603).
UINT refuse(MSIHANDLE session, const std::wstring& text);

/// `path` with one trailing backslash, as the installer writes a folder.
std::wstring withSlash(std::wstring path);

/// The folder, with its trailing backslash, that holds the key file of the component that
/// the property TOVRA_FOLDER_COMPONENT names, as the installer recorded it when it installed
/// `product` (a product code); empty when that product has no such component installed.
std::wstring recordedFolder(MSIHANDLE session, const std::wstring& product);

/// The product codes of the older versions that this installation replaces (the major
/// upgrade's WIX_UPGRADE_DETECTED).
std::vector<std::wstring> replacedProducts(MSIHANDLE session);

/// An installed product and the folder it registered as its own (its InstallLocation).
struct InstalledProduct {
  std::wstring code;
  std::wstring name;
  std::wstring folder;
};

/// Every product installed for this user or this machine that registered a folder.
std::vector<InstalledProduct> productsWithFolders();

}  // namespace tovra::msi
