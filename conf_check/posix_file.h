// Reading a whole file on a POSIX system, with the launcher's shape of failure texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra::conf_check {

/// The bytes of the file at `path`, in one allocation of the size the file has when opened,
/// read on to its end all the same; nothing when it holds more than `maxBytes` (known from
/// its size before anything is read, or once reading passes `maxBytes`). Fails with
/// "open <path>: <message>" or "read <path>: <message>" (a directory fails on reading), the
/// message being the system's.
Result<std::optional<std::string>> readPosixFile(std::string_view path, std::size_t maxBytes);

}  // namespace tovra::conf_check
