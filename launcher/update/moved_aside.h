// Files that a running program holds, moved aside for the roll's new ones, as Windows allows
// for a running program's image; and their removal at a later start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"

namespace tovra {

/// Where the roll moves files aside: beside the update directory, `updateDir` and
/// ".tovra-replaced".
std::string replacedDirFor(std::string_view updateDir);

/// Moves the file at `path` into `asideDir` (made when missing) under its own name, or that
/// name and ".1" to ".9" when an earlier one is still there; the name it got, or nothing.
std::optional<std::string> moveAside(FileSystem& fs, std::string_view asideDir,
                                     std::string_view path);

/// The create that the copy asks for `dst` once more, after `refused` (its first answer):
/// a destination that another program holds so that it may not be written but may be
/// renamed (a sharing violation: a running program's image, the launcher's own or its
/// twin's, since Windows maps images sharing delete but not write) is moved aside into
/// `asideDir` and created anew in its place. When the move is refused too (a file held
/// without delete sharing, a destination on another volume), or `asideDir` cannot be made,
/// `refused` stands and nothing has changed; when the new file cannot be made, the old one
/// goes back.
SystemResult<std::unique_ptr<OpenFile>> createInPlaceOfHeld(
    FileSystem& fs, std::string_view dst, std::string_view asideDir,
    SystemResult<std::unique_ptr<OpenFile>> refused);

/// Removes what earlier rolls moved into `asideDir`, as far as it goes: a moved image that
/// still runs cannot be deleted and stays for a later start. Says nothing.
void clearReplaced(FileSystem& fs, std::string_view asideDir);

}  // namespace tovra
