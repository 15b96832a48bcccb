// A process of its own on a base directory's lock, standing in for another launcher or
// staging tool: it carries out its actions in order and says on standard output what each
// gave, so that a test knows where it is.
//
//   lock-holder LOCKFILE ACTION...
//     take:RANGE:MODE    take now (RANGE writer or instance, MODE shared or exclusive)
//     wait:PATH          wait until PATH exists
//     give:RANGE         give back one lock of the range
//   Each action prints "<action> <outcome>\n" (taken, held, unsupported, done); a lock file
//   that cannot be opened ends it with status 2.
#include <string>

#include "platform/win32/wide.h"
#include "platform/win32/win32_lock_file.h"
#include "platform/win32/windows_api.h"

namespace {

void say(const std::string& line) {
  DWORD written = 0;
  const std::string text = line + "\n";
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

tovra::LockRange rangeOf(const std::string& word) {
  return word == "writer" ? tovra::LockRange::kWriter : tovra::LockRange::kInstance;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  tovra::win32::Win32LockFiles files;
  const std::unique_ptr<tovra::LockFile> lock = files.open(tovra::win32::fromWide(argv[1]), true);
  if (!lock) return 2;
  for (int i = 2; i < argc; ++i) {
    const std::string action = tovra::win32::fromWide(argv[i]);
    const size_t colon = action.find(':');
    const std::string verb = action.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : action.substr(colon + 1);
    if (verb == "take") {
      const size_t second = rest.find(':');
      const tovra::LockMode mode = rest.substr(second + 1) == "exclusive"
                                       ? tovra::LockMode::kExclusive
                                       : tovra::LockMode::kShared;
      const tovra::LockTake taken =
          lock->take(rangeOf(rest.substr(0, second)), mode, std::chrono::milliseconds(0));
      say(action + (taken == tovra::LockTake::kTaken           ? " taken"
                    : taken == tovra::LockTake::kHeldElsewhere ? " held"
                                                               : " unsupported"));
    } else if (verb == "wait") {
      const std::wstring path = tovra::win32::toWide(rest);
      while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
      say(action + " done");
    } else if (verb == "give") {
      lock->give(rangeOf(rest));
      say(action + " done");
    }
  }
  return 0;
}
