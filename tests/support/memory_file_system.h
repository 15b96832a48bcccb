// The one in-memory file system of the tests: Windows path rules and Windows error codes,
// so that every decision of the core can be tested natively, and any failure of any step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

namespace tovra {

/// How a test prints a code it expected or got.
inline void PrintTo(WindowsCode code, std::ostream* out) { *out << "code " << code.value(); }

}  // namespace tovra

namespace tovra::testing {

/// The steps at which a failure can be injected, each with the path it is asked for.
enum class Step {
  kStatus,            ///< status, the word "CreateFile"
  kItemAttributes,    ///< itemAttributes
  kSetAttributes,     ///< setAttributes
  kListOpen,          ///< list, the word "open"
  kListStart,         ///< list, the word "readdir"
  kListNext,          ///< list, the word "FindNextFile"
  kMakeDirectory,     ///< makeDirectory
  kOpenForReading,    ///< openForReading
  kCreateForWriting,  ///< createForWriting
  kDeleteFile,        ///< deleteFile
  kDeleteDirectory,   ///< deleteDirectory
  kDeleteLink,        ///< deleteLink
  kRename,            ///< rename, by the path renamed
  // The steps of open files, which a cut-off leaves alone, come last.
  kRead,   ///< a read of a file opened by this path
  kWrite,  ///< a write of a file opened by this path
  kFlush,  ///< a flush of a file opened by this path
  kClose,  ///< the close of a file opened by this path
};

/// Volumes are drive letters (C: to Z:), each made when first named; relative paths are
/// taken against kCurrentDirectory. Names compare without regard to ASCII case and keep the
/// case they were made with. Paths may use either slash and the extended-length prefix;
/// "." and ".." are resolved as Windows resolves them before it looks. The last element of
/// a path in an existing directory that is a device name (NUL, CON, CONIN$, ...) names an
/// empty character device.
///
/// A link has a target path and a reparse tag, and is followed for every element but the
/// last, and for the last wherever the system follows links (status, opens, identities);
/// an item whose tag does not make it a link (classifyEntry) is still followed when it has
/// a target, as Wine follows its Unix links. What the system refuses is refused with its
/// code: a read-only, hidden or system file or a directory for createForWriting (5), a
/// read-only item for deletion (5), a non-empty directory (145), a file that is open for
/// deletion (32), a missing item (2) or a missing directory on the way (3). deleteLink
/// deletes a reparse point itself and refuses anything else (50).
class MemoryFileSystem final : public FileSystem {
 public:
  static constexpr std::string_view kCurrentDirectory = "C:\\work";

  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Building a tree. Missing parent directories are made; an existing item is replaced.
  void addFile(std::string_view path, std::string_view bytes = "", uint32_t attributes = 0);
  void addDirectory(std::string_view path, uint32_t attributes = 0);
  /// A link to `target` (stored as written, resolved when followed, relative to the link's
  /// directory when relative). `toDirectory` gives it the directory attribute, as a link to
  /// a directory and a junction have; the tag tells which link it is.
  void addLink(std::string_view path, std::string_view target, bool toDirectory,
               uint32_t reparseTag = kReparseTagSymlink);
  /// A Unix link as Wine shows it: one to a directory as a reparse point with tag 0, one to a
  /// file as a plain file, each with its target's attributes, and none while its target is
  /// missing. Every step reaches the target: deleting and setting attributes act on it, and
  /// deleteLink is refused (50), since Wine opens the link itself for no one.
  void addUnixLink(std::string_view path, std::string_view target, bool toDirectory);
  /// A second name of the file `existing` (a hard link): same bytes, same identity.
  void addHardLink(std::string_view path, std::string_view existing);

  /// Removes the item and everything below it at once, as another process might.
  void erase(std::string_view path);
  /// A name the listing of `dir` gives besides its items, which no item has: what another
  /// file system may hold (a name with a separator, a device name). It keeps `dir` from
  /// being deleted, as a real entry would.
  void addListedName(std::string_view dir, std::string name);

