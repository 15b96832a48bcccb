// The uninstall's custom action: have the installer itself remove every file and folder in
// the installation folder, by the launcher's own removal rules.
//
// The installer's own RemoveFile table can only name files and folders known when the
// package was built; updates add others. At uninstall this walks the installation folder
// with the launcher's tree removal (removeTree) over a file system whose deletions add one
// temporary RemoveFile row per file and per folder instead, so that the standard RemoveFiles
// action deletes them inside the installer's transaction (with its rollback). What the walk
// decides is the launcher's, rule for rule:
// - the folder is the one the installer recorded for the launcher's component when it
//   installed it (INSTALLDIR can be set by anyone on the uninstall's command line); when it
//   is now a link, or resolves anywhere but where it was recorded, nothing is listed and the
//   uninstall is refused, since the installer would delete the package's own files through
//   it;
// - an entry whose name is not one plain path element (checkEntryName) is left and logged;
// - a link (classifyEntry), or an entry that resolves anywhere but at its own name, is never
//   scheduled: the installer's deletions follow links under Wine. It is deleted itself, as
//   the launcher's removal does (FileSystem::deleteLink), or left and logged where the
//   system cannot do that;
// - a read-only file or folder loses that attribute first, since the installer would not
//   delete it;
// - a folder is scheduled only when everything listed in it is, children before their
//   parents (the rows' keys keep that order), so each folder is empty when its row comes.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "base/forwarding_file_system.h"
#include "base/quote.h"
#include "launcher/update/tree_removal.h"
#include "packaging/msi/msi_session.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"

namespace tovra::msi {
namespace {

struct Row {
  std::wstring directory;  // with a trailing backslash
  std::wstring fileName;   // empty: the folder itself
};

// The removal's file system: it reads and clears read-only attributes on the real one, and
// turns the deletion of a file or an emptied folder into a row of the installer's.
class SchedulingFileSystem final : public ForwardingFileSystem {
 public:
  SchedulingFileSystem(FileSystem& real, std::string root)
      : ForwardingFileSystem(real), real_(real), root_(std::move(root)) {}

  Listing list(std::string_view path) override {
    Listing listing = real_.list(path);
    if (!listing.ok()) {
      unlisted_ = true;
      return listing;
    }
    std::set<std::string>& names = listed_[std::string(path)];
    for (const ListedEntry& entry : listing.value) names.insert(entry.name);
    return listing;
  }

  SystemError deleteFile(std::string_view path) override {
    if (path == root_) return refuseRoot();
    const auto [directory, name] = split(path);
    const std::optional<std::wstring> wideDirectory = win32::toWideExact(directory);
    const std::optional<std::wstring> wideName = win32::toWideExact(name);
    if (!wideDirectory || !wideName) return kErrorInvalidArgument;
    rows_.push_back({withSlash(*wideDirectory), *wideName});
    handled(path);
    return {};
  }

  SystemError deleteDirectory(std::string_view path) override {
    const auto listed = listed_.find(std::string(path));
    if (listed == listed_.end()) return kErrorDirNotEmpty;
    const std::set<std::string>& done = handled_[listed->first];
    for (const std::string& name : listed->second) {
      if (done.count(name) == 0) left_.push_back({listed->first, name});
    }
    if (done.size() != listed->second.size()) return kErrorDirNotEmpty;
    const std::optional<std::wstring> wide = win32::toWideExact(path);
    if (!wide) return kErrorInvalidArgument;
    // The installer's RemoveDirectory is refused for a read-only folder.
    const SystemResult<ItemAttributes> item = real_.itemAttributes(path);
    if (item.ok()) clearReadOnly(real_, path, item.value.attributes);
    rows_.push_back({withSlash(*wide), {}});
    if (path != root_) handled(path);
    return {};
  }

  SystemError deleteLink(std::string_view path) override {
    if (path == root_) return refuseRoot();
    const SystemError failed = real_.deleteLink(path);
    if (!failed) handled(path);
    return failed;
  }

