// The names that Windows takes for a device in every directory: the one list of them.
#pragma once

#include <string_view>

namespace tovra {

/// Whether the path element `name` names a DOS device wherever it stands: its part before
/// the first dot, blanks at its end dropped, is in any letter case one of
/// - CON, PRN, AUX, NUL, CONIN$, CONOUT$;
/// - COM or LPT followed by a digit 0 to 9 or a superscript one, two or three (UTF-8).
/// So "nul.txt", "CON .log", "conin$" and "COM\u00B9" are devices, "CONx" and "COM10" are not.
bool isReservedDeviceName(std::string_view name);

}  // namespace tovra
