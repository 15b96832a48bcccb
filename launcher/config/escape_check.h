// The source of double-quoted scalars read again for what libyaml's value hides: a "\/",
// which YAML 1.1 does not have but libyaml reads as "/", and escapes that gave control
// characters, which a Windows path in double quotes turns into ("C:\temp" holds a tab).
#pragma once

#include <yaml.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "launcher/config/source_text.h"
#include "launcher/config/yaml_tree.h"

namespace tovra::config {

/// Finds the "\/" escapes that libyaml lets through, as the unknown-escape errors they are
/// in YAML 1.1, with the line libyaml names for an unknown escape: the backslash's.
class EscapeCheck {
 public:
  explicit EscapeCheck(std::string_view input) : source_(input) {}

  /// For a scalar event: the error when it is double-quoted and its source holds "\/";
  /// otherwise adds the escapes that gave control characters to `controls` (when given), as
  /// `node`'s.
  Error inScalar(const yaml_event_t& event, std::size_t node, std::vector<ControlEscape>* controls);

  /// Before any other error of the parser or of the tree: a "\/" that the scanner has
  /// already passed comes first. That is one in a scalar the scanner read ahead of the
  /// events, or, for the scanner's own problem, one earlier in the double-quoted scalar that
  /// it was reading (the problem's context).
  Error readAhead(const yaml_parser_t& parser);

 private:
  /// The first "\/" of the scalar whose node begins at `start`, before character `before`;
  /// the escapes that gave control characters go to `controls` when it is given.
  Error inSource(const yaml_mark_t& start, std::size_t before, std::size_t node,
                 std::vector<ControlEscape>* controls);

  SourceText source_;
};

}  // namespace tovra::config
