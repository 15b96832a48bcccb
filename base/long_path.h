// The form in which a path is handed to the system, so that long paths work everywhere.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// Paths of this many UTF-8 bytes and more are handed over in the extended-length form.
inline constexpr size_t kLongPathThreshold = 248;

/// The text the system is given for `path`:
/// - already in the extended-length form ("\\?\" and a backslash-separated rest): its forward
///   slashes turned into backslashes, since that form takes every character as written and
///   no Windows name can hold a forward slash (so "\\?\C:\app/update" names update in app);
/// - shorter than kLongPathThreshold bytes, not absolute (a drive letter, a colon and a
///   separator), starting with two separators (a network or device path, already in the
///   system's own form), or holding a ".." element: unchanged;
/// - otherwise "\\?\" followed by the elements joined with backslashes, with empty and "."
///   elements dropped (the extended-length form turns off the system's own cleaning).
std::string systemPathForm(std::string_view path);

/// The extended-length form of an absolute drive path at any length ("\\?\" and the
/// elements, as above), so that no element is reinterpreted as a device or loses its
/// trailing dots; `path` unchanged when it is not absolute or holds a ".." element.
std::string extendedLengthForm(std::string_view path);

}  // namespace tovra
