// The steps a start takes with the base directory's lock, as a plan over what it holds.
#include "launcher/update/start_lock.h"

#include "launcher/launch_errors.h"
#include "launcher/run_phase.h"
#include "launcher/update/moved_aside.h"
#include "launcher/update/roll_update.h"
#include "launcher/update/update_dir.h"

namespace tovra {

std::string lockPathFor(std::string_view updateDir) {
  return std::string(updateDir) + ".tovra-lock";
}

// The lock file has two ranges. The writer range is held exclusively by whoever changes
// update/ or what it is rolled over: a roll, and every command of the staging tool. The
// instance range is held shared by every launcher from its decision about the update to its
// end, Java's run included, and exclusively by a start that has found no other: only such a
// start rolls, so a roll never runs under another instance's Java. The system gives every
// lock back when its process ends, however it ends, and the file is never handed to Java.
//
// Read top down, the first matching row wins ("-": any; W: the writer range; I: the
// instance range):
//
//   lock  I          others  W          update/  cleared  reported  step
//   ?     -          -       -          -        -        -         open the lock file
//   open  shared     no      not asked  -        -        no        give back the share
//   open  none       no      -          -        -        no        try I exclusive, no wait
//   open  none       yes     -          -        -        -         I shared, waiting while
//                                                                    a roll runs
//   open  exclusive  -       not asked  -        -        -         W, waiting up to the bound
//   open  -          -       held       -        no       -         clear the moved-aside
//   none  -          -       -          -        no       -         clear the moved-aside
//   -     -          -       -          ?        -        -         look at update/
//   -     -          -       -          absent   -        no        say "skip update"
//   -     -          yes     -          present  -        no        say deferred: instance
//   -     -          -       missed     present  -        no        say deferred: update
//   -     -          -       -          present  -        no        roll
//   open  exclusive  -       -          -        -        yes       I shared over it
//   open  both       -       -          -        -        -         give back I exclusive
//   open  -          -       held       -        -        -         give back W
//   otherwise                                                        done: Java runs
//
// So a lone start rolls holding both ranges and goes on to Java holding the share alone; a
// start beside a running instance takes the share and says that the roll is deferred,
// without waiting for a staging; a start whose writer does not finish in time defers the
// roll too; and a start whose lock file cannot be opened at all (a missing or read-only
// base directory) rolls as the launcher always did, holding nothing. A launcher that holds
// its share and rolls again starts from StartState::rollingAgain: it gives the share back
// and then decides as a start does.
std::optional<StartStep> startStepFor(const StartState& state) {
  using S = StartState;
  const bool open = state.lock == S::Lock::kOpen;
  if (state.lock == S::Lock::kUnopened) return StartStep::kOpenLock;
  if (open && !state.reported && !state.othersRunning) {
    if (state.instance == S::Instance::kShared && state.writer == S::Writer::kNotAsked) {
      return StartStep::kGiveShare;
    }
    if (state.instance == S::Instance::kNone) return StartStep::kTryInstance;
  }
  if (open && state.instance == S::Instance::kNone && state.othersRunning) {
    return StartStep::kAwaitShare;
  }
  if (open && state.instance == S::Instance::kExclusive && state.writer == S::Writer::kNotAsked) {
    return StartStep::kTakeWriter;
  }
  const bool mayClear = open ? state.writer == S::Writer::kHeld : state.lock == S::Lock::kNone;
  if (mayClear && !state.cleared) return StartStep::kClearReplaced;
  if (state.staged == S::Staged::kUnknown) return StartStep::kLookAtUpdate;
  if (!state.reported) {
    if (state.staged == S::Staged::kAbsent) return StartStep::kSaySkipped;
    if (state.othersRunning) return StartStep::kSayInstanceRunning;
    if (state.writer == S::Writer::kMissed) return StartStep::kSayWriterBusy;
    return StartStep::kRoll;
  }
  if (open && state.instance == S::Instance::kExclusive) return StartStep::kShareOverExclusive;
  if (open && state.instance == S::Instance::kBoth) return StartStep::kGiveExclusive;
  if (open && state.writer == S::Writer::kHeld) return StartStep::kGiveWriter;
  return std::nullopt;
}

bool StartLock::roll(const AppConf& conf, FileSystem& fs, Output& out) {
  beginPhase(out, RunPhase::kRollCopy);
  const bool again =
      state_.lock == StartState::Lock::kOpen && state_.instance == StartState::Instance::kShared;
  state_ = again ? StartState::rollingAgain() : StartState();
  while (const std::optional<StartStep> step = startStepFor(state_)) {
    if (!carryOut(*step, conf, fs, out)) return false;
  }
  return true;
}

void StartLock::join(const AppConf& conf) {
  file_ = files_.open(lockPathFor(updateDirFor(conf.BaseDir)), false);
  if (file_) (void)file_->take(LockRange::kInstance, LockMode::kShared, std::nullopt);
}

void StartLock::takeInstance(LockMode mode, LockWait wait) {
  using S = StartState;
  switch (file_->take(LockRange::kInstance, mode, wait)) {
    case LockTake::kTaken:
      state_.instance =
          mode == LockMode::kExclusive ? S::Instance::kExclusive : S::Instance::kShared;
      break;
    case LockTake::kHeldElsewhere:
      state_.othersRunning = true;
      break;
    case LockTake::kUnsupported:
      state_.lock = S::Lock::kNone;
      file_.reset();
      break;
  }
}

bool StartLock::carryOut(StartStep step, const AppConf& conf, FileSystem& fs, Output& out) {
  using S = StartState;
  const std::string updateDir = updateDirFor(conf.BaseDir);
  switch (step) {
    case StartStep::kOpenLock:
      file_ = files_.open(lockPathFor(updateDir), true);
      state_.lock = file_ ? S::Lock::kOpen : S::Lock::kNone;
      break;
    case StartStep::kGiveShare:
      file_->give(LockRange::kInstance);
      state_.instance = S::Instance::kNone;
      break;
    case StartStep::kTryInstance:
      takeInstance(LockMode::kExclusive, std::chrono::milliseconds(0));
      break;
    case StartStep::kAwaitShare:
      takeInstance(LockMode::kShared, std::nullopt);
      // Refused for good only by a file system that cannot wait; the start then goes on as
      // one beside a running instance, without a share.
      if (state_.instance == S::Instance::kNone) state_.instance = S::Instance::kShared;
      break;
    case StartStep::kTakeWriter: {
      const LockTake taken = file_->take(LockRange::kWriter, LockMode::kExclusive, writerWait_);
      state_.writer = taken == LockTake::kTaken ? S::Writer::kHeld : S::Writer::kMissed;
      break;
    }
    case StartStep::kClearReplaced:
      clearReplaced(fs, replacedDirFor(updateDir));
      state_.cleared = true;
      break;
    case StartStep::kLookAtUpdate:
      state_.staged = isStaged(fs, updateDir) ? S::Staged::kPresent : S::Staged::kAbsent;
      break;
    case StartStep::kSaySkipped:
      out.write(noUpdateLine(updateDir));
      state_.reported = true;
      break;
    case StartStep::kSayInstanceRunning:
      out.write(deferredForInstanceLine(updateDir));
      state_.reported = true;
      break;
    case StartStep::kSayWriterBusy:
      out.write(deferredForWriterLine(updateDir));
      state_.reported = true;
      break;
    case StartStep::kRoll:
      state_.reported = true;
      return rollStaged(conf, fs, out);
    case StartStep::kShareOverExclusive:
      (void)file_->take(LockRange::kInstance, LockMode::kShared, std::chrono::milliseconds(0));
      state_.instance = S::Instance::kBoth;
      break;
    case StartStep::kGiveExclusive:
      file_->give(LockRange::kInstance);
      state_.instance = S::Instance::kShared;
      break;
    case StartStep::kGiveWriter:
      file_->give(LockRange::kWriter);
      state_.writer = S::Writer::kGiven;
      break;
  }
  return true;
}

}  // namespace tovra
