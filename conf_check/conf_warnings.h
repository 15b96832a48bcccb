// What the launcher accepts in a configuration but is almost always a mistake.
#pragma once

#include <cstddef>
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
};

/// Hears what decoding meets and turns it, with the decoded record, into warnings:
/// - a key that names no field where the record has fields, with the key it most likely
///   meant (the closest at that level, or the same key of another record);
/// - an escape in a double-quoted value that gave a control character: "C:\temp" holds a tab;
/// - an empty or missing `javaExecutable`: there is nothing to start;
/// - an empty, missing or relative `baseDir`: the update directory and the application's
///   base directory then depend on the current directory.
class ConfWarnings final : public config::DecodeObserver {
 public:
  void unknownKey(std::size_t keyNode, std::size_t line, std::string_view key,
                  std::string_view record) override;
  void fieldKey(std::string_view field, std::size_t line) override;
  void quotedTextValue(std::size_t node, const config::QuotedSource& source) override;

  /// Every warning for `conf`, the record that decoding gave, in the order of their lines;
  /// one met again through an alias or a merge is given once.
  std::vector<Warning> finish(const AppConf& conf);

 private:
  void add(std::size_t line, std::string text);

  std::vector<Warning> warnings_;
  std::set<std::size_t> seenKeys_;
  std::set<std::size_t> seenValues_;
  /// The input's characters, read once for the first double-quoted value.
  std::optional<std::u32string> source_;
  std::size_t javaExecutableLine_ = 0;
  std::size_t baseDirLine_ = 0;
};

}  // namespace tovra::conf_check
