// The update directory's path, formed from the base directory.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// The path of the directory "update" inside `baseDir`: `baseDir`, a forward slash and
/// "update" (just "update" when `baseDir` is empty), cleaned with the forward slash as the
/// only separator. Never empty; its last element is always "update".
std::string updateDirFor(std::string_view baseDir);

/// Lexical cleaning with "/" as the only separator; a backslash is an ordinary character.
/// - a run of slashes becomes one slash;
/// - an element "." is dropped;
/// - ".." removes the element before it; with none before it, it stays at the start of a
///   relative path and is dropped right after a leading slash;
/// - a trailing slash is dropped (a lone "/" stays);
/// - an empty result becomes ".".
std::string cleanSlashPath(std::string_view path);

}  // namespace tovra
