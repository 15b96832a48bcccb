// The cause of a syntax error that the parser's text leaves unsaid: which character stands
// where a token cannot begin.
#pragma once

#include <optional>
#include <string>

#include "launcher/config/decode_conf.h"

namespace tovra::conf_check {

/// What the checker adds to the launcher's error text for `where`, or nothing:
/// - a tab where a token should begin (a line indented with a tab): YAML indents with blanks;
/// - "%" at the start of a value, as in %JAVA_HOME%\bin\java.exe: YAML reads it as a
///   directive's sign, and the launcher expands no environment variables anyway;
/// - "@" or "`" at the start of a value, which YAML reserves.
/// Columns count from 1, as lines do.
std::optional<std::string> syntaxCause(const config::SyntaxProblem& where);

}  // namespace tovra::conf_check
