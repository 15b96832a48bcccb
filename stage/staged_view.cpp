// The update directory as it would be with another tree staged over it.
#include "stage/staged_view.h"

#include <memory>
#include <set>
#include <utility>

#include "base/ascii.h"
#include "base/windows_path.h"

namespace tovra::stage {
namespace {

// A file of the union read as the staged copy will be: that copy is a file of its own, so it
// is no other name of any file, whatever the file it is copied from is.
class CopiedFile final : public OpenFile {
 public:
  explicit CopiedFile(std::unique_ptr<OpenFile> file) : file_(std::move(file)) {}
  SystemResult<size_t> read(std::span<char> buffer) override { return file_->read(buffer); }
  SystemResult<size_t> write(std::span<const char> bytes) override { return file_->write(bytes); }
  SystemError flush() override { return file_->flush(); }
  SystemError close() override { return file_->close(); }
  std::optional<uint32_t> attributes() override { return file_->attributes(); }
  std::optional<FileIdentity> identity() override { return std::nullopt; }
  std::optional<uint64_t> size() override { return file_->size(); }

 private:
  std::unique_ptr<OpenFile> file_;
};

}  // namespace

StagedView::StagedView(FileSystem& real, std::string_view updateDir, std::string_view source)
    : ForwardingFileSystem(real), updateDir_(cleanPath(updateDir)), source_(cleanPath(source)) {}

std::string StagedView::inSource(std::string_view path) const {
  const std::string cleaned = cleanPath(path);
  if (!isSameOrInside(cleaned, updateDir_)) return {};
  return joinPath(source_, std::string_view(cleaned).substr(updateDir_.size()));
}

// The top is always `source`'s, so that a missing or unusable `source` fails as itself
// rather than showing the staged update alone.
//
// Below it, the update directory's item shows only where `source` has nothing at that path
// and its nearest item above it is a directory: a file of `source` hides whatever the
// update directory holds under that name.
std::string StagedView::seen(std::string_view path) {
  std::string source = inSource(path);
  if (source.empty()) return std::string(path);
  if (cleanPath(path).size() == updateDir_.size()) return source;
  if (next().itemAttributes(source).ok() || !next().itemAttributes(path).ok()) return source;
  for (std::string above = parentPath(source); above.size() >= source_.size();
       above = parentPath(above)) {
    if (!next().itemAttributes(above).ok()) continue;
    const StatusQuery query = next().status(above);
    return query.ok() && query.value.isDirectory ? std::string(path) : source;
  }
  return std::string(path);
}

StatusQuery StagedView::status(std::string_view path) { return next().status(seen(path)); }

SystemResult<ItemAttributes> StagedView::itemAttributes(std::string_view path) {
  return next().itemAttributes(seen(path));
}

// A directory in both trees lists both; an item of another kind under the same name in the
// update directory is hidden by `source`'s, as a later roll would replace it.
Listing StagedView::list(std::string_view path) {
  const std::string source = inSource(path);
  if (source.empty()) return next().list(path);
  const std::string chosen = seen(path);
  Listing listing = next().list(chosen);
  if (chosen != source || !listing.ok()) return listing;
  const StatusQuery own = next().status(path);
  if (!own.ok() || !own.value.isDirectory) return listing;
  Listing staged = next().list(path);
  if (!staged.ok()) return staged;
  std::set<std::string> names;
  for (const ListedEntry& entry : listing.value) names.insert(asciiLowered(entry.name));
  for (ListedEntry& entry : staged.value) {
    if (names.count(asciiLowered(entry.name)) == 0) listing.value.push_back(std::move(entry));
  }
  return listing;
}

SystemResult<std::unique_ptr<OpenFile>> StagedView::openForReading(std::string_view path) {
  SystemResult<std::unique_ptr<OpenFile>> file = next().openForReading(seen(path));
  if (!file.ok() || inSource(path).empty()) return file;
  return {std::make_unique<CopiedFile>(std::move(file.value)), {}};
}

std::optional<FileIdentity> StagedView::identityOf(std::string_view path) {
  if (!inSource(path).empty()) return std::nullopt;  // a copy of its own (CopiedFile)
  return next().identityOf(path);
}

// Entries of both trees would need numbers from both; without them, the copy asks file by
// file (identityOf), which the view answers.
std::optional<std::vector<EntryIdentity>> StagedView::identitiesIn(std::string_view dir) {
  if (!inSource(dir).empty()) return std::nullopt;
  return next().identitiesIn(dir);
}

// The update directory itself is where the roll reads from, whichever tree an item comes
// from: so a destination inside it is seen inside the source.
std::optional<std::string> StagedView::location(std::string_view path) {
  const std::string source = inSource(path);
  return next().location(source.empty() ? path : source);
}

}  // namespace tovra::stage
