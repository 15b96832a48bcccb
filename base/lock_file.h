// The base directory's lock as the core thinks of it: two ranges of one file, each taken
// shared or exclusive, and released by the system when the process that took it ends.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace tovra {

/// The two ranges of the lock file (the rules of who takes which, and when, stand above
/// startStepFor).
enum class LockRange {
  kWriter,    ///< held exclusively by whoever changes update/ or rolls it
  kInstance,  ///< held shared by every running launcher, exclusively by a roll
};

enum class LockMode { kShared, kExclusive };

/// What a take gave.
enum class LockTake {
  kTaken,
  kHeldElsewhere,  ///< another process's lock is in the way, and stayed so for the wait
  kUnsupported,    ///< the file system takes no locks at all on this file
};

/// How long a take waits while another process's lock is in the way: zero not at all,
/// nothing for as long as it takes.
using LockWait = std::optional<std::chrono::milliseconds>;

/// One process's open lock file. Closing it (destroying it) gives back every lock taken on
/// it, as the process's end does.
class LockFile {
 public:
  LockFile() = default;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  virtual ~LockFile() = default;

  /// Takes `range` in `mode`. A shared take over this process's own exclusive lock of the
  /// range is taken; an exclusive take over any lock, this process's own included, is not.
  virtual LockTake take(LockRange range, LockMode mode, LockWait wait) = 0;
  /// Gives back one of this process's locks of `range`: the exclusive one first when it
  /// holds both.
  virtual void give(LockRange range) = 0;
};

/// Where lock files are opened.
class LockFiles {
 public:
  virtual ~LockFiles() = default;
  /// The lock file at `path`, made when it is missing and `create` is set; nothing when it
  /// cannot be opened or made (a missing or unwritable directory, something else in its
  /// place). The file is never handed to a child process.
  virtual std::unique_ptr<LockFile> open(std::string_view path, bool create) = 0;
};

}  // namespace tovra
