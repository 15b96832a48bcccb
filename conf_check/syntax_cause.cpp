// The cause of a syntax error that the parser's text leaves unsaid.
#include "conf_check/syntax_cause.h"

#include "conf_check/control_escapes.h"

namespace tovra::conf_check {
namespace {

// The parser's text for a character that no token begins with: the one error whose cause
// lies in a single character.
constexpr std::string_view kCannotStartToken = "found character that cannot start any token";

}  // namespace

std::optional<std::string> syntaxCause(const config::SyntaxProblem& where) {
  if (where.problem != kCannotStartToken) return std::nullopt;
  const std::u32string source = sourceCharacters(where.input);
  if (where.index >= source.size()) return std::nullopt;
  const std::string column = "column " + std::to_string(where.column + 1);
  switch (source[where.index]) {
    case '\t':
      return "a tab at " + column + ", where YAML takes only blanks: indent with blanks";
    case '%':
      return "\"%\" at " + column +
             " cannot begin a value, and the launcher expands no environment variables such as "
             "%JAVA_HOME%: write the path itself";
    case '@':
    case '`':
      return "\"" + std::string(1, static_cast<char>(source[where.index])) + "\" at " + column +
             " cannot begin a plain value: put the value in single quotes";
    default:
      return std::nullopt;
  }
}

}  // namespace tovra::conf_check
