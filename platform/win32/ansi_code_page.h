// Texts in the system's ANSI code page, the form a program reading GetCommandLineA gets.
#pragma once

#include <string>
#include <string_view>

namespace tovra::win32 {

/// `text` converted with WideCharToMultiByte(CP_ACP, 0, ...): characters the code page lacks
/// come out as their best fit or as "?". Empty when the system cannot convert it.
std::string ansiForm(std::u16string_view text);

}  // namespace tovra::win32
