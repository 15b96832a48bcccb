// tovra-stage's three commands: their order of steps, their lines and their statuses.
#include "stage/stage_commands.h"

#include "base/quote.h"
#include "launcher/launch_errors.h"
#include "launcher/update/update_dir.h"
#include "stage/tool_lock.h"

namespace tovra::stage {
namespace {

std::string stagedLine(const std::string& updateDir) {
  return "update staged at path " + updateDir + "\n";
}

}  // namespace

// Every command holds the writer range of the base directory's lock to its end (tool_lock.cpp),
// and first settles what an interrupted one left beside the update directory, so that it
// sees what the launcher would see; it renames and removes only plain directories where
// their names put them (FileSystemStage::untrusted). Its lines (out: standard output, err:
// standard error) and statuses:
//
//   any      err  tovra-stage: waiting for another program to give up <lock>
//                                                          another writer holds the lock
//            err  tovra-stage: <lock> is still held by another program; nothing was changed
//                                                       1  and did not give it up in time
//            err  tovra-stage: <error>                  1  the switch cannot be settled (with
//                                                          what to remove by hand)
//   stage    err  tovra-stage: base directory <BASEDIR> does not exist         1
//            err  tovra-stage: <error>                  1  SOURCE is no directory or lies in
//                                                          update/ or a directory of the
//                                                          tool's own (before anything is
//                                                          touched), update/ is not a plain
//                                                          directory, or the copy or the
//                                                          switch failed
//            err  skipped link <path>                      each link the roll would skip
//            err  update roll error <error>             1  each problem of the dry run
//            err  update staged at path <updateDir>     0  staged
//            err  tovra-stage: <retired> is left over (<error>); the next command removes it
//                                                       0  after that line: staged, the
//                                                          earlier tree not yet removed
//   check    out  update directory <updateDir> doesn't exist. skip update      0
//            out  update dir at path <updateDir>           something is staged
//            out  update roll error <error>             1  the first problem, and then
//            err  update roll error <error>                each further one
//   discard  err  update directory <updateDir> doesn't exist. skip update      0
//            err  update directory deleted <updateDir>  0
//            err  update clean error <error>            1
int SystemCommands::stage(const std::string& baseDir, const std::string& source) {
  const StageNames names = stageNamesFor(updateDirFor(baseDir));
  // Refused before the lock and the settling, which would remove a SOURCE that is one of
  // the tool's own trees.
  if (Error error = system_.checkBase(baseDir)) return failed(error);
  if (Error error = system_.checkSource(source, names)) return failed(error);
  if (const std::optional<int> status = lock(names)) return *status;
  if (Error error = settleSwitch(system_, names)) return failed(error);
  // The switch retires update/: it must be a directory the tool may rename.
  if (Error error = system_.untrusted(names.update)) return failed(error);

  // Nothing is written before the new tree is known to roll: the dry run reads only.
  const DryRun run = system_.dryRun(names.update, baseDir, source);
  reportLinks(run);
  if (!run.problems.empty()) {
    for (const std::string& problem : run.problems) err_(rollErrorLine(problem));
    return kRefused;
  }

  if (Error error = system_.build(names.update, source, names.building)) {
    // The half-built tree is the tool's own and goes at once; should that fail too, the
    // next command removes it.
    (void)system_.removeTree(names.building);
    return failed(error);
  }
  if (Error error = switchIn(system_, names)) {
    // Only the earlier tree's removal failed when the new one is in place and nothing but
    // the retired tree is left beside it.
    const Result<bool> ready = system_.exists(names.ready);
    const Result<bool> retired = system_.exists(names.retired);
    const bool inPlace = ready.ok() && !ready.value() && retired.ok() && retired.value() &&
                         system_.isStaged(names.update);
    if (!inPlace) return failed(error);
    err_(stagedLine(names.update));
    err_("tovra-stage: " + names.retired + " is left over (" + error.text() +
         "); the next command removes it\n");
    return kDone;
  }
  err_(stagedLine(names.update));
  return kDone;
}

int SystemCommands::check(const std::string& baseDir) {
  const StageNames names = stageNamesFor(updateDirFor(baseDir));
  if (const std::optional<int> status = lock(names)) return *status;
  if (const std::optional<int> status = settledWithNothingStaged(names, out_)) return *status;
  out_(updateDirLine(names.update));
  const DryRun run = system_.dryRun(names.update, baseDir, std::nullopt);
  if (run.problems.empty()) {
    reportLinks(run);
    return kDone;
  }
  out_(rollErrorLine(run.problems.front()));
  reportLinks(run);
  for (size_t i = 1; i < run.problems.size(); ++i) err_(rollErrorLine(run.problems[i]));
  return kRefused;
}

int SystemCommands::discard(const std::string& baseDir) {
  const StageNames names = stageNamesFor(updateDirFor(baseDir));
  if (const std::optional<int> status = lock(names)) return *status;
  if (const std::optional<int> status = settledWithNothingStaged(names, err_)) return *status;
  if (Error error = system_.untrusted(names.update)) return failed(error);
  if (Error error = system_.removeTree(names.update)) {
    err_(cleanErrorText(error.text()) + "\n");
    return kRefused;
  }
  err_(updateDeletedLine(names.update));
  return kDone;
}

std::optional<int> SystemCommands::settledWithNothingStaged(const StageNames& names,
                                                            const Writer& to) {
  if (Error error = settleSwitch(system_, names)) return failed(error);
  if (system_.isStaged(names.update)) return std::nullopt;
  to(noUpdateLine(names.update));
  return kDone;
}

Writer SystemCommands::escaping(Writer to) {
  return [to = std::move(to)](std::string_view text) { to(shownLines(text)); };
}

std::optional<int> SystemCommands::lock(const StageNames& names) {
  Result<std::unique_ptr<LockFile>> taken = takeToolLock(locks_, names.update, wait_, err_);
  if (!taken.ok()) return failed(taken.error());
  held_ = std::move(taken).value();
  return std::nullopt;
}

int SystemCommands::failed(const Error& error) {
  err_("tovra-stage: " + error.text() + "\n");
  return kRefused;
}

void SystemCommands::reportLinks(const DryRun& run) {
  for (const std::string& link : run.skippedLinks) err_("skipped link " + link + "\n");
}

}  // namespace tovra::stage
