// tovra-conf-check on a POSIX build machine: files read with the system's own calls.
#include <unistd.h>

#include <string>
#include <vector>

#include "conf_check/conf_check.h"
#include "conf_check/posix_file.h"

namespace {

/// Writes all of `text`; a failed write is given up, as the launcher's are.
void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto read = [](std::string_view path, tovra::config::DecodeObserver& observer) {
    tovra::Result<std::optional<std::string>> bytes =
        tovra::conf_check::readPosixFile(path, tovra::config::kMaxConfBytes);
    if (!bytes.ok()) return tovra::Result<tovra::AppConf>(bytes.error());
    if (!bytes.value()) return tovra::Result<tovra::AppConf>(tovra::confTooLarge(path));
    return tovra::decodeConfFile(path, *bytes.value(), &observer);
  };
  return tovra::conf_check::runConfCheck(
      args, read, [](std::string_view text) { writeAll(STDOUT_FILENO, text); },
      [](std::string_view text) { writeAll(STDERR_FILENO, text); });
}
