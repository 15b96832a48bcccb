// The atomic switch of a staged update, as a plan over the four directories' presence.
#include "stage/switch_plan.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace tovra::stage {
namespace {

constexpr std::string_view kBuilding = ".tovra-stage-building";
constexpr std::string_view kReady = ".tovra-stage-ready";
constexpr std::string_view kRetired = ".tovra-stage-retired";
constexpr std::string_view kOwnSuffixes[] = {kBuilding, kReady, kRetired};

// The one step that a state calls for, or nothing when it is settled. The launcher reads
// only "update"; each step keeps that either the earlier tree or the new one, complete, and
// a rename is the only step that changes it. Read top down, the first matching row wins:
//
//   building  ready  update  retired   step
//   there     -      -       -         remove building   (cut off while copying: undone)
//   -         there  there   there     remove retired    (room for the next rename)
//   -         there  there   -         retire update     (update -> retired)
//   -         there  -       -         promote ready     (ready -> update)
//   -         -      -       there     remove retired    (the switch is done)
//   -         -      -       -         settled
//
// ("-" in a later column: either.) A ready tree was complete, flushed and checked before it
// got its name, so an interrupted switch is finished, never undone. Only in the instant
// between the two renames does the launcher find no update, and then starts the current
// version.
std::optional<SwitchStep> stepFor(const SwitchState& state) {
  if (state.building) return SwitchStep::kRemoveBuilding;
  if (state.ready) {
    if (!state.update) return SwitchStep::kPromoteReady;
    return state.retired ? SwitchStep::kRemoveRetired : SwitchStep::kRetireUpdate;
  }
  if (state.retired) return SwitchStep::kRemoveRetired;
  return std::nullopt;
}

void apply(SwitchStep step, SwitchState& state) {
  switch (step) {
    case SwitchStep::kRemoveBuilding:
      state.building = false;
      break;
    case SwitchStep::kRemoveRetired:
      state.retired = false;
      break;
    case SwitchStep::kRetireUpdate:
      state.update = false;
      state.retired = true;
      break;
    case SwitchStep::kPromoteReady:
      state.ready = false;
      state.update = true;
      break;
  }
}

Error carryOut(SwitchSteps& steps, const StageNames& names, SwitchStep step) {
  switch (step) {
    case SwitchStep::kRemoveBuilding:
      return steps.removeTree(names.building);
    case SwitchStep::kRemoveRetired:
      return steps.removeTree(names.retired);
    case SwitchStep::kRetireUpdate:
      return steps.rename(names.update, names.retired);
    case SwitchStep::kPromoteReady:
      return steps.rename(names.ready, names.update);
  }
  return {};
}

Result<SwitchState> observe(SwitchSteps& steps, const StageNames& names) {
  SwitchState state;
  const std::pair<const std::string*, bool*> items[] = {{&names.building, &state.building},
                                                        {&names.ready, &state.ready},
                                                        {&names.update, &state.update},
                                                        {&names.retired, &state.retired}};
  for (const auto& [path, there] : items) {
    const Result<bool> found = steps.exists(*path);
    if (!found.ok()) return found.error();
    *there = found.value();
  }
  return state;
}

}  // namespace

StageNames stageNamesFor(std::string_view updateDir) {
  const std::string update(updateDir);
  const auto named = [&update](std::string_view suffix) { return update + std::string(suffix); };
  return {update, named(kBuilding), named(kReady), named(kRetired)};
}

bool isOwnName(std::string_view path) {
  return std::any_of(std::begin(kOwnSuffixes), std::end(kOwnSuffixes),
                     [path](std::string_view suffix) { return path.ends_with(suffix); });
}

std::vector<SwitchStep> switchPlan(SwitchState state) {
  std::vector<SwitchStep> plan;
  while (const std::optional<SwitchStep> step = stepFor(state)) {
    plan.push_back(*step);
    apply(*step, state);
  }
  return plan;
}

namespace {

// A tree of the tool's own that cannot be removed (a directory the user may not write, a
// file held open in it) keeps every later command from settling: the line says what to
// remove by hand. The removal of the retired tree at the end of a switch is not such a
// failure: the new tree is in place, and the next command tries again.
Error settle(SwitchSteps& steps, const StageNames& names, bool removalsByHand) {
  const Result<SwitchState> state = observe(steps, names);
  if (!state.ok()) return state.error();
  for (const SwitchStep step : switchPlan(state.value())) {
    Error error = carryOut(steps, names, step);
    if (!error) continue;
    const bool removal = step == SwitchStep::kRemoveBuilding || step == SwitchStep::kRemoveRetired;
    if (!removal || !removalsByHand) return error;
    const std::string& dir = step == SwitchStep::kRemoveBuilding ? names.building : names.retired;
    return Error::failure(error.text() + "; remove " + dir +
                          " by hand, then run the command again");
  }
  return {};
}

}  // namespace

Error settleSwitch(SwitchSteps& steps, const StageNames& names) {
  return settle(steps, names, true);
}

Error switchIn(SwitchSteps& steps, const StageNames& names) {
  if (Error error = steps.rename(names.building, names.ready)) return error;
  return settle(steps, names, false);
}

}  // namespace tovra::stage
