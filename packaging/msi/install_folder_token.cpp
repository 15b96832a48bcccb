// The installation folder written into the installed configuration.
#include "packaging/msi/install_folder_token.h"

namespace tovra::msi {

std::string withInstallFolder(std::string_view text, std::string_view folder) {
  std::string quoted;
  for (const char c : folder) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  std::string result;
  size_t start = 0;
  for (size_t at = text.find(kInstallFolderToken); at != std::string_view::npos;
       at = text.find(kInstallFolderToken, start)) {
    result.append(text.substr(start, at - start)).append(quoted);
    start = at + kInstallFolderToken.size();
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace tovra::msi
