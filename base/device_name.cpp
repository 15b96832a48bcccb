// The names that Windows takes for a device in every directory.
#include "base/device_name.h"

#include "base/ascii.h"

namespace tovra {

bool isReservedDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (equalIgnoringAsciiCase(stem, device)) return true;
  }
  if (stem.size() < 4) return false;
  const std::string_view prefix = stem.substr(0, 3);
  if (!equalIgnoringAsciiCase(prefix, std::string_view("COM")) &&
      !equalIgnoringAsciiCase(prefix, std::string_view("LPT"))) {
    return false;
  }
  const std::string_view digit = stem.substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace tovra
