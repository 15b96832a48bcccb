// The one fake of the lock seam: the system's table of byte-range locks shared by fake
// processes, with Windows' rules for who may take what, and a hook that stands for the
// other processes while a take waits.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/lock_file.h"

namespace tovra::testing {

/// Every lock of every fake process. A take is refused while another process holds the
/// range exclusively, or holds it at all and the take is exclusive; a shared take over the
/// process's own exclusive lock is taken, an exclusive one over its own lock is not; a give
/// gives back the process's exclusive lock of the range first.
class MemoryLocks {
 public:
  struct Hold {
    int process = 0;
    LockRange range = LockRange::kWriter;
    LockMode mode = LockMode::kShared;
    bool operator==(const Hold&) const = default;
  };

  /// The locks held, in the order they were taken.
  std::vector<Hold> holds;
  /// The lock files that exist; open(create) makes one.
  std::set<std::string> files;
  /// Paths whose open fails, as in a missing or read-only directory.
  std::set<std::string> unopenable;
  /// Every take answers kUnsupported, as on a file system without locks.
  bool unsupported = false;
  /// Runs when a take that may wait finds its range held, for the test to let the other
  /// process go on (end it, give back its lock); the take is then asked once more. Without
  /// it, or when the range is still held, the take gives kHeldElsewhere; an unbounded one
  /// that would so wait for ever sets waitedForEver for the test to see.
  std::function<void()> whileWaiting;
  bool waitedForEver = false;

  /// Takes `range` for `process` now, as a process of its own would (a holder standing
  /// in for another program); false when refused.
  bool take(int process, LockRange range, LockMode mode);
  /// The end of `process`: the system gives back every lock it held.
  void end(int process);
  /// Whether `process` holds `range` in `mode`.
  bool isHeld(int process, LockRange range, LockMode mode) const;

 private:
  friend class MemoryLockFile;
  void give(int process, LockRange range);
};

/// One fake process's lock files, with a record of what it asked.
class MemoryLockFiles final : public LockFiles {
 public:
  MemoryLockFiles(MemoryLocks& locks, int process) : locks_(locks), process_(process) {}

  std::unique_ptr<LockFile> open(std::string_view path, bool create) override;

  /// "open <path>" or "open <path> existing", "take writer exclusive 10000ms" or "... no
  /// wait" or "... unbounded", "give instance", "close", in order.
  std::vector<std::string> calls;

 private:
  friend class MemoryLockFile;
  MemoryLocks& locks_;
  int process_;
};

}  // namespace tovra::testing
