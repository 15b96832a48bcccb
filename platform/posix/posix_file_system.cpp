// The file system on POSIX calls, as far as the tools on a build machine read it.
#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovra::posix {
namespace {

// The errno values the core decides on, with the Windows code that stands for each. Read
// left to right for a failure, right to left (the first row of a code) for the message of a
// code the core chose itself.
//
//   errno          Windows code
//   ENOENT         2 file not found (3 path not found where the directory on the way is
//                  missing too: windowsCodeFor)
//   ENOTDIR        3 path not found (an element on the way is a file)
//   EACCES, EPERM  5 access denied
//   EISDIR         1 invalid function (reading a directory)
//   EXDEV          17 not the same device
//   EBUSY          32 sharing violation
//   ENOSYS         50 not supported
//   EINVAL         87 invalid parameter
//   ENOTEMPTY      145 directory not empty
//   EEXIST         183 already exists
//   ENAMETOOLONG   206 file name too long
//   any other      kErrorOtherSystem, our own code: the message tells it
struct Mapped {
  int errnoValue;
  WindowsCode code;
};

constexpr Mapped kMapped[] = {
    {ENOENT, kErrorFileNotFound},     {ENOTDIR, kErrorPathNotFound},
    {EACCES, kErrorAccessDenied},     {EPERM, kErrorAccessDenied},
    {EISDIR, kErrorInvalidFunction},  {EXDEV, kErrorNotSameDevice},
    {EBUSY, kErrorSharingViolation},  {ENOSYS, kErrorNotSupported},
    {EINVAL, kErrorInvalidParameter}, {ENOTEMPTY, kErrorDirNotEmpty},
    {EEXIST, kErrorAlreadyExists},    {ENAMETOOLONG, kErrorFilenameExcedRange},
};

// Whether the directory that would hold `path`'s last element is there.
bool parentIsDirectory(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return true;  // the current directory
  const std::string parent(slash == 0 ? std::string_view("/") : path.substr(0, slash));
  struct stat status {};
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

SystemError failure(std::string_view path, std::string_view step = {}, int value = errno) {
  return {windowsCodeFor(value, path), step, value};
}

/// Owns a descriptor and closes it on every way out.
class PosixFile final : public OpenFile {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // An interrupted read is read again.
  SystemResult<size_t> read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
      if (got >= 0) return {static_cast<size_t>(got), {}};
      if (errno != EINTR) return {0, failure(path_)};
    }
  }
  SystemResult<size_t> write(std::span<const char>) override {
    return {0, failure(path_, {}, ENOSYS)};
  }
  SystemError flush() override { return failure(path_, {}, ENOSYS); }
  SystemError close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? SystemError{} : failure(path_);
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
  std::string path_;
};

/// Owns a directory stream.
class DirectoryStream {
 public:
  explicit DirectoryStream(DIR* dir) : dir_(dir) {}
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  ~DirectoryStream() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// The attributes Windows would list the item with: a directory, a link (a reparse point
// tagged as one, a directory too when it leads to one), read-only without the owner's write
// bit, and normal otherwise.
uint32_t attributesOf(const struct stat& own, int dirFd, const char* name) {
  uint32_t attributes = 0;
  if (S_ISLNK(own.st_mode)) {
    attributes = kAttributeReparsePoint;
    struct stat target {};
    if (::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
      attributes |= kAttributeDirectory;
    }
  } else if (S_ISDIR(own.st_mode)) {
    attributes = kAttributeDirectory;
  }
  if ((own.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  return attributes == 0 ? kAttributeNormal : attributes;
}

}  // namespace

WindowsCode windowsCodeFor(int errnoValue, std::string_view path) {
  if (errnoValue == ENOENT && !parentIsDirectory(path)) return kErrorPathNotFound;
  for (const Mapped& mapped : kMapped) {
    if (mapped.errnoValue == errnoValue) return mapped.code;
  }
  return kErrorOtherSystem;
}

StatusQuery PosixFileSystem::status(std::string_view path) {
  const std::string name(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return {{}, failure(path, "stat")};
  const bool directory = S_ISDIR(status.st_mode);
  return {FileStatus{directory, static_cast<uint32_t>(status.st_mode & 0777)}, {}};
}

// A path that is there but no directory fails as Windows' listing does: "readdir" and the
// code for a missing directory.
Listing PosixFileSystem::list(std::string_view path) {
  const std::string name(path.empty() ? std::string_view(".") : path);
  const DirectoryStream dir(::opendir(name.c_str()));
  if (dir.get() == nullptr) {
    const int opened = errno;
    struct stat status {};
    if (opened == ENOTDIR && ::stat(name.c_str(), &status) == 0) {
      return {{}, failure(path, "readdir", ENOTDIR)};
    }
    return {{}, failure(path, "open", opened)};
  }
  Listing listing;
  const int dirFd = ::dirfd(dir.get());
  for (;;) {
    errno = 0;
    const struct dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return {{}, failure(path, "readdir")};
      return listing;
    }
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    struct stat own {};
    if (::fstatat(dirFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone since it was listed
      return {{}, failure(path, "readdir")};
    }
    const uint32_t attributes = attributesOf(own, dirFd, entry->d_name);
    const uint32_t tag = S_ISLNK(own.st_mode) ? kReparseTagSymlink : 0;
    listing.value.push_back(ListedEntry{std::string(entryName), attributes, tag});
  }
}

SystemResult<std::unique_ptr<OpenFile>> PosixFileSystem::openForReading(std::string_view path) {
  std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {nullptr, failure(path)};
  return {std::make_unique<PosixFile>(fd, std::move(name)), {}};
}

std::string PosixFileSystem::message(const SystemError& error) {
  if (error.nativeCode != 0) return std::strerror(error.nativeCode);
  for (const Mapped& mapped : kMapped) {
    if (mapped.code == error.code) return std::strerror(mapped.errnoValue);
  }
  return "error #" + std::to_string(error.code.value());
}

}  // namespace tovra::posix
