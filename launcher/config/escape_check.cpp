// Reading the source of double-quoted scalars again: "\/" refused, control escapes noted.
#include "launcher/config/escape_check.h"

#include <cstring>
#include <string>

namespace tovra::config {
namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

/// Whether a double-quoted scalar's value may hide what only its source shows: a "/" that an
/// escape gave, or a control character (C0, DEL, or C1 in UTF-8).
bool worthReading(yaml_scalar_style_t style, const yaml_char_t* value, std::size_t length,
                  bool controlsToo) {
  if (style != YAML_DOUBLE_QUOTED_SCALAR_STYLE) return false;
  if (std::memchr(value, '/', length) != nullptr) return true;
  if (!controlsToo) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const yaml_char_t byte = value[i];
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < length && value[i + 1] >= 0x80 && value[i + 1] < 0xA0) return true;
  }
  return false;
}

}  // namespace

Error EscapeCheck::inSource(const yaml_mark_t& start, std::size_t before, std::size_t node,
                            std::vector<ControlEscape>* controls) {
  Error error;
  if (!source_.mayHoldEscape(start.index, before)) return error;
  source_.forEachEscape(start.index, start.line, [&](const SourceEscape& escape) {
    if (escape.index >= before) return false;
    const std::size_t line = escape.line + 1;
    if (escape.letter == '/') {
      error =
          Error::failure("yaml: line " + std::to_string(line) + ": found unknown escape character");
      return false;
    }
    if (controls != nullptr && escape.value != kNoCharacter && isControl(escape.value)) {
      controls->push_back({node, line, escape.letter, escape.value});
    }
    return true;
  });
  return error;
}

Error EscapeCheck::inScalar(const yaml_event_t& event, std::size_t node,
                            std::vector<ControlEscape>* controls) {
  const auto& scalar = event.data.scalar;
  if (!worthReading(scalar.style, scalar.value, scalar.length, controls != nullptr)) return {};
  return inSource(event.start_mark, event.end_mark.index, node, controls);
}

Error EscapeCheck::readAhead(const yaml_parser_t& parser) {
  // The queue holds whole tokens that the scanner has read past, in document order.
  for (const yaml_token_t* token = parser.tokens.head; token != parser.tokens.tail; ++token) {
    if (token->type != YAML_SCALAR_TOKEN) continue;
    const auto& scalar = token->data.scalar;
    if (!worthReading(scalar.style, scalar.value, scalar.length, false)) continue;
    if (Error error = inSource(token->start_mark, token->end_mark.index, 0, nullptr)) {
      return error;
    }
  }
  // A scanner problem inside a double-quoted scalar names it as the context; its text up to
  // the problem has been read.
  if (parser.error == YAML_SCANNER_ERROR && parser.context != nullptr &&
      source_.isDoubleQuoteAt(parser.context_mark.index)) {
    return inSource(parser.context_mark, parser.problem_mark.index, 0, nullptr);
  }
  return {};
}

}  // namespace tovra::config
