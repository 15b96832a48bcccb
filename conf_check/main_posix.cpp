// tovra-conf-check on a POSIX build machine: files read with the system's own calls.
#include <unistd.h>

#include <string>
#include <vector>

#include "conf_check/conf_check.h"
#include "launcher/config/read_conf.h"
#include "platform/posix/posix_file_system.h"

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
  tovra::posix::PosixFileSystem fs;
  const auto read = [&fs](std::string_view path, tovra::config::DecodeObserver& observer) {
    return tovra::readConf(path, fs, &observer);
  };
  return tovra::conf_check::runConfCheck(
      args, read, [](std::string_view text) { writeAll(STDOUT_FILENO, text); },
      [](std::string_view text) { writeAll(STDERR_FILENO, text); });
}
