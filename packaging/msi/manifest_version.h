// The version of what is installed, as the header of its update manifest names it, and the
// order of versions.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra::msi {

/// The name of the manifest in the top of an installed (or staged) tree.
inline constexpr std::string_view kManifestName = "tovra-update.manifest";

/// The version that `text`, the beginning of a manifest, names in its header; the file's
/// other lines are not read. The header is three lines, each ending in LF or CR LF:
///   tovra-update-manifest 1
///   product <NAME>        (NAME not empty)
///   version <VERSION>     (isVersion)
/// Failure: "<path>: <what is wrong>", naming the first line that is not as above.
Result<std::string> manifestVersion(std::string_view text, std::string_view path);

/// Whether `text` is 1 to 4 decimal numbers separated by dots: "2", "1.10.0.3".
bool isVersion(std::string_view text);

/// The order of two versions (isVersion): number by number, a missing number counting as 0,
/// so "1.2" == "1.2.0.0" < "1.10". Negative, zero or positive, as `a` is before, the same
/// as or after `b`. Numbers of any length compare by their value.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace tovra::msi
