// A file system that hands every call to another: the base of views and decorators, which
// override only the calls they change.
#pragma once

#include "base/file_system.h"

namespace tovra {

/// Every operation goes to `next` unchanged. Defined in the header, like FileSystem's own
/// default: an out-of-line virtual would make the class's type information live in the
/// product's objects, which are built without it, and the tests derive from it with theirs.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& next) : next_(next) {}

  StatusQuery status(std::string_view path) override { return next_.status(path); }
  Listing list(std::string_view path) override { return next_.list(path); }
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override {
    return next_.openForReading(path);
  }
  std::string message(const SystemError& error) override { return next_.message(error); }
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override {
    return next_.itemAttributes(path);
  }
  SystemError setAttributes(std::string_view path, uint32_t attributes) override {
    return next_.setAttributes(path, attributes);
  }
  SystemError makeDirectory(std::string_view path) override { return next_.makeDirectory(path); }
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override {
    return next_.createForWriting(path);
  }
  SystemError deleteFile(std::string_view path) override { return next_.deleteFile(path); }
  SystemError deleteDirectory(std::string_view path) override {
    return next_.deleteDirectory(path);
  }
  SystemError deleteLink(std::string_view path) override { return next_.deleteLink(path); }
  std::optional<FileIdentity> identityOf(std::string_view path) override {
    return next_.identityOf(path);
  }
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override {
    return next_.identitiesIn(dir);
  }
  std::optional<std::string> location(std::string_view path) override {
    return next_.location(path);
  }
  SystemError rename(std::string_view from, std::string_view to) override {
    return next_.rename(from, to);
  }

 protected:
  /// The file system the calls go to.
  FileSystem& next() { return next_; }

 private:
  FileSystem& next_;
};

}  // namespace tovra
