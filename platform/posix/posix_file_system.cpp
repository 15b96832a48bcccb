// The file system on POSIX calls, as far as the configuration checker needs it.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovra::posix {
namespace {

uint32_t lastError() { return static_cast<uint32_t>(errno); }

/// Owns a descriptor and closes it on every way out.
class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // An interrupted read is read again.
  SystemResult<size_t> read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
      if (got >= 0) return {static_cast<size_t>(got), 0};
      if (errno != EINTR) return {0, lastError()};
    }
  }
  SystemResult<size_t> write(std::span<const char>) override { return {0, ENOSYS}; }
  uint32_t flush() override { return ENOSYS; }
  uint32_t close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : lastError();
  }
  std::optional<uint32_t> attributes() override { return std::nullopt; }
  std::optional<FileIdentity> identity() override { return std::nullopt; }
  // Only a regular file has a size worth allocating for.
  std::optional<uint64_t> size() override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
      return std::nullopt;
    }
    return static_cast<uint64_t>(status.st_size);
  }

 private:
  int fd_;
};

}  // namespace

StatusQuery PosixFileSystem::status(std::string_view path) {
  const std::string name(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return {std::nullopt, lastError(), "stat"};
  const bool directory = S_ISDIR(status.st_mode);
  return {FileStatus{directory, static_cast<uint32_t>(status.st_mode & 0777)}, 0, {}};
}

SystemResult<ItemAttributes> PosixFileSystem::itemAttributes(std::string_view) {
  return {{}, ENOSYS};
}
uint32_t PosixFileSystem::setAttributes(std::string_view, uint32_t) { return ENOSYS; }
Listing PosixFileSystem::list(std::string_view) { return {{}, ENOSYS, "open"}; }
uint32_t PosixFileSystem::makeDirectory(std::string_view) { return ENOSYS; }

SystemResult<std::unique_ptr<OpenFile>> PosixFileSystem::openForReading(std::string_view path) {
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {nullptr, lastError()};
  return {std::make_unique<PosixFile>(fd), 0};
}

SystemResult<std::unique_ptr<OpenFile>> PosixFileSystem::createForWriting(std::string_view) {
  return {nullptr, ENOSYS};
}
uint32_t PosixFileSystem::deleteFile(std::string_view) { return ENOSYS; }
uint32_t PosixFileSystem::deleteDirectory(std::string_view) { return ENOSYS; }
uint32_t PosixFileSystem::deleteLink(std::string_view) { return ENOSYS; }
std::optional<FileIdentity> PosixFileSystem::identityOf(std::string_view) { return std::nullopt; }
std::optional<std::vector<EntryIdentity>> PosixFileSystem::identitiesIn(std::string_view) {
  return std::nullopt;
}
std::string PosixFileSystem::location(std::string_view path) { return std::string(path); }

std::string PosixFileSystem::message(uint32_t code) {
  return std::strerror(static_cast<int>(code));
}

}  // namespace tovra::posix
