// The windowed launcher's failure that can be seen: its lines in a message box when they
// went nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/launch_sequence.h"

namespace tovra {

/// The most lines the box shows, and the most bytes of each: a configuration's list of
/// mismatches may run to a thousand entries, which no screen holds.
inline constexpr std::size_t kMaxDialogLines = 20;
inline constexpr std::size_t kMaxDialogLineBytes = 400;

/// What the windowed launcher asks of its output and its desktop once a run has failed.
class FailureDesktop {
 public:
  virtual ~FailureDesktop() = default;
  /// True when a line went nowhere: the process has no standard output, or a write to it
  /// failed.
  virtual bool outputLost() const = 0;
  /// True when someone can see the box and dismiss it. A box that no one can dismiss would
  /// keep the launcher from ending at all.
  virtual bool interactive() = 0;
  /// Shows `text` in a message box titled with the product's name, and returns once it is
  /// dismissed.
  virtual void show(std::string_view text) = 0;
};

/// The box's text for `written`, everything a run wrote: its lines without the last line
/// end; a line over kMaxDialogLineBytes is cut at a character and ends with "...", and
/// after kMaxDialogLines lines a last one tells how many more there were.
std::string failureDialogText(std::string_view written);

/// Runs the windowed launcher: the run of runLauncher, then the box, when all of these
/// hold:
/// - the launcher ended the run with its own failure (-1): not when Java ended with a
///   status, whatever it is;
/// - the configuration did not set failureDialog to false (one that could not be read
///   sets nothing);
/// - a line went nowhere (`desktop.outputLost()`);
/// - the desktop is interactive, asked last.
/// Gives the run's exit status, once the box is dismissed.
uint32_t runWindowedLauncher(const RunSeams& seams, FailureDesktop& desktop);

}  // namespace tovra
