// The fake lock seam: one table of locks, Windows' rules for taking them.
#include "tests/support/memory_locks.h"

#include <algorithm>

namespace tovra::testing {
namespace {

std::string nameOf(LockRange range) { return range == LockRange::kWriter ? "writer" : "instance"; }

std::string nameOf(LockMode mode) { return mode == LockMode::kShared ? "shared" : "exclusive"; }

std::string nameOf(const LockWait& wait) {
  if (!wait) return "unbounded";
  if (wait->count() == 0) return "no wait";
  return std::to_string(wait->count()) + "ms";
}

}  // namespace

class MemoryLockFile final : public LockFile {
 public:
  explicit MemoryLockFile(MemoryLockFiles& owner) : owner_(owner) {}
  ~MemoryLockFile() override {
    owner_.calls.push_back("close");
    owner_.locks_.end(owner_.process_);
  }

  LockTake take(LockRange range, LockMode mode, LockWait wait) override {
    owner_.calls.push_back("take " + nameOf(range) + " " + nameOf(mode) + " " + nameOf(wait));
    MemoryLocks& locks = owner_.locks_;
    if (locks.unsupported) return LockTake::kUnsupported;
    if (locks.take(owner_.process_, range, mode)) return LockTake::kTaken;
    if (wait && wait->count() == 0) return LockTake::kHeldElsewhere;
    if (locks.whileWaiting) locks.whileWaiting();
    if (locks.take(owner_.process_, range, mode)) return LockTake::kTaken;
    if (!wait) locks.waitedForEver = true;
    return LockTake::kHeldElsewhere;
  }

  void give(LockRange range) override {
    owner_.calls.push_back("give " + nameOf(range));
    owner_.locks_.give(owner_.process_, range);
  }

 private:
  MemoryLockFiles& owner_;
};

bool MemoryLocks::take(int process, LockRange range, LockMode mode) {
  for (const Hold& hold : holds) {
    if (hold.range != range) continue;
    const bool own = hold.process == process;
    if (mode == LockMode::kExclusive) return false;
    if (hold.mode == LockMode::kExclusive && !own) return false;
  }
  holds.push_back({process, range, mode});
  return true;
}

void MemoryLocks::give(int process, LockRange range) {
  for (const LockMode mode : {LockMode::kExclusive, LockMode::kShared}) {
    const auto found = std::find(holds.begin(), holds.end(), Hold{process, range, mode});
    if (found != holds.end()) {
      holds.erase(found);
      return;
    }
  }
}

void MemoryLocks::end(int process) {
  std::erase_if(holds, [process](const Hold& hold) { return hold.process == process; });
}

bool MemoryLocks::isHeld(int process, LockRange range, LockMode mode) const {
  return std::find(holds.begin(), holds.end(), Hold{process, range, mode}) != holds.end();
}

std::unique_ptr<LockFile> MemoryLockFiles::open(std::string_view path, bool create) {
  const std::string name(path);
  calls.push_back("open " + name + (create ? "" : " existing"));
  if (locks_.unopenable.count(name) != 0) return nullptr;
  if (locks_.files.count(name) == 0) {
    if (!create) return nullptr;
    locks_.files.insert(name);
  }
  return std::make_unique<MemoryLockFile>(*this);
}

}  // namespace tovra::testing
