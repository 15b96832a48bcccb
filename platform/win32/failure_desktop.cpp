// The windowed launcher's message box, with user32.dll loaded for it alone.
#include "platform/win32/failure_desktop.h"

#include <string>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

/// The function `name` of `module` as the type it is declared with. GetProcAddress gives
/// every function one type; the cast goes through the plain function pointer type, which
/// stands for any.
template <typename Function>
Function* lookUp(void* module, const char* name) {
  const FARPROC found = GetProcAddress(static_cast<HMODULE>(module), name);
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

void* Win32FailureDesktop::user32() {
  // user32.dll is a known DLL: the loader takes it from the system directory, never from
  // the application's folder or the current one.
  if (user32_ == nullptr) user32_ = LoadLibraryW(L"user32.dll");
  return user32_;
}

bool Win32FailureDesktop::interactive() {
  DWORD session = 0;
  if (ProcessIdToSessionId(GetCurrentProcessId(), &session) != FALSE && session == 0) {
    return false;
  }
  void* const user = user32();
  if (user == nullptr) return false;
  auto* const station = lookUp<decltype(GetProcessWindowStation)>(user, "GetProcessWindowStation");
  auto* const information =
      lookUp<decltype(GetUserObjectInformationW)>(user, "GetUserObjectInformationW");
  if (station == nullptr || information == nullptr) return false;
  // The process's window station belongs to the system: it is never closed.
  HWINSTA const own = station();
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  if (own == nullptr || information(own, UOI_FLAGS, &flags, sizeof flags, &needed) == FALSE) {
    return false;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

void Win32FailureDesktop::show(std::string_view text) {
  void* const user = user32();
  if (user == nullptr) return;
  auto* const loadString = lookUp<decltype(LoadStringW)>(user, "LoadStringW");
  auto* const messageBox = lookUp<decltype(MessageBoxW)>(user, "MessageBoxW");
  if (messageBox == nullptr) return;
  // With no buffer, LoadStringW points at the resource itself, which holds no zero at its end.
  std::wstring title;
  const wchar_t* name = nullptr;
  const int length = loadString == nullptr
                         ? 0
                         : loadString(GetModuleHandleW(nullptr), kProductNameString,
                                      reinterpret_cast<wchar_t*>(&name), 0);
  if (length > 0 && name != nullptr) title.assign(name, static_cast<std::size_t>(length));
  // Without a title of its own the box reads "Error", as Windows gives it.
  messageBox(nullptr, toWide(text).c_str(), title.empty() ? nullptr : title.c_str(),
             MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace tovra::win32
