// The environment the Java process gets: the launcher's own, with duplicate names resolved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra {

/// Whether two environment names are the same variable. Windows compares them without
/// regard to case by its own case table, so the launcher passes the system's comparison in.
/// It is ordinal (unit by unit), so names of different lengths never match.
using EnvironmentNamesEqual = bool (*)(std::u16string_view, std::u16string_view);

/// Case-insensitive for ASCII letters only; for callers without the system's table.
bool asciiNamesEqual(std::u16string_view first, std::u16string_view second);

/// The name of an entry: the text before its first "=", or for an entry that begins with
/// "=" (a drive's current directory, "=C:=C:\x"), the text up to its second "=".
std::u16string_view environmentName(std::u16string_view entry);

/// The entries in their order, with every entry dropped that a later one of the same name
/// overrides and every empty entry dropped; then "SYSTEMROOT=<systemRoot>" appended when no
/// entry is named SYSTEMROOT, since Windows' own libraries fail in a process without it.
std::vector<std::u16string> composeEnvironment(const std::vector<std::u16string>& entries,
                                               const std::optional<std::u16string>& systemRoot,
                                               EnvironmentNamesEqual namesEqual);

/// The entries as an environment block: each ended by a zero character, then one more.
/// Nothing when an entry itself holds a zero character.
std::optional<std::u16string> environmentBlock(const std::vector<std::u16string>& entries);

}  // namespace tovra
