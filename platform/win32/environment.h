// The launcher's environment as the system holds it: single variables and every entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra::win32 {

/// The value of the variable `name` (matched without regard to case); empty when it does
/// not exist, an empty text when it exists with an empty value.
std::optional<std::u16string> environmentVariable(std::u16string_view name);

/// Every entry of the environment ("NAME=value"), in the system's order, the "=C:" drive
/// entries included.
std::vector<std::u16string> environmentEntries();

/// Whether two variable names are one variable, by the system's own case-insensitive
/// comparison (the one it uses for environment names).
bool environmentNamesEqual(std::u16string_view first, std::u16string_view second);

}  // namespace tovra::win32
