// The file system as the launcher thinks of it: statuses, listings, files, attributes and
// identities, each failure reported as the system's error code for the core to decide on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/error.h"
#include "base/system_error.h"

namespace tovra {

/// The attribute bits of the Windows file system that the core reads or sets.
inline constexpr uint32_t kAttributeReadOnly = 0x1;  // FILE_ATTRIBUTE_READONLY
inline constexpr uint32_t kAttributeHidden = 0x2;    // FILE_ATTRIBUTE_HIDDEN
inline constexpr uint32_t kAttributeSystem = 0x4;    // FILE_ATTRIBUTE_SYSTEM
inline constexpr uint32_t kAttributeArchive = 0x20;  // FILE_ATTRIBUTE_ARCHIVE
inline constexpr uint32_t kAttributeNormal = 0x80;   // FILE_ATTRIBUTE_NORMAL

/// Permission bits of an item with the read-only attribute, and of any other item.
inline constexpr uint32_t kReadOnlyPermissions = 0444;
inline constexpr uint32_t kWritablePermissions = 0666;
/// Added for a directory.
inline constexpr uint32_t kDirectoryPermissions = 0111;

/// What the status query gives.
struct FileStatus {
  bool isDirectory = false;
  uint32_t permissions = 0;  // 0444/0666, +0111 for a directory
};

/// An item's own attributes (links not followed) and, for a reparse point, its tag, which
/// only its directory entry holds; no tag when it could not be read.
struct ItemAttributes {
  uint32_t attributes = 0;
  std::optional<uint32_t> reparseTag;
};

/// An entry of a directory as the system lists it, before the core classifies it.
struct ListedEntry {
  std::string name;
  uint32_t attributes = 0;
  uint32_t reparseTag = 0;  // meaningful for a reparse point only
};

/// A directory's entries but "." and "..", in the order the system gives them; a failure
/// names its step: "open" (the directory itself), "readdir" (starting the listing) or
/// "FindNextFile" (continuing it).
using Listing = SystemResult<std::vector<ListedEntry>>;

/// What the status query gives for an item with `attributes` (links followed): a directory
/// by its attribute; permission bits 0444 with the read-only attribute and 0666 without,
/// 0111 added for a directory. The one place attributes become permission bits.
FileStatus statusFor(uint32_t attributes);

/// The status query of a path, links followed; a failure names the system step that failed
/// ("CreateFile" as a rule, "FindFirstFile" after a sharing violation).
using StatusQuery = SystemResult<FileStatus>;

/// Which file a name reaches: the same file has the same identity.
struct FileIdentity {
  uint32_t volumeSerial = 0;
  uint64_t fileIndex = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// An open file, owned by whoever opened it; destroying it closes it, ignoring the result.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile() = default;

  /// Reads up to `buffer.size()` bytes at the file's position; 0 at its end.
  virtual SystemResult<size_t> read(std::span<char> buffer) = 0;
  /// Writes some of `bytes`, possibly fewer than all; the count written.
  virtual SystemResult<size_t> write(std::span<const char> bytes) = 0;
  /// Forces the written data to stable storage.
  virtual SystemError flush() = 0;
  /// Closes the file now; every later call on it fails.
  virtual SystemError close() = 0;
  /// The file's attribute bits; empty when the system cannot tell them.
  virtual std::optional<uint32_t> attributes() = 0;
  /// The identity of the open file; empty when the system cannot tell it.
  virtual std::optional<FileIdentity> identity() = 0;
  /// The size the file has now; empty for what has none (a directory, a device, a pipe).
  virtual std::optional<uint64_t> size() = 0;
};

/// What reading a tree needs of a file system, and all that a system layer that only reads
/// must give: the configuration checker's and the manifest's on a build machine. Paths are
/// UTF-8 texts taken as written (forward and backward slashes alike, long ones handed to the
/// system in the form it needs); no call cleans or checks them. Every failure is a Windows
/// code: the texts are made of them in one place (systemFailure).
class FileReader {
 public:
  virtual ~FileReader() = default;

  /// The status query of `path`, following links.
  virtual StatusQuery status(std::string_view path) = 0;
  /// The entries of the directory `path`.
  virtual Listing list(std::string_view path) = 0;
  /// Opens `path` to read it: others may read and write it meanwhile but not delete or
  /// rename it, and a directory opens too.
  virtual SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) = 0;
  /// The system's message for a failure it reported, or for a code the core chose.
  virtual std::string message(const SystemError& error) = 0;
};

