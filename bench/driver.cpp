// Starts each candidate command many times inside one Wine process, interleaved, and times every
// run with QueryPerformanceCounter, from CreateProcessW to the end of the wait.
//   bench-driver PLAN
// The plan is UTF-8, one tab-separated instruction a line ('#' starts a comment):
//   runs <N>                          timed runs of each candidate (default 10)
//   until <SECONDS> <MAX>             then more rounds while the timed rounds have taken less
//                                     than SECONDS in all, up to MAX runs of each
//   warmup <N>                        untimed runs of each candidate first (default 1)
//   log <DIR>                         every run's output is appended to DIR\<NAME>.log
//   candidate <NAME> <STATUS> <LINE>  a command line, and the exit status every run must end with
//   ratio <NAME> <FLOOR>              a ratio line for two candidates
// Rounds run the candidates forwards and backwards in turn (A B, B A, A B, ...), so that no
// candidate always follows the same one. Without a log, the runs' output goes to the null device.
// Prints a "run NAME INDEX MILLISECONDS" line per timed run, a "time" line per candidate and
// each "ratio" line (bench/stats.h); a run that ends with another status stops everything with
// exit status 1.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace {

using tovra::win32::KernelHandle;

struct Candidate {
  std::string name;
  unsigned long status = 0;
  std::wstring commandLine;
  std::vector<double> milliseconds;
};

struct Plan {
  int runs = 10;
  double untilSeconds = 0;
  int maxRuns = 0;
  int warmup = 1;
  std::wstring logDirectory;
  std::vector<Candidate> candidates;
  std::vector<std::pair<std::string, std::string>> ratios;
};

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "bench-driver: %s\n", message.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

std::string readText(const wchar_t* path) {
  const KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) stop("cannot open the plan");
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  return text;
}

// The line's fields: `count` tab-separated ones, the last taking the rest of the line.
std::vector<std::string> fields(const std::string& line, std::size_t count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() + 1 < count) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) break;
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  out.push_back(line.substr(start));
  return out;
}

Plan readPlan(const wchar_t* path) {
  Plan plan;
  const std::string text = readText(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string word = line.substr(0, line.find('\t'));
    const std::vector<std::string> f = fields(line, word == "candidate" ? 4 : 3);
    if (word == "runs" && f.size() == 2) {
      plan.runs = std::atoi(f[1].c_str());
    } else if (word == "until" && f.size() == 3) {
      plan.untilSeconds = std::atof(f[1].c_str());
      plan.maxRuns = std::atoi(f[2].c_str());
    } else if (word == "warmup" && f.size() == 2) {
      plan.warmup = std::atoi(f[1].c_str());
    } else if (word == "log" && f.size() == 2) {
      plan.logDirectory = tovra::win32::toWide(f[1]);
    } else if (word == "candidate" && f.size() == 4) {
      plan.candidates.push_back(
          Candidate{f[1], std::strtoul(f[2].c_str(), nullptr, 10), tovra::win32::toWide(f[3]), {}});
    } else if (word == "ratio" && f.size() == 3) {
      plan.ratios.emplace_back(f[1], f[2]);
    } else {
      stop("cannot read the plan line: " + line);
    }
  }
  if (plan.candidates.empty() || plan.runs < 1) stop("the plan has no candidate or no runs");
  return plan;
}

KernelHandle inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  KernelHandle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) stop("cannot open " + tovra::win32::fromWide(path));
  return file;
}

double now(const LARGE_INTEGER& frequency) {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One run of `candidate` with `input` and `output` as its standard handles; its milliseconds.
double runOnce(const Candidate& candidate, HANDLE input, HANDLE output,
               const LARGE_INTEGER& frequency) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring line = candidate.commandLine;  // CreateProcessW may write into it
  PROCESS_INFORMATION process;
  const double begin = now(frequency);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    stop(candidate.name + ": CreateProcessW failed with error " + std::to_string(GetLastError()));
  }
  const KernelHandle processHandle(process.hProcess);
  const KernelHandle threadHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  const double elapsed = now(frequency) - begin;
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (status != candidate.status) {
    stop(candidate.name + ": exit status " + std::to_string(status) + ", expected " +
         std::to_string(candidate.status));
  }
  return elapsed;
}

const Candidate& named(const Plan& plan, const std::string& name) {
  for (const Candidate& candidate : plan.candidates) {
    if (candidate.name == name) return candidate;
  }
  stop("no candidate named " + name);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Bare line feeds: tools/bench.sh reads these lines as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 2) stop("usage: bench-driver PLAN");
  Plan plan = readPlan(argv[1]);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const KernelHandle input = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const KernelHandle nowhere = inheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  std::vector<KernelHandle> logs;
  for (const Candidate& candidate : plan.candidates) {
    logs.push_back(plan.logDirectory.empty()
                       ? KernelHandle()
                       : inheritable(plan.logDirectory + L"\\" +
                                         tovra::win32::toWide(candidate.name) + L".log",
                                     GENERIC_WRITE, CREATE_ALWAYS));
  }

  const std::size_t count = plan.candidates.size();
  double timedSince = 0;
  for (int round = 0;; ++round) {
    const int timed = round - plan.warmup;
    if (timed == 0) timedSince = now(frequency);
    const bool more = timed < plan.runs || (timed < plan.maxRuns &&
                                            now(frequency) - timedSince < plan.untilSeconds * 1000);
    if (!more) break;
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t i = round % 2 == 0 ? step : count - 1 - step;
      Candidate& candidate = plan.candidates[i];
      const HANDLE output = logs[i] ? logs[i].get() : nowhere.get();
      const double elapsed = runOnce(candidate, input.get(), output, frequency);
      if (timed < 0) continue;
      candidate.milliseconds.push_back(elapsed);
      std::printf("run\t%s\t%d\t%.4f\n", candidate.name.c_str(), timed, elapsed);
    }
  }

  for (const Candidate& candidate : plan.candidates) {
    tovra::bench::printTime(candidate.name, candidate.milliseconds, "ms");
  }
  for (const auto& [name, floor] : plan.ratios) {
    tovra::bench::printRatio(name, floor, named(plan, name).milliseconds,
                             named(plan, floor).milliseconds);
  }
  std::fflush(stdout);
  return 0;
}
