// Starting a program with the launcher's standard output and error, and waiting for its end.
#include "platform/win32/process_run.h"

#include <optional>
#include <vector>

#include "platform/win32/startup_information.h"
#include "platform/win32/system_message.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

Error stepFailure(std::string_view call, std::string_view path, uint32_t code) {
  return Error::failure(stepText(call, path, systemMessage(code)));
}

bool present(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// An inheritable copy of one of our handles, with the same access. A standard handle that
// the launcher does not have stays absent and the start goes on without it.
Error inheritableCopy(HANDLE source, KernelHandle& copy) {
  if (!present(source)) return {};
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &duplicate, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return stepFailure("DuplicateHandle", "", GetLastError());
  }
  copy.reset(duplicate);
  return {};
}

}  // namespace

Result<uint32_t> runAndWait(const ProcessStart& start) {
  const std::optional<std::wstring> program = toWideExact(start.programPath);
  std::optional<std::wstring> commandLine = toWideExact(start.commandLine);
  if (!program || !commandLine || program->find(L'\0') != std::wstring::npos ||
      commandLine->find(L'\0') != std::wstring::npos) {
    return Error::failure(stepText("CreateProcess", start.programPath, kInvalidArgument));
  }
  std::wstring environment(start.environmentBlock.begin(), start.environmentBlock.end());

  KernelHandle process;
  {
    KernelHandle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!nul) return stepFailure("CreateFile", "NUL", GetLastError());
    KernelHandle input, output, error;
    if (Error failed = inheritableCopy(nul.get(), input)) return failed;
    if (Error failed = inheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE), output)) return failed;
    if (Error failed = inheritableCopy(GetStdHandle(STD_ERROR_HANDLE), error)) return failed;

    // With bInheritHandles TRUE the child would get every inheritable handle of ours; the
    // explicit list narrows that to these copies, which must be inheritable to be listed.
    std::vector<HANDLE> inherited = {input.get()};
    if (output) inherited.push_back(output.get());
    if (error) inherited.push_back(error.get());
    StartupInformation startup;
    const char* failedStep = "";
    if (const uint32_t code = startup.initialize(std::move(inherited), failedStep)) {
      return stepFailure(failedStep, "", code);
    }
    STARTUPINFOW* info = startup.startupInfo();
    info->dwFlags = STARTF_USESTDHANDLES;
    info->hStdInput = input.get();
    info->hStdOutput = output ? output.get() : nullptr;
    info->hStdError = error ? error.get() : nullptr;

    PROCESS_INFORMATION created{};
    const BOOL ok = CreateProcessW(program->c_str(), commandLine->data(), nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                                   environment.data(), nullptr, info, &created);
    const DWORD code = GetLastError();
    // The copies and NUL go now, whatever the outcome: the child holds its own.
    error.reset();
    output.reset();
    input.reset();
    nul.reset();
    if (!ok) return stepFailure("CreateProcess", start.programPath, code);
    const KernelHandle thread(created.hThread);
    process.reset(created.hProcess);
  }

  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED) {
    return stepFailure("WaitForSingleObject", "", GetLastError());
  }
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.get(), &exitCode)) {
    return stepFailure("GetExitCodeProcess", "", GetLastError());
  }
  return static_cast<uint32_t>(exitCode);
}

}  // namespace tovra::win32
