// Decoding the bytes of a configuration file into the record.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "launcher/config/app_conf.h"

namespace tovra::config {

/// Alias expansion allowed while decoding, in units of one node or one byte of copied text:
/// this much, plus kAliasExpansionFactor times the document's own size. Beyond it a document
/// is refused with "document contains excessive aliasing".
inline constexpr std::size_t kAliasExpansionAllowance = 250'000;
inline constexpr std::size_t kAliasExpansionFactor = 10;

/// Mismatch entries kept for the error text; decoding goes on past them (a later fatal error
/// still wins), but further entries are left out of the text.
inline constexpr std::size_t kMaxMismatchEntries = 1000;
inline constexpr std::size_t kMaxMismatchBytes = std::size_t{64} * 1024;

/// The largest configuration file the reader takes. A real one is a few hundred bytes; the
/// limit bounds the memory that reading any file can take (the tree keeps every node).
inline constexpr std::size_t kMaxConfBytes = std::size_t{1} << 20;

/// The decoder's text for a file larger than kMaxConfBytes.
inline constexpr std::string_view kConfTooLarge =
    "yaml: the file is larger than 1 MiB, the limit for a configuration file";

/// Where a double-quoted scalar's node begins in the input that decoding was given:
/// characters after the byte order mark as libyaml counts them, from 0, and its line as
/// every text of ours counts lines, from 1.
struct QuotedSource {
  std::string_view input;
  std::size_t index = 0;
  std::size_t line = 0;
};

/// Where the parser met a syntax problem, which the error text gives the line of but not
/// the place: the input, and the character's index, line and column as libyaml counts (from
/// 0, characters after the byte order mark).
struct SyntaxProblem {
  std::string_view input;
  std::string_view problem;  ///< the parser's text for it, as in the error
  std::size_t index = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

/// What decoding meets besides the record, for a tool that tells more than the launcher
/// does. Calls come in decoding order; a node met again through an alias or a merge is
/// reported again. Nothing here changes what decoding gives.
class DecodeObserver {
 public:
  DecodeObserver() = default;
  DecodeObserver(const DecodeObserver&) = delete;
  DecodeObserver& operator=(const DecodeObserver&) = delete;
  virtual ~DecodeObserver() = default;

  /// A key of a record (the top level, "update" or "tovraApplication") that names none of
  /// its fields; `record` is the record's target name. Null keys are not reported.
  virtual void unknownKey(std::size_t keyNode, std::size_t line, std::string_view key,
                          std::string_view record) = 0;
  /// A key naming a field, whether or not its value then changes the field.
  virtual void fieldKey(std::string_view field, std::size_t line) = 0;
  /// A double-quoted scalar whose text became a text field or a list element: only its
  /// source shows which of its characters came from escapes.
  virtual void quotedTextValue(std::size_t node, const QuotedSource& source) = 0;
  /// A syntax error's place, heard before decoding fails with it; nothing else is heard then.
  virtual void syntaxProblem(const SyntaxProblem& /*where*/) {}
};

}  // namespace tovra::config

namespace tovra {

/// Decodes the first YAML document of `bytes` into a record whose fields start at their
/// defaults. On failure gives the decoder's text, which begins with "yaml: ": a syntax or
/// encoding problem, one fatal decoding error, or "yaml: unmarshal errors:" with every
/// mismatch on its own line. Never a partly filled record.
Result<AppConf> decodeConf(std::string_view bytes, config::DecodeObserver* observer = nullptr);

/// decodeConf for the bytes of the file `filename`, its errors as the launcher prints them:
/// "in file %q: %v", the path quoted and the decoder's text.
Result<AppConf> decodeConfFile(std::string_view filename, std::string_view bytes,
                               config::DecodeObserver* observer = nullptr);

/// The error for the file `filename` when it is larger than config::kMaxConfBytes, as the
/// launcher prints it: "in file %q: " and config::kConfTooLarge.
Error confTooLarge(std::string_view filename);

}  // namespace tovra
