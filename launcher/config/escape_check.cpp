// Refusing "\/" in double-quoted scalars, which libyaml takes as "/".
#include "launcher/config/slash_escape.h"

#include <cstring>
#include <string>

namespace tovra::config {
namespace {

bool mayHoldSlashEscape(yaml_scalar_style_t style, const yaml_char_t* value, std::size_t length) {
  return style == YAML_DOUBLE_QUOTED_SCALAR_STYLE && std::memchr(value, '/', length) != nullptr;
}

}  // namespace

Error SlashEscapes::inSource(const yaml_mark_t& start, std::size_t before) {
  Error error;
  source_.forEachEscape(start.index, start.line, [&](const SourceEscape& escape) {
    if (escape.index >= before) return false;
    if (escape.letter != '/') return true;
    error = Error::failure("yaml: line " + std::to_string(escape.line + 1) +
                           ": found unknown escape character");
    return false;
  });
  return error;
}

Error SlashEscapes::inScalar(const yaml_event_t& event) {
  const auto& scalar = event.data.scalar;
  if (!mayHoldSlashEscape(scalar.style, scalar.value, scalar.length)) return {};
  return inSource(event.start_mark, event.end_mark.index);
}

Error SlashEscapes::readAhead(const yaml_parser_t& parser) {
  // The queue holds whole tokens that the scanner has read past, in document order.
  for (const yaml_token_t* token = parser.tokens.head; token != parser.tokens.tail; ++token) {
    if (token->type != YAML_SCALAR_TOKEN) continue;
    const auto& scalar = token->data.scalar;
    if (!mayHoldSlashEscape(scalar.style, scalar.value, scalar.length)) continue;
    if (Error error = inSource(token->start_mark, token->end_mark.index)) return error;
  }
  // A scanner problem inside a double-quoted scalar names it as the context; its text up to
  // the problem has been read.
  if (parser.error == YAML_SCANNER_ERROR && parser.context != nullptr &&
      source_.isDoubleQuoteAt(parser.context_mark.index)) {
    return inSource(parser.context_mark, parser.problem_mark.index);
  }
  return {};
}

}  // namespace tovra::config
