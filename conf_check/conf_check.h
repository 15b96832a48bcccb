// tovra-conf-check: each configuration file read as the launcher reads it, and reported.
//
// For each file named, in order, standard output gets:
//   read conf <path>                     as the launcher prints it
//   <error text>                         when the file fails to decode: the launcher's own
//                                        text, or
//   ok                                   when it decodes ("will not start" when an error
//   baseDir "C:\\App"                    below is certain), then the record, one field a
//   update.rollUpdate true               line, texts and list items quoted with backslash
//   ...                                  escapes ("%q"), so that every value stays on its
//                                        line (passArguments and failureDialog only when
//                                        the file sets them),
//   run <javaExecutable> [<arguments>]   the run line the launcher would print, and
//   update dir <dir>                     the update directory it looks at, followed by
//                                        " (rollUpdate is false)" when it looks at none.
// What is not printable in a value (a control character an escape gave) is written as
// \xhh, \uhhhh or \Uhhhhhhhh in every line, the run line and error texts included.
// Standard error gets "error: <path>:<line>: <text>" lines for what will certainly keep the
// launcher from starting Java, and "warning: <path>:<line>: <text>" lines for what is
// almost always a mistake or depends on the machine (see conf_warnings.h). Exit status: 0
// when every file decodes without errors, 1 when any fails or has an error (or, with
// "--strict", a warning), 2 when the command line names no file or an unknown option
// ("--help" prints the usage and "--version" the version, status 0).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "launcher/config/app_conf.h"
#include "launcher/config/decode_conf.h"

namespace tovra::conf_check {

/// Reads one configuration file exactly as the launcher does on the platform, telling
/// `observer` what decoding meets.
using ConfReader =
    std::function<Result<AppConf>(std::string_view path, config::DecodeObserver& observer)>;

/// Takes a piece of output, written as it is.
using Writer = std::function<void(std::string_view text)>;

inline constexpr std::string_view kUsage =
    "usage: tovra-conf-check [--strict] CONFIG...\n"
    "       tovra-conf-check --version\n";

/// Runs the checker on `args`, the words after the program's name, and gives its exit
/// status.
int runConfCheck(std::span<const std::string> args, const ConfReader& read, const Writer& out,
                 const Writer& err);

/// The keys that came after the others, which the report shows only for a file that sets
/// them: the report of every other file reads as it did before them.
struct AddedKeys {
  bool passArguments = false;
  bool failureDialog = false;
};

/// The lines after "read conf <path>" for a file that decoded into `conf`, which `starts`
/// tells whether nothing certainly keeps from starting; `shown` adds a line for each added
/// key the file sets ("tovraApplication.passArguments true" after the application's
/// arguments, then "failureDialog false").
std::string recordReport(const AppConf& conf, bool starts, AddedKeys shown = {});

}  // namespace tovra::conf_check
