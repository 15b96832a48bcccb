// The launcher's environment as the system holds it: single variables and every entry.
#include "platform/win32/environment.h"

#include <limits>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

const wchar_t* wideView(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// FreeEnvironmentStringsW on every way out.
struct EnvironmentStrings {
  wchar_t* block = GetEnvironmentStringsW();
  EnvironmentStrings() = default;
  EnvironmentStrings(const EnvironmentStrings&) = delete;
  EnvironmentStrings& operator=(const EnvironmentStrings&) = delete;
  ~EnvironmentStrings() {
    if (block != nullptr) FreeEnvironmentStringsW(block);
  }
};

}  // namespace

std::optional<std::u16string> environmentVariable(std::u16string_view name) {
  const std::u16string nameText(name);
  std::u16string value(256, u'\0');
  for (;;) {
    // A variable with an empty value also gives 0; only the error code tells it from a
    // missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wideView(nameText), reinterpret_cast<wchar_t*>(value.data()),
                                static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::u16string();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the size needed, with room for the terminating zero
  }
}

std::vector<std::u16string> environmentEntries() {
  std::vector<std::u16string> entries;
  const EnvironmentStrings strings;
  if (strings.block == nullptr) return entries;
  for (const wchar_t* entry = strings.block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    entries.emplace_back(text.begin(), text.end());
    entry += text.size() + 1;
  }
  return entries;
}

bool environmentNamesEqual(std::u16string_view first, std::u16string_view second) {
  if (first.size() > std::numeric_limits<int>::max() ||
      second.size() > std::numeric_limits<int>::max()) {
    return false;
  }
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(first.data()),
                              static_cast<int>(first.size()),
                              reinterpret_cast<const wchar_t*>(second.data()),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace tovra::win32