  // The removal makes and opens nothing.
  SystemError makeDirectory(std::string_view /*path*/) override { return kErrorNotSupported; }
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view /*path*/) override {
    return {nullptr, kErrorNotSupported};
  }
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view /*path*/) override {
    return {nullptr, kErrorNotSupported};
  }
  SystemError rename(std::string_view /*from*/, std::string_view /*to*/) override {
    return kErrorNotSupported;
  }
  std::optional<FileIdentity> identityOf(std::string_view /*path*/) override { return {}; }
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view /*dir*/) override {
    return {};
  }

  const std::vector<Row>& rows() const { return rows_; }
  /// The entries left in their folders, as (folder, name).
  const std::vector<std::pair<std::string, std::string>>& left() const { return left_; }
  /// True when the folder itself is a link, or a file, or resolves elsewhere.
  bool rootRefused() const { return rootRefused_; }
  /// True when a folder could not be listed, so that what it holds is not known.
  bool unlisted() const { return unlisted_; }

 private:
  static std::pair<std::string, std::string> split(std::string_view path) {
    const size_t slash = path.find_last_of('\\');
    return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
  }

  void handled(std::string_view path) {
    auto [directory, name] = split(path);
    handled_[directory].insert(std::move(name));
  }

  SystemError refuseRoot() {
    rootRefused_ = true;
    return kErrorNotSupported;
  }

  FileSystem& real_;
  std::string root_;
  std::map<std::string, std::set<std::string>> listed_;
  std::map<std::string, std::set<std::string>> handled_;
  std::vector<Row> rows_;
  std::vector<std::pair<std::string, std::string>> left_;
  bool rootRefused_ = false;
  bool unlisted_ = false;
};

// Adds the rows to the RemoveFile table for this session only, owned by `component`.
bool insertRows(MSIHANDLE session, const std::wstring& component, const std::vector<Row>& rows) {
  const MsiOwner database(MsiGetActiveDatabase(session));
  MsiOwner view;
  if (MsiDatabaseOpenViewW(database.get(),
                           L"SELECT `FileKey`, `Component_`, `FileName`, `DirProperty`, "
                           L"`InstallMode` FROM `RemoveFile`",
                           view.out()) != ERROR_SUCCESS ||
      MsiViewExecute(view.get(), 0) != ERROR_SUCCESS) {
    logLine(session, L"installation removal: the package has no RemoveFile table");
    return false;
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
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace tovra::msi

/// Immediate action at uninstall: schedules the removal of everything in the folder this
/// product was installed into, through temporary RemoveFile rows owned by the component that
/// TOVRA_FOLDER_COMPONENT names (its key file marks the folder).
extern "C" __declspec(dllexport) UINT __stdcall ScheduleInstallationRemoval(MSIHANDLE session) {
  using namespace tovra;
  using namespace tovra::msi;
  const std::wstring component = property(session, L"TOVRA_FOLDER_COMPONENT");
  const std::wstring recorded = recordedFolder(session, property(session, L"ProductCode"));
  if (recorded.size() < 4) {
    logLine(session, L"installation removal: no installed folder for component " + component);
    return ERROR_INSTALL_FAILURE;
  }
  // The walk's paths have no trailing backslash: "C:\...\Product", "C:\...\Product\name".
  const std::string root = win32::fromWide(recorded.substr(0, recorded.size() - 1));
  win32::Win32FileSystem real;
  // A folder the user removed already leaves nothing to do, and must not stop the uninstall.
  const SystemResult<ItemAttributes> rootItem = real.itemAttributes(root);
  if (!rootItem.ok()) {
    if (!isAbsentError(rootItem.error.code)) {
      logLine(session, L"installation removal: cannot read " + recorded + L": " +
                           win32::toWide(real.message(rootItem.error)));
      return ERROR_INSTALL_FAILURE;
    }
    logLine(session, L"installation removal: " + recorded + L" does not exist");
    return ERROR_SUCCESS;
  }
  SchedulingFileSystem scheduling(real, root);
  const Error removal = removeTree(scheduling, root);
  if (scheduling.rootRefused()) {
    return refuse(session, L"The installation folder " + recorded +
                               L" is now a link, or leads elsewhere than where it was installed. "
                               L"Nothing was removed: remove the link, then uninstall again.");
  }
  if (scheduling.unlisted()) {
    logLine(session, L"installation removal: cannot list everything in " + recorded + L": " +
                         win32::toWide(removal.text()));
    return ERROR_INSTALL_FAILURE;
  }
  for (const auto& [folder, name] : scheduling.left()) {
    logLine(session, L"installation removal: left " + win32::toWide(quoted(name)) + L" in " +
                         win32::toWide(folder));
  }
  if (removal) logLine(session, L"installation removal: " + win32::toWide(removal.text()));
  if (!insertRows(session, component, scheduling.rows())) return ERROR_INSTALL_FAILURE;
  logLine(session, L"installation removal: scheduled " + std::to_wstring(scheduling.rows().size()) +
                       L" entries below " + recorded);
  return ERROR_SUCCESS;
}
