// How the tools read their words.
#include "base/tool_arguments.h"

#include <algorithm>

namespace tovra {

ToolArguments readToolArguments(std::span<const std::string> words,
                                std::span<const std::string_view> flags) {
  ToolArguments read;
  bool options = true;
  for (const std::string& word : words) {
    if (options && word == "--") {
      options = false;
    } else if (options && (word == "--help" || word == "-h")) {
      read.ask = ToolArguments::Ask::kHelp;
      return read;
    } else if (options && word == "--version") {
      read.ask = ToolArguments::Ask::kVersion;
      return read;
    } else if (options && std::find(flags.begin(), flags.end(), word) != flags.end()) {
      read.flags.push_back(word);
    } else if (options && word.size() > 1 && word[0] == '-') {
      read.ask = ToolArguments::Ask::kUnknownOption;
      read.unknown = word;
      return read;
    } else {
      read.operands.push_back(word);
    }
  }
  return read;
}

}  // namespace tovra
