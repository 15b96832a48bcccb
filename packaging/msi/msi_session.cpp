// The installer's session as the custom actions use it.
#include "packaging/msi/msi_session.h"

namespace tovra::msi {
namespace {

// A text of the installer's API: the size asked first, then the value.
template <typename Get>
std::wstring textOf(Get get) {
  DWORD size = 0;
  wchar_t empty[1] = {};
  if (get(empty, &size) != ERROR_MORE_DATA) return {};
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (get(value.data(), &size) != ERROR_SUCCESS) return {};
  value.resize(size);
  return value;
}

// Hands the installer `text` as a message of `type`, as the record's only field under the
// template "[1]": the installer formats a template (a [name] in it would be read as a
// property), never the field it inserts.
void processMessage(MSIHANDLE session, INSTALLMESSAGE type, const std::wstring& text) {
  const MsiOwner record(MsiCreateRecord(1));
  MsiRecordSetStringW(record.get(), 0, L"[1]");
  MsiRecordSetStringW(record.get(), 1, text.c_str());
  MsiProcessMessage(session, type, record.get());
}

std::wstring componentGuid(MSIHANDLE session, const std::wstring& component) {
  const MsiOwner database(MsiGetActiveDatabase(session));
  MsiOwner view;
  if (MsiDatabaseOpenViewW(database.get(),
                           L"SELECT `ComponentId` FROM `Component` WHERE `Component` = ?",
                           view.out()) != ERROR_SUCCESS)
    return {};
  const MsiOwner key(MsiCreateRecord(1));
  MsiRecordSetStringW(key.get(), 1, component.c_str());
  MsiOwner row;
  if (MsiViewExecute(view.get(), key.get()) != ERROR_SUCCESS ||
      MsiViewFetch(view.get(), row.out()) != ERROR_SUCCESS)
    return {};
  return textOf([&](wchar_t* buffer, DWORD* size) {
    return MsiRecordGetStringW(row.get(), 1, buffer, size);
  });
}

}  // namespace

std::wstring property(MSIHANDLE session, const wchar_t* name) {
  return textOf(
      [&](wchar_t* buffer, DWORD* size) { return MsiGetPropertyW(session, name, buffer, size); });
}

void logLine(MSIHANDLE session, const std::wstring& text) {
  processMessage(session, INSTALLMESSAGE_INFO, text);
}

UINT refuse(MSIHANDLE session, const std::wstring& text) {
  processMessage(session, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR),
                 text);
  logLine(session, L"refused: " + text);
  return ERROR_INSTALL_FAILURE;
}

std::wstring withSlash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

std::wstring recordedFolder(MSIHANDLE session, const std::wstring& product) {
  const std::wstring guid = componentGuid(session, property(session, L"TOVRA_FOLDER_COMPONENT"));
  if (guid.empty() || product.empty()) return {};
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  const INSTALLSTATE state =
      MsiGetComponentPathW(product.c_str(), guid.c_str(), path.data(), &length);
  if (state != INSTALLSTATE_LOCAL && state != INSTALLSTATE_ABSENT) return {};
  path.resize(length);
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::vector<std::wstring> replacedProducts(MSIHANDLE session) {
  const std::wstring codes = property(session, L"WIX_UPGRADE_DETECTED");
  std::vector<std::wstring> products;
  size_t start = 0;
  while (start < codes.size()) {
    size_t end = codes.find(L';', start);
    if (end == std::wstring::npos) end = codes.size();
    if (end > start) products.push_back(codes.substr(start, end - start));
    start = end + 1;
  }
  return products;
}

std::vector<InstalledProduct> productsWithFolders() {
  std::vector<InstalledProduct> products;
  wchar_t code[39];
  for (DWORD i = 0; MsiEnumProductsW(i, code) == ERROR_SUCCESS; ++i) {
    const auto info = [&](const wchar_t* name) {
      return textOf([&](wchar_t* buffer, DWORD* size) {
        return MsiGetProductInfoW(code, name, buffer, size);
      });
    };
    std::wstring folder = info(INSTALLPROPERTY_INSTALLLOCATION);
    if (!folder.empty()) {
      products.push_back({code, info(INSTALLPROPERTY_INSTALLEDPRODUCTNAME), std::move(folder)});
    }
  }
  return products;
}

}  // namespace tovra::msi
