// YAML 1.1 has no "\/" escape, while libyaml reads one as "/" in a double-quoted scalar: the
// source of such scalars is read again so that "\/" is refused like any unknown escape.
#pragma once

#include <yaml.h>

#include <string_view>

#include "base/error.h"
#include "launcher/config/source_text.h"

namespace tovra::config {

/// The unknown-escape errors that libyaml does not raise for "\/", with the line libyaml
/// names for an unknown escape: the backslash's.
class SlashEscapes {
 public:
  explicit SlashEscapes(std::string_view input) : source_(input) {}

  /// For a scalar event: the error when it is double-quoted and its source holds "\/".
  Error inScalar(const yaml_event_t& event);

  /// Before any other error of the parser or of the tree: a "\/" that the scanner has
  /// already passed comes first. That is one in a scalar the scanner read ahead of the
  /// events, or, for the scanner's own problem, one earlier in the double-quoted scalar that
  /// it was reading (the problem's context).
  Error readAhead(const yaml_parser_t& parser);

 private:
  Error inSource(const yaml_mark_t& start, std::size_t before);

  SourceText source_;
};

}  // namespace tovra::config