/// The file system's operations, as one implementation per system gives them, besides what
/// FileReader reads. Views and decorators derive from ForwardingFileSystem
/// (base/forwarding_file_system.h) and override only what they change.
class FileSystem : public FileReader {
 public:
  /// The attributes of the item itself, links not followed.
  virtual SystemResult<ItemAttributes> itemAttributes(std::string_view path) = 0;
  /// Sets the item's attribute bits as given (a link's own, not its target's).
  virtual SystemError setAttributes(std::string_view path, uint32_t attributes) = 0;
  /// Makes the one directory `path`; its parent must exist.
  virtual SystemError makeDirectory(std::string_view path) = 0;
  /// Creates `path`, or cuts an existing file to zero length, open to read and write, with
  /// openForReading's sharing and normal attributes. Nothing is cleared first, so a
  /// read-only, hidden or system file is refused with access denied.
  virtual SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) = 0;
  /// Deletes a file, or a link to a file, itself.
  virtual SystemError deleteFile(std::string_view path) = 0;
  /// Deletes an empty directory, or a link to a directory or a junction, itself.
  virtual SystemError deleteDirectory(std::string_view path) = 0;
  /// Deletes the reparse point `path` itself (a link, a junction or any other kind), never
  /// what it leads to, whether it stands for a file or a directory; its own read-only
  /// attribute does not stand in the way. Refused with 50 when what the system opens for
  /// `path` is not a reparse point: there is none, or the system can only reach the target
  /// (as Wine with its Unix links, whose deletions reach their targets).
  virtual SystemError deleteLink(std::string_view path) = 0;
  /// The identity of the file `path` reaches, links followed; empty when it cannot be opened.
  virtual std::optional<FileIdentity> identityOf(std::string_view path) = 0;
  /// The file numbers of every entry of `dir` but "." and "..", from one pass over it, a
  /// link's own number and not its target's; empty when the directory cannot be read.
  virtual std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) = 0;
  /// Where `path` is as the file system resolves it: absolute, its longest existing part
  /// with every link and junction followed, the missing rest as written, in one letter case,
  /// so that two names of one place give the same text (isSameOrInside compares them);
  /// `path` unchanged when the system cannot tell. Nothing from a file system that places
  /// no item elsewhere than at its name (a test's fake). Only for comparing, never a path
  /// to use.
  virtual std::optional<std::string> location(std::string_view path) = 0;
  /// Gives the item `from` (a link itself, not its target) the name `to` on the same volume,
  /// in one step: at no moment do both names, or neither, name it. An existing `to` is
  /// refused (183), and so is an item that another process holds open without letting
  /// others delete it (32). An implementation that cannot rename answers 50.
  /// (Defined here: an out-of-line virtual would make this class's type information live in
  /// the product's objects, which are built without it.)
  virtual SystemError rename(std::string_view /*from*/, std::string_view /*to*/) {
    return {kErrorNotSupported};
  }
};

/// The message for `error`: our own text for our own codes, else the system's.
std::string failureMessage(FileReader& fs, const SystemError& error);

/// The error of a failed step: "<step> <path>: <message>", the step being `error`'s own word
/// when it names one.
Error systemFailure(FileReader& fs, std::string_view step, std::string_view path,
                    const SystemError& error);

/// The error of a failed step that names its own word (the status query, the listing).
Error systemFailure(FileReader& fs, std::string_view path, const SystemError& error);

/// The classified entries of `path` in the order the walks visit them (nameBefore), or the
/// listing's failure with its step word and `path`.
Result<std::vector<DirectoryEntry>> listSorted(FileReader& fs, std::string_view path);

/// The rest of an open file, read from its position to its end; a failure is
/// "read <path>: <message>". Reads on after `sizeHint` bytes, so a file that grew is still
/// read whole; nothing as soon as more than `maxBytes` have come.
Result<std::optional<std::string>> readRest(FileReader& fs, OpenFile& file, std::string_view path,
                                            size_t sizeHint, size_t maxBytes);

/// What an item is by its own attributes (classifyEntry); a reparse point whose tag could not
/// be read counts as a link, so that no walk follows it.
EntryKind classifyItem(const ItemAttributes& item);

/// Makes `path` and its missing parents, the uppermost first; an existing directory (or a
/// link to one) is success and stays as it is. Failure: "mkdir <dir>: <message>" for the
/// directory that could not be made; an item in the way that is not a directory gives the
/// message for a missing path (error 3).
Error makeDirectories(FileSystem& fs, std::string_view path);

/// Clears the read-only attribute of the item itself, keeping every other attribute, when
/// `attributes` (as read) has it; success or the set's failure.
SystemError clearReadOnly(FileSystem& fs, std::string_view path, uint32_t attributes);

/// Gives `path` the permission bits `permissions`: the read-only attribute set when the
/// owner-write bit 0200 is clear and cleared when it is set; no other attribute changes.
/// Failure: "chmod <path>: <message>".
Error setPermissions(FileSystem& fs, std::string_view path, uint32_t permissions);

/// The bytes of the file at `path`: "open <path>: <message>" when it cannot be opened (an
/// empty path counts as a missing file, a zero character as an invalid argument), and
/// "read <path>: <message>" when reading fails, which is how a directory fails. Nothing
/// for a file of more than `maxBytes`: refused by its size before a byte is read, or once
/// reading passes the limit (a file that grows, a device that never ends).
Result<std::optional<std::string>> readWholeFile(FileReader& fs, std::string_view path,
                                                 size_t maxBytes);

}  // namespace tovra