  // Looking at a tree, links not followed.
  bool exists(std::string_view path) const;
  /// The bytes of the file at `path`, links followed; empty when there is none.
  std::optional<std::string> bytesOf(std::string_view path) const;
  /// The item's own attributes; empty when there is none.
  std::optional<uint32_t> attributesOf(std::string_view path) const;
  /// Every item below `path` (which must be a directory), one line per item in name order,
  /// depth first: "name/" for a directory, "name -> target" for a link, "name = bytes" for
  /// a file, "[R]"/"[H]"/"[S]" for its attributes, indented by two blanks per level.
  std::string tree(std::string_view path) const;

  /// From now on `step` fails with `code` for `path` (taken as every other path, links not
  /// followed), every time it is asked.
  void fail(std::string_view path, Step step, WindowsCode code);
  /// The same for one time only: the next ask succeeds again.
  void failOnce(std::string_view path, Step step, WindowsCode code);
  /// The next `count` calls of the file system go through; every later one is cut off, as if
  /// the process had been killed there: it is not recorded, nothing runs meanwhile, and it
  /// fails with access denied (identityOf and identitiesIn give nothing, location the path
  /// as given). A file opened before goes on being read, written and closed: the cut falls
  /// between two calls of the file system.
  void cutOffAfter(size_t count);
  /// Ends a cut-off: every call goes through again.
  void restore();

  /// Every call, in order: "<operation> <path as given>", e.g. "create C:\app\a.txt".
  std::vector<std::string> calls;
  /// Runs before every call with its record: lets a test play another process. Calls it
  /// makes itself are recorded but do not run it again.
  std::function<void(const std::string& call)> meanwhile;
  /// The most bytes one write takes (0: all of them), as a system may take fewer.
  size_t writeLimit = 0;

  StatusQuery status(std::string_view path) override;
  Listing list(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  /// "system message #<code>", so that tests can tell every code apart.
  std::string message(const SystemError& error) override;
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override;
  SystemError setAttributes(std::string_view path, uint32_t attributes) override;
  SystemError makeDirectory(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override;
  SystemError deleteFile(std::string_view path) override;
  SystemError deleteDirectory(std::string_view path) override;
  SystemError deleteLink(std::string_view path) override;
  std::optional<FileIdentity> identityOf(std::string_view path) override;
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override;
  std::optional<std::string> location(std::string_view path) override;
  /// Moves the item itself; refused for a drive's root (5), an existing `to` (183), a
  /// missing directory for `to` (3), an open item (32), and a directory into itself (87).
  SystemError rename(std::string_view from, std::string_view to) override;

  struct Node;

 private:
  struct Found;
  class File;

  Found find(std::string_view path, bool followLast) const;
  /// What a deletion or an attribute change acts on: the item itself, or a Unix link's
  /// target.
  Found findToChange(std::string_view path) const;
  /// The attributes `node`, found at `path`, is listed with; empty for a Unix link whose
  /// target is missing, which is not listed.
  std::optional<uint32_t> listedAttributes(const Node& node, std::string_view path) const;
  std::shared_ptr<Node> parentFor(std::string_view path, std::string& name, WindowsCode& code);
  void place(std::string_view path, std::shared_ptr<Node> node);
  WindowsCode injected(std::string_view path, Step step);
  void record(std::string_view operation, std::string_view path);

  std::map<std::string, std::shared_ptr<Node>> volumes_;  // by lower-case drive letter
  std::map<std::pair<std::string, Step>, std::pair<WindowsCode, bool>> failures_;  // code, once
  std::map<std::string, std::vector<std::string>> listedNames_;  // by lower-case path
  uint64_t lastId_ = 0;
  bool inMeanwhile_ = false;
  std::optional<size_t> alive_;  // calls left before the cut-off
  bool cut_ = false;             // the call in hand is cut off
};

}  // namespace tovra::testing
