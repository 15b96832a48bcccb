// The base directory's lock on LockFileEx and UnlockFileEx.
//
// What the system does with such locks, and what the protocol relies on (seen under Wine 8
// too):
// - a lock belongs to the handle and the process that took it; the system gives it back when
//   the handle is closed or the process ends, however it ends;
// - an exclusive lock is refused while any other lock covers the range, the process's own
//   through another handle or the same one included; a shared lock is refused only under
//   another's exclusive one, and taken over the process's own exclusive lock on the same
//   handle, after which one unlock gives back the exclusive lock and a second the shared;
// - the handle is opened without inheritance, and Java's start hands over only the handles
//   it lists, so no child can keep a lock alive after the launcher's end.
#include "platform/win32/win32_lock_file.h"

#include <algorithm>
#include <utility>

#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Far past any end a lock file could reach, and below the 2^63 that some file systems refuse.
constexpr ULONGLONG kRangesAt = ULONGLONG{1} << 40;
// How often a bounded wait asks again: a busy writer hands over within this much.
constexpr DWORD kPollMilliseconds = 50;

ULONGLONG offsetOf(LockRange range) { return kRangesAt + (range == LockRange::kWriter ? 0 : 1); }

OVERLAPPED at(LockRange range) {
  OVERLAPPED overlapped{};
  const ULONGLONG offset = offsetOf(range);
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

class Win32LockFile final : public LockFile {
 public:
  explicit Win32LockFile(KernelHandle handle) : handle_(std::move(handle)) {}

  LockTake take(LockRange range, LockMode mode, LockWait wait) override {
    const DWORD exclusive = mode == LockMode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!wait) {
      // The handle is synchronous, so the system waits inside the call until the lock is
      // free.
      OVERLAPPED overlapped = at(range);
      if (LockFileEx(handle_.get(), exclusive, 0, 1, 0, &overlapped)) return LockTake::kTaken;
      return refused(GetLastError());
    }
    // A bounded wait asks again and again: a timed wait on the lock itself needs
    // asynchronous locking, which Wine does not have.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait->count());
    for (;;) {
      OVERLAPPED overlapped = at(range);
      if (LockFileEx(handle_.get(), exclusive | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped)) {
        return LockTake::kTaken;
      }
      const LockTake outcome = refused(GetLastError());
      const ULONGLONG now = GetTickCount64();
      if (outcome != LockTake::kHeldElsewhere || now >= deadline) return outcome;
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(kPollMilliseconds, deadline - now)));
    }
  }

  void give(LockRange range) override {
    OVERLAPPED overlapped = at(range);
    // Nothing to do on failure: a range not held is given back already.
    (void)UnlockFileEx(handle_.get(), 0, 1, 0, &overlapped);
  }

 private:
  // Another's lock is in the way (33); anything else means this file takes no locks.
  static LockTake refused(DWORD code) {
    return code == ERROR_LOCK_VIOLATION ? LockTake::kHeldElsewhere : LockTake::kUnsupported;
  }

  KernelHandle handle_;
};

}  // namespace

// Read access is enough for any lock, and lets a read-only file serve. Others may read and
// write it but not delete or rename it while it is open, so that no second file of the name
// can split the lock in two. A link in its place is opened as itself, never followed to
// make a file elsewhere.
std::unique_ptr<LockFile> Win32LockFiles::open(std::string_view path, bool create) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return nullptr;
  KernelHandle handle(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) return nullptr;
  return std::make_unique<Win32LockFile>(std::move(handle));
}

}  // namespace tovra::win32
