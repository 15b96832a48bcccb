// Child processes for the Windows tests: exact command line, environment edits, handle modes.
#include "tests/support/child_process.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::testing {
namespace {

using win32::KernelHandle;

std::wstring upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

// The caller's environment with the edits applied, as a block sorted the way Windows keeps it.
std::wstring environmentBlock(const ChildSpec& spec) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsW(block);
  }
  const auto nameOf = [](const std::wstring& entry) {
    const size_t eq = entry.find(L'=', 1);
    return upper(entry.substr(0, eq));
  };
  for (const auto& [name, value] : spec.environment) {
    const std::wstring key = upper(name);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::wstring& e) { return nameOf(e) == key; }),
                  entries.end());
    if (value) entries.push_back(name + L"=" + *value);
  }
  entries.insert(entries.end(), spec.addedEntries.begin(), spec.addedEntries.end());
  std::wstring out;
  for (const std::wstring& e : entries) out.append(e).push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

std::wstring tempFile() {
  wchar_t dir[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, L"tvr", 0, path);
  return path;
}

KernelHandle openInheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  return KernelHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string readAll(const std::wstring& path) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  std::string data;
  char buffer[4096];
  DWORD got = 0;
  while (file && ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    data.append(buffer, got);
  }
  return data;
}

}  // namespace

std::string utf8(const std::wstring& text) { return win32::fromWide(text); }
std::wstring wide(const std::string& text) { return win32::toWide(text); }

std::wstring programDirectory() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring binPath(const std::wstring& fileName) { return programDirectory() + L"\\" + fileName; }

RunningChild::RunningChild(const ChildSpec& spec) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  KernelHandle in, out, err;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  BOOL inherit = TRUE;
  switch (spec.handles) {
    case StdHandles::kFiles:
      outPath_ = tempFile();
      errPath_ = tempFile();
      in = openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
      out = openInheritable(outPath_, GENERIC_WRITE, CREATE_ALWAYS);
      err = openInheritable(errPath_, GENERIC_WRITE, CREATE_ALWAYS);
      si.hStdInput = in.get();
      si.hStdOutput = out.get();
      si.hStdError = err.get();
      break;
    case StdHandles::kNone:
      // Null handles and no console: what a program started from the desktop has.
      si.hStdInput = si.hStdOutput = si.hStdError = nullptr;
      flags |= DETACHED_PROCESS;
      inherit = FALSE;
      break;
    case StdHandles::kInherit:
      si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
      si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
      si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
      break;
  }
  std::wstring commandLine = spec.commandLine;
  std::wstring block = environmentBlock(spec);
  PROCESS_INFORMATION pi{};
  const BOOL ok = CreateProcessW(
      spec.program.empty() ? nullptr : spec.program.c_str(), commandLine.data(), nullptr, nullptr,
      inherit, flags, block.data(),
      spec.workingDirectory.empty() ? nullptr : spec.workingDirectory.c_str(), &si, &pi);
  if (!ok) {
    startError_ = GetLastError();
    return;
  }
  process_.reset(pi.hProcess);
  CloseHandle(pi.hThread);
}

RunningChild::~RunningChild() {
  terminate();
  removeOutput();
}

void RunningChild::removeOutput() {
  for (std::wstring* path : {&outPath_, &errPath_}) {
    if (!path->empty()) DeleteFileW(path->c_str());
    path->clear();
  }
}

bool RunningChild::waitFor(uint32_t milliseconds) const {
  return !process_ || WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0;
}

bool RunningChild::terminate() {
  if (!process_ || waitFor(0)) return false;
  TerminateProcess(process_.get(), kTerminatedStatus);
  // The end comes a moment after the call; the files it held are free only then.
  WaitForSingleObject(process_.get(), INFINITE);
  return true;
}

ChildResult RunningChild::finish() {
  ChildResult result;
  if (!process_) {
    result.startError = startError_;
    return result;
  }
  WaitForSingleObject(process_.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  result.started = true;
  result.exitCode = code;
  if (!outPath_.empty()) {
    result.out = readAll(outPath_);
    result.err = readAll(errPath_);
  }
  removeOutput();
  return result;
}

std::string RunningChild::outSoFar() const { return outPath_.empty() ? "" : readAll(outPath_); }

std::string RunningChild::errSoFar() const { return errPath_.empty() ? "" : readAll(errPath_); }

// A premise of a test, not a measured time: the minute only bounds a child that is broken.
bool RunningChild::awaitOutput(std::string_view text, bool onStderr) const {
  const ULONGLONG deadline = GetTickCount64() + 60000;
  for (;;) {
    if ((onStderr ? errSoFar() : outSoFar()).find(text) != std::string::npos) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(10);
  }
}

ChildResult runChild(const ChildSpec& spec) { return RunningChild(spec).finish(); }

}  // namespace tovra::testing
