// What the update tests look at in a tree, beyond what the shared temporary trees offer.
#pragma once

#include <string>

#include "platform/win32/unique_handle.h"

namespace tovra::testing {

bool isReadOnly(const std::string& path);

/// A file or directory held open with `access` and `share`, as another process would.
win32::KernelHandle holdOpen(const std::string& path, unsigned long access, unsigned long share);

/// The base directory's lock file, which every start and staging makes beside update/ and
/// leaves empty.
inline constexpr char kLockFileName[] = "update.tovra-lock";

/// Every item below `root`, one per line, as relative paths with backslashes, in listing
/// order and depth first: a directory as "name\", a file as "name = content", with " (ro)"
/// after the name of a read-only one. An empty lock file at the top is left out.
std::string describeTree(const std::string& root);

}  // namespace tovra::testing
