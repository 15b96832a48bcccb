// How the tools read their words: the one reader of tovra-stage's and tovra-conf-check's
// command lines.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovra {

/// What a tool's words ask for.
struct ToolArguments {
  enum class Ask {
    kRun,            ///< the operands, with the flags given
    kHelp,           ///< "--help" or "-h"
    kVersion,        ///< "--version"
    kUnknownOption,  ///< `unknown`, an option the tool does not know
  };
  Ask ask = Ask::kRun;
  std::vector<std::string> operands;  ///< every word that is no option, in order
  std::vector<std::string> flags;     ///< the known flags given, in order
  std::string unknown;
};

/// Reads `words` (those after the program's name) in order:
/// - "--" ends the options: every later word is an operand;
/// - "--help" or "-h", "--version", and any other word of two or more characters that
///   begins with "-" and is not one of `flags` (an unknown option) end the reading there,
///   whatever follows;
/// - one of `flags` is given;
/// - anything else, a lone "-" included, is an operand.
ToolArguments readToolArguments(std::span<const std::string> words,
                                std::span<const std::string_view> flags = {});

}  // namespace tovra
