// What the launcher accepts in a configuration but is almost always a mistake.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/config/app_conf.h"
#include "launcher/config/decode_conf.h"

namespace tovra::conf_check {

struct Warning {
  /// The line it concerns, counted from 1.
  std::size_t line = 0;
  std::string text;
  /// The launcher will certainly not start Java with this file, wherever it runs.
  bool error = false;
};

/// Hears what decoding meets and turns it, with the decoded record, into warnings:
/// - a key that names no field where the record has fields, with the key it most likely
///   meant (the closest at that level, or the same key of another record);
/// - an escape in a double-quoted value that gave a control character: "C:\temp" holds a tab;
/// - an empty, missing or relative `baseDir`: the update directory and the application's
///   base directory then depend on the current directory;
/// - a relative `javaExecutable` path (a bare name is searched for) or `platformBootstrap`;
/// - a word of the Java command outside ASCII: the ANSI code page decides whether it passes.
/// And into errors, for what no machine would start:
/// - the cause of a syntax error that the launcher's text leaves unsaid (syntax_cause.h);
/// - an empty or missing `javaExecutable`: there is nothing to start;
/// - a `javaExecutable` that is a batch file by its extension and that the launcher's batch
///   rules refuse, given the arguments;
/// - a word of the Java command that no command line carries, or a command line too long.
class ConfWarnings final : public config::DecodeObserver {
 public:
  void unknownKey(std::size_t keyNode, std::size_t line, std::string_view key,
                  std::string_view record) override;
  void fieldKey(std::string_view field, std::size_t line) override;
  void quotedTextValue(std::size_t node, const config::QuotedSource& source) override;
  void syntaxProblem(const config::SyntaxProblem& where) override;

  /// True when a key naming the field `field` was met.
  bool setsKey(std::string_view field) const { return lineOf(field) != 0; }

  /// The cause of the syntax error the file failed with, where the error's text leaves it
  /// unsaid (syntax_cause.h): an error on the error's line.
  const std::optional<Warning>& syntaxCause() const { return syntaxCause_; }

  /// Every warning for `conf`, the record that decoding gave, in the order of their lines;
  /// one met again through an alias or a merge is given once.
  std::vector<Warning> finish(const AppConf& conf);

 private:
  void add(std::size_t line, std::string text, bool error = false);
  /// The line of the last key naming `field`; 0 when there is none.
  std::size_t lineOf(std::string_view field) const;
  void checkJavaCommand(const AppConf& conf);

  std::vector<Warning> warnings_;
  std::set<std::size_t> seenKeys_;
  std::set<std::size_t> seenValues_;
  std::map<std::string, std::size_t, std::less<>> fieldLines_;
  /// The input's characters, read once for the first double-quoted value.
  std::optional<std::u32string> source_;
  std::optional<Warning> syntaxCause_;
};

}  // namespace tovra::conf_check
