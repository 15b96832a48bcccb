// The custom actions that hold each installation to a folder of its own, which its
// uninstall may empty whole:
// - an installed product uses the folder it recorded, whatever INSTALLDIR the command line
//   gives (an uninstall would otherwise delete the package's file names in that folder);
// - an upgrade goes by default where the version it replaces is, and may go only there or
//   into a folder that does not exist yet;
// - a first installation goes only into a folder that does not exist yet;
// - no installation goes into or below another product's registered folder (its
//   uninstall would take this one with it);
// - an upgrade never takes back installed files that their update manifest calls newer
//   than this package.
// Each refusal is an error the user sees and the log keeps; nothing is changed by then.
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/windows_path.h"
#include "packaging/msi/manifest_version.h"
#include "packaging/msi/msi_session.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"

namespace tovra::msi {
namespace {

// A folder as the file system resolves it, for comparing ("C:\...\Product", no trailing
// backslash).
std::string locationOf(FileSystem& fs, const std::wstring& folder) {
  std::wstring path = folder;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  const std::string text = win32::fromWide(path);
  return fs.location(text).value_or(text);
}

bool exists(FileSystem& fs, const std::wstring& folder) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(win32::fromWide(folder));
  // What cannot be read counts as there: only a folder known to be absent is taken.
  return item.ok() || !isAbsentError(item.error.code);
}

// The header's lines are short; the rest of a manifest may be long and is not read.
constexpr size_t kHeaderBytes = 4096;

// The version the manifest in `folder` names; nothing when there is none, or when it cannot
// be read (logged: the upgrade goes on as without one).
std::optional<std::string> installedVersion(MSIHANDLE session, FileSystem& fs,
                                            const std::wstring& folder) {
  const std::string path = win32::fromWide(folder) + std::string(kManifestName);
  SystemResult<std::unique_ptr<OpenFile>> file = fs.openForReading(path);
  if (!file.ok()) {
    if (!isAbsentError(file.error.code)) {
      logLine(session, L"installed version: cannot open " + win32::toWide(path) + L": " +
                           win32::toWide(fs.message(file.error)));
    }
    return std::nullopt;
  }
  std::string header(kHeaderBytes, '\0');
  size_t size = 0;
  while (size < header.size()) {
    const SystemResult<size_t> read = file.value->read(std::span(header).subspan(size));
    if (!read.ok()) {
      logLine(session, L"installed version: cannot read " + win32::toWide(path) + L": " +
                           win32::toWide(fs.message(read.error)));
      return std::nullopt;
    }
    if (read.value == 0) break;
    size += read.value;
  }
  header.resize(size);
  Result<std::string> version = manifestVersion(header, path);
  if (!version.ok()) {
    logLine(session, L"installed version: " + win32::toWide(version.error().text()) +
                         L"; the installed version is not known");
    return std::nullopt;
  }
  return std::move(version).value();
}

std::wstring newerText(const std::wstring& folder, const std::wstring& installed,
                       const std::wstring& package, const std::wstring& name) {
  return L"The files installed in " + folder + L" are version " + installed +
         L", newer than this package's " + package +
         L": installing it would take them back. Install version " + installed +
         L" or newer, or uninstall " + name + L" first.";
}

bool isReplaced(const std::vector<std::wstring>& replaced, const std::wstring& code) {
  for (const std::wstring& product : replaced) {
    if (CompareStringOrdinal(product.c_str(), -1, code.c_str(), -1, TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

}  // namespace
}  // namespace tovra::msi

/// Immediate action before CostFinalize, in both sequences: INSTALLDIR becomes the folder
/// an installed product recorded (repair, change, uninstall), and for an upgrade that names
/// none the folder of the version it replaces.
extern "C" __declspec(dllexport) UINT __stdcall RestoreInstalledFolder(MSIHANDLE session) {
  using namespace tovra::msi;
  const std::wstring given = property(session, L"INSTALLDIR");
  std::wstring recorded;
  if (!property(session, L"Installed").empty()) {
    recorded = recordedFolder(session, property(session, L"ProductCode"));
  } else if (given.empty()) {
    for (const std::wstring& product : replacedProducts(session)) {
      recorded = recordedFolder(session, product);
      if (!recorded.empty()) break;
    }
  }
  if (recorded.empty() || recorded == given) return ERROR_SUCCESS;
  if (!given.empty()) {
    logLine(session, L"installation folder: INSTALLDIR " + given + L" is set aside for " +
                         recorded + L", where this product is installed");
  }
  MsiSetPropertyW(session, L"INSTALLDIR", recorded.c_str());
  return ERROR_SUCCESS;
}

/// Immediate action after CostFinalize, at a first installation and an upgrade: refuses an
/// INSTALLDIR that is not this installation's own, and an upgrade over newer files.
extern "C" __declspec(dllexport) UINT __stdcall CheckInstallFolder(MSIHANDLE session) {
  using namespace tovra;
  using namespace tovra::msi;
  const std::wstring folder = withSlash(property(session, L"INSTALLDIR"));
  const std::wstring name = property(session, L"ProductName");
  if (folder.size() < 4)
    return refuse(session, L"No installation folder is given for " + name + L".");
  win32::Win32FileSystem fs;
  const std::string location = locationOf(fs, folder);
  const std::vector<std::wstring> replaced = replacedProducts(session);
  const std::wstring self = property(session, L"ProductCode");

  for (const InstalledProduct& other : productsWithFolders()) {
    if (isReplaced(replaced, other.code) || isReplaced({self}, other.code)) continue;
    if (isSameOrInside(location, locationOf(fs, other.folder))) {
      return refuse(session,
                    L"The folder " + folder + L" is inside the installation of " + other.name +
                        L" (" + withSlash(other.folder) +
                        L"), whose uninstall would remove it. Choose a folder outside it.");
    }
  }

  std::vector<std::wstring> recorded;
  for (const std::wstring& product : replaced) {
    std::wstring own = recordedFolder(session, product);
    if (!own.empty()) recorded.push_back(std::move(own));
  }
  if (exists(fs, folder)) {
    bool own = false;
    for (const std::wstring& earlier : recorded) own = own || locationOf(fs, earlier) == location;
    if (!own) {
      std::wstring text = L"The folder " + folder + L" exists already. " + name +
                          L" is installed only into a folder of its own";
      text += recorded.empty() ? L" that does not exist yet: choose another folder."
                               : L": where it is installed now (" + recorded.front() +
                                     L"), or a folder that does not exist yet.";
      return refuse(session, text);
    }
  }

  const std::wstring packageVersion = property(session, L"ProductVersion");
  for (const std::wstring& earlier : recorded) {
    const std::optional<std::string> installed = installedVersion(session, fs, earlier);
    if (installed && compareVersions(*installed, win32::fromWide(packageVersion)) > 0) {
      return refuse(session, newerText(earlier, win32::toWide(*installed), packageVersion, name));
    }
  }
  return ERROR_SUCCESS;
}
