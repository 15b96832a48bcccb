// Files opened, read, written, flushed and closed for a copy, each failure in the copy's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "platform/win32/unique_handle.h"

namespace tovra::win32 {

/// Opens `path` to read it: others may read and write it meanwhile but not delete or rename
/// it, and a directory opens too. Failure: "open <path>: <message>".
Result<KernelHandle> openForReading(std::string_view path);

/// Creates `path`, or cuts an existing file to zero length, open to read and write, with the
/// same sharing as openForReading and normal attributes. Nothing is cleared first, so a
/// read-only, hidden or system file is refused. Failure: "open <path>: <message>", the
/// message being "is a directory" when access is denied because `path` is a directory, and
/// the system's error code in `*errorCode` when one is given.
Result<KernelHandle> createForWriting(std::string_view path, uint32_t* errorCode = nullptr);

/// The FILE_ATTRIBUTE_* bits of an open file; empty when the system cannot tell them.
std::optional<uint32_t> attributesOf(const KernelHandle& file);

/// Reads up to `buffer.size()` bytes at the file's position; 0 at its end.
/// Failure: "read <path>: <message>".
Result<size_t> readSome(const KernelHandle& file, std::span<char> buffer, std::string_view path);

/// Writes every byte of `bytes`, continuing after partial writes.
/// Failure: "write <path>: <message>".
Error writeAll(const KernelHandle& file, std::span<const char> bytes, std::string_view path);

/// Forces the written data to stable storage. Failure: "sync <path>: <message>".
Error flushToDisk(const KernelHandle& file, std::string_view path);

/// Closes the file now. Failure: "close <path>: <message>".
Error closeFile(KernelHandle& file, std::string_view path);

/// Gives `path` the permission bits `permissions`: the read-only attribute is set when the
/// owner-write bit 0200 is clear and cleared when it is set; no other attribute changes.
/// Failure: "chmod <path>: <message>".
Error setPermissions(std::string_view path, uint32_t permissions);

}  // namespace tovra::win32
