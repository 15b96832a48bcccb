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
  uint32_t flush() override { return file_->flush(); }
  uint32_t close() override { return file_->close(); }
  std::optional<uint32_t> attributes() override { return file_->attributes(); }
  std::optional<FileIdentity> identity() override { return std::nullopt; }
  std::optional<uint64_t> size() override { return file_->size(); }

 private:
  std::unique_ptr<OpenFile> file_;
};

}  // namespace

StagedView::StagedView(FileSystem& real, std::string_view updateDir, std::string_view source)
    : real_(real), updateDir_(cleanPath(updateDir)), source_(cleanPath(source)) {}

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
  if (real_.itemAttributes(source).ok() || !real_.itemAttributes(path).ok()) return source;
  for (std::string above = parentPath(source); above.size() >= source_.size();
       above = parentPath(above)) {
    if (!real_.itemAttributes(above).ok()) continue;
    const StatusQuery query = real_.status(above);
    return query.status && query.status->isDirectory ? std::string(path) : source;
  }
  return std::string(path);
}

StatusQuery StagedView::status(std::string_view path) { return real_.status(seen(path)); }

SystemResult<ItemAttributes> StagedView::itemAttributes(std::string_view path) {
  return real_.itemAttributes(seen(path));
}

uint32_t StagedView::setAttributes(std::string_view path, uint32_t attributes) {
  return real_.setAttributes(path, attributes);
}

// A directory in both trees lists both; an item of another kind under the same name in the
// update directory is hidden by `source`'s, as a later roll would replace it.
Listing StagedView::list(std::string_view path) {
  const std::string source = inSource(path);
  if (source.empty()) return real_.list(path);
  const std::string chosen = seen(path);
  Listing listing = real_.list(chosen);
  if (chosen != source || listing.code != 0) return listing;
  const StatusQuery own = real_.status(path);
  if (!own.status || !own.status->isDirectory) return listing;
  Listing staged = real_.list(path);
  if (staged.code != 0) return staged;
  std::set<std::string> names;
  for (const ListedEntry& entry : listing.entries) names.insert(asciiLowered(entry.name));
  for (ListedEntry& entry : staged.entries) {
    if (names.count(asciiLowered(entry.name)) == 0) listing.entries.push_back(std::move(entry));
  }
  return listing;
}

uint32_t StagedView::makeDirectory(std::string_view path) { return real_.makeDirectory(path); }

SystemResult<std::unique_ptr<OpenFile>> StagedView::openForReading(std::string_view path) {
  SystemResult<std::unique_ptr<OpenFile>> file = real_.openForReading(seen(path));
  if (!file.ok() || inSource(path).empty()) return file;
  return {std::make_unique<CopiedFile>(std::move(file.value)), 0};
}

SystemResult<std::unique_ptr<OpenFile>> StagedView::createForWriting(std::string_view path) {
  return real_.createForWriting(path);
}

uint32_t StagedView::deleteFile(std::string_view path) { return real_.deleteFile(path); }

uint32_t StagedView::deleteDirectory(std::string_view path) { return real_.deleteDirectory(path); }

uint32_t StagedView::deleteLink(std::string_view path) { return real_.deleteLink(path); }

std::optional<FileIdentity> StagedView::identityOf(std::string_view path) {
  if (!inSource(path).empty()) return std::nullopt;  // a copy of its own (CopiedFile)
  return real_.identityOf(path);
}

// Entries of both trees would need numbers from both; without them, the copy asks file by
// file (identityOf), which the view answers.
std::optional<std::vector<EntryIdentity>> StagedView::identitiesIn(std::string_view dir) {
  if (!inSource(dir).empty()) return std::nullopt;
  return real_.identitiesIn(dir);
}

// The update directory itself is where the roll reads from, whichever tree an item comes
// from: so a destination inside it is seen inside the source.
std::string StagedView::location(std::string_view path) {
  const std::string source = inSource(path);
  return real_.location(source.empty() ? path : source);
}

std::string StagedView::message(uint32_t code) { return real_.message(code); }

}  // namespace tovra::stage
