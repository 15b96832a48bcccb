// The records of the configuration as decoding sees them: their target names in error texts
// and their fields by key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "launcher/config/app_conf.h"

namespace tovra::config {

// The record names are those a mismatch against a whole record prints. They leave out the
// keys added later (failureDialog, passArguments), so that every file that does not use
// those keys reads exactly as before.
inline constexpr std::string_view kAppConfName = "main.AppConf";
inline constexpr std::string_view kUpdateConfName =
    R"(struct { RollUpdate bool "yaml:\"rollUpdate\""; CleanAfterUpdate bool "yaml:\"cleanAfterUpdate\"" })";
inline constexpr std::string_view kTovraApplicationConfName =
    R"(struct { JavaExecutable string "yaml:\"javaExecutable\""; JvmOpts []string "yaml:\"jvmOpts\""; PlatformBootstrap string "yaml:\"platformBootstrap\""; PlatformUpdateUrl string "yaml:\"platformUpdateUrl\""; ApplicationUpdateUrl string "yaml:\"applicationUpdateUrl\""; ApplicationArguments []string "yaml:\"applicationArguments,flow\"" })";

inline constexpr std::string_view kTextName = "string";
inline constexpr std::string_view kBoolName = "bool";
inline constexpr std::string_view kListName = "[]string";

/// Where a decoded value goes.
using FieldTarget = std::variant<std::string*, bool*, std::vector<std::string>*, UpdateConf*,
                                 TovraApplicationConf*>;

struct Field {
  std::string_view key;
  FieldTarget target;
};

/// The most fields a record has.
inline constexpr std::size_t kMaxFields = 7;

/// A record being decoded: its name in error texts and its fields in order. Plain storage,
/// since merges may decode the same record many times over.
struct RecordTarget {
  std::string_view name;
  std::array<Field, kMaxFields> fields;
  std::size_t fieldCount;
};

inline RecordTarget recordOf(AppConf& conf) {
  return {kAppConfName,
          {{{"baseDir", &conf.BaseDir},
            {"update", &conf.Update},
            {"tovraApplication", &conf.TovraApplication},
            {"failureDialog", &conf.FailureDialog}}},
          4};
}

inline RecordTarget recordOf(UpdateConf& update) {
  return {kUpdateConfName,
          {{{"rollUpdate", &update.RollUpdate}, {"cleanAfterUpdate", &update.CleanAfterUpdate}}},
          2};
}

inline RecordTarget recordOf(TovraApplicationConf& app) {
  return {kTovraApplicationConfName,
          {{{"javaExecutable", &app.JavaExecutable},
            {"jvmOpts", &app.JvmOpts},
            {"platformBootstrap", &app.PlatformBootstrap},
            {"platformUpdateUrl", &app.PlatformUpdateUrl},
            {"applicationUpdateUrl", &app.ApplicationUpdateUrl},
            {"applicationArguments", &app.ApplicationArguments},
            {"passArguments", &app.PassArguments}}},
          7};
}

}  // namespace tovra::config
