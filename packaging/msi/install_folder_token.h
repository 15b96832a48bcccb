// The installation folder written into the installed configuration.
#pragma once

#include <string>
#include <string_view>

namespace tovra::msi {

/// What the staged configuration writes where the installation folder belongs.
inline constexpr std::string_view kInstallFolderToken = "[INSTALLDIR]";

/// `text` with every kInstallFolderToken replaced by `folder` (as the installer gives it,
/// with its trailing backslash), each ' in it doubled: the token stands inside a
/// single-quoted YAML value, where '' is the quote itself and a backslash is only a
/// backslash. Everything else stays byte for byte.
std::string withInstallFolder(std::string_view text, std::string_view folder);

}  // namespace tovra::msi
