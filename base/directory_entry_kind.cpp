// Directory entries classified and ordered without asking the system.
#include "base/directory_entry_kind.h"

#include <algorithm>

namespace tovra {

EntryKind classifyEntry(uint32_t attributes, uint32_t reparseTag) {
  const bool reparsePoint = (attributes & kAttributeReparsePoint) != 0;
  const bool link =
      reparsePoint && ((reparseTag & kReparseTagNameSurrogate) != 0 || reparseTag <= 1);
  return EntryKind{!link && (attributes & kAttributeDirectory) != 0, link};
}

bool nameBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace tovra
