// Reading a whole file on a POSIX system.
#include "conf_check/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovra::conf_check {
namespace {

/// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Error stepError(std::string_view step, std::string_view path, int code) {
  return Error::failure(std::string(step) + " " + std::string(path) + ": " + std::strerror(code));
}

/// Reads into `buffer` once, retrying an interrupted read; -1 with errno on failure.
ssize_t readOnce(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

Result<std::optional<std::string>> readPosixFile(std::string_view path, std::size_t maxBytes) {
  // The system takes a path up to its first zero byte: one with a zero names another file.
  if (path.find('\0') != std::string_view::npos) {
    return Error::failure(stepText("open", path, kInvalidArgument));
  }
  const std::string name(path);
  const Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return stepError("open", path, errno);
  struct stat status {};
  std::size_t expected = 0;
  if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    expected = static_cast<std::size_t>(status.st_size);
  }
  if (expected > maxBytes) return std::optional<std::string>();
  std::string bytes(expected, '\0');
  std::size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t got = readOnce(file.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) return stepError("read", path, errno);
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  // The file may have grown since it was measured: on to its end, in small steps.
  char more[4096];
  for (;;) {
    const ssize_t got = readOnce(file.get(), more, sizeof more);
    if (got < 0) return stepError("read", path, errno);
    if (got == 0) break;
    bytes.append(more, static_cast<std::size_t>(got));
    if (bytes.size() > maxBytes) return std::optional<std::string>();
  }
  return std::optional(std::move(bytes));
}

}  // namespace tovra::conf_check
