// The tree removal's steps carried out with the Win32 file API.
#include "launcher/update/remove_tree.h"

#include "base/directory_entry_kind.h"
#include "launcher/update/tree_removal.h"
#include "platform/win32/directory_listing.h"
#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra {
namespace {

// Paths reach here from the listing or from a caller that checked them for zero
// characters, so the conversion always gives a path.
std::wstring wide(const std::string& path) { return win32::systemPath(path).value_or(L""); }

// Every call here reads or changes the item itself: GetFileAttributesW, DeleteFileW and
// RemoveDirectoryW act on a link, not on what it points to.
class Win32RemovalSteps final : public RemovalSteps {
 public:
  // A link's reparse tag is only in its directory entry, which FindFirstFileW on the path
  // gives. A reparse point whose tag cannot be read is not entered, so no link is followed.
  ItemKind kindOf(const std::string& path) override {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return isAbsentError(GetLastError()) ? ItemKind::kAbsent : ItemKind::kLeaf;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ItemKind::kLeaf;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return ItemKind::kDirectory;
    WIN32_FIND_DATAW data;
    const win32::FindHandle find(FindFirstFileW(name.c_str(), &data));
    if (!find) return ItemKind::kLeaf;
    return classifyEntry(data.dwFileAttributes, data.dwReserved0).isDirectory ? ItemKind::kDirectory
                                                                              : ItemKind::kLeaf;
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    return win32::listDirectory(path);
  }

  // A link to a directory, or a junction, carries the directory attribute and goes with
  // RemoveDirectoryW; DeleteFileW refuses it.
  uint32_t deleteLeaf(const std::string& path) override {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && isAbsentError(GetLastError())) return 0;
    clearReadOnly(name, attributes);
    const bool directoryLink =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const BOOL removed = directoryLink ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str());
    return removed ? 0 : GetLastError();
  }

  uint32_t deleteDirectory(const std::string& path) override {
    return RemoveDirectoryW(wide(path).c_str()) ? 0 : GetLastError();
  }

  void clearReadOnly(const std::string& path) override {
    const std::wstring name = wide(path);
    clearReadOnly(name, GetFileAttributesW(name.c_str()));
  }

  bool isGone(const std::string& path) override {
    return GetFileAttributesW(wide(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
           isAbsentError(GetLastError());
  }

  std::string message(uint32_t code) override { return win32::systemMessage(code); }

 private:
  // Keeps every other attribute; a set without any is written as FILE_ATTRIBUTE_NORMAL.
  static void clearReadOnly(const std::wstring& name, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
      return;
    }
    const DWORD rest = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(name.c_str(), rest == 0 ? FILE_ATTRIBUTE_NORMAL : rest);
  }
};

}  // namespace

Error removeTree(std::string_view path) {
  if (!win32::systemPath(path)) return win32::stepError("remove", path, kInvalidArgument);
  Win32RemovalSteps steps;
  return removeTreeWith(steps, std::string(path));
}

}  // namespace tovra
