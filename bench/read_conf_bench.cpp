// readConf in process under Windows: its time against the least a read of the same file costs
// (open, its size, one buffer, read to the end, close) and against decoding bytes already in
// memory, and its peak memory.
//   bench-read-conf time FILE RUNS  the three interleaved run by run: "time" lines in
//                                   microseconds and the ratio of readConf to the bare read
//   bench-read-conf peak FILE       "peak FILE_BYTES PEAK_BYTES OUTCOME", the peak being the
//                                   process's peak working set after one readConf
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "launcher/config/decode_conf.h"
#include "launcher/config/read_conf.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
// After windows.h, whose types it uses. For Vista, the compiler's target, the function is
// psapi.dll's (kernel32.dll has its K32 form only from Windows 7 on).
#include <psapi.h>

namespace {

// The file system the launcher reads its configuration through.
tovra::win32::Win32FileSystem files;

using tovra::win32::KernelHandle;

// The floor: what any program that reads a whole file must do.
std::string readBare(const std::wstring& path) {
  const KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size)) return {};
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t used = 0;
  DWORD got = 0;
  while (used < bytes.size() &&
         ReadFile(file.get(), bytes.data() + used, static_cast<DWORD>(bytes.size() - used), &got,
                  nullptr) &&
         got > 0) {
    used += got;
  }
  bytes.resize(used);
  return bytes;
}

class Stopwatch {
 public:
  Stopwatch() { QueryPerformanceFrequency(&frequency_); }
  double microseconds() const {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1e6 / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_;
};

int timeReadConf(const wchar_t* file, int runs) {
  const std::string path = tovra::win32::fromWide(file);
  const std::string bytes = readBare(file);
  if (const tovra::Result<tovra::AppConf> conf = tovra::readConf(path, files); !conf.ok()) {
    std::fprintf(stderr, "bench-read-conf: %s\n", conf.error().text().c_str());
    return 1;
  }

  const Stopwatch clock;
  std::vector<double> reads, bare, decodes;
  for (int i = 0; i < runs; ++i) {
    double begin = clock.microseconds();
    const tovra::Result<tovra::AppConf> conf = tovra::readConf(path, files);
    reads.push_back(clock.microseconds() - begin);

    begin = clock.microseconds();
    const std::string copy = readBare(file);
    bare.push_back(clock.microseconds() - begin);

    begin = clock.microseconds();
    const tovra::Result<tovra::AppConf> decoded = tovra::decodeConf(bytes);
    decodes.push_back(clock.microseconds() - begin);
    if (!conf.ok() || copy.size() != bytes.size() || !decoded.ok()) return 1;
  }
  tovra::bench::printTime("readConf", reads, "us");
  tovra::bench::printTime("read", bare, "us");
  tovra::bench::printTime("decodeConf", decodes, "us");
  tovra::bench::printRatio("readConf", "read", reads, bare);
  std::fflush(stdout);
  return 0;
}

int peakReadConf(const wchar_t* file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file, GetFileExInfoStandard, &data)) return 1;
  const tovra::Result<tovra::AppConf> conf = tovra::readConf(tovra::win32::fromWide(file), files);
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 1;
  std::string outcome = conf.ok() ? "decoded" : conf.error().text().substr(0, 200);
  for (char& c : outcome) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::printf("peak\t%llu\t%llu\t%s\n", size,
              static_cast<unsigned long long>(counters.PeakWorkingSetSize), outcome.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Bare line feeds: tools/bench.sh reads these lines as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"time" && argc == 4) return timeReadConf(argv[2], _wtoi(argv[3]));
  if (mode == L"peak" && argc == 3) return peakReadConf(argv[2]);
  std::fprintf(stderr, "usage: bench-read-conf time FILE RUNS | bench-read-conf peak FILE\n");
  return 2;
}
