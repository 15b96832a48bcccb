// Which names from a directory listing the tree copy and the tree removal accept.
#include "launcher/update/entry_name.h"

#include <string>

#include "base/device_name.h"
#include "base/quote.h"

namespace tovra {
namespace {

constexpr std::string_view kNotOneElement = "is not a single path element";
constexpr std::string_view kBadCharacter = "holds a character Windows does not allow in a name";
constexpr std::string_view kDeviceName = "is a reserved device name";
constexpr std::string_view kTrailingDotOrBlank = "ends in a dot or a blank";

bool isBadCharacter(char c) {
  constexpr std::string_view kReserved = ":<>\"|?*";
  return static_cast<unsigned char>(c) < 0x20 || kReserved.find(c) != std::string_view::npos;
}

}  // namespace

// A listed name must be one path element that the Win32 path rules take as written. Paths of
// 248 bytes and more go to the system in the extended-length form, which turns those rules
// off, so a name they reinterpret would name another item in a short path than in a long
// one: a device, or the file without its trailing dots. The first rule that matches gives
// the reason:
//
//   name                                               reason
//   empty, ".", "..", or holding "\" or "/"            is not a single path element
//   holding a control character, ":" (a stream),
//   or one of < > " | ? *                              holds a character Windows does not ...
//   a device name (isReservedDeviceName): CON, nul.jar,
//   COM1.log, CON .txt, CONIN$, conout$.txt            is a reserved device name
//   ending in "." or " "                               ends in a dot or a blank
std::optional<std::string_view> refusedNameReason(std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/") != std::string_view::npos) {
    return kNotOneElement;
  }
  for (const char c : name) {
    if (isBadCharacter(c)) return kBadCharacter;
  }
  if (isReservedDeviceName(name)) return kDeviceName;
  if (name.back() == '.' || name.back() == ' ') return kTrailingDotOrBlank;
  return std::nullopt;
}

Error checkEntryName(std::string_view dir, std::string_view name) {
  const std::optional<std::string_view> reason = refusedNameReason(name);
  if (!reason) return {};
  std::string message = "name " + quoted(name) + " ";
  message.append(*reason);
  return Error::failure(stepText("readdir", dir, message));
}

}  // namespace tovra
