// The base directory's lock at a start: where its file lives, how long a start waits, and
// the steps a start takes, as a plan over what it holds and what it has seen.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/lock_file.h"
#include "base/output.h"
#include "launcher/config/app_conf.h"

namespace tovra {

/// The lock file beside the update directory: `updateDir` and ".tovra-lock".
std::string lockPathFor(std::string_view updateDir);

/// How long a start waits for a writer (a staging, another start's roll) before it leaves
/// the update for a later start; and how long a staging tool's command waits before it
/// gives up.
inline constexpr std::chrono::milliseconds kStartWriterWait{10000};
inline constexpr std::chrono::milliseconds kToolWriterWait{60000};

/// What a start holds of the lock and knows of the update, as its steps go on.
struct StartState {
  enum class Lock { kUnopened, kOpen, kNone };
  enum class Instance { kNone, kExclusive, kShared, kBoth };
  enum class Writer { kNotAsked, kHeld, kMissed, kGiven };
  enum class Staged { kUnknown, kAbsent, kPresent };

  Lock lock = Lock::kUnopened;
  /// This process's locks of the instance range; kBoth is a shared one over its own
  /// exclusive one.
  Instance instance = Instance::kNone;
  /// The instance range was refused: another instance runs, or another start rolls.
  bool othersRunning = false;
  Writer writer = Writer::kNotAsked;
  Staged staged = Staged::kUnknown;
  /// What earlier self-replacements moved aside was removed (as far as it could be).
  bool cleared = false;
  /// The update's line was printed, or the roll ran.
  bool reported = false;

  bool operator==(const StartState&) const = default;

  /// The state of a launcher that holds its instance's share and rolls again.
  static StartState rollingAgain() {
    StartState state;
    state.lock = Lock::kOpen;
    state.instance = Instance::kShared;
    return state;
  }
};

/// One step of a start.
enum class StartStep {
  kOpenLock,            ///< open the lock file, made when missing
  kGiveShare,           ///< give back this launcher's share, to roll again
  kTryInstance,         ///< the instance range exclusively, without waiting
  kAwaitShare,          ///< the instance range shared, waiting while a roll runs
  kTakeWriter,          ///< the writer range, waiting up to kStartWriterWait
  kClearReplaced,       ///< remove what earlier self-replacements moved aside
  kLookAtUpdate,        ///< whether update/ is there, as the roll asks
  kSaySkipped,          ///< "update directory ... doesn't exist. skip update"
  kSayInstanceRunning,  ///< the deferred roll's line: another instance runs
  kSayWriterBusy,       ///< the deferred roll's line: another update is under way
  kRoll,                ///< the roll, from "update dir at path" on
  kShareOverExclusive,  ///< the instance range shared, over this process's exclusive lock
  kGiveExclusive,       ///< give back the exclusive lock, keeping the share
  kGiveWriter,          ///< give back the writer range
};

/// The next step from `state`, or nothing when the start is done with the lock and Java
/// may run (rules above the code).
std::optional<StartStep> startStepFor(const StartState& state);

/// One launcher's part in its base directory's lock, from its decision about the update to
/// its end: once it has decided, it holds its instance's share for as long as it lives (the
/// process's end gives it back), so that no roll runs under its Java.
class StartLock {
 public:
  StartLock(LockFiles& files, std::chrono::milliseconds writerWait = kStartWriterWait)
      : files_(files), writerWait_(writerWait) {}

  /// The update roll under the lock's rules: the roll's own lines as rollUpdate prints them,
  /// or one line of the deferred roll. True when the launch goes on; false when the roll
  /// failed, its failure line printed. Called again after Java's end, it rolls again with
  /// the same rules, the share given back only for the decision.
  bool roll(const AppConf& conf, FileSystem& fs, Output& out);

  /// For a start that does not roll: the instance's share, waiting while a roll runs, when
  /// the lock file is there; nothing is made for it.
  void join(const AppConf& conf);

  /// Where the steps have got to.
  const StartState& state() const { return state_; }

 private:
  /// Carries out `step` and records in the state what it gave; false when the roll failed.
  bool carryOut(StartStep step, const AppConf& conf, FileSystem& fs, Output& out);
  void takeInstance(LockMode mode, LockWait wait);

  LockFiles& files_;
  std::chrono::milliseconds writerWait_;
  std::unique_ptr<LockFile> file_;
  StartState state_;
};

}  // namespace tovra
