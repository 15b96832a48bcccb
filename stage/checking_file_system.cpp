// The file system as a roll would find it, without a byte written.
#include "stage/checking_file_system.h"

#include "base/ascii.h"
#include "base/windows_path.h"

namespace tovra::stage {
namespace {

// One spelling per item: Windows takes either slash and any ASCII letter case alike.
std::string keyOf(std::string_view path) { return asciiLowered(cleanPath(path)); }

// Takes every byte and holds none: the roll's copy writes and flushes into it.
class NowhereFile final : public OpenFile {
 public:
  SystemResult<size_t> read(std::span<char>) override { return {0, {}}; }
  SystemResult<size_t> write(std::span<const char> bytes) override { return {bytes.size(), {}}; }
  SystemError flush() override { return {}; }
  SystemError close() override { return {}; }
  std::optional<uint32_t> attributes() override { return kAttributeArchive; }
  std::optional<FileIdentity> identity() override { return std::nullopt; }
  std::optional<uint64_t> size() override { return 0; }
};

SystemResult<std::unique_ptr<OpenFile>> nowhere() { return {std::make_unique<NowhereFile>(), {}}; }

}  // namespace

CheckingFileSystem::Made CheckingFileSystem::madeAt(std::string_view path) const {
  std::string key = keyOf(path);
  if (directories_.count(key) != 0) return Made::kDirectory;
  if (files_.count(key) != 0) return Made::kFile;
  for (;;) {
    std::string parent = parentPath(key);
    if (parent.empty() || parent == key) return Made::kNothing;
    if (directories_.count(parent) != 0) return Made::kInside;
    key = std::move(parent);
  }
}

WindowsCode CheckingFileSystem::parentMissing(std::string_view path) {
  const std::string parent = parentPath(cleanPath(path));
  if (parent.empty()) return {};
  const Made made = madeAt(parent);
  if (made == Made::kDirectory) return {};
  if (made != Made::kNothing) return kErrorPathNotFound;
  const StatusQuery query = next().status(parent);
  return query.ok() && query.value.isDirectory ? WindowsCode() : kErrorPathNotFound;
}

StatusQuery CheckingFileSystem::status(std::string_view path) {
  switch (madeAt(path)) {
    case Made::kDirectory:
      return {statusFor(kAttributeDirectory), {}};
    case Made::kFile:
      return {statusFor(kAttributeArchive), {}};
    case Made::kInside:
      return {{}, {kErrorFileNotFound, "CreateFile"}};
    case Made::kNothing:
      break;
  }
  return next().status(path);
}

SystemResult<ItemAttributes> CheckingFileSystem::itemAttributes(std::string_view path) {
  switch (madeAt(path)) {
    case Made::kDirectory:
      return {ItemAttributes{kAttributeDirectory, std::nullopt}, {}};
    case Made::kFile:
      return {ItemAttributes{kAttributeArchive, std::nullopt}, {}};
    case Made::kInside:
      return {{}, {kErrorFileNotFound}};
    case Made::kNothing:
      break;
  }
  return next().itemAttributes(path);
}

SystemError CheckingFileSystem::setAttributes(std::string_view path, uint32_t) {
  const Made made = madeAt(path);
  if (made == Made::kDirectory || made == Made::kFile) return {};
  if (made == Made::kInside) return {kErrorFileNotFound};
  return next().itemAttributes(path).error;
}

Listing CheckingFileSystem::list(std::string_view path) {
  switch (madeAt(path)) {
    case Made::kDirectory:
      return {};
    case Made::kFile:
    case Made::kInside:
      return {{}, {kErrorPathNotFound, "readdir"}};
    case Made::kNothing:
      break;
  }
  return next().list(path);
}

SystemError CheckingFileSystem::makeDirectory(std::string_view path) {
  const Made made = madeAt(path);
  if (made == Made::kDirectory || made == Made::kFile) return {kErrorAlreadyExists};
  if (made == Made::kNothing && next().itemAttributes(path).ok()) return {kErrorAlreadyExists};
  if (const WindowsCode code = parentMissing(path)) return {code};
  directories_.insert(keyOf(path));
  return {};
}

SystemResult<std::unique_ptr<OpenFile>> CheckingFileSystem::openForReading(std::string_view path) {
  switch (madeAt(path)) {
    case Made::kDirectory:
    case Made::kFile:
      return nowhere();
    case Made::kInside:
      return {nullptr, {kErrorFileNotFound}};
    case Made::kNothing:
      break;
  }
  return next().openForReading(path);
}

SystemResult<std::unique_ptr<OpenFile>> CheckingFileSystem::createForWriting(
    std::string_view path) {
  switch (madeAt(path)) {
    case Made::kDirectory:
      return {nullptr, {kErrorAccessDenied}};
    case Made::kFile:
      return nowhere();
    case Made::kInside:
    case Made::kNothing:
      break;
  }
  const SystemResult<ItemAttributes> item = next().itemAttributes(path);
  if (item.ok()) {
    // A link to a file is opened through; its target's attributes are the ones that count.
    const StatusQuery query = next().status(path);
    if (query.ok() && query.value.isDirectory) return {nullptr, {kErrorAccessDenied}};
    constexpr uint32_t kRefused = kAttributeReadOnly | kAttributeHidden | kAttributeSystem;
    if ((item.value.attributes & kRefused) != 0) return {nullptr, {kErrorAccessDenied}};
    return nowhere();
  }
  if (const WindowsCode code = parentMissing(path)) return {nullptr, {code}};
  files_.insert(keyOf(path));
  return nowhere();
}

SystemError CheckingFileSystem::deleteFile(std::string_view) { return {}; }

SystemError CheckingFileSystem::deleteDirectory(std::string_view) { return {}; }

SystemError CheckingFileSystem::deleteLink(std::string_view) { return {}; }

SystemError CheckingFileSystem::rename(std::string_view, std::string_view) {
  return {kErrorNotSupported};
}

std::optional<FileIdentity> CheckingFileSystem::identityOf(std::string_view path) {
  return madeAt(path) == Made::kNothing ? next().identityOf(path) : std::nullopt;
}

std::optional<std::vector<EntryIdentity>> CheckingFileSystem::identitiesIn(std::string_view dir) {
  switch (madeAt(dir)) {
    case Made::kDirectory:
      return std::vector<EntryIdentity>();
    case Made::kFile:
    case Made::kInside:
      return std::nullopt;
    case Made::kNothing:
      break;
  }
  return next().identitiesIn(dir);
}

}  // namespace tovra::stage
