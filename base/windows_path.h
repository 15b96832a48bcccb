// Windows path texts taken apart lexically: cleaning, joining, parents and containment.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// The shortest path text naming what `path` names, by the Windows syntax alone (the rules
/// stand above the code).
std::string cleanPath(std::string_view path);

/// The length of the volume name at the start of `path`: a drive letter and a colon,
/// "\\host\share", or a device path ("\\?\C:", "\\.\UNC\host\share"); 0 when there
/// is none.
size_t volumeNameLength(std::string_view path);

/// `dir`, a backslash and `name` (no backslash when `dir` already ends in a separator),
/// cleaned. An empty `dir` gives `name` cleaned.
std::string joinPath(std::string_view dir, std::string_view name);

/// The directory holding `path`: the text before its last separator once the separators at
/// its end are set aside; empty when there is none. A device path's drive (\\?\C:) gets its
/// backslash, since the bare form names the volume rather than its root directory.
std::string parentPath(std::string_view path);

/// Whether `path` is `dir` or lies below it, comparing letters A to Z without regard to case
/// and everything else byte by byte. Both are expected in the same form (cleaned, or both
/// made absolute by the system).
bool isSameOrInside(std::string_view path, std::string_view dir);

}  // namespace tovra
